#include "RootCommand.h"

#include "RootAnswer.h"
#include "RootScriptTexts.h"
#include "ShellQuoting.h"
#include "Velkor1.h"

#include <QRandomGenerator>

#include <optional>

namespace {

// Hex digits alone: the token names root's answer file and nothing else can
// be read into it.
QString newToken()
{
    quint64 random[2];
    QRandomGenerator::system()->fillRange(random);
    return QStringLiteral("%1%2").arg(random[0], 16, 16, QLatin1Char('0')).arg(random[1], 16, 16, QLatin1Char('0'));
}

// pkexec's exit status, printed after `marker`, taken out of `output`;
// nothing when it is not there.
std::optional<int> takeStatus(QString &output, const QString &marker)
{
    const qsizetype at = output.lastIndexOf(marker);
    if (at < 0)
        return std::nullopt;
    const qsizetype lineEnd = output.indexOf(QLatin1Char('\n'), at);
    const qsizetype end = lineEnd < 0 ? output.size() : lineEnd + 1;
    bool isNumber = false;
    const int status = output.mid(at + marker.size(), end - at - marker.size()).trimmed().toInt(&isNumber);
    output.remove(at, end - at);
    return isNumber ? std::optional<int>(status) : std::nullopt;
}

// Root's own line, when the script stopped by design: which of its lines
// stands in the output (a profile may print anything, so only one of root's
// fixed lines is shown, and nothing is decided on it).
QString stopLineOf(const QString &output, std::optional<int> status)
{
    if (status != RootScriptTexts::stopped)
        return QString();
    for (const QString &line : {RootScriptTexts::answersNotRoots, RootScriptTexts::lockNotTaken, RootScriptTexts::answerTaken}) {
        if (output.contains(line))
            return line;
    }
    return QString();
}

} // namespace

RootRun runAsRoot(Velkor1 &engine, const QString &runFolder, RootJob job, const QByteArray &text)
{
    const QString token = newToken();
    const QString marker = RootScriptTexts::statusMarkerPrefix + newToken() + RootScriptTexts::statusSeparator;
    RootRun run;
    const QString &wrapper = engine.AlreadyRoot() ? RootScriptTexts::asRootAlready : RootScriptTexts::asRoot;
    run.output = engine.RunRaw(wrapper.arg(escapeForDoubleQuotes(rootScript(job, token, text)), marker));
    const std::optional<int> status = takeStatus(run.output, marker);
    run.rootRan = rootAnswered(runFolder, token);
    run.stopLine = run.rootRan ? QString() : stopLineOf(run.output, status);
    run.refusals = rootsNote(runFolder, token + RootScriptTexts::refusedSuffix).value_or(QByteArray());
    return run;
}
