/*
 * Checks a record's bytes against one line grammar, and lists each key's form for root's reader.
 * Both take a key's form from settableEntries(): formOf counts the space-separated numbers in that
 * entry's own value, or gives 0 when the value is not all numbers, and hasForm matches a value
 * against that form. check walks the lines and stops at the first violation, which refused and
 * shown turn into the notUsed message. Otherwise it returns every key=value line in the record's
 * order.
 */
#include "RecordGrammar.h"

#include "RecordTexts.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace RecordGrammar {

namespace {

bool isRecordByte(char c)
{
    // Printable ASCII from 0x20 to 0x7E, plus the line feed.
    return c == '\n' || (c >= 0x20 && c <= 0x7e);
}

// The key's form: how many numbers its value has, or 0 for a name; -1 for a
// key that is not Velkor's.
int formOf(const QString &key)
{
    static const QRegularExpression numbersOnly(QRegularExpression::anchoredPattern(numbers));
    for (const ConfEntry &entry : settableEntries()) {
        if (entry.key == key)
            return numbersOnly.match(entry.value).hasMatch() ? int(entry.value.count(QLatin1Char(' '))) + 1 : 0;
    }
    return -1;
}

bool hasForm(const QString &value, int form)
{
    static const QRegularExpression numbersValue(QRegularExpression::anchoredPattern(numbers));
    static const QRegularExpression nameValue(QRegularExpression::anchoredPattern(name));
    if (form == 0)
        return nameValue.match(value).hasMatch();
    // Example: "10 20" against form 3 fails, because one space means 2 numbers.
    return numbersValue.match(value).hasMatch() && value.count(QLatin1Char(' ')) + 1 == form;
}

// The line as shown in a message: its first characters, anything outside
// the record's bytes as "?".
QString shown(const QByteArray &line)
{
    // Cut to shownLineLength bytes first, so a long line keeps the message short; Latin-1 then
    // maps each byte to one character.
    QByteArray text = line.left(RecordTexts::shownLineLength);
    for (char &c : text) {
        if (!isRecordByte(c))
            c = '?';
    }
    return QString::fromLatin1(text);
}

Verdict refused(int number, const QString &why, const QByteArray &line)
{
    Verdict verdict;
    verdict.problem = RecordTexts::notUsed.arg(number).arg(why, shown(line));
    return verdict;
}

} // namespace

QString keyForms()
{
    QStringList forms;
    for (const ConfEntry &entry : settableEntries()) {
        const int form = formOf(entry.key);
        // Each item is "key:3" for three numbers, or "key:name".
        forms << entry.key + QLatin1Char(':') + (form == 0 ? nameForm : QString::number(form));
    }
    return forms.join(QLatin1Char(' '));
}

Verdict check(const QByteArray &record)
{
    const QByteArray closing = closingLine.toLatin1() + '\n';
    // The second test requires the closing line to start on its own line. Example: "x# fin\n" ends
    // with the closing bytes, but the byte before them is 'x', so it is unfinished. A record of
    // exactly "# fin\n" passes.
    if (!record.endsWith(closing) || (record.size() > closing.size() && record[record.size() - closing.size() - 1] != '\n')) {
        Verdict verdict;
        verdict.problem = RecordTexts::unfinished;
        return verdict;
    }
    Verdict verdict;
    QSet<QString> seen;
    QList<QByteArray> lines = record.split('\n');
    // Splitting text that ends in a line feed yields a trailing empty element, which is not a
    // line.
    lines.removeLast(); // after the last line feed
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const int number = i + 1;
        // Bytes are checked before the comment test, so a comment with bytes outside the range
        // refuses the record too.
        if (!std::all_of(line.begin(), line.end(), isRecordByte))
            return refused(number, RecordTexts::badBytes, line);
        if (line.startsWith('#'))
            continue;
        // The split is at the first '=', so any later '=' belongs to the value, and the value then
        // fails its form.
        const qsizetype at = line.indexOf('=');
        if (at < 0)
            return refused(number, RecordTexts::noAssignment, line);
        const QString key = QString::fromLatin1(line.left(at));
        const QString value = QString::fromLatin1(line.mid(at + 1));
        const int form = formOf(key);
        if (form < 0)
            return refused(number, RecordTexts::unknownKey, line);
        if (!hasForm(value, form))
            return refused(number, RecordTexts::badValue, line);
        // Repetition is checked last, so a repeated line with a bad value is reported for its
        // value.
        if (seen.contains(key))
            return refused(number, RecordTexts::repeatedKey, line);
        seen.insert(key);
        verdict.values.append({key, value});
    }
    // The closing line is a comment, so it passes the loop without adding a value.
    verdict.accepted = true;
    return verdict;
}

} // namespace RecordGrammar
