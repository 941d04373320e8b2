#pragma once

#include "ConfEntries.h"
#include "SystemFiles.h"

#include <QList>
#include <QString>
#include <QStringList>

// The record of the values from before Velkor's first change: a small file in
// sysctl.d form in the user's state folder ($XDG_STATE_HOME/velkor, by default
// ~/.local/state/velkor), readable by the user alone.

// The record's path; neither the file nor its folder need exist.
QString recordPath();

// Records the current value of every key that Velkor's files can set, unless a
// record is there already: that one holds the values from before the first
// change. The keys that an installed drop-in file sets get a comment instead of
// a value (their values are Velkor's own, not the ones from before), and so do
// the keys this kernel lacks. Returns an empty text, or why nothing was recorded.
QString recordValuesBefore(const SystemFiles &files, const QString &path = recordPath());

// What a record holds, checked: it is the user's own file and so it is input.
struct RecordContents
{
    bool exists = false;
    QList<ConfEntry> values; // Velkor's keys only, each once, values in the kernel's form (normalised)
    QStringList problems;    // what was left out and why
};

// Reads the record at `path`. Its folder must be safe (see safeFolder) and the
// record a regular file of the user's own; anything else in it is reported in
// `problems` and left out.
RecordContents readRecord(const QString &path = recordPath());
