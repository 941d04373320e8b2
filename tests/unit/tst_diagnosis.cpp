/*
 * Tests the connection judge, the per-part advice and the written report on tcp_info snapshots
 * built from Flow descriptions of what one connection did over a 10 s window. recordOf turns a
 * Flow into a DiagRecord at some point in that window. samplesOf stacks three such points per
 * flow, which judgeConnections turns into a Judgement that adviseParts and diagnosisReport then
 * read. The event-loop tests instead drive ConnectionDiagnosis through its Setup::read callback,
 * which returns one snapshot per call. They collect each finished outcome through outcomesOf,
 * whose list lives exactly as long as the diagnosis object.
 */
#include "ConnectionDiagnosis.h"
#include "DiagnosisRun.h"
#include "DiagnosisTexts.h"
#include "TcpInfoBytes.h"

#include <QSignalSpy>
#include <QtTest>

#include <netinet/in.h>

namespace X = DiagnosisTexts;

// One connection as the test describes it: what it did over a 10 s window.
struct Flow
{
    // True models an upload: the bytes go to bytesAcked and the busy times are filled. False
    // models a download: the bytes go to bytesReceived, and rcvRttUs and rcvSsthresh are set from
    // rttMs and windowFill.
    bool sends = true;
    // Average rate over the whole window. The default 50 Mbit/s moves 6,250,000 bytes a second,
    // 62,500,000 bytes in the 10 s window.
    double mbps = 50;
    double rttMs = 100;
    // The gap between rttMs and minRttMs is how a queue is modelled. The queueing row has 228
    // against 40, while 110 against 40, only 2.75 times, counts as no queue.
    double minRttMs = 100;
    double retransmitted = 0; // share of the data segments
    double rwndLimited = 0;   // share of the busy time
    double sndbufLimited = 0;
    // Reported as the second figure of the record's SocketMemory.
    std::uint32_t rcvbuf = 131072;
    double windowFill = 0.5;  // received per RTT, of the largest window offered
    QString congestionControl = QStringLiteral("cubic");
    QByteArray remote = QByteArray::fromHex("c6336407"); // 198.51.100.7
    std::uint32_t uid = 1000;
    // Passed to TcpInfoBytes::asSent as the length of the tcp_info bytes the record carries, so a
    // row can mimic another kernel's layout.
    int infoLength = TcpInfoBytes::linux6_1;
};
Q_DECLARE_METATYPE(Flow)
Q_DECLARE_METATYPE(QList<Flow>)
Q_DECLARE_METATYPE(KernelTuning)

