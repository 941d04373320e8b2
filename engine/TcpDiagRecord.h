#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// One established TCP connection as the kernel's socket diagnostics report it
// at one moment, in named fields. Only the fields that Linux 6.1 gives are
// here: what a newer kernel adds is never needed.
struct TcpInfo
{
    std::uint8_t state = 0;
    std::uint32_t rttUs = 0;          // smoothed RTT
    std::uint32_t minRttUs = 0;       // the lowest RTT seen, the path's own
    std::uint32_t rcvRttUs = 0;       // the receiver's RTT estimate; 0 until measured
    std::uint32_t rcvSpace = 0;       // bytes the receiver takes in one RTT
    std::uint32_t rcvSsthresh = 0;    // the largest window the receive buffer lets it offer now
    std::uint32_t totalRetrans = 0;   // segments retransmitted since the start
    std::uint32_t dataSegsOut = 0;    // data segments sent since the start, retransmissions included
    std::uint64_t bytesAcked = 0;     // bytes sent and acknowledged
    std::uint64_t bytesReceived = 0;  // bytes received in order
    std::uint64_t deliveryRate = 0;   // bytes per second, the latest estimate
    std::uint64_t busyTimeUs = 0;     // time with data to send
    std::uint64_t rwndLimitedUs = 0;  // of it, held back by the peer's receive window
    std::uint64_t sndbufLimitedUs = 0; // of it, held back by this end's send buffer
};

// The socket's memory (INET_DIAG_SKMEMINFO), in bytes.
struct SocketMemory
{
    std::uint32_t rmemAlloc = 0; // held in the receive queue
    std::uint32_t rcvbuf = 0;    // the receive buffer's current size
    std::uint32_t sndbuf = 0;    // the send buffer's current size
};

struct DiagRecord
{
    int family = 0;           // AF_INET or AF_INET6
    QByteArray localAddress;  // 4 or 16 bytes, network order
    QByteArray remoteAddress;
    std::uint16_t localPort = 0;
    std::uint16_t remotePort = 0;
    std::uint32_t uid = 0;    // the socket's owner
    std::uint64_t cookie = 0; // the kernel's own name for the socket
    std::optional<TcpInfo> info;
    std::optional<SocketMemory> memory;
    QString congestionControl; // empty when the kernel did not say
};
