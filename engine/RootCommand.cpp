#include "RootCommand.h"

#include "ApplyTexts.h"
#include "RootAnswer.h"
#include "ShellQuoting.h"
#include "Velkor1.h"

#include <QRandomGenerator>

namespace {

// Hex digits alone: the token names root's answer file and nothing else can
// be read into it.
QString newToken()
{
    quint64 random[2];
    QRandomGenerator::system()->fillRange(random);
    return QStringLiteral("%1%2").arg(random[0], 16, 16, QLatin1Char('0')).arg(random[1], 16, 16, QLatin1Char('0'));
}

} // namespace

RootRun runAsRoot(Velkor1 &engine, const QString &runFolder, const QString &script)
{
    const QString token = newToken();
    QString rootScript = ApplyTexts::answerScript.arg(token);
    if (!script.isEmpty())
        rootScript += ApplyTexts::lineEnd + script;
    RootRun run;
    const QString &wrapper = engine.AlreadyRoot() ? ApplyTexts::asRootAlready : ApplyTexts::asRoot;
    run.output = engine.RunRaw(wrapper.arg(escapeForDoubleQuotes(rootScript)));
    run.rootRan = rootAnswered(runFolder, token);
    return run;
}
