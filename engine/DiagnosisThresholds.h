#pragma once

#include <cstdint>

// The thresholds of the diagnosis, each beside the measurement that grounds
// it: the cells of `make bench-net` (docs/bench-net.md; a = stock, b = Velkor
// with all boxes, c = Velkor with no box, d = BBR alone). The advice claims
// a gain only where such a cell measured one.
namespace DiagnosisThresholds {

// How long the connections are watched by default, and how often they are read.
inline constexpr int defaultWindowMs = 10000;
inline constexpr int sampleEveryMs = 1000;

// Too little to judge: under 512 KiB in the window. The slowest connection the
// bench learnt from, CUBIC's upload on the long lossy path (a), moves 1.75 MB
// in 10 s; 512 KiB is still some 360 full segments, enough for a share of
// retransmissions of 1 % to show, while an idle SSH session or a chat moves
// far less and says nothing about the path.
inline constexpr std::uint64_t minBytesToJudge = 512 * 1024;

// A long path: a smallest RTT of 80 ms or more. The paths where the bench
// measured gains are 100 ms (long lossy) and 350 ms (long clean); on the
// 40 ms paths (bloated, shallow) BBR and the buffers changed no rate (ratios
// 1.00). Below 80 ms no gain was measured, so none is claimed.
inline constexpr double longRttMs = 80;

// Lossy: 0.5 % of the data segments or more retransmitted. Long lossy path,
// 1 % loss, 100 ms: BBR (b) 90.7 against CUBIC with the same buffers (c)
// 1.4 Mbit/s, BBR alone (d) 88.0 against stock (a) 1.4. Half the measured
// loss, so that a path with that loss is never missed by a few packets.
inline constexpr double lossyRetransmittedShare = 0.005;

// Queue building up: a smoothed RTT under load 3 times the smallest or more.
// Bloated access, 40 ms with an 8-BDP queue: CUBIC's RTT under load 228 ms
// (5.7 times), BBR's 43 ms (b) and 42.7 ms (d) at the same rate. On the
// clean paths CUBIC stays within 1.05 times (long clean 367.5 of 350 ms,
// shallow 41.3 of 40).
inline constexpr double queueingRttFactor = 3;

// Held back by the send buffer for 2 % of the busy time or more. The kernel
// counts this time only while the congestion window would let it send more
// and the program is waiting for room in the buffer, so it is 0 % on every
// path where the buffers changed nothing. Long clean path, upload: stock (a)
// spends 13 % of its busy time so limited over a whole transfer (5 to 6 % in
// 8 s after slow start), and Velkor's buffers alone (c) lift it from 69.3 to
// 89.4 Mbit/s.
inline constexpr double sendBufferLimitedShare = 0.02;

// Held back by the peer's receive window for half the busy time or more: the
// other end decides, nothing here (long clean upload with Velkor's buffers (c):
// 80 % limited by the stock receiver's window at 89.4 Mbit/s).
inline constexpr double peerWindowLimitedShare = 0.5;

// Near the window: this machine receives, per RTT, 80 % or more of the largest
// window it offers, while the receive buffer is at tcp_rmem's maximum and the
// path is long. Then only a larger buffer lets the window, and the rate, grow:
// downloads from a tuned server (BBR, 16 MiB buffers), stock receiver (a)
// against Velkor's buffers, 49.0 to 90.1 Mbit/s over the satellite path
// (600 ms) and 85.5 to 90.7 over the long clean path. There the stock
// receiver fills 89 to 100 % of its window in the suite's runs; from a stock
// server 74 to 78 %, and there
// Velkor's buffers (c) changed nothing (70.1 against 69.3 Mbit/s), since the
// server's own 4 MiB send buffer holds it back almost as much (13 % and 16 %
// of its busy time limited by its send buffer and by this end's window).
inline constexpr double nearWindowShare = 0.8;

// The busiest connections listed; the rest are counted.
inline constexpr int listedConnections = 5;

} // namespace DiagnosisThresholds
