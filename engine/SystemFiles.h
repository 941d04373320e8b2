#pragma once

#include "ApplyTexts.h"

#include <QString>

// Where the system's settings, Velkor's file and its record live. Tests point
// them at fixtures of their own.
struct SystemFiles
{
    QString sysctlRoot = QStringLiteral("/proc/sys"); // the running kernel's values
    QString dropIn = ApplyTexts::destination;         // Velkor's drop-in file
    // The values from before Velkor's first change, kept by root for the machine.
    QString record = QStringLiteral("/var/lib/velkor/valores-anteriores.conf");
    QString runFolder = ApplyTexts::answerFolder;     // root's answers, one file per run
};
