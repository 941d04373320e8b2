/*
 * The bench driver. It parses --runs, runs the start-up bench on each configured platform and
 * skips those that need a display when DISPLAY is empty. It then runs the status and comparison
 * benches with statusRunsPerRun times as many runs. At the end it prints a header and one Markdown
 * table to stdout. A --runs value that is not a whole number or is too small exits with 2. Any
 * std::exception from a bench stops everything and exits with 1. The probe error log is removed
 * first, so it holds only this run's output.
 */
#include "BenchSettings.h"
#include "CompareBench.h"
#include "ResultTable.h"
#include "StartupBench.h"
#include "StatusBench.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QSysInfo>

#include <cstdio>
#include <exception>

namespace {

QString header(int startupRuns, int statusRuns)
{
    // The first arg call fills %1 and %2 with the Qt and kernel versions, and the next two fill %3
    // and %4 with the run counts.
    return QStringLiteral("Qt %1, kernel %2. Alternating runs of each side after one warm-up run each:\n"
                          "%3 for start-up and memory, %4 for Leer estado and for Comparar con el sistema,\n"
                          "which run with a home folder that holds none of the user's login files. Medians\n"
                          "of each side; Ratio is the median of the per-run ratios Velkor side / baseline side.\n")
        .arg(QString::fromLatin1(qVersion()), QSysInfo::kernelVersion())
        .arg(startupRuns)
        .arg(statusRuns);
}

} // namespace

int main(int argc, char *argv[])
{
    // The engine waits for its commands in an event loop when an application
    // object exists, as it does in Velkor.
    QCoreApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Measures Velkor's start-up, peak memory, \"Leer estado\" and \"Comparar con el sistema\" against baselines taken in the same run."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"),
                                        QStringLiteral("Alternating runs of each side for start-up and memory (at least %1);"
                                                       " Leer estado gets %2 times as many.")
                                            .arg(BenchSettings::minimumRuns)
                                            .arg(BenchSettings::statusRunsPerRun),
                                        QStringLiteral("count"), QString::number(BenchSettings::defaultRuns));
    parser.addOption(runsOption);
    // process itself ends the program on --help or on an unknown option.
    parser.process(app);
    bool valid = false;
    // toInt fails on text such as "ten", leaving valid false.
    const int runs = parser.value(runsOption).toInt(&valid);
    if (!valid || runs < BenchSettings::minimumRuns) {
        std::fprintf(stderr, "velkor_bench: --runs needs a whole number of at least %d\n", BenchSettings::minimumRuns);
        return 2;
    }

    // The probe programs are looked for in the folder of this executable.
    const QString probeFolder = QCoreApplication::applicationDirPath();
    const QString errorLog = QDir(probeFolder).filePath(BenchSettings::probeErrorLog);
    // Probes append to this log, so removing it here keeps earlier runs out.
    QFile::remove(errorLog);

    try {
        QList<Comparison> startupRows;
        QList<Comparison> memoryRows;
        QStringList notes;
        for (const BenchSettings::Platform &platform : BenchSettings::platforms) {
            // qEnvironmentVariableIsEmpty is true for an unset variable and for an empty one.
            if (platform.needsDisplay && qEnvironmentVariableIsEmpty("DISPLAY")) {
                notes.append(QStringLiteral("%1 left out: no X display (DISPLAY is not set).").arg(platform.label));
                continue;
            }
            const StartupComparisons measured = benchStartup(platform, runs, probeFolder, errorLog);
            startupRows += {measured.startup, measured.startupAgainstText};
            memoryRows += {measured.peakMemory, measured.peakMemoryAgainstText};
        }
        // With --runs 20 and a factor of 5 this would give 100 runs of each status way.
        const int statusRuns = runs * BenchSettings::statusRunsPerRun;
        const StatusComparisons status = benchStatus(statusRuns);
        const Comparison compare = benchCompare(statusRuns);

        // Row order is every platform's start-up rows, then every memory row, then the three
        // status and comparison rows; notes are added only when a platform was skipped.
        const QString report = header(runs, statusRuns) + QLatin1Char('\n')
            + resultTable(startupRows + memoryRows + QList<Comparison>{status.engineOverhead, status.oneLineSaving, compare})
            + (notes.isEmpty() ? QString() : QLatin1Char('\n') + notes.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        std::fputs(report.toUtf8().constData(), stdout);
    } catch (const std::exception &error) {
        // The leading newline ends any "\r" progress line left on stderr.
        std::fprintf(stderr, "\nvelkor_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
