/*
 * Checks a download over an emulated path where only the sending end carries the tuned server's
 * setting lines. It skips when the machine cannot emulate a path or its kernel lacks the tuned
 * server's congestion control. Otherwise it calibrates, builds the rig and checks the buffer
 * values each end reports. It then runs one transfer, which must end without error, use the
 * requested algorithm and show some goodput.
 */
#include "Measure.h"
#include "PathRig.h"
#include "Readiness.h"
#include "RigCalibration.h"
#include "Settings.h"

#include <QtTest>

// A download from a tuned server over an emulated path: the sending end has
// the server's buffers and sends with its congestion control.
class TestTunedServer : public QObject
{
    Q_OBJECT

private slots:
    void downloadComesFromATunedSender();
};

void TestTunedServer::downloadComesFromATunedSender()
{
    const QString reason = whyNot();
    if (!reason.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no emulated path here: ") + reason));
    // The available list is split on single spaces, so only an exact name among the entries counts
    // as offered.
    if (!availableCongestionControls().split(QLatin1Char(' ')).contains(tunedServer().congestionControl))
        QSKIP("this kernel does not offer the tuned server's congestion control");
    QString error;
    const std::optional<PathRig::Calibration> calibration = measureCalibration(&error);
    QVERIFY2(calibration, qPrintable(error));
    const NetBenchTexts::PathSpec path = {QStringLiteral("test"), QStringLiteral("test"), 100000000, 20, 0, 1};
    // The receiver gets an empty list of lines, so only the sender carries the tuned server's
    // settings.
    std::unique_ptr<PathRig> rig = PathRig::make(path, tunedServer().lines, {}, *calibration, &error);
    QVERIFY2(rig, qPrintable(error));

    // On failure, every line the sender reports is joined with "; " so the message shows what it
    // had instead.
    QVERIFY2(rig->senderReport().had.contains(QStringLiteral("net.ipv4.tcp_wmem = 4096 65536 16777216")),
        qPrintable(rig->senderReport().had.join(QStringLiteral("; "))));
    QVERIFY(rig->receiverReport().had.contains(QStringLiteral("net.ipv4.tcp_rmem = 4096 131072 6291456")));
    const TransferResult download = measureTransfer(*rig, tunedServer().congestionControl, true, {1, 2});
    QVERIFY2(download.error.isEmpty(), qPrintable(download.error));
    QCOMPARE(download.congestionControl, tunedServer().congestionControl);
    QVERIFY(download.goodputBitsPerSecond > 0);
}

QTEST_GUILESS_MAIN(TestTunedServer)

#include "tst_tunedserver.moc"
