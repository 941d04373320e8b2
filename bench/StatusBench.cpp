/*
 * Times the status report three ways. The first is the engine's GetStatus, the second the same
 * script in a bare login bash through QProcess, and the third each command run through the
 * engine's RunCmdX on its own. One first run of each, untimed, doubles as the warm-up and must
 * give identical reports, so every timing measures the same work. Then each round times the three
 * in rotated order. The engine's time is the subject of both Comparisons, with the bare run and
 * the separate runs as their baselines. `home` lives through the checks and all the timed runs.
 */
#include "StatusBench.h"

#include "BenchSettings.h"
#include "EngineTexts.h"
#include "HomeWithoutLoginFiles.h"
#include "RunOrder.h"
#include "Timing.h"
#include "Velkor1.h"

#include <QProcess>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

const QString engineName = QStringLiteral("GetStatus");
const QString milliseconds = QStringLiteral("ms");

// What "Leer estado" runs: Velkor1::GetStatus on a fresh engine, as the button does.
QString engineStatus()
{
    // A new engine on every call, so nothing carries over from one timed run to the next.
    return Velkor1().GetStatus();
}

// The identical script with nothing of Velkor around it.
QString bareProcessStatus()
{
    // Built from the same EngineTexts pieces as the engine's command, so only the engine around it
    // differs.
    const QString script = EngineTexts::statusCommands.join(EngineTexts::statusSeparator) + EngineTexts::mergeErrorOutput;
    QProcess process;
    process.start(EngineTexts::bashProgram, {EngineTexts::bashLoginOption, script});
    // -1 waits with no timeout; only standard output is read into the report.
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The same fifteen commands, each in a login bash of its own.
QString separateRunsStatus()
{
    Velkor1 engine;
    QString report;
    // One engine for all commands, whose outputs are joined in command order.
    for (const QString &command : EngineTexts::statusCommands)
        report += engine.RunCmdX(command);
    return report;
}

void requireSame(const QString &report, const QString &other, const char *way)
{
    // An exact string comparison; the message prints both reports, split by "---".
    if (other != report)
        throw std::runtime_error(std::string(way) + " printed another report than GetStatus:\n"
                                 + report.toStdString() + "---\n" + other.toStdString());
}

} // namespace

StatusComparisons benchStatus(int runs)
{
    StatusComparisons result{
        {QStringLiteral("Leer estado: what the engine adds"), engineName, QStringLiteral("same script, bare QProcess"),
         milliseconds, {}, {}, BenchSettings::statusOverheadTarget},
        {QStringLiteral("Leer estado: what one command line saves"), engineName,
         QStringLiteral("15 separate bash runs"), milliseconds, {}, {}, std::nullopt},
    };

    enum Way { Engine, BareProcess, SeparateRuns, WayCount };
    // Listed in the order of Way, so ways[Engine] is GetStatus.
    const std::function<QString()> ways[WayCount] = {engineStatus, bareProcessStatus, separateRunsStatus};
    const HomeWithoutLoginFiles home;

    QString reports[WayCount];
    // These untimed first runs are the warm-up; their reports are kept only for the checks below.
    for (int way = 0; way < WayCount; ++way)
        reports[way] = ways[way]();
    requireSame(reports[Engine], reports[BareProcess], "The bare QProcess");
    requireSame(reports[Engine], reports[SeparateRuns], "The fifteen separate runs");

    for (int run = 1; run <= runs; ++run) {
        std::fprintf(stderr, "\rLeer estado: run %d of %d", run, runs);
        double ms[WayCount];
        // timedMs drops each report; only the first runs were checked for equal output.
        runSidesInTurn(WayCount, run, [&](int way) { ms[way] = timedMs(ways[way]); });
        result.engineOverhead.subject.append(ms[Engine]);
        result.engineOverhead.baseline.append(ms[BareProcess]);
        result.oneLineSaving.subject.append(ms[Engine]);
        result.oneLineSaving.baseline.append(ms[SeparateRuns]);
    }
    std::fprintf(stderr, "\n");
    return result;
}
