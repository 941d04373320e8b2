/*
 * Reads short notes that root leaves in a run folder, and accepts one only when root owns both the
 * folder and the file. rootsNote opens the folder without following a link and checks its owner
 * and write bits on that descriptor. It then opens the name relative to the folder and checks the
 * file's type and owner before reading at most longestNote bytes. rootAnswered takes a note as
 * root's answer when its trimmed text equals ApplyTexts::rootUserId.
 */
#include "RootAnswer.h"

#include "ApplyTexts.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Enough for root's answer and its list of refused values; anything longer is not root's.
constexpr qsizetype longestNote = 4096;

bool isRoots(const struct stat &info)
{
    return info.st_uid == 0;
}

QByteArray readSome(int fd)
{
    // Reads until the buffer is full, end of file or an error; any read error just ends the note
    // at what was read so far.
    QByteArray content(longestNote, '\0');
    qsizetype filled = 0;
    while (filled < content.size()) {
        const ssize_t n = ::read(fd, content.data() + filled, size_t(content.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        filled += n;
    }
    // Drops the unfilled tail, so a short note has no trailing zero bytes.
    content.truncate(filled);
    return content;
}

} // namespace

std::optional<QByteArray> rootsNote(const QString &runFolder, const QString &name)
{
    const int folder = ::open(QFile::encodeName(runFolder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return std::nullopt;
    struct stat info;
    // Even a folder that root owns is refused when its group or others can write to it.
    const bool rootsAlone = ::fstat(folder, &info) == 0 && isRoots(info) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    // Opened through the folder already checked: the name cannot lead elsewhere meanwhile.
    const int fd = rootsAlone
        ? ::openat(folder, QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
        : -1;
    ::close(folder);
    if (fd < 0)
        return std::nullopt;
    // Only the file's type and owner are checked, not its mode bits.
    const bool rootsFile = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && isRoots(info);
    const QByteArray content = rootsFile ? readSome(fd) : QByteArray();
    ::close(fd);
    // A missing, non-regular or foreign file gives nullopt; an empty root-owned file gives an
    // empty note.
    return rootsFile ? std::optional<QByteArray>(content) : std::nullopt;
}

bool rootAnswered(const QString &runFolder, const QString &token)
{
    const std::optional<QByteArray> answer = rootsNote(runFolder, token);
    // Trimming lets a trailing line feed in the note still match.
    return answer && QString::fromUtf8(*answer).trimmed() == ApplyTexts::rootUserId;
}
