#include "DropInFile.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace {

// A drop-in file is a few hundred bytes; this keeps a stray huge file from being read whole.
constexpr qint64 longestDropIn = 64 * 1024;

} // namespace

DropInFile DropInFile::read(const QString &path)
{
    DropInFile result;
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 && errno == ENOENT)
        return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.state = State::Unreadable;
        result.reason = file.errorString();
        return result;
    }
    result.state = State::Present;
    result.text = QString::fromUtf8(file.read(longestDropIn));
    return result;
}

FileStamp FileStamp::of(const QString &path)
{
    FileStamp stamp;
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.changedSeconds = info.st_ctim.tv_sec;
    stamp.changedNanoseconds = info.st_ctim.tv_nsec;
    return stamp;
}

bool FileStamp::operator==(const FileStamp &other) const
{
    return exists == other.exists && device == other.device && inode == other.inode
        && changedSeconds == other.changedSeconds && changedNanoseconds == other.changedNanoseconds;
}

bool writtenAnew(const QString &path, const FileStamp &before, const QString &text)
{
    if (FileStamp::of(path) == before)
        return false;
    const DropInFile now = DropInFile::read(path);
    return now.state == DropInFile::State::Present && now.text == text;
}
