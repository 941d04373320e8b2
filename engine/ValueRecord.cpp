#include "ValueRecord.h"

#include "DropInFile.h"
#include "KernelValues.h"
#include "PrivateFiles.h"
#include "RecordTexts.h"
#include "SafeFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSysInfo>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace {

// A record is under a kilobyte; a larger file is not one Velkor wrote.
constexpr qint64 longestRecord = 16 * 1024;

bool pathExists(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// The record's folder, made when missing (readable by the user alone) and
// checked; the record's path in the folder's canonical form, or empty and why.
QString preparedRecordPath(const QString &path, QString *problem)
{
    const QFileInfo record(path);
    const QString folder = record.absolutePath();
    if (!QDir().mkpath(QFileInfo(folder).absolutePath())) {
        *problem = systemMessage(errno);
        return QString();
    }
    if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0 && errno != EEXIST) {
        *problem = systemMessage(errno);
        return QString();
    }
    const QString canonical = safeFolder(folder, problem);
    return canonical.isEmpty() ? QString() : QDir(canonical).filePath(record.fileName());
}

// The keys whose current values are Velkor's own: those an installed drop-in
// file sets, or all of them when the file is there but cannot be read.
QSet<QString> keysSetByDropIn(const SystemFiles &files)
{
    const DropInFile installed = DropInFile::read(files.dropIn);
    QSet<QString> keys;
    if (installed.state == DropInFile::State::Unreadable) {
        const QStringList all = settableKeys();
        return QSet<QString>(all.begin(), all.end());
    }
    for (const ConfEntry &entry : confEntries(installed.text))
        keys.insert(entry.key);
    return keys;
}

QString recordText(const SystemFiles &files)
{
    const KernelValues kernel(files.sysctlRoot);
    const QSet<QString> velkorsOwn = keysSetByDropIn(files);
    const QDateTime now = QDateTime::currentDateTime();
    QString text = RecordTexts::heading.arg(now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate),
                                            QSysInfo::kernelVersion());
    for (const QString &key : settableKeys()) {
        const std::optional<QString> value = kernel.value(key);
        if (velkorsOwn.contains(key))
            text += RecordTexts::notBeforeLine.arg(key, files.dropIn);
        else if (!value)
            text += RecordTexts::missingKeyLine.arg(key);
        else
            text += key + QLatin1Char('=') + *value + QLatin1Char('\n');
    }
    return text + RecordTexts::closingLine + QLatin1Char('\n');
}

// Whether a record's text is whole: its last line is the closing line.
bool isFinished(const QByteArray &text)
{
    const QList<QByteArray> lines = text.trimmed().split('\n');
    return lines.last().trimmed() == RecordTexts::closingLine.toUtf8();
}

// The text of the record at `path` (in a safe folder, checked by the caller):
// the user's own regular file, not over the size of any record Velkor writes.
std::optional<QByteArray> recordBytes(const QString &path, QString *problem)
{
    if (!isOwnRegularFile(path)) {
        *problem = RecordTexts::notOwnFile.arg(path);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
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

QString pendingPath(const QString &record)
{
    return record + RecordTexts::pendingSuffix;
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

QString recordPath()
{
    QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    // The XDG rules ignore a relative path here.
    if (!QDir::isAbsolutePath(stateHome))
        stateHome = qEnvironmentVariable("HOME") + RecordTexts::defaultStateHome;
    return QDir(stateHome).filePath(RecordTexts::folderName + QLatin1Char('/') + RecordTexts::fileName);
}

QString recordValuesBefore(const SystemFiles &files, const QString &path)
{
    QString problem;
    const QString record = preparedRecordPath(path, &problem);
    if (record.isEmpty())
        return RecordTexts::cannotRecord.arg(path, problem);
    const QString pending = pendingPath(record);
    // What an earlier apply left pending was never confirmed: it goes, whatever comes next.
    if (isOwnRegularFile(pending))
        QFile::remove(pending);
    if (pathExists(record)) {
        if (!isOwnRegularFile(record))
            return RecordTexts::cannotRecord.arg(path, RecordTexts::notOwnFile.arg(record));
        const std::optional<QByteArray> kept = recordBytes(record, &problem);
        if (kept && isFinished(*kept))
            return QString();
    }
    const QString error = writeFileDurably(pending, recordText(files).toUtf8());
    return error.isEmpty() ? QString() : RecordTexts::cannotRecord.arg(path, error);
}

QString confirmRecord(const QString &path)
{
    QString problem;
    const QString folder = safeFolder(QFileInfo(path).absolutePath(), &problem);
    if (folder.isEmpty())
        return RecordTexts::cannotRecord.arg(path, problem);
    const QString record = QDir(folder).filePath(QFileInfo(path).fileName());
    const QString pending = pendingPath(record);
    if (!isOwnRegularFile(pending))
        return QString();
    const QString error = renameDurably(pending, record);
    return error.isEmpty() ? QString() : RecordTexts::cannotRecord.arg(path, error);
}

RecordContents readRecord(const QString &path)
{
    RecordContents contents;
    if (!pathExists(path))
        return contents;
    contents.exists = true;
    QString problem;
    const QString folder = safeFolder(QFileInfo(path).absolutePath(), &problem);
    if (folder.isEmpty()) {
        contents.problems << problem;
        return contents;
    }
    const QString record = QDir(folder).filePath(QFileInfo(path).fileName());
    const std::optional<QByteArray> text = recordBytes(record, &problem);
    if (!text) {
        contents.problems << problem;
        return contents;
    }
    if (!isFinished(*text)) {
        contents.problems << RecordTexts::unfinished;
        return contents;
    }
    parseRecord(QString::fromUtf8(*text), contents);
    return contents;
}
