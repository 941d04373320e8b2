#pragma once

#include <QString>

class Velkor1;
struct RestorePlan;

// Runs root's restore script (restoreScript()) with one administrator
// authentication (one pkexec through engine.RunRaw). Root decides what goes
// back; the program then reads what became of it itself: whether root ran
// (root's own answer), whether the drop-in file and the record are still
// there, and each recorded key's value in the kernel, never root's output.
// `plan`, made before the dialogs, gives the record and Velkor's values as they
// were. Returns the report: the outcome, root's output, the recorded values
// beside the kernel's, the keys left as they are with both values, the keys
// that keep Velkor's value until the next boot, whether the record was
// removed, and, when not everything came back, the commands that do it by hand.
QString restore(Velkor1 &engine, const RestorePlan &plan);

// The same, with whether everything came back: root ran, the drop-in file is
// gone and no recorded key keeps Velkor's value.
struct RestoreOutcome
{
    QString report;
    bool done = false;
};
RestoreOutcome restoreWithOutcome(Velkor1 &engine, const RestorePlan &plan);
