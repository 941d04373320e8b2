#pragma once

#include "ApplyTexts.h"
#include "RecordTexts.h"

#include <QString>

#include <sys/types.h>

// Where the system's settings, Velkor's file and its record live. Tests point
// them at fixtures of their own; root's scripts always name the machine's own
// paths, whatever these say.
struct SystemFiles
{
    QString sysctlRoot = QStringLiteral("/proc/sys"); // the running kernel's values
    QString dropIn = ApplyTexts::destination;         // Velkor's drop-in file
    // The values from before Velkor's first change, kept by root for the machine.
    QString record = RecordTexts::machineRecord;
    QString runFolder = ApplyTexts::answerFolder;     // root's answers, one file per run
    // Who alone may have written the record and its folder: root.
    uid_t recordOwner = 0;
};
