/*
 * Proves an emulated path before it is used. checkPath measures the idle round trip, a UDP
 * stream's random loss, the link rate under a UDP flood, how late 99 % of packets were delivered
 * and how many packets the devices refused, and it passes only when all five agree with the path's
 * settings. flood waits for the data line's queue to overflow, then samples the emulator's
 * counters over a fixed window. The emulator keeps lateness until it is reset, so each reading
 * covers only the traffic sent since the last reset.
 */
#include "SelfCheck.h"

#include "Measure.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

constexpr int payloadBytes = 1400;
constexpr int udpOverhead = 28; // IPv4 and UDP headers
constexpr double lossPackets = 11000;
constexpr std::int64_t lowestLatenessBoundNs = 250000;
constexpr double floodSetupRtts = 8;
constexpr std::int64_t floodMeasuredNs = 2000000000;
constexpr int floodSpareSeconds = 2;

QString verdict(bool ok)
{
    return ok ? QStringLiteral("ok  ") : QStringLiteral("OFF ");
}

// iperf3's -b counts UDP payload; this many payload bits carry `ipBits` IP bits.
double payloadRate(double ipBits)
{
    // Example: 10 Mbit/s of IP bits is 10e6 × 1400 / 1428 ≈ 9.80 Mbit/s of payload to ask iperf3
    // for.
    return ipBits * payloadBytes / (payloadBytes + udpOverhead);
}

// Takes the worse of the two directions' 99th-percentile lateness, since either line can be the
// late one.
std::int64_t lateP99(PathRig &rig)
{
    return std::max(rig.emulator().dataCounters().lateness.quantileNs(0.99),
        rig.emulator().ackCounters().lateness.quantileNs(0.99));
}

} // namespace

std::int64_t latenessBoundNs(int rttMs)
{
    // 2 % of the RTT: 100 ms gives 2 ms, while 5 ms gives 0.1 ms, which is raised to the 0.25 ms
    // floor.
    return std::max<std::int64_t>(std::int64_t(rttMs) * 1000000 * 2 / 100, lowestLatenessBoundNs);
}

FloodResult flood(PathRig &rig, const NetBenchTexts::PathSpec &path)
{
    FloodResult result;
    const double rate = double(path.rateBitsPerSecond);
    // iperf3 takes a few round trips to start its stream, and a flood 25 %
    // above the rate fills the queue in four times its own length in time.
    const std::int64_t fillNs = std::llround((floodSetupRtts + 4 * path.queueBdp) * path.rttMs * 1e6);
    // Example: an RTT of 50 ms and a 1-BDP queue give fillNs = (8 + 4) × 50 ms = 600 ms, and the
    // stream then lasts ceil(0.6 + 2) + 2 = 5 s, outlasting the fill, the 2 s window and the spare
    // seconds.
    const int seconds = int(std::ceil(fillNs / 1e9 + floodMeasuredNs / 1e9)) + floodSpareSeconds;
    UdpResult stream;
    std::thread sender([&] {
        // What is measured is what leaves the line, so the receiver may lag.
        stream = udpStream(rig, payloadRate(1.25 * rate), payloadBytes, seconds, NetNamespace::Class::Timing,
            NetNamespace::Class::Normal);
    });
    // Measured once the queue overflows, as a transfer is measured after its
    // start: before that, the link may still wait for the stream.
    const PathEmulator::Counters &data = rig.emulator().dataCounters();
    // The drop count before the flood; a rise means the queue has overflowed.
    const std::uint64_t dropsBefore = data.queueDrops.load();
    const std::int64_t deadline = PathEmulator::monotonicNs() + fillNs + floodSpareSeconds * 1000000000LL;
    // Polls every 10 ms. The deadline allows 2 s beyond the expected fill, after which measuring
    // goes on with queueFilled false.
    while (data.queueDrops.load() == dropsBefore && PathEmulator::monotonicNs() < deadline)
        QThread::msleep(10);
    result.queueFilled = data.queueDrops.load() != dropsBefore;
    // Reset here so the lateness reading covers only the saturated window.
    rig.emulator().resetLateness();
    const std::uint64_t offeredBefore = data.offeredBytes.load();
    const std::uint64_t bytesBefore = data.deliveredBytes.load();
    const std::int64_t before = PathEmulator::monotonicNs();
    // The window is slept, but its real length comes from the clock readings before and after, so
    // oversleeping does not skew the rates.
    QThread::msleep(floodMeasuredNs / 1000000);
    const std::uint64_t offeredAfter = data.offeredBytes.load();
    const std::uint64_t bytesAfter = data.deliveredBytes.load();
    const std::int64_t after = PathEmulator::monotonicNs();
    result.lateP99Ns = lateP99(rig);
    sender.join();
    result.error = stream.error;
    // Byte deltas over the measured nanoseconds, in bits per second: 2.5 MB delivered in 2 s gives
    // 10 Mbit/s.
    result.bitsPerSecond = double(bytesAfter - bytesBefore) * 8 * 1e9 / double(after - before);
    result.offeredBitsPerSecond = double(offeredAfter - offeredBefore) * 8 * 1e9 / double(after - before);
    return result;
}

