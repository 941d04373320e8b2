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

// Takes the current value of every key that Velkor's files can set, before an
// install, as a pending record beside the record: confirmRecord() makes it the
// record once the install is seen, and the next apply replaces it otherwise.
// A whole record that is there already is kept (it holds the values from
// before the first change) and no pending one is taken. The keys that an
// installed drop-in file sets get a comment instead of a value (their values
// are Velkor's own, not the ones from before), and so do the keys this kernel
// lacks. Every record ends with a closing line, and is written whole or not at
// all. Returns an empty text, or one line saying that nothing was recorded and why.
QString recordValuesBefore(const SystemFiles &files, const QString &path = recordPath());

// After an install that was seen to happen: the pending record, if there is
// one, becomes the record. Returns an empty text, or one line saying why not.
QString confirmRecord(const QString &path = recordPath());

// What a record holds, checked: it is the user's own file and so it is input.
struct RecordContents
{
    bool exists = false;
    QList<ConfEntry> values; // Velkor's keys only, each once, values in the kernel's form (normalised)
    QStringList problems;    // what was left out and why
};

// Reads the record at `path`. Its folder must be safe (see safeFolder) and the
// record a whole (closing line last) regular file of the user's own; anything
// else in it is reported in `problems` and left out.
RecordContents readRecord(const QString &path = recordPath());
