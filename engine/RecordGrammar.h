#pragma once

#include "ConfEntries.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The one grammar of the record of the values from before, which the
// program's reader (here) and root's reader (root/restore.sh, handed the same
// patterns and key forms) both follow: only bytes 0x20–0x7E and line feeds;
// lines that are comments ("#" first) or "key=value" with one of Velkor's
// keys, each key once, its value as many fields of at most 20 digits
// (separated by single spaces) as Velkor's own value has, or a name for the
// keys that take one; the last line exactly the closing line, then a line
// feed. Any violation and the record is not used at all.
namespace RecordGrammar {

// Nothing Velkor writes comes near; a larger file is not one of Velkor's.
inline constexpr qsizetype longest = 16 * 1024;
inline const QString closingLine = QStringLiteral("# fin");
// POSIX extended expressions that mean the same to bash and to the program;
// each is matched against a whole value.
inline const QString numbers = QStringLiteral("[0-9]{1,20}( [0-9]{1,20}){0,2}");
inline const QString name = QStringLiteral("[a-z][a-z0-9_]{0,31}");
// A key's form in the list that root's reader gets: how many numbers, or a name.
inline const QString nameForm = QStringLiteral("name");

// Velkor's keys, each with its form, as "key:3 key:name …".
QString keyForms();

// What the grammar makes of a record's bytes.
struct Verdict
{
    bool accepted = false;
    QList<ConfEntry> values; // when accepted: every key=value line, in the record's order
    QString problem;         // when not: the first violation
};

Verdict check(const QByteArray &record);

} // namespace RecordGrammar
