#include "RestorePlan.h"

#include "ApplyTexts.h"
#include "RestoreTexts.h"
#include "ShellQuoting.h"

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

RestorePlan RestorePlan::make(const SystemFiles &files, const QString &recordPath)
{
    return {files, recordPath, DropInFile::read(files.dropIn), readRecord(recordPath)};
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
    text += record.values.isEmpty() ? RestoreTexts::noRecord.arg(recordPath)
                                    : RestoreTexts::valuesComeBack.arg(recordPath) + listedValues(record.values);
    const QList<ConfEntry> left = withoutRecordedValue();
    if (!left.isEmpty())
        text += RestoreTexts::willKeepVelkorValue + listedValues(left);
    return text + ignoredLines() + RestoreTexts::confirmQuestion;
}

QString RestorePlan::rootScript() const
{
    QString script = RestoreTexts::removeDropIn.arg(quoteForShell(files.dropIn)) + QLatin1Char('\n') + ApplyTexts::reloadAll;
    if (!record.values.isEmpty())
        script += QLatin1Char('\n') + RestoreTexts::setValues.arg(assignmentWords(record.values));
    return script;
}

QString RestorePlan::byHand() const
{
    QString text = RestoreTexts::byHand + RestoreTexts::removeByHand.arg(quoteForShell(files.dropIn));
    if (!record.values.isEmpty())
        text += RestoreTexts::setByHand.arg(assignmentWords(record.values));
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
    for (const QString &problem : record.problems)
        text += RestoreTexts::listedLine.arg(problem);
    return text;
}
