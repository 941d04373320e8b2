/*
 * Measures the emulator's own latency once and prints what it means, then finds by trial the
 * highest link rate it keeps on time. calibrate prints the wake-up lateness, scheduling class,
 * processor state and idle transit, then returns measureCalibration's result. printCeiling takes
 * that result and builds a fresh PathRig for each rung of rates. It floods each rig and judges the
 * rate and the lateness against latenessBoundNs.
 */
#include "Calibration.h"

#include "Print.h"
#include "RigCalibration.h"
#include "SelfCheck.h"

#include <cmath>

std::optional<PathRig::Calibration> calibrate(QString *error)
{
    const std::optional<PathRig::Calibration> calibration = measureCalibration(error);
    if (!calibration)
        return std::nullopt;
    // Nanoseconds are printed as milliseconds to three decimals: a wakeUpNs of 150000 shows as
    // 0.150.
    print(QStringLiteral("Emulator threads wake up %1 ms late (median), %2: each packet is handed on that much early.")
              .arg(calibration->wakeUpNs / 1e6, 0, 'f', 3)
              .arg(calibration->realTime ? QStringLiteral("in the real-time class (SCHED_FIFO)")
                                         : QStringLiteral("in the normal class (SCHED_FIFO was refused)")));
    print(calibration->processorsAwake
            ? QStringLiteral("Idle processors wait awake while an emulator runs (a latency request of 0 µs, "
                             "dropped when it ends): a halted virtual processor wakes late.")
            : QStringLiteral("Idle processors may halt while an emulator runs (the latency request was refused): "
                             "where the machine is virtual, they wake late."));
    print(QStringLiteral("With no delay set, a packet takes %1 ms each way (stacks, devices, emulator): taken off "
                         "each direction's delay.")
              .arg(calibration->transitNs / 1e6, 0, 'f', 3));
    return calibration;
}

// The highest link rate the emulator keeps within 5 % while delivering on
// time (99 % of packets within the lateness bound of a 10 ms path), doubling
// from 100 Mbit/s until the rate is no longer kept. A rung that was late (a
// stall of the machine) is shown as such and the next one is still tried.
void printCeiling(const PathRig::Calibration &calibration)
{
    constexpr int rttMs = 10;
    const std::int64_t boundNs = latenessBoundNs(rttMs);
    print(QStringLiteral("The emulator's ceiling, on a %1 ms path (on time: 99 % of packets within %2 ms):")
              .arg(rttMs)
              .arg(boundNs / 1e6, 0, 'f', 3));
    // Stays 0 when no rung was on time, which picks the second message below; each later on-time
    // rung overwrites it, so it ends as the highest.
    double honest = 0;
    // Six rungs: 100, 200, 400, 800, 1600 and 3200 Mbit/s, since the doubling reaches 3200e6
    // exactly and the bound includes it.
    for (double rate = 100e6; rate <= 3200e6; rate *= 2) {
        const NetBenchTexts::PathSpec path
            = {QStringLiteral("ceiling"), QStringLiteral("ceiling"), static_cast<std::uint64_t>(rate), rttMs, 0, 1};
        QString error;
        std::unique_ptr<PathRig> rig = PathRig::make(path, {}, {}, calibration, &error);
        // A rig that cannot be built ends the whole ladder, not just this rung.
        if (!rig) {
            print(QStringLiteral("Emulator ceiling not measured: ") + error);
            return;
        }
        const FloodResult result = flood(*rig, path);
        // Kept means within 5 % either way: at 400 Mbit/s, 380 to 420 Mbit/s out. A flood error
        // counts as not kept.
        const bool rateKept = result.error.isEmpty() && std::abs(result.bitsPerSecond - rate) <= 0.05 * rate;
        const bool onTime = result.lateP99Ns < boundNs;
        print(QStringLiteral("  at %1 Mbit/s: %2 Mbit/s in, %3 Mbit/s out, 99 % of packets at most %4 ms late%5")
                  .arg(rate / 1e6, 0, 'f', 0)
                  .arg(result.offeredBitsPerSecond / 1e6, 0, 'f', 1)
                  .arg(result.bitsPerSecond / 1e6, 0, 'f', 1)
                  .arg(result.lateP99Ns / 1e6, 0, 'f', 3)
                  .arg(!result.error.isEmpty() ? QStringLiteral(" (") + result.error + QLatin1Char(')')
                          : !rateKept          ? QStringLiteral(": rate not kept")
                          : !onTime            ? QStringLiteral(": late")
                                               : QString()));
        // Losing the rate ends the climb. A rung that is only late skips the update of honest, and
        // the next rung is still tried.
        if (!rateKept)
            break;
        if (onTime)
            honest = rate;
    }
    print(honest > 0 ? QStringLiteral("The highest rate the emulator emulates honestly here: %1 Mbit/s.")
                           .arg(honest / 1e6, 0, 'f', 0)
                     : QStringLiteral("The emulator kept no rate from 100 Mbit/s up on time here."));
}
