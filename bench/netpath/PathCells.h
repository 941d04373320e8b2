#pragma once

#include "CellTable.h"
#include "PathRig.h"
#include "Settings.h"

#include <QList>

#include <map>

// One cell of a path's matrix: a setting at one end.
struct CellPlan
{
    const Setting *setting;
    TunedEnd end;
};

// (a) with both ends stock, then every other setting at the receiver and at
// the sender; on the paths that have them, every setting at the receiver of
// a tuned server.
QList<CellPlan> planCells(const SettingList &settings, const NetBenchTexts::PathSpec &path);

// Proves the emulator on `path` and prints its checks; false when it is off there.
bool pathChecksOut(const NetBenchTexts::PathSpec &path, const PathRig::Calibration &calibration);

// Runs every cell of `plan` on `path` `runs` times, each run over a fresh
// path, and prints each run; what each end applied is printed once per
// setting and end, as `shownEnds` records.
QList<Cell> runCells(const NetBenchTexts::PathSpec &path, const QList<CellPlan> &plan,
    const PathRig::Calibration &calibration, const Durations &durations, int runs,
    std::map<QString, bool> &shownEnds);
