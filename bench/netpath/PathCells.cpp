/*
 * Builds and runs one path's measurement matrix. planCells decides which setting sits at which
 * end, pathChecksOut proves the emulator on the path, and runCells runs each planned cell the
 * requested number of times. Each cell run builds its own PathRig with fresh namespaces, applies
 * its setting at one end, measures one transfer and drops the rig. On long paths the cells run in
 * parallel lanes on separate threads. Results are still printed and stored on the calling thread
 * in plan order.
 */
#include "PathCells.h"

#include "Print.h"
#include "SelfCheck.h"

#include <thread>
#include <utility>
#include <vector>

namespace {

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
    // Both receiver kinds are downloads: the cell's setting goes into the receiver's namespace.
    const bool download = entry.end == TunedEnd::Receiver || entry.end == TunedEnd::ReceiverOfTunedServer;
    // The sending server is stock CUBIC with no extra lines unless the cell asks for a tuned
    // server.
    const Setting server = entry.end == TunedEnd::ReceiverOfTunedServer
        ? tunedServer()
        : Setting {QString(), QString(), QStringList(), NetBenchTexts::stockCongestionControl};
    // Only an upload puts the cell's setting at the sender; for (a) and downloads the sender is
    // the server above.
    const Setting &sender = entry.end == TunedEnd::Sender ? *entry.setting : server;
    const QStringList receiverLines = download ? entry.setting->lines : QStringList();
    std::unique_ptr<PathRig> rig = PathRig::make(path, sender.lines, receiverLines, calibration, &run.result.error);
    // On a failed build the error is already in run.result, and applied stays empty, so printRun
    // shows no settings block for it.
    if (!rig)
        return run;
    // For (a), where download is false, the sender's report is shown.
    const PathRig::EndReport &report = download ? rig->receiverReport() : rig->senderReport();
    run.applied = report.applied;
    run.had = report.had;
    run.result = measureTransfer(*rig, sender.congestionControl, download, durations);
    return run;
}

// Cells over long paths run a few at a time, each over a path of its own:
// their transfers are long and light on the processor, and the whole matrix
// must fit in the time a user waits. Every run still reports how late its
// emulator delivered, so crowding would show.
int lanesFor(const NetBenchTexts::PathSpec &path)
{
    // Among the listed paths, lossy, long and satellite get three lanes; lan, bloated and shallow
    // get one.
    return path.rttMs >= 100 ? 3 : 1;
}

void printRun(int run, const CellPlan &entry, const CellRun &done, Cell &cell, std::map<QString, bool> &shownEnds)
{
    const QString endKey = entry.setting->id + endName(entry.end);
    // The block is printed once per setting id and end name across every path sharing shownEnds. A
    // run that applied nothing leaves the key unset, so a later run can still show it.
    if (!done.applied.isEmpty() && !shownEnds[endKey]) {
        shownEnds[endKey] = true;
        print(QStringLiteral("  (%1) %2:").arg(entry.setting->id, endName(entry.end)));
        for (const QString &line : done.applied)
            print(QStringLiteral("      ") + line);
        print(QStringLiteral("    its namespace had: ") + done.had.join(QStringLiteral("; ")));
    }
    const TransferResult &result = done.result;
    // A failed run goes only into cell.errors and never into cell.runs.
    if (!result.error.isEmpty()) {
        cell.errors << result.error;
        print(QStringLiteral("  run %1 (%2) %3: %4")
                  .arg(run + 1)
                  .arg(entry.setting->id, endName(entry.end), result.error));
        return;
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

} // namespace

QList<CellPlan> planCells(const SettingList &settings, const NetBenchTexts::PathSpec &path)
{
    // The first setting is the baseline and is planned only with both ends stock, so settings must
    // hold at least one entry and outlive the plan, whose entries point into it.
    QList<CellPlan> plan = {{&settings.settings[0], TunedEnd::Neither}};
    for (int i = 1; i < settings.settings.size(); ++i) {
        plan << CellPlan {&settings.settings[i], TunedEnd::Receiver};
        plan << CellPlan {&settings.settings[i], TunedEnd::Sender};
    }
    // This loop starts at 0, so the baseline is measured against a tuned server too. With three
    // settings that makes 1 + 2×2 = 5 cells, plus 3 on tuned-server paths.
    if (path.tunedServer && settings.tunedServerOffered) {
        for (const Setting &setting : settings.settings)
            plan << CellPlan {&setting, TunedEnd::ReceiverOfTunedServer};
    }
    return plan;
}

bool pathChecksOut(const NetBenchTexts::PathSpec &path, const PathRig::Calibration &calibration)
{
    QString error;
    // No extra lines: both ends get only the common stock lines.
    std::unique_ptr<PathRig> rig = PathRig::make(path, {}, {}, calibration, &error);
    if (!rig) {
        print(QStringLiteral("Cannot build the path: ") + error);
        return false;
    }
    const SelfCheck check = checkPath(*rig, path);
    for (const QString &line : check.lines)
        print(QStringLiteral("  check ") + line);
    if (!check.passed)
        print(QStringLiteral("  The emulator is off on this path: nothing is reported for it."));
    return check.passed;
}

QList<Cell> runCells(const NetBenchTexts::PathSpec &path, const QList<CellPlan> &plan,
    const PathRig::Calibration &calibration, const Durations &durations, int runs, std::map<QString, bool> &shownEnds)
{
    QList<Cell> cells;
    for (const CellPlan &entry : plan)
        cells << Cell {path, entry.setting->id, entry.setting->name, entry.end, {}, {}};
    const int lanes = lanesFor(path);
    if (lanes > 1)
        print(QStringLiteral("  %1 cells at a time, each over its own emulated path.").arg(lanes));
    for (int run = 0; run < runs; ++run) {
        for (int first = 0; first < plan.size(); first += lanes) {
            // For example, 8 cells in 3 lanes run as batches of 3, 3 and 2.
            const int count = std::min<int>(lanes, plan.size() - first);
            std::vector<CellRun> done(count);
            std::vector<std::thread> workers;
            for (int k = 0; k < count; ++k)
                workers.emplace_back([&, k] { done[k] = runCell(path, plan[first + k], calibration, durations); });
            for (std::thread &worker : workers)
                worker.join();
            // Printing waits for the whole batch, so cells, shownEnds and the output are touched
            // by this thread alone.
            for (int k = 0; k < count; ++k)
                printRun(run, plan[first + k], done[k], cells[first + k], shownEnds);
        }
    }
    return cells;
}
