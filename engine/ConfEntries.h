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

// The settings of a sysctl file in their order; comments, blank lines and
// lines without "=" are left out. Keys and values are trimmed.
QList<ConfEntry> confEntries(const QString &text);

// Every setting that some file Velkor builds can hold, in the file's order.
const QList<ConfEntry> &settableEntries();

// The keys of settableEntries().
QStringList settableKeys();
