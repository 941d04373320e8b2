#pragma once

#include "ConfEntries.h"
#include "DropInFile.h"
#include "SystemFiles.h"
#include "ValueRecord.h"

#include <QList>
#include <QString>

// A recorded key that someone changed after Velkor set it: restoring leaves it.
struct ChangedSince
{
    QString key;
    QString now;
    QString before;
};

// What "Restaurar valores anteriores…" will do, worked out before anything
// runs: the installed drop-in file, the checked record, and which recorded
// values go back. A value goes back only while the key still has the value
// that Velkor's file gives it: a value someone set since is theirs, and stays.
struct RestorePlan
{
    SystemFiles files;
    QString recordPath;
    DropInFile dropIn;
    RecordContents record;
    QList<ConfEntry> setBack;        // recorded values to set again
    QList<ChangedSince> changedSince; // recorded keys left as they are

    static RestorePlan make(const SystemFiles &files);

    // Neither a drop-in file to remove nor a recorded value to set back.
    bool nothingToRestore() const;
    // The installed file's settings whose keys have no recorded value: removing
    // the file leaves Velkor's value in force until the next boot.
    QList<ConfEntry> withoutRecordedValue() const;

    // What the confirmation box says.
    QString confirmation() const;
    // The one script that root runs: remove, reload, set the recorded values.
    QString rootScript() const;
    // The same commands for a terminal.
    QString byHand() const;
    // The message when there is nothing to restore.
    QString nothingMessage() const;
    // The record's lines that are left out and why (the first few, then how
    // many more); empty when there are none.
    QString ignoredLines() const;
    // The keys left as they are, with both values; empty when there are none.
    QString changedSinceLines() const;
};

// Settings as an indented "key = value" list, one a line.
QString listedValues(const QList<ConfEntry> &entries);
