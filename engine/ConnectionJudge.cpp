/*
 * Turns a series of snapshots into judgements of single connections. Connections are matched by
 * cookie between the first and the last snapshot. Byte, retransmission and busy-time counters are
 * differences between those two snapshots, while RTT, receive window and buffer size come from
 * every reading. Each judged connection is classed as sending or receiving and given its limits.
 * Loopback connections, connections that moved too little and connections without TCP figures are
 * only counted. The result lists the busiest connection first.
 */
#include "ConnectionJudge.h"

#include "DiagnosisThresholds.h"

#include <QHash>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace T = DiagnosisThresholds;

namespace {

// A connection counts as loopback when both ends share an address, when an IPv4 remote starts with
// 127, or when an IPv6 remote is ::1 or an IPv4-mapped address ::ffff:127.x.x.x.
bool isLoopback(const DiagRecord &record)
{
    if (record.localAddress == record.remoteAddress)
        return true;
    const auto *bytes = reinterpret_cast<const unsigned char *>(record.remoteAddress.constData());
    if (record.family == AF_INET)
        return bytes[0] == 127;
    static const QByteArray ipv6Loopback = QByteArray(15, '\0') + '\1';
    static const QByteArray mappedPrefix = QByteArray(10, '\0') + QByteArray(2, '\xff');
    return record.remoteAddress == ipv6Loopback
        || (record.remoteAddress.startsWith(mappedPrefix) && bytes[12] == 127);
}

// inet_ntop writes the text form of the raw address bytes. IPv6 addresses are put in brackets
// before the port, as in [::1]:443, so the port's colon stays apart from the address.
QString remoteText(const DiagRecord &record)
{
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(record.family, record.remoteAddress.constData(), text, sizeof text);
    const QString address = QString::fromLatin1(text);
    return record.family == AF_INET6 ? QStringLiteral("[%1]:%2").arg(address).arg(record.remotePort)
                                     : QStringLiteral("%1:%2").arg(address).arg(record.remotePort);
}

// A zero whole gives 0 instead of a division by zero, so a connection that sent no segments or was
// never busy shows no share.
double share(std::uint64_t part, std::uint64_t whole)
{
    return whole == 0 ? 0 : double(part) / double(whole);
}

// The list is taken by value so that it can be sorted. With an even count the upper of the two
// middle values is returned: {1, 2, 3, 4} gives 3. An empty list gives 0.
double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Several limits can hold at once. Path is added only when none of the four tests matched.
void addSendingLimits(JudgedConnection &c)
{
    if (c.retransmittedShare >= T::lossyRetransmittedShare && c.minRttMs >= T::longRttMs)
        c.limits << Limit::LossOnLongPath;
    if (c.minRttMs > 0 && c.rttMs >= T::queueingRttFactor * c.minRttMs)
        c.limits << Limit::Queueing;
    if (c.sndbufLimitedShare >= T::sendBufferLimitedShare)
        c.limits << Limit::SendBuffer;
    if (c.rwndLimitedShare >= T::peerWindowLimitedShare)
        c.limits << Limit::PeerWindow;
    if (c.limits.isEmpty())
        c.limits << Limit::Path;
}

// Exactly one limit is given. ReceiveBuffer needs the buffer at tcp_rmem's maximum, a long minimum
// RTT, a known RTT and a window nearly filled each RTT; anything else is put down to the sender.
void addReceivingLimits(JudgedConnection &c)
{
    const double rttMs = c.receiverRttMs > 0 ? c.receiverRttMs : c.rttMs;
    if (c.rcvbufAtMaximum && c.minRttMs >= T::longRttMs && rttMs > 0 && c.windowShare >= T::nearWindowShare)
        c.limits << Limit::ReceiveBuffer;
    else
        c.limits << Limit::Sender;
}

} // namespace

