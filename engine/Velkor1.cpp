#include "Velkor1.h"

#include "ApplyTexts.h"
#include "CommandRunner.h"
#include "ConfText.h"
#include "EngineTexts.h"
#include "PrivateFiles.h"
#include "ShellQuoting.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool probeSucceeded(const QString &output)
{
    return output.contains(ConfText::probeSuccess, Qt::CaseInsensitive);
}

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

// What a command printed last: login profiles may print before it.
QString lastLine(const QString &output)
{
    const QString trimmed = output.trimmed();
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('\n')) + 1);
}

// The user's temporary folder as TMPDIR names it, even when it does not exist
// (QDir::tempPath() would then give an empty path, that is, the working folder).
QString tempConfPath()
{
    QString folder = qEnvironmentVariable("TMPDIR");
    if (folder.isEmpty())
        folder = ApplyTexts::defaultTempFolder;
    const QString name = ApplyTexts::tempFilePrefix + QString::number(QDateTime::currentSecsSinceEpoch());
    return QFileInfo(QDir(folder), name).absoluteFilePath();
}

// The probe file that mktemp reported, if it is a fresh file of this user made
// from the template; anything else is not trusted as a place for root to write.
QString acceptedProbePath(const QString &mktempOutput)
{
    static const QRegularExpression probeName(QStringLiteral("\\A/tmp/velkor-probe\\.[A-Za-z0-9]{6}\\z"));
    const QString path = lastLine(mktempOutput);
    return probeName.match(path).hasMatch() && isOwnRegularFile(path) ? path : QString();
}

QString runAsRoot(Velkor1 &engine, const QString &script)
{
    return engine.RunRaw(ApplyTexts::asRoot.arg(escapeForDoubleQuotes(script)));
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
    return probeSucceeded(RunCmdX(ConfText::bbrProbe));
}

QString Velkor1::BuildConf(bool ecn, bool backlog, bool timeouts, bool bbr)
{
    QString text = ConfText::header + ConfText::lineEnd;
    appendLines(text, ConfText::baseLines);
    if (ecn)
        appendLines(text, ConfText::ecnLines);
    if (backlog)
        appendLines(text, ConfText::backlogLines);
    if (timeouts)
        appendLines(text, ConfText::timeoutLines);
    if (bbr && IsBBRAvailableX()) {
        appendLines(text, {ConfText::bbrLine});
        if (probeSucceeded(RunCmdX(ConfText::fqProbe)))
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
    const QString tempPath = tempConfPath();
    const QString writeError = writePrivateFile(tempPath, withLfLineEnds(conf).toUtf8());
    if (!writeError.isNull())
        return ApplyTexts::tempFileError + writeError;
    const QString tempShellPath = quoteForShell(tempPath);

    QString probePath = acceptedProbePath(RunRaw(ApplyTexts::makeProbeFile));
    if (probePath.isEmpty()) {
        QString probeError;
        probePath = createUniqueFile(ApplyTexts::probeTemplate, &probeError);
        if (probePath.isEmpty()) {
            QFile::remove(tempPath);
            return ApplyTexts::probeFileError + probeError;
        }
    }
    const QString probeShellPath = quoteForShell(probePath);
    runAsRoot(*this, ApplyTexts::probeScript.arg(probeShellPath));
    const QString probeAnswer = lastLine(RunRaw(ApplyTexts::readProbeFile.arg(probeShellPath)));
    RunRaw(ApplyTexts::removeProbeFile.arg(probeShellPath));

    if (probeAnswer != ApplyTexts::rootUserId)
        return ApplyTexts::noPrivileges.arg(qEnvironmentVariable("USER"), tempShellPath);

    const QString installOutput = runAsRoot(*this, ApplyTexts::installScript.arg(tempShellPath));
    QFile::remove(tempPath);
    return installOutput;
}

QString Velkor1::RunRaw(const QString &command)
{
    return runLoginBash(command);
}
