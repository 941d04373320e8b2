#pragma once

#include "TcpDiagRecord.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <sys/types.h>

// The established connections read at one moment, with when.
struct TimedSnapshot
{
    qint64 atMs = 0;
    QList<DiagRecord> records;
};

// What held one connection back, from its differences over the window.
enum class Limit {
    LossOnLongPath,   // sending: retransmissions on a long RTT
    Queueing,         // sending: RTT under load several times the smallest
    SendBuffer,       // sending: held back by this end's send buffer
    PeerWindow,       // sending: held back by the other end's receive window
    ReceiveBuffer,    // receiving: the window this buffer allows, at its maximum, on a long RTT
    Sender,           // receiving: the other end sends less than this end would take
    Path,             // sending: nothing this end shows; the path or the program
};

struct JudgedConnection
{
    QString remote;           // address and port, as the user would type them
    bool sending = false;     // this machine sends more than it receives
    std::uint64_t bytes = 0;  // moved in the main direction over the window
    double rateBitsPerSecond = 0;
    double rttMs = 0;         // smoothed RTT, the median of the samples
    double minRttMs = 0;
    double receiverRttMs = 0; // the receiver's own estimate (receiving)
    double retransmittedShare = 0;
    double rwndLimitedShare = 0;   // of the busy time (sending)
    double sndbufLimitedShare = 0; // of the busy time (sending)
    std::uint32_t rcvbuf = 0;      // the receive buffer at its largest
    bool rcvbufAtMaximum = false;  // it reached tcp_rmem's maximum
    double windowShare = 0;        // received per RTT, of the window offered (receiving)
    QString congestionControl;
    bool otherUser = false;
    QList<Limit> limits;
};

struct Judgement
{
    QList<JudgedConnection> connections; // busiest first
    int loopback = 0;   // left out: they never cross a network
    int tooLittle = 0;  // left out: moved too little to judge
    int withoutInfo = 0; // the kernel gave no TCP figures for them
    int seen = 0;       // established connections present from start to end
};

// Judges the connections present in the first and the last snapshot. `rmemMax`
// is tcp_rmem's maximum, `ownUid` this program's user.
Judgement judgeConnections(const QList<TimedSnapshot> &samples, std::uint64_t rmemMax, uid_t ownUid);
