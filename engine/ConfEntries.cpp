/*
 * Parses sysctl text into ordered key and value pairs, and builds once the full list of settings
 * the conf builder can write from the ConfText line groups.
 */
#include "ConfEntries.h"

#include "ConfText.h"

namespace {

const QLatin1Char assignment('=');

// Whether a trimmed line of a sysctl file is a comment ("#" or ";" first).
bool isComment(const QString &line)
{
    return line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';'));
}

} // namespace

QList<ConfEntry> confEntries(const QString &text)
{
    QList<ConfEntry> entries;
    // Each line is trimmed, so a '\r' before '\n' is dropped too. The split is at the first '=',
    // so "a = b=c" gives key "a" and value "b=c".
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
    // Built on the first call from every ConfText group, in the order base, ECN, backlog,
    // timeouts, BBR, fq, and then kept for the rest of the program.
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
