/*
 * Reads the net bench's command line into BenchOptions. It reports problems by setting `error`
 * instead of exiting and returns the fields filled so far. --quick forces one run and skips the
 * minimum of three. The chosen paths keep the order of NetBenchTexts::paths.
 */
#include "BenchOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

BenchOptions parseOptions(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Real TCP between two network namespaces over emulated paths, "
                                                    "stock settings against Velkor's file and the BBR tweak."));
    parser.addHelpOption();
    const QCommandLineOption quickOption(QStringLiteral("quick"), QStringLiteral("One short run per cell."));
    const QCommandLineOption checksOption(QStringLiteral("checks-only"),
        QStringLiteral("The emulator's calibration and its checks of each path, no transfer."));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs per cell (at least 3)."),
        QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption pathsOption(
        QStringLiteral("paths"), QStringLiteral("Comma-separated path ids."), QStringLiteral("ids"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder for the table and the plot."),
        QStringLiteral("folder"), QStringLiteral("build/bench-net"));
    parser.addOptions({quickOption, checksOption, runsOption, pathsOption, outOption});
    parser.process(app);

    BenchOptions options;
    options.quick = parser.isSet(quickOption);
    options.checksOnly = parser.isSet(checksOption);
    // toInt gives 0 for text that is not a number, which then fails the check below.
    options.runs = options.quick ? 1 : parser.value(runsOption).toInt();
    options.outFolder = parser.value(outOption);
    // Checked before the paths, so a bad --runs returns with `paths` still empty.
    if (options.runs < 3 && !options.quick) {
        options.error = QStringLiteral("--runs must be at least 3 (or use --quick)");
        return options;
    }
    // "a,,b" gives [a, b]; with no --paths the list is empty and every path is chosen.
    const QStringList wanted = parser.value(pathsOption).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList ids;
    // Paths come in NetBenchTexts order whatever order they were given in; unknown ids are ignored
    // unless none match.
    for (const NetBenchTexts::PathSpec &path : NetBenchTexts::paths) {
        ids << path.id;
        if (wanted.isEmpty() || wanted.contains(path.id))
            options.paths << path;
    }
    // The message lists every known id.
    if (options.paths.isEmpty())
        options.error = QStringLiteral("No such path; the paths are %1.").arg(ids.join(QStringLiteral(", ")));
    return options;
}
