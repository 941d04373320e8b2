#include "Velkor1.h"

#include "ApplyTexts.h"
#include "CommandRunner.h"
#include "CompareReport.h"
#include "ConfText.h"
#include "DropInFile.h"
#include "EngineTexts.h"
#include "KernelValues.h"
#include "PrivateFiles.h"
#include "NoPrivilegesMessage.h"
#include "RootCommand.h"
#include "SafeFolders.h"
#include "ShellQuoting.h"
#include "SizeFloors.h"
#include "ValueRecord.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

namespace {

void appendLines(QString &text, const QStringList &lines)
{
    for (const QString &line : lines)
        text += line + ConfText::lineEnd;
}

QString withLfLineEnds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString freshMarker()
{
    quint64 random[2];
    QRandomGenerator::system()->fillRange(random);
    return EngineTexts::markerPrefix + QString::number(random[0], 16) + QString::number(random[1], 16);
}

// Runs `command` through the engine's RunCmdX between two prints of a fresh
// marker, and returns what the command itself printed between them.
QString commandsOwnOutput(Velkor1 &engine, const QString &command)
{
    const QString marker = freshMarker();
    const QString output = engine.RunCmdX(EngineTexts::markedCommand.arg(marker, command));
    const qsizetype start = output.indexOf(marker);
    if (start < 0)
        return QString();
    const qsizetype from = start + marker.size();
    const qsizetype end = output.indexOf(marker, from);
    return end < 0 ? QString() : output.mid(from, end - from);
}

// Runs a module probe and tells whether the probe itself printed "ok".
bool probeSucceeded(Velkor1 &engine, const QString &probe)
{
    const QString answer = commandsOwnOutput(engine, probe);
    return answer.contains(ConfText::probeSuccess, Qt::CaseInsensitive);
}

QString tempFileTemplate(const QString &folder)
{
    return folder + QLatin1Char('/') + ApplyTexts::tempFileTemplate.arg(QDateTime::currentSecsSinceEpoch());
}

// `text`, ended by a line end unless it is empty or has one.
QString withFinalLineEnd(const QString &text)
{
    return text.isEmpty() || text.endsWith(QLatin1Char('\n')) ? text : text + ApplyTexts::lineEnd;
}

// `text`, then `block` after a blank line.
QString withBlock(const QString &text, const QString &block)
{
    return text.isEmpty() ? block : withFinalLineEnd(text) + ApplyTexts::lineEnd + block;
}

// `text` under `line`, when there is a line.
QString underLine(const QString &line, const QString &text)
{
    return line.isEmpty() ? text : line + ApplyTexts::lineEnd + text;
}

} // namespace

QString Velkor1::RunCmdX(const QString &command)
{
    return runLoginBash(command + EngineTexts::mergeErrorOutput);
}

QString Velkor1::Sh(const QString &command, bool /*flag*/)
{
    return RunCmdX(command);
}

bool Velkor1::IsBBRAvailableX()
{
    const std::optional<QString> offered = KernelValue(ConfText::availableCongestionControl);
    if (offered && offered->split(QLatin1Char(' ')).contains(ConfText::bbrName))
        return true;
    return probeSucceeded(*this, ConfText::bbrProbe);
}

QString Velkor1::BuildConf(bool ecn, bool backlog, bool timeouts, bool bbr)
{
    // Sizes never go below what the system had before Velkor.
    const SystemFiles files = Files();
    const SizeFloors floors(readRecord(files).values, DropInFile::read(files.dropIn).state != DropInFile::State::Absent,
                            [this](const QString &key) { return KernelValue(key); });
    QString text = ConfText::header + ConfText::lineEnd;
    appendLines(text, floors.raised(ConfText::baseLines));
    if (ecn)
        appendLines(text, ConfText::ecnLines);
    if (backlog)
        appendLines(text, floors.raised(ConfText::backlogLines));
    if (timeouts)
        appendLines(text, ConfText::timeoutLines);
    if (bbr && IsBBRAvailableX()) {
        appendLines(text, {ConfText::bbrLine});
        if (probeSucceeded(*this, ConfText::fqProbe))
            appendLines(text, {ConfText::fqLine});
    }
    return text;
}

QString Velkor1::GetStatus()
{
    return RunCmdX(EngineTexts::statusCommands.join(EngineTexts::statusSeparator));
}

QString Velkor1::ApplyConf(const QString &conf)
{
    const SystemFiles files = Files();
    const QString text = withLfLineEnds(conf);
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() > ApplyTexts::longestText)
        return ApplyTexts::textTooLong.arg(bytes.size()).arg(ApplyTexts::longestText);

    // The temporary file serves the way by hand alone: root is given the text
    // itself. Still, it is made only where no one else can swap it.
    QString problem;
    const QString folder = safeFolder(TempFolder(), &problem);
    if (folder.isEmpty())
        return ApplyTexts::tempFileError + problem;
    const QString tempPath = writeNewPrivateFile(tempFileTemplate(folder), bytes, &problem);
    if (tempPath.isEmpty())
        return ApplyTexts::tempFileError + problem;
    const QString tempShellPath = quoteForShell(tempPath);

    const QString runFolder = files.runFolder;
    const RootRun rights = runAsRoot(*this, runFolder, RootJob::Rights);
    if (!rights.rootRan)
        return notRunMessage(rights, tempShellPath);

    const FileStamp before = FileStamp::of(files.dropIn);
    const RootRun install = runAsRoot(*this, runFolder, RootJob::Install, bytes);
    // What root did is read from the files themselves, never from what the
    // shells printed: the record, and whether the file was written anew with
    // exactly this text, which is when there is a check of what is in force.
    const QString recordProblem = install.rootRan ? unwrittenRecord(files) : QString();
    const QString check = installCheck(text, before, files);
    if (!check.isEmpty()) {
        QFile::remove(tempPath);
        return underLine(recordProblem, withBlock(install.output, check));
    }
    // The second password dialog was refused, or root ran and the install failed.
    const QString shown = withFinalLineEnd(install.output);
    if (!install.rootRan)
        return install.stopLine.isEmpty() ? shown + notRunMessage(install, tempShellPath)
                                          : notRunMessage(install, tempShellPath);
    const bool written = FileStamp::of(files.dropIn) != before;
    return underLine(recordProblem, shown + (written ? ApplyTexts::notTheBuiltText : ApplyTexts::notWritten)
                                        + ApplyTexts::lineEnd + ApplyTexts::byHand.arg(tempShellPath));
}

QString Velkor1::RunRaw(const QString &command)
{
    return runLoginBash(command);
}

std::optional<QString> Velkor1::KernelValue(const QString &key)
{
    return KernelValues(Files().sysctlRoot).value(key);
}

SystemFiles Velkor1::Files()
{
    return SystemFiles();
}

bool Velkor1::AlreadyRoot()
{
    return false;
}

// The user's temporary folder as TMPDIR names it, even when it does not exist
// (QDir::tempPath() would then give an empty path, that is, the working folder).
QString Velkor1::TempFolder()
{
    const QString folder = qEnvironmentVariable("TMPDIR");
    return folder.isEmpty() ? ApplyTexts::defaultTempFolder : folder;
}
