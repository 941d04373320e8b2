#include "Window1.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QtTest>

// The window on a real X server with a window manager that gives it a title
// bar: all of it on the screen, however small the screen, and on a screen
// where it fits, exactly as large and as centred as it always was.
// VELKOR_EXPECT says which the screen is: "fits" or "scrolls".
class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void frameIsOnTheScreen();
    void everyControlCanBeScrolledIntoView_data();
    void everyControlCanBeScrolledIntoView();
    void sizeAndScrollBars();
    void shrinkingByHandClips();

private:
    QScrollArea *scroller() const { return qobject_cast<QScrollArea *>(m_window->centralWidget()); }
    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    QRect globalRect(const QWidget *widget) const { return QRect(widget->mapToGlobal(QPoint()), widget->size()); }

    bool m_fits = false;
    QPointer<Window1> m_window;
};

void TestPlacement::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QByteArray expect = qgetenv("VELKOR_EXPECT");
    QVERIFY2(expect == "fits" || expect == "scrolls", "VELKOR_EXPECT must say fits or scrolls");
    m_fits = expect == "fits";
}

void TestPlacement::init()
{
    m_window = Window1::instance();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // The window manager has put its title bar round the window.
    QTRY_VERIFY(m_window->frameGeometry().top() < m_window->geometry().top());
    QVERIFY(scroller());
    // Then, where it does not fit, the window is made smaller, which the
    // window manager and the X server carry out in their own time.
    if (!m_fits)
        QTRY_VERIFY(scroller()->verticalScrollBar()->isVisible());
}

void TestPlacement::cleanup()
{
    if (m_window)
        m_window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestPlacement::frameIsOnTheScreen()
{
    QTRY_VERIFY2(available().contains(m_window->frameGeometry()),
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                                .arg(m_window->frameGeometry().x()).arg(m_window->frameGeometry().y())
                                .arg(m_window->frameGeometry().width()).arg(m_window->frameGeometry().height())
                                .arg(available().width()).arg(available().height())));
    QVERIFY(available().contains(globalRect(m_window->menuBar())));
}

void TestPlacement::everyControlCanBeScrolledIntoView_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"lblInfo", "grpOpciones", "cbECN", "cbBacklog", "cbTimeouts", "cbBBR", "btnEstado",
                             "btnGenerar", "btnAplicar", "lblRuta", "txtOutput", "txtDescripcion", "ImageViewer1"})
        QTest::newRow(name) << name;
}

void TestPlacement::everyControlCanBeScrolledIntoView()
{
    QFETCH(QString, name);
    QTRY_VERIFY(available().contains(m_window->frameGeometry()));
    auto *control = m_window->findChild<QWidget *>(name);
    QVERIFY(control);
    // The whole control, not only a text area's cursor, as ensureWidgetVisible would.
    const QRect inContent(control->mapTo(scroller()->widget(), QPoint()), control->size());
    scroller()->ensureVisible(inContent.center().x(), inContent.center().y(), inContent.width() / 2 + 1,
                              inContent.height() / 2 + 1);
    const QRect shown = globalRect(scroller()->viewport());
    const QRect at = globalRect(control);
    QVERIFY2(shown.contains(at), qPrintable(name + QStringLiteral(" at %1,%2 %3x%4, view %5,%6 %7x%8")
                                                    .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                                                    .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
    QVERIFY(available().contains(globalRect(control)));
}

void TestPlacement::sizeAndScrollBars()
{
    QTRY_VERIFY(available().contains(m_window->frameGeometry()));
    if (m_fits) {
        QCOMPARE(m_window->layoutScale(), 1.0);
        QCOMPARE(m_window->size(), QSize(760, 736 + m_window->menuBar()->height()));
        QCOMPARE(m_window->centralWidget()->size(), QSize(760, 736));
        QVERIFY(!scroller()->verticalScrollBar()->isVisible());
        QVERIFY(!scroller()->horizontalScrollBar()->isVisible());
        // Placed as before: where the window without its frame is centred.
        QRect centred(QPoint(), m_window->size());
        centred.moveCenter(available().center());
        QCOMPARE(m_window->frameGeometry().topLeft(), centred.topLeft());
    } else {
        // Made as tall as the screen allows, its content scrolls.
        QCOMPARE(m_window->frameGeometry().top(), available().top());
        QCOMPARE(m_window->frameGeometry().bottom(), available().bottom());
        QTRY_VERIFY(scroller()->verticalScrollBar()->isVisible());
        QCOMPARE(scroller()->widget()->size().height(), qRound(736 * m_window->layoutScale()));
        // The vertical bar takes no room from the content's width where there is room beside it.
        if (m_window->frameGeometry().width() < available().width())
            QVERIFY(!scroller()->horizontalScrollBar()->isVisible());
    }
}

void TestPlacement::shrinkingByHandClips()
{
    if (!m_fits)
        QSKIP("Only where the window fits does it clip instead of scrolling");
    const QRect output = m_window->txtOutput()->geometry();
    m_window->resize(400, 300);
    QTRY_COMPARE(m_window->size(), QSize(400, 300));
    QVERIFY(!scroller()->verticalScrollBar()->isVisible());
    QVERIFY(!scroller()->horizontalScrollBar()->isVisible());
    QCOMPARE(m_window->txtOutput()->geometry(), output);
    QCOMPARE(m_window->txtOutput()->mapTo(m_window, QPoint()).y(), output.top() + m_window->menuBar()->height());
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
