#include "StartupBench.h"

#include "ProbeRun.h"

#include <QDir>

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
    return {measure.arg(platform), velkorName, baselineName, unit, {}, {}, target};
}

} // namespace

StartupComparisons benchStartup(const BenchSettings::Platform &platform, int runs,
                                const QString &probeFolder, const QString &errorLog)
{
    const QDir folder(probeFolder);
    const QString velkor = folder.filePath(BenchSettings::velkorProbe);
    const QString emptyWindow = folder.filePath(BenchSettings::baselineProbe);
    const QString textWindow = folder.filePath(BenchSettings::textWindowProbe);

    StartupComparisons result{
        comparison(startupMeasure, platform.label, emptyWindowName, milliseconds, BenchSettings::startupTarget),
        comparison(startupMeasure, platform.label, textWindowName, milliseconds, std::nullopt),
        comparison(memoryMeasure, platform.label, emptyWindowName, mebibytes, BenchSettings::memoryTarget),
        comparison(memoryMeasure, platform.label, textWindowName, mebibytes, std::nullopt),
    };

    // The first run of each fills the page cache and the font caches.
    for (const QString &probe : {velkor, emptyWindow, textWindow})
        runProbe(probe, platform.qpaName, errorLog);

    for (int run = 1; run <= runs; ++run) {
        std::fprintf(stderr, "\rStart-up on %s: run %d of %d", qPrintable(platform.label), run, runs);
        const ProbeResult ours = runProbe(velkor, platform.qpaName, errorLog);
        const ProbeResult empty = runProbe(emptyWindow, platform.qpaName, errorLog);
        const ProbeResult text = runProbe(textWindow, platform.qpaName, errorLog);
        for (Comparison *time : {&result.startup, &result.startupAgainstText})
            time->subject.append(ours.startupMs);
        for (Comparison *memory : {&result.peakMemory, &result.peakMemoryAgainstText})
            memory->subject.append(ours.peakMiB);
        result.startup.baseline.append(empty.startupMs);
        result.startupAgainstText.baseline.append(text.startupMs);
        result.peakMemory.baseline.append(empty.peakMiB);
        result.peakMemoryAgainstText.baseline.append(text.peakMiB);
    }
    std::fprintf(stderr, "\n");
    return result;
}
