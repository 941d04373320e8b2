/*
 * Tests the Help menu's About box and the logo that opens the maker's site. init routes the site's
 * URL scheme to a BrowserRequests object, so each open is recorded instead of reaching a browser,
 * then shows and activates the window from Window1::instance() and parks the pointer outside it;
 * cleanup removes that handler, closes the window and delivers deferred deletions. A modal About
 * box would block the test, so AboutBoxCloser polls for it every 10 ms, notes its text, its button
 * count and the help area's content, and clicks its first button. Help text is compared as UTF-8
 * bytes with the expected texts from HelpTextBytes.
 */
#include "BrowserRequests.h"
#include "HelpTextBytes.h"
#include "Image1.h"
#include "ImageView.h"
#include "MakerInfo.h"
#include "MenuClicks.h"
#include "ResourceFiles.h"
#include "Window1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QtTest>

namespace {


// Closes each About box as soon as it shows, noting what it said and what the
// help area held meanwhile.
class AboutBoxCloser : public QObject
{
public:
    // Polling starts at construction, so the closer must exist before the action that opens the
    // box; the timer stops when the closer goes out of scope.
    explicit AboutBoxCloser(QTextEdit *helpArea)
        : m_helpArea(helpArea)
    {
        connect(&m_poll, &QTimer::timeout, this, &AboutBoxCloser::closeOpenBox);
        m_poll.start(10);
    }

    // One entry for each box closed, in order; the three lists stay in step.
    QList<QByteArray> messages;
    QList<QByteArray> helpWhileOpen;
    QList<int> buttonCounts;

private:
    void closeOpenBox()
    {
        // Only a visible modal QMessageBox counts; other modal widgets, and ticks with nothing
        // open, are ignored.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        messages << box->text().toUtf8();
        helpWhileOpen << m_helpArea->toPlainText().toUtf8();
        buttonCounts << box->buttons().size();
        // Clicking its first button closes the box and lets the modal call that opened it return.
        QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
    }

    QTextEdit *m_helpArea;
    QTimer m_poll;
};

// A point left of and above the window, in its coordinates.
const QPoint outside(-40, -40);

using HelpTextBytes::estadoHelp;

} // namespace

// The About box of the Help menu, and the logo that opens the maker's site.
class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aboutBoxShowsThreeLines();
    void aboutActionWritesTheHelpAfterTheBox_data();
    void aboutActionWritesTheHelpAfterTheBox();
    void hoverAfterAboutDropsTheTrailingSpace();
    void logoPressOpensTheSite_data();
    void logoPressOpensTheSite();
    void mouseDownIsNotClaimed();
    void logoSaysWhatAClickDoes();
    void missingPictureLeavesTheViewEmpty();

private:
    QByteArray help() const { return m_window->txtDescripcion()->toPlainText().toUtf8(); }

    QPointer<Window1> m_window;
    BrowserRequests m_browser;
};

void TestAbout::init()
{
    QDesktopServices::setUrlHandler(QUrl(MakerInfo::site).scheme(), &m_browser, "open");
    m_browser.opened.clear();
    m_window = Window1::instance();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->activateWindow();
    QTRY_VERIFY(m_window->isActiveWindow());
    // The pointer waits outside, so that no control it rests on rewrites the help.
    QTest::mouseMove(m_window, outside);
}

