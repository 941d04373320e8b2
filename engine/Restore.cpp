#include "Restore.h"

#include "ApplyTexts.h"
#include "CompareTexts.h"
#include "KernelValues.h"
#include "RestorePlan.h"
#include "RestoreTexts.h"
#include "ShellQuoting.h"
#include "ValueComparison.h"
#include "Velkor1.h"

#include <QFile>

#include <optional>

namespace {

using Snapshot = QList<std::optional<QString>>;

Snapshot currentValues(const QList<ConfEntry> &entries, const KernelValues &kernel)
{
    Snapshot values;
    for (const ConfEntry &entry : entries)
        values.append(kernel.value(entry.key));
    return values;
}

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
    const KernelValues kernel(plan.files.sysctlRoot);
    const QList<ConfEntry> &recorded = plan.record.values;
    const QList<ConfEntry> unrecorded = plan.withoutRecordedValue();
    const FileStamp dropInBefore = FileStamp::of(plan.files.dropIn);
    const Snapshot valuesBefore = currentValues(recorded + unrecorded, kernel);

    const QString output = engine.RunRaw(ApplyTexts::asRoot.arg(escapeForDoubleQuotes(plan.rootScript())));

    const FileStamp dropInAfter = FileStamp::of(plan.files.dropIn);
    const ValueComparison comparison = ValueComparison::of(recorded, kernel);
    const bool allBack = comparison.inForceCount() == recorded.size();
    const bool unchanged = dropInAfter == dropInBefore && currentValues(recorded + unrecorded, kernel) == valuesBefore;

    QString report;
    if (!dropInAfter.exists && allBack) {
        report = RestoreTexts::restored.arg(plan.files.dropIn);
        if (!recorded.isEmpty())
            report += deleteRecord(plan.recordPath);
    } else {
        report = unchanged ? RestoreTexts::unchanged : RestoreTexts::incomplete;
        if (dropInAfter.exists)
            report += RestoreTexts::stillInstalled.arg(plan.files.dropIn);
        if (plan.record.exists)
            report += RestoreTexts::recordKept.arg(plan.recordPath);
    }
    if (!output.isEmpty())
        report += RestoreTexts::rootOutput.arg(output);
    if (!recorded.isEmpty())
        report += RestoreTexts::againstRecord.arg(comparison.inForceCount()).arg(recorded.size())
            + comparison.lines(CompareTexts::recordSide);
    const QList<ConfEntry> keptVelkorValue = stillInForce(unrecorded, kernel);
    if (!dropInAfter.exists && !keptVelkorValue.isEmpty())
        report += RestoreTexts::keepVelkorValue + listedValues(keptVelkorValue);
    report += plan.ignoredLines();
    if (dropInAfter.exists || !allBack)
        report += QLatin1Char('\n') + plan.byHand();
    return report;
}
