#pragma once

#include "ApplyTexts.h"

#include <QString>

// Where the system's settings live. Tests point both at fixtures of their own.
struct SystemFiles
{
    QString sysctlRoot = QStringLiteral("/proc/sys"); // the running kernel's values
    QString dropIn = ApplyTexts::destination;         // Velkor's drop-in file
};
