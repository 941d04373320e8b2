#include "DiagnosisRun.h"
#include "DiagnosisTexts.h"
#include "NetBenchTexts.h"
#include "PathEnds.h"
#include "PathRig.h"
#include "SelfCheck.h"
#include "WindowTexts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <unistd.h>

// The diagnosis run in the user's end of an emulated path, during a real
// iperf3 transfer, against what the bench measured on the same paths: the
// emulator, the namespaces and the settings are the bench's own.
class TestDiagnosisPaths : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void verdictOnPath_data();
    void verdictOnPath();

private:
    PathRig::Calibration m_calibration;
    QString m_program;
};

namespace {

// Both ends start as Debian's stock kernel: the rig gives them its buffers.
const QStringList stockEnd;

NetBenchTexts::PathSpec pathNamed(const QString &id)
{
    for (const NetBenchTexts::PathSpec &path : NetBenchTexts::paths) {
        if (path.id == id)
            return path;
    }
    qFatal("no path %s", qPrintable(id));
}

struct Attempt
{
    QString report;
    QString late;    // why the emulator's figures cannot be trusted; empty when on time
    QString failure; // what could not be set up
};

} // namespace

void TestDiagnosisPaths::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("needs root for network namespaces and TUN devices");
    if (!QFileInfo::exists(QString::fromLatin1(NetBenchTexts::tunDevice)))
        QSKIP("this machine has no /dev/net/tun");
    for (const QString &program : {NetBenchTexts::iperf3, NetBenchTexts::ss, NetBenchTexts::ip}) {
        if (!QFileInfo(program).isExecutable())
            QSKIP(qPrintable(program + QStringLiteral(" is missing")));
    }
    QString error;
    if (!NetNamespace::create(&error))
        QSKIP(qPrintable(QStringLiteral("no network namespace: ") + error));
    m_calibration.wakeUpNs = PathEmulator::measureWakeUp().ns;
    m_program = QCoreApplication::applicationDirPath() + QStringLiteral("/diagnose_as_user");
    QVERIFY(QFileInfo(m_program).isExecutable());
}

void TestDiagnosisPaths::verdictOnPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("userSends");
    QTest::addColumn<QStringList>("peer");
    QTest::addColumn<QString>("congestionControl"); // asked for by iperf3's client; empty: the kernel's
    QTest::addColumn<int>("settleMs");   // slow start, left alone
    QTest::addColumn<int>("windowMs");   // the diagnosis
    QTest::addColumn<QString>("advice"); // what the report must advise
    QTest::addColumn<QString>("summary");

    namespace X = DiagnosisTexts;
    const QString bbrOnly = X::summaryBoxes.arg(WindowTexts::cbBBR);
    const QString cubic = PathEnds::stockCongestionControl;
    QTest::newRow("long lossy upload: BBR")
        << QStringLiteral("lossy") << true << stockEnd << cubic << 3000 << 8000 << X::bbrLoss << bbrOnly;
    QTest::newRow("bloated upload: BBR for latency")
        << QStringLiteral("bloated") << true << stockEnd << cubic << 3000 << 5000 << X::bbrQueueing << bbrOnly;
    QTest::newRow("long clean upload: larger buffers, not BBR")
        << QStringLiteral("long") << true << stockEnd << cubic << 6000 << 8000 << X::sendBuffersHelp
        << X::summaryBuffers;
    QTest::newRow("download from a tuned server, long clean path: larger receive buffers")
        << QStringLiteral("long") << false << NetBenchTexts::tunedServerLines
        << NetBenchTexts::tunedServerCongestionControl << 8000 << 8000 << X::receiveBuffersHelp
        << X::summaryBuffers;
    // On the long clean path a stock server's own send buffer and this end's
    // window hold a download back almost equally (the bench's stock cell: 13 %
    // and 16 % of the busy time), so that case is the judge's table's; here the
    // stock server is one whose CUBIC meets losses, the slow download of a long path.
    QTest::newRow("download from a stock server: nothing on this machine")
        << QStringLiteral("lossy") << false << stockEnd << cubic << 3000 << 8000 << X::receiveBuffersSender
        << X::summaryNothing;
    QTest::newRow("shallow path: nothing")
        << QStringLiteral("shallow") << true << stockEnd << cubic << 2000 << 5000 << X::bbrNoGain << X::summaryNothing;
}

