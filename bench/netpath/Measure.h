#pragma once

#include "NetBenchTexts.h"
#include "PathRig.h"

#include <QString>

#include <optional>

// What one bulk transfer over a path gave.
struct TransferResult
{
    QString error; // set when the transfer could not be measured
    double goodputBitsPerSecond = 0;
    double retransmits = 0;
    double loadedRttMs = 0;         // median of the pings alongside
    double windowLimitedShare = 0;  // of the busy time, limited by the receiver's window
    double sendBufferShare = 0;     // of the busy time, limited by the sender's buffer
    int mss = 0;                    // the sender's, bytes of data a packet
    QString congestionControl;      // the sender's, as the kernel reports it
    std::int64_t latenessP99Ns = 0; // the emulator's, both directions, during the transfer
};

struct Durations
{
    int omitSeconds; // slow start, left out
    int seconds;     // measured
};

// How long a transfer on `path` runs: at least 100 round trips measured.
Durations durationsFor(const NetBenchTexts::PathSpec &path, bool quick);

// A bulk transfer from the sender to the receiver, started by the user's end:
// the receiver (a download, iperf3 -R) or the sender (an upload). The sender
// uses `congestionControl`.
TransferResult measureTransfer(
    PathRig &rig, const QString &congestionControl, bool userIsReceiver, const Durations &durations);

// The idle round trip: the median of `count` pings from sender to receiver.
std::optional<double> idleRttMs(PathRig &rig, int count, QString *error);

// What a UDP stream from sender to receiver lost, end to end.
struct UdpResult
{
    QString error;
    double sentPackets = 0;
    double lostPackets = 0;
};
// `senderClass` Timing paces the stream evenly however busy the machine is;
// `receiverClass` Timing keeps the receiver reading, so that a busy machine
// does not overflow its socket and pass for loss on the path.
UdpResult udpStream(PathRig &rig, double bitsPerSecond, int payloadBytes, int seconds, NetNamespace::Class senderClass,
    NetNamespace::Class receiverClass);