Judgement judgeConnections(const QList<TimedSnapshot> &samples, std::uint64_t rmemMax, uid_t ownUid)
{
    Judgement judgement;
    // Rates need two readings with time between them. Fewer samples, or a span of zero, give an
    // empty Judgement.
    if (samples.size() < 2)
        return judgement;
    const TimedSnapshot &first = samples.first();
    const TimedSnapshot &last = samples.last();
    const double seconds = double(last.atMs - first.atMs) / 1000;
    if (seconds <= 0)
        return judgement;

    QHash<std::uint64_t, const DiagRecord *> atStart;
    for (const DiagRecord &record : first.records)
        atStart.insert(record.cookie, &record);
    // Every reading of each connection, gathered once: a busy machine has
    // thousands of connections in every reading.
    QHash<std::uint64_t, QList<const DiagRecord *>> readings;
    // Only readings with TCP figures are gathered, so the loop below can dereference info without
    // checking it.
    for (const TimedSnapshot &sample : samples) {
        for (const DiagRecord &record : sample.records) {
            if (record.info)
                readings[record.cookie] << &record;
        }
    }

    // Only connections present in both the first and the last snapshot are judged. Connections
    // that appear or close in between do not count in seen.
    for (const DiagRecord &end : last.records) {
        const DiagRecord *start = atStart.value(end.cookie);
        if (!start)
            continue;
        ++judgement.seen;
        if (isLoopback(end)) {
            ++judgement.loopback;
            continue;
        }
        if (!start->info || !end.info) {
            ++judgement.withoutInfo;
            continue;
        }
        const TcpInfo &a = *start->info;
        const TcpInfo &b = *end.info;
        // bytesAcked stands for what was sent and bytesReceived for what arrived. Both are
        // differences between the last reading and the first.
        const std::uint64_t sent = b.bytesAcked - a.bytesAcked;
        const std::uint64_t received = b.bytesReceived - a.bytesReceived;
        JudgedConnection c;
        // The larger direction decides, and equal counts are taken as sending. A connection that
        // moved fewer than minBytesToJudge bytes that way is only counted as tooLittle.
        c.sending = sent >= received;
        c.bytes = std::max(sent, received);
        if (c.bytes < T::minBytesToJudge) {
            ++judgement.tooLittle;
            continue;
        }
        c.remote = remoteText(end);
        // For example, 12,500,000 bytes over 10 s gives 10,000,000 bit/s.
        c.rateBitsPerSecond = double(c.bytes) * 8 / seconds;
        c.minRttMs = b.minRttUs / 1000.0;
        c.retransmittedShare = share(b.totalRetrans - a.totalRetrans, b.dataSegsOut - a.dataSegsOut);
        const std::uint64_t busy = b.busyTimeUs - a.busyTimeUs;
        c.rwndLimitedShare = share(b.rwndLimitedUs - a.rwndLimitedUs, busy);
        c.sndbufLimitedShare = share(b.sndbufLimitedUs - a.sndbufLimitedUs, busy);
        c.congestionControl = end.congestionControl;
        c.otherUser = end.uid != ownUid;

        QList<double> rtts;
        QList<double> receiverRtts;
        QList<double> windows;
        // RTT, receiver RTT and window are medians over every reading, with zero receiver RTTs and
        // zero windows left out. The buffer keeps its largest value. One reading at or above
        // rmemMax marks the buffer as at its maximum; this never happens when rmemMax is 0.
        for (const DiagRecord *record : readings.value(end.cookie)) {
            rtts << record->info->rttUs / 1000.0;
            if (record->info->rcvRttUs > 0)
                receiverRtts << record->info->rcvRttUs / 1000.0;
            if (record->info->rcvSsthresh > 0)
                windows << double(record->info->rcvSsthresh);
            if (record->memory) {
                c.rcvbuf = std::max(c.rcvbuf, record->memory->rcvbuf);
                if (rmemMax > 0 && record->memory->rcvbuf >= rmemMax)
                    c.rcvbufAtMaximum = true;
            }
        }
        c.rttMs = median(rtts);
        c.receiverRttMs = median(receiverRtts);
        // What arrived per RTT on average, of the largest window this end offered.
        const double rttSeconds = (c.receiverRttMs > 0 ? c.receiverRttMs : c.rttMs) / 1000;
        const double window = median(windows);
        if (window > 0)
            c.windowShare = double(c.bytes) / seconds * rttSeconds / window;
        if (c.sending)
            addSendingLimits(c);
        else
            addReceivingLimits(c);
        judgement.connections << c;
    }
    // Connections are sorted by bytes moved in the main direction. The report lists them from the
    // front, and the advice takes the first one as the busiest.
    std::sort(judgement.connections.begin(), judgement.connections.end(),
              [](const JudgedConnection &x, const JudgedConnection &y) { return x.bytes > y.bytes; });
    return judgement;
}