void TestAbout::cleanup()
{
    QDesktopServices::unsetUrlHandler(QUrl(MakerInfo::site).scheme());
    if (m_window)
        m_window->close();
    // Delivers the deletions posted when the window closed, before the next test asks for the
    // window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestAbout::aboutBoxShowsThreeLines()
{
    // Hovering first sets the help to the Estado text, so the test can see whether the help
    // changes before the box opens or after.
    QTest::mouseMove(m_window->btnEstado());
    QCOMPARE(help(), estadoHelp);
    QTest::mouseMove(m_window, outside);

    AboutBoxCloser closer(m_window->txtDescripcion());
    chooseMenuItem(m_window->menuBar(), m_window->HelpMenu(), m_window->HelpAcercade());
    QTRY_COMPARE(closer.messages.size(), 1);

    const QByteArray expected = "Velkor by " + MakerInfo::domain.toUtf8() + "\n"
                                "Optimiza par\xC3\xA1metros TCP/IP en Linux.\n"
                                "Versi\xC3\xB3n 1.0";
    QCOMPARE(closer.messages.constFirst(), expected);
    QCOMPARE(closer.buttonCounts.constFirst(), 1);
    // While the box was open the help area still held the Estado text; the About heading is
    // written only after the box closes.
    QCOMPARE(closer.helpWhileOpen.constFirst(), estadoHelp);
    QTRY_COMPARE(help(), HelpTextBytes::composed(HelpTextBytes::aboutHeading));
}

void TestAbout::aboutActionWritesTheHelpAfterTheBox_data()
{
    QTest::addColumn<int>("times");
    QTest::newRow("once") << 1;
    QTest::newRow("twice") << 2;
    QTest::newRow("four times") << 4;
}

void TestAbout::aboutActionWritesTheHelpAfterTheBox()
{
    QFETCH(int, times);
    const QByteArray expected = HelpTextBytes::composed(HelpTextBytes::aboutHeading);
    AboutBoxCloser closer(m_window->txtDescripcion());
    for (int i = 0; i < times; ++i) {
        // The action returns true and its box has already been recorded when the call returns, so
        // the box runs within the call.
        QVERIFY(m_window->_HelpAcercade_Action());
        QCOMPARE(closer.messages.size(), i + 1);
        QCOMPARE(help(), expected);
    }
    const QList<QByteArray> lines = help().split('\n');
    // Repeating the action gives the same text each time, not a longer one: 28 lines, an empty
    // first line, the file name on the 17th line followed by a space, and no final newline.
    QCOMPARE(lines.size(), 28);
    QCOMPARE(lines[0], QByteArray());
    QCOMPARE(lines[16], QByteArray("99-velkor.conf "));
    QVERIFY(!help().endsWith('\n'));
}

void TestAbout::hoverAfterAboutDropsTheTrailingSpace()
{
    AboutBoxCloser closer(m_window->txtDescripcion());
    QVERIFY(m_window->_HelpAcercade_Action());
    QCOMPARE(help().split('\n').at(16), QByteArray("99-velkor.conf "));

    // Hovering a button and then the help area rewrites the help with the hover heading, and the
    // space after the file name is gone.
    QTest::mouseMove(m_window->btnEstado());
    QTest::mouseMove(m_window->txtDescripcion());
    QCOMPARE(help(), HelpTextBytes::composed(HelpTextBytes::hoverHeading));
    QCOMPARE(help().split('\n').at(16), QByteArray("99-velkor.conf"));
}

void TestAbout::logoPressOpensTheSite_data()
{
    QTest::addColumn<QPoint>("at");
    // Points at the centre, two corners and the right edge of the logo; each click there opens the
    // site once.
    QTest::newRow("centre") << QPoint(75, 75);
    QTest::newRow("top left") << QPoint(1, 1);
    QTest::newRow("bottom right") << QPoint(149, 149);
    QTest::newRow("right edge") << QPoint(149, 10);
}

void TestAbout::logoPressOpensTheSite()
{
    QFETCH(QPoint, at);
    const QByteArray helpBefore = help();
    QTest::mouseClick(m_window->ImageViewer1(), Qt::LeftButton, {}, at);
    QCOMPARE(m_browser.opened, QList<QUrl>{QUrl(MakerInfo::site)});
    QTest::mouseClick(m_window->ImageViewer1(), Qt::LeftButton, {}, at);
    QCOMPARE(m_browser.opened, QList<QUrl>({QUrl(MakerInfo::site), QUrl(MakerInfo::site)}));
    // Opening the site leaves the help area as it was.
    QCOMPARE(help(), helpBefore);
}

void TestAbout::logoSaysWhatAClickDoes()
{
    ImageView *logo = m_window->ImageViewer1();
    const QByteArray before = help();
    // The logo shows a pointing hand before any hover.
    QCOMPARE(logo->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(logo);
    // What the pointer resting on it brings up.
    QHelpEvent rest(QEvent::ToolTip, logo->rect().center(), logo->mapToGlobal(logo->rect().center()));
    QCoreApplication::sendEvent(logo, &rest);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Abre el sitio web del autor en el navegador."));
    QToolTip::hideText();
    // The help area is left as it was.
    QCOMPARE(help(), before);
}

void TestAbout::mouseDownIsNotClaimed()
{
    // Each direct call opens the site and returns false, leaving the press unclaimed; init cleared
    // the list, so two calls leave exactly two entries.
    QCOMPARE(m_window->ImageViewer1_MouseDown(10, 20), false);
    QCOMPARE(m_window->ImageViewer1_MouseDown(140, 3), false);
    QCOMPARE(m_browser.opened, QList<QUrl>({QUrl(MakerInfo::site), QUrl(MakerInfo::site)}));
}

void TestAbout::missingPictureLeavesTheViewEmpty()
{
    // The tests run from their own folder, where no picture is delivered.
    if (!resourceFilePath(QStringLiteral("Image1.png")).isEmpty())
        QSKIP("Image1.png lies next to the test program");

    // The window is closed and its deletion delivered before instance() is asked again, so any
    // warning given while that window is built fails the test.
    m_window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    m_window = Window1::instance();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));

    // With no picture found, the view holds a null pixmap but stays visible and still opens the
    // site on a click.
    QVERIFY(Image1().isNull());
    QVERIFY(m_window->ImageViewer1()->pixmap().isNull());
    QVERIFY(m_window->ImageViewer1()->isVisible());
    QTest::mouseClick(m_window->ImageViewer1(), Qt::LeftButton);
    QCOMPARE(m_browser.opened, QList<QUrl>{QUrl(MakerInfo::site)});
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
