#pragma once

#include "PathRig.h"

#include <QString>

#include <optional>

// The emulator's own latency on this machine, measured and printed at the
// start of a run; nothing, with `error` set, when it cannot be measured.
std::optional<PathRig::Calibration> calibrate(QString *error);


// Prints the highest link rate the emulator keeps on time here.
void printCeiling(const PathRig::Calibration &calibration);
