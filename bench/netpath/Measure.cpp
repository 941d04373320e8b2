/*
 * Runs measurements inside a PathRig's two namespaces with iperf3, ping and ss. measureTransfer
 * starts a one-shot iperf3 server and client, then waits past the omitted start. It samples the
 * sender's socket, resets the emulator's lateness and pings under load, samples again near the
 * end, then reads iperf3's JSON report. idleRttMs pings the idle path, and udpStream counts the
 * packets lost in a UDP stream from sender to receiver. startIperf and finishIperf are used as a
 * pair on one Iperf.
 */
#include "Measure.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int pingIntervalMs = 200;

// What ss reports of the sender's data connection at one moment.
struct SocketSample
{
    bool found = false;
    double busyMs = 0;
    double rwndLimitedMs = 0;
    double sndbufLimitedMs = 0;
    int mss = 0;
    QString congestionControl;
};

double field(const QString &text, const QString &pattern)
{
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
    // A field that is absent reads as 0, so a connection never limited by its send buffer gives no
    // limited time.
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

// The established connection with the most bytes acknowledged: the data one,
// not iperf3's control connection.
SocketSample sampleSender(const NetNamespace &sender)
{
    QString output;
    SocketSample sample;
    const QStringList filter = {QStringLiteral("("), QStringLiteral("dport"), QStringLiteral("="),
        QStringLiteral(":") + NetBenchTexts::iperfPort, QStringLiteral("or"), QStringLiteral("sport"),
        QStringLiteral("="), QStringLiteral(":") + NetBenchTexts::iperfPort, QStringLiteral(")")};
    if (!sender.run(NetBenchTexts::ss,
            QStringList {QStringLiteral("-tinH"), QStringLiteral("state"), QStringLiteral("established")} + filter,
            &output))
        return sample;
    QStringList blocks;
    // ss continues a socket's details on indented lines. These are joined onto the line that began
    // the block, so each block holds one connection.
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.front().isSpace() || blocks.isEmpty())
            blocks << line;
        else
            blocks.last() += QLatin1Char(' ') + line;
    }
    // Starting below 0 lets a block with no bytes_acked, read as 0, still be chosen. On a tie the
    // earlier block stays.
    double mostAcked = -1;
    for (const QString &block : blocks) {
        const double acked = field(block, QStringLiteral("\\bbytes_acked:(\\d+)"));
        if (acked <= mostAcked)
            continue;
        mostAcked = acked;
        sample.found = true;
        sample.busyMs = field(block, QStringLiteral("\\bbusy:(\\d+)ms"));
        sample.rwndLimitedMs = field(block, QStringLiteral("\\brwnd_limited:(\\d+)ms"));
        sample.sndbufLimitedMs = field(block, QStringLiteral("\\bsndbuf_limited:(\\d+)ms"));
        sample.mss = int(field(block, QStringLiteral("\\bmss:(\\d+)")));
        // A congestion control other than these three names shows as ?.
        const QRegularExpressionMatch cc = QRegularExpression(QStringLiteral("\\s(cubic|bbr|reno)\\s")).match(block);
        sample.congestionControl = cc.hasMatch() ? cc.captured(1) : QStringLiteral("?");
    }
    return sample;
}