SelfCheck checkPath(PathRig &rig, const NetBenchTexts::PathSpec &path)
{
    SelfCheck check;
    bool all = true;
    const double rate = double(path.rateBitsPerSecond);
    const double bound = double(latenessBoundNs(path.rttMs));

    QString error;
    const std::optional<double> rtt = idleRttMs(rig, 40, &error);
    // 5 % of the set RTT, at least 0.2 ms: 20 ms allows 1 ms, and 2 ms allows 0.2 ms. An RTT that
    // was not measured fails.
    const double rttTolerance = std::max(0.05 * path.rttMs, 0.2);
    const bool rttOk = rtt && std::abs(*rtt - path.rttMs) <= rttTolerance;
    all = all && rttOk;
    check.lines << verdict(rttOk)
            + (rtt ? QStringLiteral("idle RTT %1 ms, set %2 ms (within %3 ms)")
                         .arg(*rtt, 0, 'f', 3)
                         .arg(path.rttMs)
                         .arg(rttTolerance, 0, 'f', 2)
                   : QStringLiteral("idle RTT not measured: ") + error);

    // Random loss, end to end, well below the link rate. The queue's own
    // drops, counted by the line, are the bottleneck's and not the loss's.
    rig.emulator().resetLateness();
    const PathEmulator::Counters &data = rig.emulator().dataCounters();
    const std::uint64_t queueDropsBefore = data.queueDrops.load();
    const double packetBits = (payloadBytes + udpOverhead) * 8.0;
    // Long enough for about 11000 packets at 30 % of the link. At 10 Mbit/s that is 3e6 / 11424 ≈
    // 262.6 packets a second, so 42 s. The margin over the 10000 required below leaves room for
    // queue drops.
    const int lossSeconds = int(std::ceil(lossPackets / (0.3 * rate / packetBits)));
    const UdpResult loss
        = udpStream(rig, payloadRate(0.3 * rate), payloadBytes, lossSeconds, NetNamespace::Class::Timing,
            NetNamespace::Class::Timing);
    const double queueDrops = double(data.queueDrops.load() - queueDropsBefore);
    const double reachedLink = loss.sentPackets - queueDrops;
    // Queue drops are taken out of both the sent and the lost counts: 11000 sent, 130 lost and 10
    // queue drops give 120 / 10990 ≈ 1.09 %, which must be within 0.3 points of the set loss.
    const double share = reachedLink > 0 ? (loss.lostPackets - queueDrops) / reachedLink : 0;
    const bool lossOk = loss.error.isEmpty() && reachedLink >= 10000 && std::abs(share - path.loss) <= 0.003;
    all = all && lossOk;
    check.lines << verdict(lossOk)
            + (loss.error.isEmpty() ? QStringLiteral(
                   "random loss %1 % of %2 packets that reached the link, set %3 % (within 0.3 points; "
                   "%4 more dropped by the queue)")
                                          .arg(share * 100, 0, 'f', 2)
                                          .arg(reachedLink)
                                          .arg(path.loss * 100, 0, 'f', 2)
                                          .arg(queueDrops)
                                    : QStringLiteral("random loss not measured: ") + loss.error);
    // Read now, because flood resets the lateness before its own window.
    const std::int64_t lossLate = lateP99(rig);

    const FloodResult flooded = flood(rig, path);
    // The delivered IP rate, not the offered one, must be within 5 % of the set rate.
    const bool rateOk = flooded.error.isEmpty() && std::abs(flooded.bitsPerSecond - rate) <= 0.05 * rate;
    all = all && rateOk;
    check.lines << verdict(rateOk)
            + (flooded.error.isEmpty()
                    ? QStringLiteral("link rate %1 Mbit/s in IP bytes under a flood, set %2 (within 5 %); "
                                     "%3 Mbit/s went in%4")
                          .arg(flooded.bitsPerSecond / 1e6, 0, 'f', 2)
                          .arg(rate / 1e6, 0, 'f', 0)
                          .arg(flooded.offeredBitsPerSecond / 1e6, 0, 'f', 1)
                          .arg(flooded.queueFilled ? QString()
                                                   : QStringLiteral(", and the queue never filled: the flood did "
                                                                    "not outrun the link"))
                    : QStringLiteral("link rate not measured: ") + flooded.error);

    // The worse of the two streams' readings must stay strictly under the bound.
    const std::int64_t p99 = std::max(lossLate, flooded.lateP99Ns);
    const bool lateOk = double(p99) < bound;
    all = all && lateOk;
    check.lines << verdict(lateOk)
            + QStringLiteral("99 % of packets delivered at most %1 ms late "
                             "(bound %2 ms: 2 % of the RTT, at least %5 ms): "
                             "%3 ms under the loss stream, %4 ms under the flood")
                  .arg(p99 / 1e6, 0, 'f', 3)
                  .arg(bound / 1e6, 0, 'f', 3)
                  .arg(lossLate / 1e6, 0, 'f', 3)
                  .arg(flooded.lateP99Ns / 1e6, 0, 'f', 3)
                  .arg(lowestLatenessBoundNs / 1e6, 0, 'f', 2);
    const std::uint64_t refused = rig.emulator().writeErrors();
    all = all && refused == 0;
    check.lines << verdict(refused == 0)
            + QStringLiteral("packets the devices refused to take from the emulator: %1").arg(refused);
    check.passed = all;
    return check;
}
