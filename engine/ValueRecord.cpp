#include "ValueRecord.h"

#include "ApplyTexts.h"
#include "KernelValues.h"
#include "PrivateFiles.h"
#include "RecordTexts.h"
#include "SafeFolders.h"
#include "ShellQuoting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A record is under a kilobyte; a larger file is not one Velkor wrote.
constexpr qint64 longestRecord = 16 * 1024;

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

// A shell assignment of a fixed text to one of the script's variables.
QString assignment(const QString &variable, const QString &value)
{
    return variable + QLatin1Char('=') + quoteForShell(value) + QLatin1Char('\n');
}

// Whether a record's text is whole: its last line is the closing line.
bool isFinished(const QByteArray &text)
{
    const QList<QByteArray> lines = text.trimmed().split('\n');
    return lines.last().trimmed() == RecordTexts::closingLine.toUtf8();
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
    const QByteArray text = file.read(longestRecord + 1);
    if (text.size() > longestRecord) {
        *problem = RecordTexts::tooLong;
        return std::nullopt;
    }
    return text;
}

QString unusedLine(int number, const QString &why, const QString &line)
{
    return RecordTexts::unusedLine.arg(number).arg(why, line.left(RecordTexts::shownLineLength));
}

void parseRecord(const QString &text, RecordContents &contents)
{
    QSet<QString> seen;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QList<ConfEntry> entries = confEntries(lines[i]);
        const QString line = lines[i].trimmed();
        const int number = i + 1;
        if (entries.isEmpty()) {
            if (!line.isEmpty() && !isComment(line))
                contents.problems << unusedLine(number, RecordTexts::noAssignment, line);
            continue;
        }
        const ConfEntry &entry = entries.first();
        if (!settableKeys().contains(entry.key))
            contents.problems << unusedLine(number, RecordTexts::unknownKey, line);
        else if (!hasKernelForm(entry.key, entry.value))
            contents.problems << unusedLine(number, RecordTexts::badValue, line);
        else if (seen.contains(entry.key))
            contents.problems << unusedLine(number, RecordTexts::repeatedKey, line);
        else {
            seen.insert(entry.key);
            contents.values.append({entry.key, KernelValues::normalised(entry.value)});
        }
    }
}

} // namespace

QString recordWritingScript()
{
    const QString format = QStringLiteral("%s");
    QString script = assignment(QStringLiteral("velkor_dropin"), ApplyTexts::destination)
        + assignment(QStringLiteral("velkor_folder"), RecordTexts::machineFolder)
        + assignment(QStringLiteral("velkor_record"), RecordTexts::machineRecord)
        + assignment(QStringLiteral("velkor_heading"), RecordTexts::heading.arg(format, format))
        + assignment(QStringLiteral("velkor_not_before"), RecordTexts::notBeforeLine.arg(format, ApplyTexts::destination))
        + assignment(QStringLiteral("velkor_missing"), RecordTexts::missingKeyLine.arg(format))
        + assignment(QStringLiteral("velkor_closing"), RecordTexts::closingLine)
        + RecordTexts::writerFunctions + RecordTexts::textStart;
    for (const QString &key : settableKeys()) {
        const QString kernelFile = QStringLiteral("/proc/sys/") + QString(key).replace(QLatin1Char('.'), QLatin1Char('/'));
        script += QStringLiteral("    velkor_line ") + quoteForShell(key) + QLatin1Char(' ')
            + quoteForShell(QRegularExpression::escape(key)) + QLatin1Char(' ') + quoteForShell(kernelFile)
            + QLatin1Char('\n');
    }
    return script + RecordTexts::textEnd + RecordTexts::writeRecord;
}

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
    if (!isFinished(*text)) {
        contents.problems << RecordTexts::unfinished;
        return contents;
    }
    contents.accepted = true;
    parseRecord(QString::fromUtf8(*text), contents);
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
