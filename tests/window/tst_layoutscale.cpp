/*
 * Checks LayoutScale's two functions. smallest is handed a predicate, probes candidate scales
 * upward from 1, and returns the first one the predicate accepts. scaled multiplies a rectangle or
 * a size by a scale and rounds the result. The rows fix the contract: the result is never below 1
 * and has no cap, every expected value is a multiple of 0.05, and each coordinate is rounded on
 * its own.
 */
#include "LayoutScale.h"

#include <QtTest>

// The one scale by which the window's table of positions and sizes grows.
class TestLayoutScale : public QObject
{
    Q_OBJECT

private slots:
    void smallest_data();
    void smallest();
    void scaled_data();
    void scaled();
};

void TestLayoutScale::smallest_data()
{
    QTest::addColumn<qreal>("needed");
    QTest::addColumn<qreal>("scale");
    QTest::newRow("fits as it is") << 1.0 << 1.0;
    QTest::newRow("would fit smaller: never below 1") << 0.6 << 1.0;
    QTest::newRow("just over 1: the next step") << 1.001 << 1.05;
    QTest::newRow("exactly on a step") << 1.1 << 1.1;
    QTest::newRow("between two steps: the larger") << 1.23 << 1.25;
    QTest::newRow("far larger: no cap") << 3.31 << 3.35;
}

void TestLayoutScale::smallest()
{
    QFETCH(qreal, needed);
    QFETCH(qreal, scale);
    QList<qreal> tried;
    const qreal found = LayoutScale::smallest([&](qreal at) {
        tried << at;
        // The 1e-9 allowance lets a probed value such as 1.1, reached with floating-point error,
        // still count as meeting a need of exactly 1.1.
        return at >= needed - 1e-9;
    });
    QCOMPARE(found, scale);
    QCOMPARE(tried.first(), 1.0);
    QCOMPARE(tried.last(), scale);
}

void TestLayoutScale::scaled_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("1: unchanged") << QRect(429, 302, 221, 20) << 1.0 << QRect(429, 302, 221, 20);
    QTest::newRow("each coordinate rounded on its own") << QRect(429, 302, 221, 20) << 1.25
                                                        << QRect(536, 378, 276, 25);
    QTest::newRow("halves round up") << QRect(1, 3, 5, 7) << 1.5 << QRect(2, 5, 8, 11);
    QTest::newRow("the content area") << QRect(0, 0, 760, 736) << 1.55 << QRect(0, 0, 1178, 1141);
}

void TestLayoutScale::scaled()
{
    QFETCH(QRect, rect);
    QFETCH(qreal, scale);
    QFETCH(QRect, expected);
    QCOMPARE(LayoutScale::scaled(rect, scale), expected);
    QCOMPARE(LayoutScale::scaled(rect.size(), scale), expected.size());
}

QTEST_GUILESS_MAIN(TestLayoutScale)
#include "tst_layoutscale.moc"
