#pragma once

#include "ConfEntries.h"
#include "SystemFiles.h"

#include <QList>
#include <QString>
#include <QStringList>

// The record of the values from before Velkor's first change: a small file in
// sysctl.d form that root's install script writes for the machine
// (/var/lib/velkor/valores-anteriores.conf), once, before the first install.

// The part of root's install script that writes the record when there is none
// yet: the current value of every key that Velkor's files can set, read from
// /proc/sys; a comment instead for the keys that an installed drop-in file
// sets (their values are Velkor's own, not the ones from before) and for the
// keys this kernel lacks; the closing line last. Made of fixed texts alone.
QString recordWritingScript();

// What a record holds, checked: it is read by every user, so it is trusted
// only as root's file in root's folder, and still read as input.
struct RecordContents
{
    bool exists = false;
    bool accepted = false;   // root's whole record, read
    QList<ConfEntry> values; // Velkor's keys only, each once, values in the kernel's form (normalised)
    QStringList problems;    // what was left out and why
};

// Reads the record at `files.record`. Its folder must be a folder of
// `files.recordOwner` that no one else may write, reached through safe
// folders (see safeFolder), and the record a whole (closing line last)
// regular file of that owner that no one else may write, never read through a
// link; anything else in it is reported in `problems` and left out.
RecordContents readRecord(const SystemFiles &files);

// After root ran the install script: an empty text when the record is there
// and accepted, otherwise the line that says it could not be written and why.
QString unwrittenRecord(const SystemFiles &files);

// The record that Velkor 1.0.0 kept in the user's state folder, if there is
// one: never read nor removed, only named so that the user may use it by hand.
QString legacyHomeRecord();