namespace {

constexpr qint64 windowMs = 10000;
// Equal to Flow's default uid, so a flow counts as this user's own unless a test changes its uid.
constexpr uid_t ownUid = 1000;
const BoxCaptions captions {QStringLiteral("ECN"), QStringLiteral("Backlog"), QStringLiteral("Timeouts"),
                            QStringLiteral("BBR box")};
// Its first figure, 6291456, equals the rcvbuf of the long-path downloads, while velkorSizes'
// 16777216 matches the download in the row that uses it.
const KernelTuning stock {6291456, 4194304, QStringLiteral("cubic")};
const KernelTuning velkorSizes {16777216, 16777216, QStringLiteral("cubic")};
const KernelTuning bbrDefault {6291456, 4194304, QStringLiteral("bbr")};

// The connection at the start (everything at 0) or after `fraction` of the window.
DiagRecord recordOf(const Flow &flow, int index, double fraction)
{
    // Bytes moved by this point of the window. For lossyUpload at fraction 0.5: 1.4e6 / 8 =
    // 175,000 B/s, times 10 s, times 0.5, gives 875,000 bytes.
    const double bytes = flow.mbps * 1e6 / 8 * windowMs / 1000 * fraction;
    TcpInfo info;
    info.state = 1;
    info.rttUs = std::uint32_t(flow.rttMs * 1000);
    info.minRttUs = std::uint32_t(flow.minRttMs * 1000);
    // Only a receiver reports its own RTT estimate; a sender leaves it at 0.
    info.rcvRttUs = flow.sends ? 0 : std::uint32_t(flow.rttMs * 1000);
    const double perRtt = flow.mbps * 1e6 / 8 * flow.rttMs / 1000;
    // The largest window offered is modelled as one RTT's worth of data divided by how full it
    // ran. For download(84.9, 350, …, 0.94): 10,612,500 B/s × 0.35 s = 3,714,375 bytes, / 0.94 ≈
    // 3,951,463. Senders get a fixed 65535.
    info.rcvSsthresh = flow.sends ? 65535 : std::uint32_t(perRtt / flow.windowFill);
    (flow.sends ? info.bytesAcked : info.bytesReceived) = std::uint64_t(bytes);
    // Counted in 1448-byte segments. lossyUpload at the end of the window has 1,750,000 / 1448 ≈
    // 1208 segments, of which 1 % gives 12 retransmissions.
    const double segments = bytes / 1448;
    // A download sends 2 data segments whatever the fraction. totalRetrans still uses the computed
    // segments, but retransmitted is 0 in every download row.
    info.dataSegsOut = flow.sends ? std::uint32_t(segments) : 2;
    info.totalRetrans = std::uint32_t(segments * flow.retransmitted);
    // Only senders are busy, up to 10,000,000 µs at the end. The limited times are shares of this,
    // so sendBuffer's 0.13 becomes 1,300,000 µs.
    const double busyUs = flow.sends ? windowMs * 1000 * fraction : 0;
    info.busyTimeUs = std::uint64_t(busyUs);
    info.rwndLimitedUs = std::uint64_t(busyUs * flow.rwndLimited);
    info.sndbufLimitedUs = std::uint64_t(busyUs * flow.sndbufLimited);

    DiagRecord record;
    record.family = AF_INET;
    record.localAddress = QByteArray::fromHex("c0a80102");
    record.remoteAddress = flow.remote;
    // Flow i keeps port 40000 + i and cookie i + 1 in all three samples, so each flow's counters
    // can be followed from one sample to the next.
    record.localPort = std::uint16_t(40000 + index);
    record.remotePort = 443;
    record.uid = flow.uid;
    record.cookie = std::uint64_t(index + 1);
    record.info = TcpInfoBytes::asSent(info, flow.infoLength);
    // Only the middle figure varies; the other two are the same for every flow.
    record.memory = SocketMemory {0, flow.rcvbuf, 87040};
    record.congestionControl = flow.congestionControl;
    return record;
}

QList<TimedSnapshot> samplesOf(const QList<Flow> &flows)
{
    QList<TimedSnapshot> samples;
    for (const double fraction : {0.0, 0.5, 1.0}) {
        // Samples are taken at 0, 5000 and 10000 ms. Counters at fraction 0 are zero, so the
        // differences span the whole window.
        TimedSnapshot sample {qint64(windowMs * fraction), {}};
        for (int i = 0; i < flows.size(); ++i)
            sample.records << recordOf(flows[i], i, fraction);
        samples << sample;
    }
    return samples;
}

// Every outcome that `diagnosis` gives, kept while it lives.
const QList<DiagnosisOutcome> &outcomesOf(ConnectionDiagnosis &diagnosis)
{
    // The list sits on the heap so the returned reference outlives this function. The slot on
    // destroyed frees it, so the reference is valid only while the diagnosis lives.
    auto *kept = new QList<DiagnosisOutcome>;
    QObject::connect(&diagnosis, &ConnectionDiagnosis::finished, &diagnosis,
                     [kept](const DiagnosisOutcome &outcome) { kept->append(outcome); });
    QObject::connect(&diagnosis, &QObject::destroyed, [kept] { delete kept; });
    return *kept;
}

// 1.4 Mbit/s upload with 1 % retransmitted, on the default 100 ms RTT equal to the smallest RTT,
// with cubic and no limited time.
Flow lossyUpload()
{
    Flow flow;
    flow.mbps = 1.4;
    flow.retransmitted = 0.01;
    return flow;
}

// The smallest RTT is set equal to the RTT, so a download never shows queueing and only its window
// and buffer figures matter.
Flow download(double mbps, double rttMs, std::uint32_t rcvbuf, double fill)
{
    Flow flow;
    flow.sends = false;
    flow.mbps = mbps;
    flow.rttMs = flow.minRttMs = rttMs;
    flow.rcvbuf = rcvbuf;
    flow.windowFill = fill;
    return flow;
}

} // namespace

// The judge and the advice, on connections made to measure, with tcp_info as Linux 6.1 sends it.
class TestDiagnosis : public QObject
{
    Q_OBJECT

private slots:
    void advice_data();
    void advice();
    void nothingToJudge_data();
    void nothingToJudge();
    void listsTheBusiestAndCountsTheRest();
    void sampledOnTheEventLoop();
    void stopsAtOnce_data();
    void stopsAtOnce();
};

