/*
 * Measures start-up to first paint and peak memory of the subject probe and two reference probes
 * on one platform. It first gives each probe one warm-up run whose result is dropped. Then it runs
 * `runs` rounds, rotating the order with runSidesInTurn. Each round's subject result goes into all
 * four Comparisons, and each baseline's result into the two that use it. Any exception from
 * runProbe ends the whole measurement.
 */
#include "StartupBench.h"

#include "ProbeRun.h"
#include "RunOrder.h"

#include <QDir>
#include <QStringList>

#include <cstdio>

namespace {

const QString velkorName = QStringLiteral("Velkor");
const QString emptyWindowName = QStringLiteral("empty QMainWindow");
const QString textWindowName = QStringLiteral("one line of text");
const QString startupMeasure = QStringLiteral("Start-up to first paint, %1");
const QString memoryMeasure = QStringLiteral("Peak memory (VmHWM) at first paint, %1");
const QString milliseconds = QStringLiteral("ms");
const QString mebibytes = QStringLiteral("MiB");

Comparison comparison(const QString &measure, const QString &platform, const QString &baselineName,
                      const QString &unit, std::optional<double> target)
{
    // `measure` is a template whose %1 takes the platform label; the two empty lists are the
    // subject and baseline samples filled in by the rounds.
    return {measure.arg(platform), velkorName, baselineName, unit, {}, {}, target};
}

} // namespace

StartupComparisons benchStartup(const BenchSettings::Platform &platform, int runs,
                                const QString &probeFolder, const QString &errorLog)
{
    StartupComparisons result{
        comparison(startupMeasure, platform.label, emptyWindowName, milliseconds, BenchSettings::startupTarget),
        comparison(startupMeasure, platform.label, textWindowName, milliseconds, std::nullopt),
        comparison(memoryMeasure, platform.label, emptyWindowName, mebibytes, BenchSettings::memoryTarget),
        comparison(memoryMeasure, platform.label, textWindowName, mebibytes, std::nullopt),
    };

    // These values index both `probes` and `results`, so their order must match the probe list
    // below.
    enum Side { Velkor, EmptyWindow, TextWindow, SideCount };
    const QDir folder(probeFolder);
    const QStringList probes = {folder.filePath(BenchSettings::velkorProbe),
                                folder.filePath(BenchSettings::baselineProbe),
                                folder.filePath(BenchSettings::textWindowProbe)};

    // The first run of each fills the page cache and the font caches.
    for (const QString &probe : probes)
        runProbe(probe, platform.qpaName, errorLog);

    // run starts at 1, so with three sides the first round runs sides 1, 2, 0, the second 2, 0, 1
    // and the third 0, 1, 2.
    for (int run = 1; run <= runs; ++run) {
        // "\r" rewrites the same terminal line each round; the newline after the loop ends it.
        std::fprintf(stderr, "\rStart-up on %s: run %d of %d", qPrintable(platform.label), run, runs);
        ProbeResult results[SideCount];
        runSidesInTurn(SideCount, run, [&](int side) {
            results[side] = runProbe(probes[side], platform.qpaName, errorLog);
        });
        // One subject run is paired with both baselines of the same round, so every comparison's
        // two lists grow together and keep their rounds aligned.
        for (Comparison *time : {&result.startup, &result.startupAgainstText})
            time->subject.append(results[Velkor].startupMs);
        for (Comparison *memory : {&result.peakMemory, &result.peakMemoryAgainstText})
            memory->subject.append(results[Velkor].peakMiB);
        result.startup.baseline.append(results[EmptyWindow].startupMs);
        result.startupAgainstText.baseline.append(results[TextWindow].startupMs);
        result.peakMemory.baseline.append(results[EmptyWindow].peakMiB);
        result.peakMemoryAgainstText.baseline.append(results[TextWindow].peakMiB);
    }
    std::fprintf(stderr, "\n");
    return result;
}
