#include "RestorePlan.h"

#include "ApplyTexts.h"
#include "KernelValues.h"
#include "RestoreTexts.h"
#include "ShellQuoting.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Each recorded value as one shell word, "key=value".
QString assignmentWords(const QList<ConfEntry> &values)
{
    QStringList words;
    for (const ConfEntry &entry : values)
        words << quoteForShell(entry.key + QLatin1Char('=') + entry.value);
    return words.join(QLatin1Char(' '));
}

} // namespace

QString listedValues(const QList<ConfEntry> &entries)
{
    QString text;
    for (const ConfEntry &entry : entries)
        text += RestoreTexts::listedValue.arg(entry.key, entry.value);
    return text;
}

RestorePlan RestorePlan::make(const SystemFiles &files)
{
    RestorePlan plan{files, files.record, DropInFile::read(files.dropIn), readRecord(files), {}, {}};
    QHash<QString, QString> velkorsValues;
    if (plan.dropIn.state == DropInFile::State::Present) {
        for (const ConfEntry &entry : confEntries(plan.dropIn.text))
            velkorsValues.insert(entry.key, KernelValues::normalised(entry.value));
    }
    const KernelValues kernel(files.sysctlRoot);
    for (const ConfEntry &recorded : std::as_const(plan.record.values)) {
        const std::optional<QString> now = kernel.value(recorded.key);
        if (!now || *now == recorded.value)
            continue;
        const auto velkors = velkorsValues.constFind(recorded.key);
        if (velkors != velkorsValues.constEnd() && *velkors == *now)
            plan.setBack.append(recorded);
        else
            plan.changedSince.append({recorded.key, *now, recorded.value});
    }
    return plan;
}

bool RestorePlan::nothingToRestore() const
{
    return dropIn.state == DropInFile::State::Absent && record.values.isEmpty();
}

QList<ConfEntry> RestorePlan::withoutRecordedValue() const
{
    QSet<QString> recorded;
    for (const ConfEntry &entry : record.values)
        recorded.insert(entry.key);
    QList<ConfEntry> left = confEntries(dropIn.text);
    left.erase(std::remove_if(left.begin(), left.end(), [&recorded](const ConfEntry &e) { return recorded.contains(e.key); }),
               left.end());
    return left;
}

QString RestorePlan::confirmation() const
{
    QString text = (dropIn.state == DropInFile::State::Absent ? RestoreTexts::willReload : RestoreTexts::willRemove)
                       .arg(files.dropIn);
    if (record.values.isEmpty())
        text += RestoreTexts::noRecord.arg(recordPath);
    else if (!setBack.isEmpty())
        text += RestoreTexts::valuesComeBack.arg(recordPath) + listedValues(setBack);
    const QList<ConfEntry> left = withoutRecordedValue();
    if (!left.isEmpty())
        text += RestoreTexts::willKeepVelkorValue + listedValues(left);
    if (!changedSince.isEmpty())
        text += RestoreTexts::willLeaveChanged + changedSinceLines();
    return text + ignoredLines() + RestoreTexts::confirmQuestion;
}

QString RestorePlan::rootScript() const
{
    QString script = RestoreTexts::removeDropIn.arg(quoteForShell(files.dropIn)) + QLatin1Char('\n') + ApplyTexts::reloadAll;
    if (!setBack.isEmpty())
        script += QLatin1Char('\n') + RestoreTexts::setValues.arg(assignmentWords(setBack));
    return script;
}

QString RestorePlan::byHand() const
{
    QString text = RestoreTexts::byHand + RestoreTexts::removeByHand.arg(quoteForShell(files.dropIn));
    if (!setBack.isEmpty())
        text += RestoreTexts::setByHand.arg(assignmentWords(setBack));
    return text;
}

QString RestorePlan::nothingMessage() const
{
    return RestoreTexts::nothingToRestore.arg(files.dropIn, recordPath) + ignoredLines();
}

QString RestorePlan::ignoredLines() const
{
    if (record.problems.isEmpty())
        return QString();
    QString text = RestoreTexts::recordProblems;
    for (const QString &problem : record.problems.mid(0, RestoreTexts::shownProblems))
        text += RestoreTexts::listedLine.arg(problem);
    const qsizetype more = record.problems.size() - RestoreTexts::shownProblems;
    if (more > 0)
        text += RestoreTexts::moreProblems.arg(more);
    return text;
}

QString RestorePlan::changedSinceLines() const
{
    QString text;
    for (const ChangedSince &change : changedSince)
        text += RestoreTexts::changedSinceLine.arg(change.key, change.now, change.before);
    return text;
}
