/*
 * Checks a placement function that takes a window frame, a client size, the screen's available
 * area and scroll-bar sizes, and returns the frame position, the client size and whether the
 * window was cut. The data rows pair frames and screens with the results they should give. The
 * test feeds each row to the function, compares all three outputs, then rebuilds the placed frame
 * and checks that it lies within the available area.
 */
#include "WindowPlacement.h"

#include <QtTest>

// Where the window goes on a screen: its whole frame inside the available
// area, cut to it only where it does not fit.
class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void fitOnScreen_data();
    void fitOnScreen();
};

void TestWindowPlacement::fitOnScreen_data()
{
    // A window of 760 by 763 (content and menu bar) in a frame 2 pixels
    // wider on each side and with a 22-pixel title bar; scroll bars 15 wide.
    const QSize client(760, 763);
    // Each frame is 764 by 787, so the pulled-left row expects x = 1366 - 764 = 602.
    const auto frameAt = [client](int x, int y) { return QRect(x, y, client.width() + 4, client.height() + 24); };
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("framePosition");
    QTest::addColumn<QSize>("clientSize");
    QTest::addColumn<bool>("cut");
    QTest::newRow("fits, centred: stays") << frameAt(578, 146) << QRect(0, 0, 1920, 1080)
                                          << QPoint(578, 146) << client << false;
    QTest::newRow("fits, top above the screen: pulled down") << frameAt(300, -10) << QRect(0, 0, 1366, 900)
                                                             << QPoint(300, 0) << client << false;
    QTest::newRow("fits, below a top panel: pulled under it") << frameAt(300, 10) << QRect(0, 32, 1366, 900)
                                                              << QPoint(300, 32) << client << false;
    QTest::newRow("fits, right edge off the screen: pulled left") << frameAt(700, 50) << QRect(0, 0, 1366, 900)
                                                                  << QPoint(1366 - 764, 50) << client << false;
    // The 787-high frame exceeds 768, so the client gets 768 - 24 = 744 in height and 760 + 15 =
    // 775 in width to make room for the vertical bar.
    QTest::newRow("too tall: cut, and wider by the vertical bar") << frameAt(303, -69) << QRect(0, 0, 1366, 768)
                                                                  << QPoint(303, 0) << QSize(775, 744) << true;
    QTest::newRow("too tall, with a panel: under the panel") << frameAt(303, -69) << QRect(0, 27, 1280, 693)
                                                             << QPoint(303, 27) << QSize(775, 669) << true;
    // Here 775 + 4 = 779 exceeds 770, so the width is also cut, to 770 - 4 = 766, and the height
    // to 600 - 24 = 576.
    QTest::newRow("too tall, no room for the bar: cut both ways") << frameAt(0, 0) << QRect(0, 0, 770, 600)
                                                                  << QPoint(0, 0) << QSize(766, 576) << true;
    QTest::newRow("too wide: cut, and taller by the horizontal bar") << frameAt(-100, 10) << QRect(0, 0, 640, 1080)
                                                                     << QPoint(0, 10) << QSize(636, 778) << true;
}

void TestWindowPlacement::fitOnScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, framePosition);
    QFETCH(QSize, clientSize);
    QFETCH(bool, cut);
    const WindowPlace place = ::fitOnScreen(frame, QSize(760, 763), available, QSize(15, 15));
    QCOMPARE(place.framePosition, framePosition);
    QCOMPARE(place.clientSize, clientSize);
    QCOMPARE(place.cut, cut);
    // Adding the 4-by-24 frame border back to the client size rebuilds the whole placed frame,
    // which must lie inside the available area.
    const QRect placed(place.framePosition, place.clientSize + frame.size() - QSize(760, 763));
    QVERIFY(available.contains(placed));
}

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
