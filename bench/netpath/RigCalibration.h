#pragma once

#include "PathRig.h"

#include <QString>

#include <optional>

// The emulator's own latency on this machine, measured afresh: how late its
// threads wake and what a packet takes each way with no delay set. Every
// PathRig made with it has the RTT it is given. Nothing, with `error` set,
// when it cannot be measured.
std::optional<PathRig::Calibration> measureCalibration(QString *error);
