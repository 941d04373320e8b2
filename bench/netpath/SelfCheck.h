#pragma once

#include "NetBenchTexts.h"
#include "PathRig.h"

#include <QStringList>

// The emulator proves a path before anything is measured over it: the idle
// round trip, the random loss end to end, the link rate under a flood, and
// how late it delivered.
struct SelfCheck
{
    bool passed = false;
    QStringList lines; // one for each check, with the measured and the set value
};

SelfCheck checkPath(PathRig &rig, const NetBenchTexts::PathSpec &path);

// How late the emulator may deliver 99 % of packets on a path of `rttMs`: 2 %
// of the RTT, and never less than a quarter millisecond, which a thread of
// this machine cannot promise to keep below however short the path.
std::int64_t latenessBoundNs(int rttMs);

// What comes out of the data line of `path`, in IP bytes, while a UDP flood
// 25 % above its rate goes in, measured once the line's queue is full; what
// went in meanwhile, and how late the line delivered.
struct FloodResult
{
    QString error;
    double bitsPerSecond = 0;
    double offeredBitsPerSecond = 0;
    bool queueFilled = false; // when not, the flood never outran the link
    std::int64_t lateP99Ns = 0;
};
FloodResult flood(PathRig &rig, const NetBenchTexts::PathSpec &path);
