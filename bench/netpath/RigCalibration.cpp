#include "RigCalibration.h"

#include "Measure.h"

#include <cmath>

namespace {

// One direction's own latency: half the idle round trip over a path with no
// delay set (1 ms, taken off), on a link far faster than the machine.
std::int64_t measureTransit(const PathRig::Calibration &wakeUpOnly, QString *error)
{
    const NetBenchTexts::PathSpec bare
        = {QStringLiteral("bare"), QStringLiteral("no delay"), 10000000000ULL, 1, 0, 100};
    std::unique_ptr<PathRig> rig = PathRig::make(bare, {}, {}, wakeUpOnly, error);
    if (!rig)
        return -1;
    const std::optional<double> rtt = idleRttMs(*rig, 100, error);
    if (!rtt)
        return -1;
    return std::max<std::int64_t>(0, std::llround((*rtt - bare.rttMs) * 1e6 / 2));
}

} // namespace

std::optional<PathRig::Calibration> measureCalibration(QString *error)
{
    const PathEmulator::WakeUp wakeUp = PathEmulator::measureWakeUp();
    PathRig::Calibration calibration;
    calibration.wakeUpNs = wakeUp.ns;
    calibration.realTime = wakeUp.realTime;
    calibration.processorsAwake = wakeUp.processorsAwake;
    calibration.transitNs = measureTransit(calibration, error);
    if (calibration.transitNs < 0)
        return std::nullopt;
    return calibration;
}