void TestDiagnosisPaths::verdictOnPath()
{
    QFETCH(QString, path);
    QFETCH(bool, userSends);
    QFETCH(QStringList, peer);
    QFETCH(QString, congestionControl);
    QFETCH(int, settleMs);
    QFETCH(int, windowMs);
    QFETCH(QString, advice);
    QFETCH(QString, summary);
    const NetBenchTexts::PathSpec emulated = pathNamed(path);
    const std::int64_t lateBoundNs = latenessBoundNs(emulated.rttMs);

    const auto attempt = [&]() -> Attempt {
        QString error;
        // The data sender is the user's end for an upload, the server for a download.
        std::unique_ptr<PathRig> rig = userSends ? PathRig::make(emulated, stockEnd, peer, m_calibration, &error)
                                                 : PathRig::make(emulated, peer, stockEnd, m_calibration, &error);
        if (!rig)
            return {QString(), QString(), QStringLiteral("no emulated path: ") + error};
        const NetNamespace &user = userSends ? rig->sender() : rig->receiver();
        const NetNamespace &server = userSends ? rig->receiver() : rig->sender();
        const QString serverAddress = userSends ? NetBenchTexts::receiverAddress : NetBenchTexts::senderAddress;

        QProcess iperfServer;
        server.enter(iperfServer);
        iperfServer.start(NetBenchTexts::iperf3, {QStringLiteral("-s"), QStringLiteral("-1"), QStringLiteral("-p"),
                                                  NetBenchTexts::iperfPort});
        if (!iperfServer.waitForStarted() || !PathEnds::serverListens(server))
            return {QString(), QString(), QStringLiteral("iperf3's server did not start")};
        QProcess iperfClient;
        user.enter(iperfClient);
        const int seconds = (settleMs + windowMs) / 1000 + 4;
        QStringList arguments = {QStringLiteral("-c"), serverAddress, QStringLiteral("-p"), NetBenchTexts::iperfPort,
                                 QStringLiteral("-t"), QString::number(seconds)};
        if (!userSends)
            arguments << QStringLiteral("-R");
        if (!congestionControl.isEmpty())
            arguments << QStringLiteral("-C") << congestionControl;
        QTemporaryDir settings;
        if (!settings.isValid() || !PathEnds::writeUserSettings(user, settings.path()))
            return {QString(), QString(), QStringLiteral("cannot write the user's settings")};
        iperfClient.start(NetBenchTexts::iperf3, arguments);
        if (!iperfClient.waitForStarted())
            return {QString(), QString(), QStringLiteral("iperf3's client did not start")};

        QTest::qWait(settleMs);
        rig->emulator().resetLateness();
        const DiagnosisRun::Result diagnosis
            = DiagnosisRun::run(m_program, {QString::number(windowMs), settings.path()}, windowMs,
                                [&user](QProcess &process) { user.enter(process); });
        const std::int64_t lateNs = std::max(rig->emulator().dataCounters().lateness.quantileNs(0.99),
                                             rig->emulator().ackCounters().lateness.quantileNs(0.99));
        iperfClient.kill();
        iperfServer.kill();
        iperfClient.waitForFinished();
        iperfServer.waitForFinished();
        if (!diagnosis.finished)
            return {diagnosis.report + diagnosis.errors, QString()};
        if (lateNs > lateBoundNs)
            return {diagnosis.report, QStringLiteral("the emulator was late: 99 % of packets within %1 ms, bound %2 ms")
                                          .arg(lateNs / 1e6, 0, 'f', 3).arg(lateBoundNs / 1e6, 0, 'f', 3)};
        return {diagnosis.report, QString()};
    };

    Attempt result = attempt();
    QVERIFY2(result.failure.isEmpty(), qPrintable(result.failure));
    if (!result.late.isEmpty()) {
        qInfo("%s; run again", qPrintable(result.late));
        result = attempt();
        QVERIFY2(result.failure.isEmpty(), qPrintable(result.failure));
    }
    if (!result.late.isEmpty())
        QSKIP(qPrintable(result.late));
    qInfo("%s", qPrintable(result.report));
    QVERIFY2(result.report.contains(DiagnosisRun::adviceMark(advice)), qPrintable(result.report));
    QCOMPARE(DiagnosisRun::lastLine(result.report), summary);
}

QTEST_GUILESS_MAIN(TestDiagnosisPaths)
#include "tst_diagnosis_paths.moc"
