#include "ValueRecord.h"

#include "PrivateFiles.h"
#include "RecordGrammar.h"
#include "RecordTexts.h"
#include "SafeFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool pathExists(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Whether `info` describes something of `owner` that no one else may write.
bool ownedAlone(const struct stat &info, uid_t owner)
{
    return info.st_uid == owner && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The record's folder as checked: safe all the way down, itself a folder
// (not a link) of the record's owner alone. Empty, and why, otherwise.
QString checkedFolder(const SystemFiles &files, QString *problem)
{
    const QString folder = QFileInfo(files.record).absolutePath();
    const QString canonical = safeFolder(folder, problem);
    if (canonical.isEmpty())
        return QString();
    struct stat info;
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || !ownedAlone(info, files.recordOwner)) {
        *problem = RecordTexts::notRootsFolder.arg(folder);
        return QString();
    }
    return canonical;
}

// The text of the record at `path`: opened without following a link, and
// used only when what was opened is a regular file of `owner` alone, not over
// the size of any record Velkor writes.
std::optional<QByteArray> recordBytes(const QString &path, uid_t owner, QString *problem)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *problem = errno == ELOOP ? RecordTexts::notRootsFile.arg(path) : systemMessage(errno);
        return std::nullopt;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !ownedAlone(info, owner)) {
        ::close(fd);
        *problem = RecordTexts::notRootsFile.arg(path);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *problem = file.errorString();
        return std::nullopt;
    }
    const QByteArray text = file.read(RecordGrammar::longest + 1);
    if (text.size() > RecordGrammar::longest) {
        *problem = RecordTexts::tooLong;
        return std::nullopt;
    }
    return text;
}

} // namespace

RecordContents readRecord(const SystemFiles &files)
{
    RecordContents contents;
    if (!pathExists(files.record))
        return contents;
    contents.exists = true;
    QString problem;
    const QString folder = checkedFolder(files, &problem);
    if (folder.isEmpty()) {
        contents.problems << problem;
        return contents;
    }
    const QString record = QDir(folder).filePath(QFileInfo(files.record).fileName());
    const std::optional<QByteArray> text = recordBytes(record, files.recordOwner, &problem);
    if (!text) {
        contents.problems << problem;
        return contents;
    }
    RecordGrammar::Verdict verdict = RecordGrammar::check(*text);
    if (!verdict.accepted) {
        contents.problems << verdict.problem;
        return contents;
    }
    contents.accepted = true;
    contents.values = std::move(verdict.values);
    return contents;
}

QString unwrittenRecord(const SystemFiles &files)
{
    const RecordContents contents = readRecord(files);
    if (contents.accepted)
        return QString();
    const QString why = contents.exists ? contents.problems.value(0) : RecordTexts::notWrittenByRoot;
    return RecordTexts::cannotRecord.arg(files.record, why);
}

QString legacyHomeRecord()
{
    QStringList stateHomes;
    const QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    // The XDG rules ignore a relative path here.
    if (QDir::isAbsolutePath(stateHome))
        stateHomes << stateHome;
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home))
        stateHomes << home + RecordTexts::defaultStateHome;
    for (const QString &folder : std::as_const(stateHomes)) {
        const QString path = QDir(folder).filePath(RecordTexts::legacyFolder + QLatin1Char('/') + RecordTexts::fileName);
        if (pathExists(path))
            return path;
    }
    return QString();
}
