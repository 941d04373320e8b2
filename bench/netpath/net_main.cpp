// make bench-net: what the tuning does for real TCP over emulated paths.

#include "BenchOptions.h"
#include "Calibration.h"
#include "PathCells.h"
#include "Print.h"
#include "Readiness.h"
#include "Report.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSysInfo>

#include <map>

#include <unistd.h>

namespace {

// The settings compared, printed; nothing, with the reason printed, when this
// kernel cannot show them.
std::optional<SettingList> settingsHere()
{
    // Read from a fresh namespace as a space-separated list. It is empty when no namespace can be
    // made, and an empty list then fails the check below.
    const QString available = availableCongestionControls();
    // The stock baseline is CUBIC, chosen per connection: a kernel without it
    // cannot show what Debian's stock kernel does.
    if (!available.split(QLatin1Char(' ')).contains(NetBenchTexts::stockCongestionControl)) {
        print(QStringLiteral("This kernel does not offer %1 (it offers: %2), the stock baseline's congestion control: "
                             "nothing can be compared with it.")
                  .arg(NetBenchTexts::stockCongestionControl, available));
        return std::nullopt;
    }
    // fq counts as present when its module folder exists, so nothing is loaded to find out.
    SettingList settings = makeSettings(available, QFileInfo(NetBenchTexts::fqModuleFolder).isDir());
    if (!settings.error.isEmpty()) {
        print(QStringLiteral("Cannot make the settings: ") + settings.error);
        return std::nullopt;
    }
    print(QStringLiteral("Kernel %1 on %2 cores; congestion controls offered: %3.")
              .arg(QSysInfo::kernelVersion())
              .arg(sysconf(_SC_NPROCESSORS_ONLN))
              .arg(available));
    for (const QString &note : settings.notes)
        print(note);
    for (const Setting &setting : settings.settings)
        print(QStringLiteral("  (%1) %2: %3").arg(setting.id, setting.name, setting.lines.join(QStringLiteral(", "))));
    return settings;
}

void printPathHeading(const NetBenchTexts::PathSpec &path, const Durations &durations)
{
    print(QStringLiteral(
        "\n== %1: %2 Mbit/s, RTT %3 ms, loss %4 %, queue %5 BDP; transfers of %6 s after %7 s left out")
              .arg(path.name)
              .arg(path.rateBitsPerSecond / 1000000)
              .arg(path.rttMs)
              .arg(path.loss * 100)
              .arg(path.queueBdp)
              .arg(durations.seconds)
              .arg(durations.omitSeconds));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const BenchOptions options = parseOptions(app);
    if (!options.error.isEmpty()) {
        print(options.error);
        // Exit status 2 means the options could not be parsed.
        return 2;
    }
    const QString reason = whyNot();
    if (!reason.isEmpty()) {
        print(QStringLiteral("bench-net skipped: ") + reason + QLatin1Char('.'));
        // A machine that cannot run the bench skips it with status 0, not as a failure.
        return 0;
    }
    QElapsedTimer total;
    total.start();

    const std::optional<SettingList> settings = settingsHere();
    if (!settings)
        return 1;
    QString calibrationError;
    // Calibrated once; every rig made afterwards is given this calibration.
    const std::optional<PathRig::Calibration> calibration = calibrate(&calibrationError);
    if (!calibration) {
        print(QStringLiteral("Cannot measure the emulator's own latency: ") + calibrationError);
        return 1;
    }
    printCeiling(*calibration);

    QList<Cell> cells;
    QStringList refusedPaths;
    // Kept across all paths and handed to each call of runCells.
    std::map<QString, bool> shownEnds;
    for (const NetBenchTexts::PathSpec &path : options.paths) {
        const Durations durations = durationsFor(path, options.quick);
        printPathHeading(path, durations);
        // A path whose emulator check fails is named at the end, and its cells are not run.
        if (!pathChecksOut(path, *calibration)) {
            refusedPaths << path.name;
            continue;
        }
        // With checksOnly, paths are only checked: no cells are run, and below no report is
        // written.
        if (!options.checksOnly)
            cells << runCells(path, planCells(*settings, path), *calibration, durations, options.runs, shownEnds);
    }

    const QString reportError = options.checksOnly ? QString() : report(cells, options.outFolder, options.quick);
    if (!reportError.isEmpty())
        print(reportError);
    print(QStringLiteral("Took %1 s.").arg(total.elapsed() / 1000));
    // A refused path makes the exit status 1 even when the report was written.
    if (!refusedPaths.isEmpty()) {
        print(QStringLiteral("The emulator was off on: %1.").arg(refusedPaths.join(QStringLiteral(", "))));
        return 1;
    }
    return reportError.isEmpty() ? 0 : 1;
}
