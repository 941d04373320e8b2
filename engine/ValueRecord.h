#pragma once

#include "ConfEntries.h"
#include "SystemFiles.h"

#include <QList>
#include <QString>
#include <QStringList>

// The record of the values from before Velkor's first change: a small file in
// sysctl.d form that root's install script writes for the machine
// (/var/lib/velkor/valores-anteriores.conf), once, before the first install.

// What a record holds, checked: it is read by every user, so it is trusted
// only as root's file in root's folder, and still read as input.
struct RecordContents
{
    bool exists = false;
    bool accepted = false;   // root's whole record, read
    QList<ConfEntry> values; // Velkor's keys only, each once, values in the kernel's form (normalised)
    QStringList problems;    // why the record is not used
};

// Reads the record at `files.record`. Its folder must be a folder of
// `files.recordOwner` that no one else may write, reached through safe
// folders (see safeFolder), and the record a regular file of that owner that
// no one else may write, never read through a link, that follows the
// record's grammar (RecordGrammar) throughout; otherwise no value of it is
// used and `problems` says why.
RecordContents readRecord(const SystemFiles &files);

// After root ran the install script: an empty text when the record is there
// and accepted, otherwise the line that says it could not be written and why.
QString unwrittenRecord(const SystemFiles &files);

// The record that Velkor 1.0.0 kept in the user's state folder, if there is
// one: never read nor removed, only named so that the user may use it by hand.
QString legacyHomeRecord();
