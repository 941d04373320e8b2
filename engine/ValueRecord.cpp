#include "ValueRecord.h"

#include "PrivateFiles.h"
#include "RecordGrammar.h"
#include "RecordTexts.h"
#include "RegularFile.h"
#include "SafeFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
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

// Whether something of `fileOwner` with `mode` belongs to `owner` and no one else may write it.
bool ownedAlone(uid_t fileOwner, mode_t mode, uid_t owner)
{
    return fileOwner == owner && (mode & (S_IWGRP | S_IWOTH)) == 0;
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
        || !ownedAlone(info.st_uid, info.st_mode, files.recordOwner)) {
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
    const RegularFile file = RegularFile::read(path, RecordGrammar::longest);
    switch (file.state) {
    case RegularFile::State::Absent:
        *problem = systemMessage(ENOENT);
        return std::nullopt;
    case RegularFile::State::NotRegular:
        *problem = RecordTexts::notRootsFile.arg(path);
        return std::nullopt;
    case RegularFile::State::Unreadable:
        *problem = file.reason;
        return std::nullopt;
    case RegularFile::State::Read:
        break;
    }
    if (!ownedAlone(file.owner, file.mode, owner)) {
        *problem = RecordTexts::notRootsFile.arg(path);
        return std::nullopt;
    }
    if (file.bytes.size() > RecordGrammar::longest) {
        *problem = RecordTexts::tooLong;
        return std::nullopt;
    }
    return file.bytes;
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