void TestDiagnosis::advice_data()
{
    QTest::addColumn<QList<Flow>>("flows");
    QTest::addColumn<KernelTuning>("tuning");
    QTest::addColumn<QList<int>>("verdicts"); // BBR, send buffers, receive buffers
    QTest::addColumn<QString>("mark");        // the advice a report must give
    QTest::addColumn<QString>("summary");

    const int helps = int(Verdict::Helps);
    const int inForce = int(Verdict::InForce);
    const int noGain = int(Verdict::NoGain);
    // Expected summary whenever the only advice is BBR, naming BBR by its caption.
    const QString bbr = X::summaryBoxes.arg(captions.bbr);

    QTest::newRow("lossy upload on a long path: BBR")
        << QList<Flow> {lossyUpload()} << stock << QList<int> {helps, noGain, noGain} << X::bbrLoss << bbr;
    // The same loss on a 40 ms path must bring no verdict at all.
    Flow lossyShort = lossyUpload();
    lossyShort.rttMs = lossyShort.minRttMs = 40;
    QTest::newRow("lossy upload on a short path: nothing measured")
        << QList<Flow> {lossyShort} << stock << QList<int> {noGain, noGain, noGain} << X::bbrNoGain << X::summaryNothing;
    Flow queueing;
    queueing.rttMs = 228;
    queueing.minRttMs = 40;
    QTest::newRow("upload filling a queue: BBR for latency")
        << QList<Flow> {queueing} << stock << QList<int> {helps, noGain, noGain} << X::bbrQueueing << bbr;
    Flow mildQueue = queueing;
    mildQueue.rttMs = 110;
    QTest::newRow("RTT under load under 3 times the smallest: nothing")
        << QList<Flow> {mildQueue} << stock << QList<int> {noGain, noGain, noGain} << X::bbrNoGain << X::summaryNothing;
    // RTT barely above the smallest (367 against 350 ms), so BBR is not called for, while 13 % of
    // the busy time was held back by the send buffer.
    Flow sendBuffer;
    sendBuffer.rttMs = 367;
    sendBuffer.minRttMs = 350;
    sendBuffer.sndbufLimited = 0.13;
    sendBuffer.rwndLimited = 0.16;
    QTest::newRow("upload held back by the send buffer: larger buffers, not BBR")
        << QList<Flow> {sendBuffer} << stock << QList<int> {noGain, helps, noGain} << X::sendBuffersHelp
        << X::summaryBuffers;
    // 5 % of the busy time limited by the send buffer, on top of the 1 % loss. Both verdicts then
    // say Helps, and the summary names the boxes and the buffers together.
    Flow lossyAndBuffer = lossyUpload();
    lossyAndBuffer.sndbufLimited = 0.05;
    QTest::newRow("lossy and held back by the send buffer: BBR and the buffers")
        << QList<Flow> {lossyAndBuffer} << stock << QList<int> {helps, helps, noGain} << X::sendBuffersHelp
        << X::summaryBoxesAndBuffers.arg(captions.bbr);
    QTest::newRow("download at the receive buffer's maximum on a long path: larger receive buffers")
        << QList<Flow> {download(84.9, 350, 6291456, 0.94)} << stock << QList<int> {noGain, noGain, helps}
        << X::receiveBuffersHelp << X::summaryBuffers;
    // Same path and buffer as the row above, but the window ran only 74 % full, so the limit lies
    // with the sender.
    QTest::newRow("download the sender holds back: nothing on this machine")
        << QList<Flow> {download(66.4, 351, 6291456, 0.74)} << stock << QList<int> {noGain, noGain, noGain}
        << X::receiveBuffersSender << X::summaryNothing;
    // About 18,421 bytes offered against a 262144-byte receive buffer: far below the maximum.
    QTest::newRow("download below the receive buffer's maximum: nothing on this machine")
        << QList<Flow> {download(1.4, 100, 262144, 0.95)} << stock << QList<int> {noGain, noGain, noGain}
        << X::receiveBuffersSender << X::summaryNothing;
    // 48 Mbit/s over 40 ms is about 252,631 bytes offered, on a path short enough that larger
    // buffers are not advised.
    QTest::newRow("download at the maximum on a short path: nothing measured")
        << QList<Flow> {download(48, 40, 6291456, 0.95)} << stock << QList<int> {noGain, noGain, noGain}
        << X::receiveBuffersSender << X::summaryNothing;
    Flow lossyBbr = lossyUpload();
    lossyBbr.mbps = 90.7;
    lossyBbr.congestionControl = QStringLiteral("bbr");
    QTest::newRow("BBR already the default: ya en vigor")
        << QList<Flow> {lossyBbr} << bbrDefault << QList<int> {inForce, noGain, noGain} << X::bbrInForce
        << X::summaryNothing;
    // Two flows, one upload and one download, each limited by a buffer already at the tuned sizes.
    // Both buffer verdicts are therefore InForce rather than Helps.
    QTest::newRow("buffers at Velkor's sizes: ya en vigor, never advised again")
        << QList<Flow> {sendBuffer, download(84.9, 350, 16777216, 0.94)} << velkorSizes
        << QList<int> {noGain, inForce, inForce} << X::receiveBuffersInForce << X::summaryNothing;
    Flow newerKernel = lossyUpload();
    newerKernel.infoLength = TcpInfoBytes::linux6_18;
    QTest::newRow("Linux 6.18's longer tcp_info: the same verdict")
        << QList<Flow> {newerKernel} << stock << QList<int> {helps, noGain, noGain} << X::bbrLoss << bbr;
}