std::vector<double> pingTimes(const QString &output)
{
    std::vector<double> times;
    static const QRegularExpression time(QStringLiteral("time=([0-9.]+) ms"));
    for (auto it = time.globalMatch(output); it.hasNext();)
        times.push_back(it.next().captured(1).toDouble());
    return times;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

QStringList pingArguments(int count, double intervalSeconds)
{
    return {QStringLiteral("-n"), QStringLiteral("-c"), QString::number(count), QStringLiteral("-i"),
        QString::number(intervalSeconds), NetBenchTexts::receiverAddress};
}

// Waits until an iperf3 server listens in `ns`.
bool serverListens(const NetNamespace &ns)
{
    QElapsedTimer waited;
    waited.start();
    // Polls every 20 ms for up to 5 s. The filter lists only listeners on the port, so output
    // naming it means the server is ready.
    while (waited.elapsed() < 5000) {
        QString output;
        ns.run(NetBenchTexts::ss,
            {QStringLiteral("-ltnH"), QStringLiteral("sport"), QStringLiteral("="),
                QStringLiteral(":") + NetBenchTexts::iperfPort},
            &output);
        if (output.contains(NetBenchTexts::iperfPort))
            return true;
        QThread::msleep(20);
    }
    return false;
}

void sleepUntil(const QElapsedTimer &since, qint64 ms)
{
    // Sleeps only for what is left of `ms` since the timer started, so steps keyed to one timer
    // keep their schedule whatever earlier steps took.
    const qint64 left = ms - since.elapsed();
    if (left > 0)
        QThread::msleep(static_cast<unsigned long>(left));
}

struct Iperf
{
    QProcess server;
    QProcess client;
};

// Starts iperf3's server in `serverNs` and its client in `clientNs`; the error, if any.
QString startIperf(Iperf &iperf, const NetNamespace &serverNs, const NetNamespace &clientNs,
    const QString &serverAddress, const QStringList &clientArguments,
    NetNamespace::Class clientClass = NetNamespace::Class::Normal,
    NetNamespace::Class serverClass = NetNamespace::Class::Normal)
{
    serverNs.enter(iperf.server, serverClass);
    iperf.server.start(NetBenchTexts::iperf3,
        {QStringLiteral("-s"), QStringLiteral("-1"), QStringLiteral("-p"), NetBenchTexts::iperfPort});
    if (!iperf.server.waitForStarted() || !serverListens(serverNs))
        return QStringLiteral("iperf3's server did not start: ") + QString::fromLocal8Bit(iperf.server.readAll());
    // The client is started only once the server listens.
    clientNs.enter(iperf.client, clientClass);
    iperf.client.start(NetBenchTexts::iperf3,
        QStringList {
            QStringLiteral("-c"), serverAddress, QStringLiteral("-p"), NetBenchTexts::iperfPort, QStringLiteral("-J")}
            + clientArguments);
    if (!iperf.client.waitForStarted())
        return QStringLiteral("iperf3's client did not start");
    return QString();
}

// iperf3's report, or an error.
QJsonObject finishIperf(Iperf &iperf, int timeoutMs, QString *error)
{
    const bool finished = iperf.client.waitForFinished(timeoutMs);
    // A client running over time is killed and waited for. The server gets 5 s more and is then
    // killed too, so neither process outlives the call.
    if (!finished)
        iperf.client.kill(), iperf.client.waitForFinished();
    if (!iperf.server.waitForFinished(5000))
        iperf.server.kill(), iperf.server.waitForFinished();
    const QJsonObject report = QJsonDocument::fromJson(iperf.client.readAllStandardOutput()).object();
    // Running over time is reported first, then iperf3's own error field, then a missing report.
    if (!finished)
        *error = QStringLiteral("iperf3 did not finish in time");
    else if (report.contains(QStringLiteral("error")))
        *error = QStringLiteral("iperf3: ") + report.value(QStringLiteral("error")).toString();
    else if (report.isEmpty())
        *error = QStringLiteral("iperf3 printed no report: ")
            + QString::fromLocal8Bit(iperf.client.readAllStandardError());
    return report;
}

} // namespace

Durations durationsFor(const NetBenchTexts::PathSpec &path, bool quick)
{
    // Whole seconds from a count of round trips, rounded up. On a 200 ms path, 12 round trips give
    // 3 s and 100 give 20 s. On a 10 ms path the minimums take over: 1 s and 4 s, or 2 s when
    // quick.
    const auto rtts = [&path](int count) { return int(std::ceil(count * path.rttMs / 1000.0)); };
    if (quick)
        return {std::max(1, rtts(12)), std::max(2, rtts(30))};
    return {std::max(1, rtts(12)), std::max(4, rtts(100))};
}

