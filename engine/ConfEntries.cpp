#include "ConfEntries.h"

#include "ConfText.h"
#include "KernelValues.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QLatin1Char assignment('=');
const QLatin1Char space(' ');

bool isName(const QString &value)
{
    static const QRegularExpression name(QStringLiteral("\\A[a-z][a-z0-9_]{0,31}\\z"));
    return name.match(value).hasMatch();
}

// `count` numbers of digits, separated by spaces or tabs (and nothing else:
// no line break, no sign).
bool isNumberList(const QString &value, qsizetype count)
{
    static const QRegularExpression numbers(QStringLiteral("\\A[0-9]{1,20}([ \\t]+[0-9]{1,20})*\\z"));
    return numbers.match(value).hasMatch() && KernelValues::normalised(value).count(space) + 1 == count;
}

} // namespace

bool isComment(const QString &line)
{
    return line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';'));
}

QList<ConfEntry> confEntries(const QString &text)
{
    QList<ConfEntry> entries;
    for (const QString &rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        const qsizetype at = line.indexOf(assignment);
        if (line.isEmpty() || isComment(line) || at < 0)
            continue;
        entries.append({line.left(at).trimmed(), line.mid(at + 1).trimmed()});
    }
    return entries;
}

const QList<ConfEntry> &settableEntries()
{
    static const QList<ConfEntry> entries = confEntries(
        (ConfText::baseLines + ConfText::ecnLines + ConfText::backlogLines + ConfText::timeoutLines
         + QStringList{ConfText::bbrLine, ConfText::fqLine})
            .join(ConfText::lineEnd));
    return entries;
}

QStringList settableKeys()
{
    QStringList keys;
    for (const ConfEntry &entry : settableEntries())
        keys << entry.key;
    return keys;
}

bool hasKernelForm(const QString &key, const QString &value)
{
    const QList<ConfEntry> &known = settableEntries();
    const auto own = std::find_if(known.begin(), known.end(), [&key](const ConfEntry &e) { return e.key == key; });
    if (own == known.end())
        return false;
    return isName(own->value) ? isName(value) : isNumberList(value, own->value.count(space) + 1);
}