void TestDiagnosis::advice()
{
    QFETCH(QList<Flow>, flows);
    QFETCH(KernelTuning, tuning);
    QFETCH(QList<int>, verdicts);
    QFETCH(QString, mark);
    QFETCH(QString, summary);
    // The receive maximum comes from the row's tuning, so the same download can be judged at or
    // below that maximum.
    const Judgement judgement = judgeConnections(samplesOf(flows), tuning.rmemMax, ownUid);
    // Every flow built here moves enough data and is not loopback, so none is dropped.
    QCOMPARE(judgement.connections.size(), flows.size());
    const QList<PartAdvice> advice = adviseParts(judgement, tuning, captions);
    QList<int> got;
    // The first three parts are checked by verdict. The fourth onwards are covered by the loop
    // below.
    for (const PartAdvice &part : advice.mid(0, 3))
        got << int(part.verdict);
    QCOMPARE(got, verdicts);
    // ECN, the backlogs and the time-outs were never measured alone: never a gain.
    for (const PartAdvice &part : advice.mid(3))
        QCOMPARE(part.verdict, Verdict::NotMeasured);

    const DiagnosisOutcome outcome = diagnosisReport(judgement, tuning, captions, windowMs);
    // QVERIFY2 prints the whole report when the mark is missing.
    QVERIFY2(outcome.text.contains(DiagnosisRun::adviceMark(mark)), qPrintable(outcome.text));
    QCOMPARE(outcome.summary, summary);
    // The summary must also be the report's last line, not only the outcome's field.
    QCOMPARE(DiagnosisRun::lastLine(outcome.text), summary);
}

void TestDiagnosis::nothingToJudge_data()
{
    QTest::addColumn<QList<Flow>>("flows");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("summary");
    Flow loopback = lossyUpload();
    // A remote address that makes the judge set the connection aside, as the row name says.
    loopback.remote = QByteArray::fromHex("7f000001");
    Flow tooLittle;
    tooLittle.mbps = 0.3; // 375 KB in 10 s
    Flow noInfo = lossyUpload();
    noInfo.infoLength = 168; // Linux 4.9: no busy times
    QTest::newRow("no connection") << QList<Flow> {} << X::noConnection << X::summaryNothingJudged;
    // The argument 10 matches the 10 000 ms window counted in seconds.
    QTest::newRow("loopback only") << QList<Flow> {loopback} << X::heading.arg(10) << X::summaryNothingJudged;
    QTest::newRow("too little moved") << QList<Flow> {tooLittle} << X::heading.arg(10) << X::summaryNothingJudged;
    // With a 168-byte tcp_info, both the first line and the summary are the noTcpInfo text.
    QTest::newRow("a kernel without TCP figures") << QList<Flow> {noInfo} << X::noTcpInfo << X::noTcpInfo;
}

void TestDiagnosis::nothingToJudge()
{
    QFETCH(QList<Flow>, flows);
    QFETCH(QString, first);
    QFETCH(QString, summary);
    const Judgement judgement = judgeConnections(samplesOf(flows), stock.rmemMax, ownUid);
    QVERIFY(judgement.connections.isEmpty());
    const DiagnosisOutcome outcome = diagnosisReport(judgement, stock, captions, windowMs);
    // Only the report's first line is compared.
    QCOMPARE(outcome.text.section(QLatin1Char('\n'), 0, 0), first);
    QCOMPARE(outcome.summary, summary);
    if (summary == X::summaryNothingJudged)
        QVERIFY(outcome.text.contains(X::notSeen)); // QUIC cannot be seen: said when there is nothing to judge
}

