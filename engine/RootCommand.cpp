#include "RootCommand.h"

#include "ApplyTexts.h"
#include "PrivateFiles.h"
#include "SafeFolders.h"
#include "ShellQuoting.h"
#include "Velkor1.h"

namespace {

// Enough for root's user id and a line end; anything longer is not an answer.
constexpr qint64 longestProbeAnswer = 64;

} // namespace

RootRun runAsRoot(Velkor1 &engine, const QString &probePath, const QString &script)
{
    QString rootScript = ApplyTexts::probeScript.arg(quoteForShell(probePath));
    if (!script.isEmpty())
        rootScript += ApplyTexts::lineEnd + script;
    RootRun run;
    run.output = engine.RunRaw(ApplyTexts::asRoot.arg(escapeForDoubleQuotes(rootScript)));
    // Read by the program itself: what a login shell prints could be glued to it.
    const QByteArray answer = takeOwnFile(probePath, longestProbeAnswer).value_or(QByteArray());
    run.rootRan = QString::fromUtf8(answer).trimmed() == ApplyTexts::rootUserId;
    return run;
}

QString newProbeFile(QString *problem)
{
    if (safeFolder(ApplyTexts::probeFolder, problem).isEmpty())
        return QString();
    return createUniqueFile(ApplyTexts::probeTemplate, problem);
}
