// make bench-net: what the tuning does for real TCP over emulated paths.

#include "CellTable.h"
#include "Measure.h"
#include "NetBenchTexts.h"
#include "PathRig.h"
#include "SelfCheck.h"
#include "Settings.h"
#include "Sysctl.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cmath>
#include <cstdio>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

void print(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Why this machine cannot run the bench, or nothing when it can.
QString whyNot()
{
    if (geteuid() != 0)
        return QStringLiteral("it needs root, to make network namespaces and TUN devices");
    const int tun = open(NetBenchTexts::tunDevice, O_RDWR | O_CLOEXEC);
    if (tun < 0)
        return QStringLiteral("%1 cannot be opened").arg(QString::fromLatin1(NetBenchTexts::tunDevice));
    close(tun);
    QString error;
    if (!NetNamespace::create(&error))
        return QStringLiteral("no network namespace can be made (%1)").arg(error);
    for (const QString &program :
        {NetBenchTexts::ip, NetBenchTexts::iperf3, NetBenchTexts::ping, NetBenchTexts::ss, NetBenchTexts::gnuplot}) {
        if (!QFileInfo(program).isExecutable())
            return program + QStringLiteral(" is not installed");
    }
    return QString();
}

QString availableCongestionControls()
{
    QString error;
    const std::unique_ptr<NetNamespace> ns = NetNamespace::create(&error);
    return ns ? Sysctl::read(*ns, QStringLiteral("net.ipv4.tcp_available_congestion_control")).value_or(QString())
              : QString();
}

struct CellPlan
{
    const Setting *setting;
    TunedEnd end;
};

// One direction's own latency: half the idle round trip over a path with no
// delay set (1 ms, taken off), on a link far faster than the machine.
std::int64_t measureTransit(std::int64_t wakeUpNs, QString *error)
{
    const NetBenchTexts::PathSpec bare
        = {QStringLiteral("bare"), QStringLiteral("no delay"), 10000000000ULL, 1, 0, 100};
    PathRig::Calibration calibration;
    calibration.wakeUpNs = wakeUpNs;
    std::unique_ptr<PathRig> rig = PathRig::make(bare, {}, {}, calibration, error);
    if (!rig)
        return -1;
    const std::optional<double> rtt = idleRttMs(*rig, 100, error);
    if (!rtt)
        return -1;
    return std::max<std::int64_t>(0, std::llround((*rtt - bare.rttMs) * 1e6 / 2));
}

// The highest link rate the emulator keeps within 5 % while delivering on
// time (2 % of a 10 ms RTT for 99 % of packets), doubling from 100 Mbit/s
// until the rate is no longer kept. A rung that was late (a stall of the
// machine) is shown as such and the next one is still tried.
void printCeiling(const PathRig::Calibration &calibration)
{
    double honest = 0;
    for (double rate = 100e6; rate <= 3200e6; rate *= 2) {
        const NetBenchTexts::PathSpec path
            = {QStringLiteral("ceiling"), QStringLiteral("ceiling"), static_cast<std::uint64_t>(rate), 10, 0, 1};
        QString error;
        std::unique_ptr<PathRig> rig = PathRig::make(path, {}, {}, calibration, &error);
        if (!rig) {
            print(QStringLiteral("Emulator ceiling not measured: ") + error);
            return;
        }
        const FloodResult result = flood(*rig, rate);
        const bool rateKept = result.error.isEmpty() && std::abs(result.bitsPerSecond - rate) <= 0.05 * rate;
        const bool onTime = result.lateP99Ns < 200000;
        print(QStringLiteral("  at %1 Mbit/s: %2 Mbit/s out, 99 % of packets at most %3 ms late%4")
                  .arg(rate / 1e6, 0, 'f', 0)
                  .arg(result.bitsPerSecond / 1e6, 0, 'f', 1)
                  .arg(result.lateP99Ns / 1e6, 0, 'f', 3)
                  .arg(!result.error.isEmpty() ? QStringLiteral(" (") + result.error + QLatin1Char(')')
                          : !rateKept          ? QStringLiteral(": rate not kept")
                          : !onTime            ? QStringLiteral(": late")
                                               : QString()));
        if (!rateKept)
            break;
        if (onTime)
            honest = rate;
    }
    print(honest > 0 ? QStringLiteral("The highest rate the emulator emulates honestly here: %1 Mbit/s.")
                           .arg(honest / 1e6, 0, 'f', 0)
                     : QStringLiteral("The emulator kept no rate from 100 Mbit/s up on time here."));
}

// One run of a cell: its own path, fresh, and one transfer over it.
struct CellRun
{
    TransferResult result;
    QStringList applied; // at the tuned end
    QStringList had;
};

CellRun runCell(const NetBenchTexts::PathSpec &path, const CellPlan &entry, const PathRig::Calibration &calibration,
    const Durations &durations)
{
    CellRun run;
    const QStringList none;
    const QStringList &senderLines = entry.end == TunedEnd::Sender ? entry.setting->lines : none;
    const QStringList &receiverLines = entry.end == TunedEnd::Receiver ? entry.setting->lines : none;
    const QString congestionControl
        = entry.end == TunedEnd::Sender ? entry.setting->congestionControl : NetBenchTexts::stockCongestionControl;
    std::unique_ptr<PathRig> rig = PathRig::make(path, senderLines, receiverLines, calibration, &run.result.error);
    if (!rig)
        return run;
    const PathRig::EndReport &report = entry.end == TunedEnd::Receiver ? rig->receiverReport() : rig->senderReport();
    run.applied = report.applied;
    run.had = report.had;
    run.result = measureTransfer(*rig, congestionControl, entry.end == TunedEnd::Receiver, durations);
    return run;
}

// Cells over long paths run a few at a time, each over a path of its own:
// their transfers are long and light on the processor, and the whole matrix
// must fit in the time a user waits. Every run still reports how late its
// emulator delivered, so crowding would show.
int lanesFor(const NetBenchTexts::PathSpec &path)
{
    return path.rttMs >= 100 ? 3 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Real TCP between two network namespaces over emulated paths, "
                                                    "stock settings against Velkor's file and the BBR tweak."));
    parser.addHelpOption();
    const QCommandLineOption quickOption(QStringLiteral("quick"), QStringLiteral("One short run per cell."));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs per cell (at least 3)."),
        QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption pathsOption(
        QStringLiteral("paths"), QStringLiteral("Comma-separated path ids."), QStringLiteral("ids"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder for the table and the plot."),
        QStringLiteral("folder"), QStringLiteral("build/bench-net"));
    parser.addOptions({quickOption, runsOption, pathsOption, outOption});
    parser.process(app);

    const bool quick = parser.isSet(quickOption);
    const int runs = quick ? 1 : parser.value(runsOption).toInt();
    if (runs < 3 && !quick) {
        print(QStringLiteral("--runs must be at least 3 (or use --quick)"));
        return 2;
    }
    QList<NetBenchTexts::PathSpec> paths;
    const QStringList wanted = parser.value(pathsOption).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const NetBenchTexts::PathSpec &path : NetBenchTexts::paths) {
        if (wanted.isEmpty() || wanted.contains(path.id))
            paths << path;
    }
    if (paths.isEmpty()) {
        print(QStringLiteral("No such path; the paths are lossy, long, lan, bloated, shallow."));
        return 2;
    }

    const QString reason = whyNot();
    if (!reason.isEmpty()) {
        print(QStringLiteral("bench-net skipped: ") + reason + QLatin1Char('.'));
        return 0;
    }
    QElapsedTimer total;
    total.start();

    const QString available = availableCongestionControls();
    // The stock baseline is CUBIC, chosen per connection: a kernel without it
    // cannot show what Debian's stock kernel does.
    if (!available.split(QLatin1Char(' ')).contains(NetBenchTexts::stockCongestionControl)) {
        print(QStringLiteral("This kernel does not offer %1 (it offers: %2), the stock baseline's congestion control: "
                             "nothing can be compared with it.")
                  .arg(NetBenchTexts::stockCongestionControl, available));
        return 1;
    }
    const bool hasFq = QFileInfo(NetBenchTexts::fqModuleFolder).isDir();
    const SettingList settings = makeSettings(available, hasFq);
    if (!settings.error.isEmpty()) {
        print(QStringLiteral("Cannot make the settings: ") + settings.error);
        return 1;
    }
    print(QStringLiteral("Kernel %1 on %2 cores; congestion controls offered: %3.")
              .arg(QSysInfo::kernelVersion())
              .arg(sysconf(_SC_NPROCESSORS_ONLN))
              .arg(available));
    for (const QString &note : settings.notes)
        print(note);
    for (const Setting &setting : settings.settings)
        print(QStringLiteral("  (%1) %2: %3").arg(setting.id, setting.name, setting.lines.join(QStringLiteral(", "))));

    const PathEmulator::WakeUp wakeUp = PathEmulator::measureWakeUp();
    PathRig::Calibration calibration;
    calibration.wakeUpNs = wakeUp.ns;
    print(QStringLiteral("Emulator threads wake up %1 ms late (median), %2: each packet is handed on that much early.")
              .arg(wakeUp.ns / 1e6, 0, 'f', 3)
              .arg(wakeUp.realTime ? QStringLiteral("in the real-time class (SCHED_FIFO)")
                                   : QStringLiteral("in the normal class (SCHED_FIFO was refused)")));
    QString calibrationError;
    calibration.transitNs = measureTransit(calibration.wakeUpNs, &calibrationError);
    if (calibration.transitNs < 0) {
        print(QStringLiteral("Cannot measure the emulator's own latency: ") + calibrationError);
        return 1;
    }
    print(QStringLiteral("With no delay set, a packet takes %1 ms each way (stacks, devices, emulator): taken off "
                         "each direction's delay.")
              .arg(calibration.transitNs / 1e6, 0, 'f', 3));
    printCeiling(calibration);

    QList<CellPlan> plan = {{&settings.settings[0], TunedEnd::Neither}};
    for (int i = 1; i < settings.settings.size(); ++i) {
        plan << CellPlan {&settings.settings[i], TunedEnd::Receiver};
        plan << CellPlan {&settings.settings[i], TunedEnd::Sender};
    }

    QList<Cell> cells;
    QStringList refusedPaths;
    std::map<QString, bool> shownEnds;
    for (const NetBenchTexts::PathSpec &path : paths) {
        const Durations durations = durationsFor(path, quick);
        print(QStringLiteral(
            "\n== %1: %2 Mbit/s, RTT %3 ms, loss %4 %, queue %5 BDP; transfers of %6 s after %7 s left out")
                  .arg(path.name)
                  .arg(path.rateBitsPerSecond / 1000000)
                  .arg(path.rttMs)
                  .arg(path.loss * 100)
                  .arg(path.queueBdp)
                  .arg(durations.seconds)
                  .arg(durations.omitSeconds));
        QString error;
        {
            std::unique_ptr<PathRig> rig = PathRig::make(path, {}, {}, calibration, &error);
            if (!rig) {
                print(QStringLiteral("Cannot build the path: ") + error);
                refusedPaths << path.name;
                continue;
            }
            const SelfCheck check = checkPath(*rig, path);
            for (const QString &line : check.lines)
                print(QStringLiteral("  check ") + line);
            if (!check.passed) {
                print(QStringLiteral("  The emulator is off on this path: nothing is reported for it."));
                refusedPaths << path.name;
                continue;
            }
        }
        const qsizetype firstCell = cells.size();
        for (const CellPlan &entry : plan)
            cells << Cell {path, entry.setting->id, entry.setting->name, entry.end, {}, {}};
        const int lanes = lanesFor(path);
        if (lanes > 1)
            print(QStringLiteral("  %1 cells at a time, each over its own emulated path.").arg(lanes));
        for (int run = 0; run < runs; ++run) {
            for (int first = 0; first < plan.size(); first += lanes) {
                const int count = std::min<int>(lanes, plan.size() - first);
                std::vector<CellRun> done(count);
                std::vector<std::thread> workers;
                for (int k = 0; k < count; ++k)
                    workers.emplace_back(
                        [&, k] { done[k] = runCell(path, std::as_const(plan)[first + k], calibration, durations); });
                for (std::thread &worker : workers)
                    worker.join();
                for (int k = 0; k < count; ++k) {
                    const CellPlan &entry = std::as_const(plan)[first + k];
                    Cell &cell = cells[firstCell + first + k];
                    const QString endKey = entry.setting->id + endName(entry.end);
                    if (!done[k].applied.isEmpty() && !shownEnds[endKey]) {
                        shownEnds[endKey] = true;
                        print(QStringLiteral("  (%1) %2:").arg(entry.setting->id, endName(entry.end)));
                        for (const QString &line : done[k].applied)
                            print(QStringLiteral("      ") + line);
                        print(QStringLiteral("    its namespace had: ") + done[k].had.join(QStringLiteral("; ")));
                    }
                    const TransferResult &result = done[k].result;
                    if (!result.error.isEmpty()) {
                        cell.errors << result.error;
                        print(QStringLiteral("  run %1 (%2) %3: %4")
                                  .arg(run + 1)
                                  .arg(entry.setting->id, endName(entry.end), result.error));
                        continue;
                    }
                    cell.runs << result;
                    print(QStringLiteral("  run %1 (%2) %3: %4 Mbit/s, %5 retransmits, RTT %6 ms, %7, 99 % of packets "
                                         "at most %8 ms late")
                              .arg(run + 1)
                              .arg(entry.setting->id, endName(entry.end))
                              .arg(result.goodputBitsPerSecond / 1e6, 0, 'f', 1)
                              .arg(result.retransmits)
                              .arg(result.loadedRttMs, 0, 'f', 1)
                              .arg(result.congestionControl)
                              .arg(result.latenessP99Ns / 1e6, 0, 'f', 3));
                }
            }
        }
    }

    const QString table = resultTable(cells);
    const QString ratios = ratioTable(cells);
    print(QStringLiteral(
        "\nGoodput is iperf3's, measured after slow start; \"of limit\" is its share of rate × MSS/MTU × "
        "(1 − loss); retransmissions are the sender's; RTT loaded is the median ping alongside; the "
        "limited times are shares of the sender's busy time (ss -tin).\n"));
    print(table);
    print(QStringLiteral("Goodput ratios (medians):\n"));
    print(ratios);

    const QString folder = parser.value(outOption);
    QDir().mkpath(folder);
    const QString tablePath = QDir(folder).filePath(QStringLiteral("bench-net.md"));
    QFile tableFile(tablePath);
    if (tableFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        tableFile.write((table + QLatin1Char('\n') + ratios).toUtf8());
    const QString png = QDir(folder).absoluteFilePath(QStringLiteral("bench-net.png"));
    const QString plotError = drawPlot(cells, QDir(folder).absolutePath(), png,
        QStringLiteral("Velkor bench-net, kernel %1%2")
            .arg(QSysInfo::kernelVersion(), quick ? QStringLiteral(", QUICK") : QString()));
    print(plotError.isEmpty() ? QStringLiteral("Plot: ") + png : plotError);
    print(QStringLiteral("Took %1 s.").arg(total.elapsed() / 1000));
    if (!refusedPaths.isEmpty()) {
        print(QStringLiteral("The emulator was off on: %1.").arg(refusedPaths.join(QStringLiteral(", "))));
        return 1;
    }
    return plotError.isEmpty() ? 0 : 1;
}
