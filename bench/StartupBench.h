#pragma once

#include "BenchSettings.h"
#include "Comparison.h"

// Velkor against the empty window (with the targets) and against the window
// with one line of text (for reference), for start-up time and peak memory.
struct StartupComparisons
{
    Comparison startup;
    Comparison startupAgainstText;
    Comparison peakMemory;
    Comparison peakMemoryAgainstText;
};

// Runs Velkor's start-up probe and the two reference probes, found in
// `probeFolder`, `runs` times each in alternation on one platform, after one
// warm-up run each that is left out.
StartupComparisons benchStartup(const BenchSettings::Platform &platform, int runs,
                                const QString &probeFolder, const QString &errorLog);
