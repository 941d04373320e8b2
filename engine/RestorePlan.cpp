/*
 * Works out, before root runs, what a restore would do, and turns that into the confirmation, the
 * nothing-to-restore message and the terminal commands. make reads the drop-in file and the
 * machine's record, then uses recordedKeys on the kernel's current values to fill setBack and
 * changedSince. Restore calls recordedKeys again after root has run. velkorsValue and
 * withoutRecordedValue both parse the drop-in text. The text builders read only the plan's fields,
 * except oldHomeRecordNote, which reads the old home record from disk on each call.
 */
#include "RestorePlan.h"

#include "RecordGrammar.h"
#include "RecordTexts.h"
#include "RegularFile.h"
#include "RestoreTexts.h"
#include "ShellQuoting.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <utility>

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

QString changedLines(const QList<ChangedSince> &changes)
{
    QString text;
    for (const ChangedSince &change : changes)
        text += RestoreTexts::changedSinceLine.arg(change.key, change.now, change.before);
    return text;
}

RestorePlan RestorePlan::make(const SystemFiles &files)
{
    // The initialiser follows the field order: files, dropIn, record, setBack, changedSince,
    // oldHomeRecord; the two lists are filled just below.
    RestorePlan plan{files, DropInFile::read(files.dropIn), readRecord(files), {}, {}, legacyHomeRecord()};
    RecordedKeys keys = plan.recordedKeys(KernelValues(files.sysctlRoot));
    plan.setBack = std::move(keys.velkors);
    plan.changedSince = std::move(keys.leftAlone);
    return plan;
}

RecordedKeys RestorePlan::recordedKeys(const KernelValues &kernel) const
{
    RecordedKeys keys;
    for (const ConfEntry &recorded : record.values) {
        const std::optional<QString> now = kernel.value(recorded.key);
        // A key the kernel lacks, or one already at its recorded value as written, goes in neither
        // list.
        if (!now || *now == recorded.value)
            continue;
        // velkorsValue gives no value when the drop-in file does not set the key, so such a key
        // always lands in leftAlone. Example: recorded "0", file "1", kernel "1" goes to velkors;
        // kernel "2" gives leftAlone {key, "2", "0"}.
        if (velkorsValue(recorded.key) == now)
            keys.velkors.append(recorded);
        else
            keys.leftAlone.append({recorded.key, *now, recorded.value});
    }
    return keys;
}

bool RestorePlan::nothingToRestore() const
{
    // A drop-in file in any state other than Absent, such as unreadable, still counts as something
    // to restore.
    return dropIn.state == DropInFile::State::Absent && record.values.isEmpty();
}

QList<ConfEntry> RestorePlan::withoutRecordedValue() const
{
    QSet<QString> recorded;
    for (const ConfEntry &entry : record.values)
        recorded.insert(entry.key);
    // Keys are kept in the file's order, and a key set twice in the file stays twice.
    QList<ConfEntry> left = confEntries(dropIn.text);
    left.erase(std::remove_if(left.begin(), left.end(), [&recorded](const ConfEntry &e) { return recorded.contains(e.key); }),
               left.end());
    return left;
}

std::optional<QString> RestorePlan::velkorsValue(const QString &key) const
{
    std::optional<QString> value;
    // As sysctl reads a file: the last setting of a key counts.
    for (const ConfEntry &entry : confEntries(dropIn.text)) {
        if (entry.key == key)
            value = KernelValues::normalised(entry.value);
    }
    return value;
}

QString RestorePlan::confirmation() const
{
    // The warning about an unreadable file comes first, before what will be done.
    QString text = dropIn.state == DropInFile::State::Unreadable
        ? RestoreTexts::dropInUnreadable.arg(files.dropIn, dropIn.reason)
        : QString();
    text += (dropIn.state == DropInFile::State::Absent ? RestoreTexts::willReload : RestoreTexts::willRemove)
                .arg(files.dropIn);
    // A record that exists but was refused takes precedence over an empty one. An accepted record
    // with values but nothing to set back adds no line.
    if (record.exists && !record.accepted)
        text += RestoreTexts::recordNotUsed.arg(files.record);
    else if (record.values.isEmpty())
        text += RestoreTexts::noRecord.arg(files.record);
    else if (!setBack.isEmpty())
        text += RestoreTexts::valuesComeBack.arg(files.record) + listedValues(setBack);
    const QList<ConfEntry> left = withoutRecordedValue();
    if (!left.isEmpty())
        text += RestoreTexts::willKeepVelkorValue + listedValues(left);
    if (!changedSince.isEmpty())
        text += RestoreTexts::willLeaveChanged + changedLines(changedSince);
    return text + ignoredLines() + oldHomeRecordNote() + RestoreTexts::confirmQuestion;
}

QString RestorePlan::byHand(const QList<ConfEntry> &values) const
{
    // The path is quoted, so a path with spaces stays one argument to rm.
    QString text = RestoreTexts::byHand + RestoreTexts::removeByHand.arg(quoteForShell(files.dropIn));
    // With no values, only the remove-and-reload line is given.
    if (!values.isEmpty())
        text += RestoreTexts::setByHand.arg(assignmentWords(values));
    return text;
}

QString RestorePlan::nothingMessage() const
{
    return RestoreTexts::nothingToRestore.arg(files.dropIn, files.record) + ignoredLines() + oldHomeRecordNote();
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

QString RestorePlan::oldHomeRecordNote() const
{
    if (oldHomeRecord.isEmpty())
        return QString();
    // The user's own file, read as the machine's record is: it only gives the
    // values to type, each checked by the record's grammar.
    const RegularFile file = RegularFile::read(oldHomeRecord, RecordGrammar::longest);
    QString why = file.reason;
    if (file.state == RegularFile::State::Read) {
        // RegularFile::read returns at most longest + 1 bytes, so a larger size means the file is
        // over the limit and the grammar is not run.
        const RecordGrammar::Verdict verdict = file.bytes.size() > RecordGrammar::longest
            ? RecordGrammar::Verdict{false, {}, RecordTexts::tooLong}
            : RecordGrammar::check(file.bytes);
        if (verdict.accepted && !verdict.values.isEmpty())
            return RestoreTexts::oldHomeRecord.arg(oldHomeRecord, assignmentWords(verdict.values));
        // An accepted record with only comments and the closing line has no values to type.
        why = verdict.accepted ? RestoreTexts::noValues : verdict.problem;
    }
    // When the file was not read, `why` is the read's reason; for an absent file it is empty.
    return RestoreTexts::oldHomeRecordUnusable.arg(oldHomeRecord, why);
}
