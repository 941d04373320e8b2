/*
 * Runs root's restore job once and builds the report from what the program reads back afterwards.
 * restoreWithOutcome reads the kernel's values again and checks the drop-in file and the record
 * paths after root has run. The report follows a fixed order: the outcome, notes on a remaining
 * file or record, root's output, the recorded values against the kernel, refusals, keys left
 * alone, keys keeping the drop-in value, ignored record lines and, when not done, the terminal
 * commands. restore keeps only the text.
 */
#include "Restore.h"

#include "CompareTexts.h"
#include "KernelValues.h"
#include "RestorePlan.h"
#include "RestoreTexts.h"
#include "RootCommand.h"
#include "ValueComparison.h"
#include "Velkor1.h"

#include <QFileInfo>

#include <optional>

namespace {

// The settings among `entries` that are still in force.
QList<ConfEntry> stillInForce(const QList<ConfEntry> &entries, const KernelValues &kernel)
{
    QList<ConfEntry> kept;
    for (const ConfEntry &entry : entries) {
        // kernel.value gives no value for a key the kernel lacks, and that never equals the
        // normalised value, so such a key is not kept.
        if (kernel.value(entry.key) == KernelValues::normalised(entry.value))
            kept.append(entry);
    }
    return kept;
}

// Whether anything is at `path`, a dangling link included.
bool pathExists(const QString &path)
{
    // QFileInfo::exists follows links, so a dangling link reports false; isSymLink catches that
    // case.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

// Root's list of refused values, one a line, as an indented list.
QString refusalLines(const QByteArray &refusals)
{
    QString text;
    // SkipEmptyParts drops blank lines, such as the one after a trailing line feed.
    for (const QString &line : QString::fromUtf8(refusals).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        text += RestoreTexts::listedLine.arg(line);
    return text;
}

} // namespace

QString restore(Velkor1 &engine, const RestorePlan &plan)
{
    return restoreWithOutcome(engine, plan).report;
}

RestoreOutcome restoreWithOutcome(Velkor1 &engine, const RestorePlan &plan)
{
    // Root must run before the kernel and the paths are read, so that the report shows their state
    // after the restore.
    const RootRun run = runAsRoot(engine, plan.files.runFolder, RootJob::Restore);

    const KernelValues kernel(plan.files.sysctlRoot);
    // Root set back what still had Velkor's value: what still has it did not come back.
    const RecordedKeys keys = plan.recordedKeys(kernel);
    const bool dropInGone = !pathExists(plan.files.dropIn);
    const bool recordThere = pathExists(plan.files.record);
    // Example: root ran and the file is gone, but one recorded key still has the drop-in value, so
    // done is false and the terminal commands are added.
    const bool done = run.rootRan && dropInGone && keys.velkors.isEmpty();

    QString report;
    // A stop line takes precedence over the other outcomes.
    if (!run.stopLine.isEmpty())
        report = run.stopLine + QLatin1Char('\n') + RestoreTexts::stoppedUnchanged;
    else if (!run.rootRan)
        // Only root can write its answer: without it, nothing ran.
        report = RestoreTexts::unchanged;
    else if (done)
        report = RestoreTexts::restored.arg(plan.files.dropIn);
    else
        report = RestoreTexts::incomplete;
    if (!dropInGone)
        report += RestoreTexts::stillInstalled.arg(plan.files.dropIn);
    if (recordThere)
        report += RestoreTexts::recordKept.arg(plan.files.record);
    else if (plan.record.exists && run.rootRan)
        report += RestoreTexts::recordDeleted.arg(plan.files.record);
    if (!run.output.isEmpty())
        report += RestoreTexts::rootOutput.arg(run.output);
    const QList<ConfEntry> &recorded = plan.record.values;
    if (!recorded.isEmpty()) {
        const ValueComparison comparison = ValueComparison::of(recorded, kernel);
        report += RestoreTexts::againstRecord.arg(comparison.inForceCount()).arg(recorded.size())
            + comparison.lines(CompareTexts::recordSide);
    }
    if (run.rootRan && !run.refusals.isEmpty())
        report += RestoreTexts::refusedByKernel + refusalLines(run.refusals);
    if (run.rootRan && !keys.leftAlone.isEmpty())
        report += RestoreTexts::leftChanged + changedLines(keys.leftAlone);
    const QList<ConfEntry> keptVelkorValue = stillInForce(plan.withoutRecordedValue(), kernel);
    // Only once the file is gone do these keys keep its value merely until the next boot.
    if (run.rootRan && dropInGone && !keptVelkorValue.isEmpty())
        report += RestoreTexts::keepVelkorValue + listedValues(keptVelkorValue);
    report += plan.ignoredLines();
    if (!done)
        report += QLatin1Char('\n') + plan.byHand(keys.velkors);
    return {report, done};
}
