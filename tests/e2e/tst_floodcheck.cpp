/*
 * Checks that an emulated path holds its set rate under a flood. It skips where no emulated path
 * can be built, then calibrates, builds one PathRig, floods it and judges the result.
 */
#include "PathRig.h"
#include "Readiness.h"
#include "RigCalibration.h"
#include "SelfCheck.h"

#include <QtTest>

#include <cmath>

// The emulator's rate check on a long path: the flood takes several round
// trips to start, and the link is measured only once its queue is full.
class TestFloodCheck : public QObject
{
    Q_OBJECT

private slots:
    void longPathKeepsItsRateUnderAFlood();
};

void TestFloodCheck::longPathKeepsItsRateUnderAFlood()
{
    // An empty reason means the emulated path can be built here. Any other text skips the test
    // rather than failing it.
    const QString reason = whyNot();
    if (!reason.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no emulated path here: ") + reason));
    QString error;
    const std::optional<PathRig::Calibration> calibration = measureCalibration(&error);
    QVERIFY2(calibration, qPrintable(error));
    const NetBenchTexts::PathSpec path = {QStringLiteral("test"), QStringLiteral("test"), 50000000, 400, 0, 1};
    std::unique_ptr<PathRig> rig = PathRig::make(path, {}, {}, *calibration, &error);
    QVERIFY2(rig, qPrintable(error));

    const FloodResult result = flood(*rig, path);
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    const QString figures = QStringLiteral("%1 Mbit/s in, %2 out")
                                .arg(result.offeredBitsPerSecond / 1e6)
                                .arg(result.bitsPerSecond / 1e6);
    QVERIFY2(result.queueFilled, qPrintable(figures));
    // Offered must exceed the rate by more than 10% and delivered must stay within 5% of it. For a
    // 10 Mbit/s rate, that is above 11 in and between 9.5 and 10.5 out.
    QVERIFY2(result.offeredBitsPerSecond > 1.1 * path.rateBitsPerSecond, qPrintable(figures));
    QVERIFY2(std::abs(result.bitsPerSecond - path.rateBitsPerSecond) <= 0.05 * path.rateBitsPerSecond,
        qPrintable(figures));
}

QTEST_GUILESS_MAIN(TestFloodCheck)

#include "tst_floodcheck.moc"
