#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One "key=value" setting of a sysctl file.
struct ConfEntry
{
    QString key;
    QString value;

    bool operator==(const ConfEntry &other) const { return key == other.key && value == other.value; }
};

// Whether a trimmed line of a sysctl file is a comment ("#" or ";" first).
bool isComment(const QString &line);

// The settings of a sysctl file in their order; comments, blank lines and
// lines without "=" are left out. Keys and values are trimmed.
QList<ConfEntry> confEntries(const QString &text);

// Every setting that some file Velkor builds can hold, in the file's order.
const QList<ConfEntry> &settableEntries();

// The keys of settableEntries().
QStringList settableKeys();

// Whether `value` has the form the kernel shows for `key`, one of Velkor's
// keys: as many numbers (digits, separated by blanks) as Velkor's own value
// has, or a plain lower-case name where Velkor's value is a name (bbr, fq).
bool hasKernelForm(const QString &key, const QString &value);
