#pragma once

#include "ConfEntries.h"
#include "DropInFile.h"
#include "KernelValues.h"
#include "SystemFiles.h"
#include "ValueRecord.h"

#include <QList>
#include <QString>

#include <optional>

// A recorded key that has neither Velkor's value nor the recorded one.
struct ChangedSince
{
    QString key;
    QString now;
    QString before;
};

// The recorded keys that are not at their recorded value, as the kernel has
// them: those that still have Velkor's value, and those that have neither.
struct RecordedKeys
{
    QList<ConfEntry> velkors;      // still Velkor's value: to be set back
    QList<ChangedSince> leftAlone; // neither Velkor's value nor the recorded one
};

// What "Restaurar valores anteriores…" is expected to do, worked out before
// the password dialogs for the confirmation: the installed drop-in file, the
// machine's record, and which recorded values would go back now. Root decides
// again, key by key, after its own reload: a value that changes meanwhile, or
// that another sysctl file sets, is theirs and stays.
struct RestorePlan
{
    SystemFiles files;
    DropInFile dropIn;
    RecordContents record;
    QList<ConfEntry> setBack;         // recorded values that would be set again
    QList<ChangedSince> changedSince; // recorded keys that would be left as they are
    QString oldHomeRecord;            // the record Velkor 1.0.0 kept in the home, when there is one

    static RestorePlan make(const SystemFiles &files);

    // Neither a drop-in file to remove nor a recorded value to set back.
    bool nothingToRestore() const;
    // The installed file's settings whose keys have no recorded value: removing
    // the file leaves Velkor's value in force until the next boot.
    QList<ConfEntry> withoutRecordedValue() const;
    // The value that the installed file gives `key`, normalised.
    std::optional<QString> velkorsValue(const QString &key) const;
    // The recorded keys not at their recorded value in `kernel`, sorted.
    RecordedKeys recordedKeys(const KernelValues &kernel) const;

    // What the confirmation box says.
    QString confirmation() const;
    // The commands for a terminal that remove the file, reload and set `values`.
    QString byHand(const QList<ConfEntry> &values) const;
    // The message when there is nothing to restore.
    QString nothingMessage() const;
    // Why the record is not used; empty when it is, or there is none.
    QString ignoredLines() const;
    // The old record in the home, how to set its values by hand (the
    // "sysctl -w" line of its values, when it follows the record's grammar);
    // empty when there is none.
    QString oldHomeRecordNote() const;
};

// Settings as an indented "key = value" list, one a line.
QString listedValues(const QList<ConfEntry> &entries);
// Keys with both values as an indented list, one a line.
QString changedLines(const QList<ChangedSince> &changes);