void TestDiagnosis::listsTheBusiestAndCountsTheRest()
{
    QList<Flow> flows;
    // Eight uploads at 10 to 17 Mbit/s. The first three belong to uid 0 rather than ownUid, and
    // everyUser must report those 3.
    for (int i = 0; i < 8; ++i) {
        Flow flow;
        flow.mbps = 10 + i;
        flow.uid = i < 3 ? 0 : ownUid;
        flows << flow;
    }
    const Judgement judgement = judgeConnections(samplesOf(flows), stock.rmemMax, ownUid);
    const QString text = diagnosisReport(judgement, stock, captions, windowMs).text;
    QVERIFY(text.contains(X::moreConnections.arg(3)));
    QVERIFY(text.contains(X::everyUser.arg(3)));
    // Busiest first: 17 Mbit/s, and the 12 Mbit/s one is among the rest.
    QVERIFY(text.indexOf(QStringLiteral("17,0 Mbit/s")) < text.indexOf(QStringLiteral("13,0 Mbit/s")));
    // With 17 shown before 13, 12 left out, and 3 counted as more, five of the eight connections
    // are listed busiest first.
    QVERIFY(!text.contains(QStringLiteral("12,0 Mbit/s")));
}

void TestDiagnosis::sampledOnTheEventLoop()
{
    QList<TimedSnapshot> script = samplesOf({lossyUpload()});
    int reads = 0;
    ConnectionDiagnosis::Setup setup;
    setup.windowMs = 300;
    setup.sampleEveryMs = 100;
    setup.captions = captions;
    setup.sysctlRoot = QStringLiteral("/nonexistent");
    // The lambda below reads the script captured by reference, so it must not outlive this test.
    setup.ownUid = ownUid;
    // Each reading moves the counters on, as a real transfer does.
    setup.read = [&] { return ConnectionSnapshot {script[std::min(reads++, 2)].records, QString()}; };
    ConnectionDiagnosis diagnosis(setup);
    QSignalSpy progressed(&diagnosis, &ConnectionDiagnosis::progressed);
    const QList<DiagnosisOutcome> &finished = outcomesOf(diagnosis);
    diagnosis.start();
    // start only arms the sampling; the first read happens once the event loop runs.
    QCOMPARE(reads, 0); // nothing read before the event loop runs
    QTRY_COMPARE(finished.size(), 1);
    // A 300 ms window sampled every 100 ms needs at least three readings.
    QVERIFY(reads >= 3);
    // progressed fires exactly once per reading.
    QCOMPARE(progressed.size(), reads);
    // Same verdict as the lossy long-path upload row.
    QCOMPARE(finished.first().summary, X::summaryBoxes.arg(captions.bbr));
}

void TestDiagnosis::stopsAtOnce_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("withRecords");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("expected");
    const QString noNetlink = X::noNetlink.arg(QStringLiteral("Permission denied"));
    QTest::newRow("no netlink access") << noNetlink << false << false << noNetlink;
    QTest::newRow("no established connection") << QString() << false << false << X::summaryNothingJudged;
    QTest::newRow("cancelled") << QString() << true << true << X::cancelled;
}

void TestDiagnosis::stopsAtOnce()
{
    QFETCH(QString, error);
    QFETCH(bool, withRecords);
    QFETCH(bool, cancel);
    QFETCH(QString, expected);
    ConnectionDiagnosis::Setup setup;
    setup.windowMs = 3600 * 1000; // an hour: only an early stop ends the test
    // Records from the first sample only; the cancel row needs a connection present to keep
    // sampling.
    const QList<DiagRecord> records = withRecords ? samplesOf({lossyUpload()}).first().records : QList<DiagRecord>();
    // Returns the same records and error on every read. An error string alone must end the run
    // with that text as its summary.
    setup.read = [&] { return ConnectionSnapshot {records, error}; };
    ConnectionDiagnosis diagnosis(setup);
    const QList<DiagnosisOutcome> &finished = outcomesOf(diagnosis);
    diagnosis.start();
    if (cancel) {
        // The spy is made before the event loop runs, so it cannot miss the first progressed
        // signal.
        QSignalSpy progressed(&diagnosis, &ConnectionDiagnosis::progressed);
        QTRY_COMPARE(progressed.size(), 1);
        diagnosis.cancel();
    }
    // 2000 ms is far below the hour-long window, so only an early stop gets here in time.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 2000);
    QCOMPARE(finished.first().summary, expected);
    diagnosis.cancel(); // once finished, nothing more
    // The second cancel added no outcome.
    QCOMPARE(finished.size(), 1);
}

QTEST_GUILESS_MAIN(TestDiagnosis)
#include "tst_diagnosis.moc"
