#pragma once

#include "Comparison.h"

struct StatusComparisons
{
    Comparison engineOverhead; // GetStatus against the same script in a bare QProcess
    Comparison oneLineSaving;  // GetStatus against fifteen separate runs
};

// Times "Leer estado" `runs` times in alternation with its two baselines,
// after one warm-up run of each, with a home folder that holds no login files
// of the user's. Needs an application object, as in Velkor.
// Throws std::runtime_error when the three ways do not print the same report.
StatusComparisons benchStatus(int runs);
