#include "Restore.h"

#include "CompareTexts.h"
#include "KernelValues.h"
#include "RestorePlan.h"
#include "RestoreTexts.h"
#include "RootCommand.h"
#include "ValueComparison.h"
#include "Velkor1.h"

#include <QFile>

#include <optional>

namespace {

// The settings among `entries` that are still in force.
QList<ConfEntry> stillInForce(const QList<ConfEntry> &entries, const KernelValues &kernel)
{
    QList<ConfEntry> kept;
    for (const ConfEntry &entry : entries) {
        if (kernel.value(entry.key) == KernelValues::normalised(entry.value))
            kept.append(entry);
    }
    return kept;
}

QString deleteRecord(const QString &path)
{
    QFile record(path);
    return record.remove() ? RestoreTexts::recordDeleted.arg(path)
                           : RestoreTexts::recordNotDeleted.arg(path, record.errorString());
}

} // namespace

QString restore(Velkor1 &engine, const RestorePlan &plan)
{
    const RootRun run = runAsRoot(engine, plan.files.runFolder, plan.rootScript());

    const KernelValues kernel(plan.files.sysctlRoot);
    const QList<ConfEntry> &recorded = plan.record.values;
    const bool dropInGone = !FileStamp::of(plan.files.dropIn).exists;
    const bool allBack = stillInForce(plan.setBack, kernel).size() == plan.setBack.size();

    QString report;
    if (!run.rootRan) {
        // Only root can write its answer: without it, nothing ran.
        report = RestoreTexts::unchanged;
        if (!dropInGone)
            report += RestoreTexts::stillInstalled.arg(plan.files.dropIn);
        if (plan.record.exists)
            report += RestoreTexts::recordKept.arg(plan.recordPath);
    } else if (dropInGone && allBack) {
        report = RestoreTexts::restored.arg(plan.files.dropIn);
        if (!recorded.isEmpty())
            report += deleteRecord(plan.recordPath);
    } else {
        report = RestoreTexts::incomplete;
        if (!dropInGone)
            report += RestoreTexts::stillInstalled.arg(plan.files.dropIn);
        if (plan.record.exists)
            report += RestoreTexts::recordKept.arg(plan.recordPath);
    }
    if (!run.output.isEmpty())
        report += RestoreTexts::rootOutput.arg(run.output);
    if (!recorded.isEmpty()) {
        const ValueComparison comparison = ValueComparison::of(recorded, kernel);
        report += RestoreTexts::againstRecord.arg(comparison.inForceCount()).arg(recorded.size())
            + comparison.lines(CompareTexts::recordSide);
    }
    if (!plan.changedSince.isEmpty())
        report += RestoreTexts::leftChanged + plan.changedSinceLines();
    const QList<ConfEntry> keptVelkorValue = stillInForce(plan.withoutRecordedValue(), kernel);
    if (run.rootRan && dropInGone && !keptVelkorValue.isEmpty())
        report += RestoreTexts::keepVelkorValue + listedValues(keptVelkorValue);
    report += plan.ignoredLines();
    if (!run.rootRan || !dropInGone || !allBack)
        report += QLatin1Char('\n') + plan.byHand();
    return report;
}