TransferResult measureTransfer(
    PathRig &rig, const QString &congestionControl, bool userIsReceiver, const Durations &durations)
{
    TransferResult result;
    // The user's end is iperf3's client. When the user receives, the server runs in the sender
    // namespace and -R turns the stream around, so data always flows from sender to receiver and
    // ss always looks at rig.sender().
    const NetNamespace &serverNs = userIsReceiver ? rig.sender() : rig.receiver();
    const NetNamespace &clientNs = userIsReceiver ? rig.receiver() : rig.sender();
    const QString serverAddress = userIsReceiver ? NetBenchTexts::senderAddress : NetBenchTexts::receiverAddress;
    QStringList arguments = {QStringLiteral("-t"), QString::number(durations.seconds), QStringLiteral("-O"),
        QString::number(durations.omitSeconds), QStringLiteral("-C"), congestionControl};
    if (userIsReceiver)
        arguments << QStringLiteral("-R");

    Iperf iperf;
    result.error = startIperf(iperf, serverNs, clientNs, serverAddress, arguments);
    if (!result.error.isEmpty())
        return result;
    QElapsedTimer clock;
    clock.start();

    // Once slow start is left out, the pings and the first look at the
    // sender's socket; the second just before the end.
    const qint64 measuredFrom = durations.omitSeconds * 1000 + 300;
    const qint64 measuredTo = (durations.omitSeconds + durations.seconds) * 1000 - 300;
    sleepUntil(clock, measuredFrom);
    const SocketSample first = sampleSender(rig.sender());
    // Reset here so that latenessP99Ns covers only the measured window.
    rig.emulator().resetLateness();
    QProcess ping;
    rig.sender().enter(ping, NetNamespace::Class::Timing);
    // Two fewer pings than fit, so ping ends before the window does: 19400 ms at 200 ms gives 97 −
    // 2 = 95.
    const int pings = std::max(1, int((measuredTo - measuredFrom) / pingIntervalMs) - 2);
    ping.start(NetBenchTexts::ping, pingArguments(pings, pingIntervalMs / 1000.0));
    sleepUntil(clock, measuredTo);
    const SocketSample last = sampleSender(rig.sender());
    // Keeps the worse of the two directions' 99th percentiles.
    result.latenessP99Ns = std::max(rig.emulator().dataCounters().lateness.quantileNs(0.99),
        rig.emulator().ackCounters().lateness.quantileNs(0.99));

    const QJsonObject report
        = finishIperf(iperf, (durations.omitSeconds + durations.seconds + 20) * 1000, &result.error);
    ping.waitForFinished(10000);
    if (!result.error.isEmpty())
        return result;
    // Any packet the emulator could not hand on turns the whole run into an error.
    if (rig.emulator().writeErrors() != 0) {
        result.error = QStringLiteral("the emulator could not hand on %1 packets").arg(rig.emulator().writeErrors());
        return result;
    }
    const QJsonObject end = report.value(QStringLiteral("end")).toObject();
    result.goodputBitsPerSecond
        = end.value(QStringLiteral("sum_received")).toObject().value(QStringLiteral("bits_per_second")).toDouble();
    result.retransmits
        = end.value(QStringLiteral("sum_sent")).toObject().value(QStringLiteral("retransmits")).toDouble();
    result.loadedRttMs = median(pingTimes(QString::fromLocal8Bit(ping.readAllStandardOutput())));
    if (!first.found || !last.found) {
        result.error = QStringLiteral("ss did not show the sender's connection");
        return result;
    }
    // The ss counters are cumulative, so the differences between the two samples cover the
    // measured window alone. 18000 ms busy with 4500 ms window-limited gives 0.25; with no busy
    // time both shares stay 0.
    const double busy = last.busyMs - first.busyMs;
    if (busy > 0) {
        result.windowLimitedShare = (last.rwndLimitedMs - first.rwndLimitedMs) / busy;
        result.sendBufferShare = (last.sndbufLimitedMs - first.sndbufLimitedMs) / busy;
    }
    result.mss = last.mss;
    result.congestionControl = last.congestionControl;
    return result;
}

std::optional<double> idleRttMs(PathRig &rig, int count, QString *error)
{
    QString output;
    const double interval = 0.05;
    // Leaves 5 s beyond the pings' own time: 100 pings at 50 ms allow 10000 ms.
    const int timeoutMs = int(count * interval * 1000) + 5000;
    rig.sender().run(
        NetBenchTexts::ping, pingArguments(count, interval), &output, timeoutMs, NetNamespace::Class::Timing);
    const std::vector<double> times = pingTimes(output);
    // Fewer than half the answers is a failure: 100 pings need 50.
    if (times.size() < std::size_t(count) / 2) {
        *error = QStringLiteral("ping got %1 answers of %2: %3").arg(times.size()).arg(count).arg(output.trimmed());
        return std::nullopt;
    }
    return median(times);
}

UdpResult udpStream(PathRig &rig, double bitsPerSecond, int payloadBytes, int seconds, NetNamespace::Class senderClass,
    NetNamespace::Class receiverClass)
{
    UdpResult result;
    Iperf iperf;
    // The receiver runs the server and the sender the client, so without -R the UDP stream goes
    // from sender to receiver. The classes go crosswise into startIperf's client and server slots.
    result.error = startIperf(iperf, rig.receiver(), rig.sender(), NetBenchTexts::receiverAddress,
        {QStringLiteral("-u"), QStringLiteral("-b"), QString::number(std::llround(bitsPerSecond)), QStringLiteral("-l"),
            QString::number(payloadBytes), QStringLiteral("-t"), QString::number(seconds)},
        senderClass, receiverClass);
    if (!result.error.isEmpty())
        return result;
    const QJsonObject report = finishIperf(iperf, (seconds + 20) * 1000, &result.error);
    if (!result.error.isEmpty())
        return result;
    const QJsonObject sum = report.value(QStringLiteral("end")).toObject().value(QStringLiteral("sum")).toObject();
    result.sentPackets = sum.value(QStringLiteral("packets")).toDouble();
    result.lostPackets = sum.value(QStringLiteral("lost_packets")).toDouble();
    return result;
}
