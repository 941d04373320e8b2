#include "MenuClicks.h"
#include "Window1.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

// Velkor as a native Wayland client: the window opens, its menus open and
// the About box shows.
class TestWayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowOpens();
    void menuOpens();
    void aboutBoxShows();

private:
    QPointer<Window1> m_window;
};

void TestWayland::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName().startsWith(QStringLiteral("wayland")),
             qPrintable(QGuiApplication::platformName()));
}

void TestWayland::init()
{
    m_window = Window1::instance();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestWayland::cleanup()
{
    if (m_window)
        m_window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestWayland::windowOpens()
{
    QVERIFY(m_window->windowTitle().startsWith(QStringLiteral("Velkor ")));
    QCOMPARE(m_window->centralWidget()->size(), QSize(760, 736));
    const QImage shot = m_window->grab().toImage();
    QCOMPARE(shot.size(), m_window->size() * m_window->devicePixelRatio());
}

namespace {

// Newer Qt opens a menu on Wayland only as a popup that grabs the input,
// which the compositor grants only after real input reached the window (a
// person's click). The headless compositor has no input device, and a click
// made by the test is not one it knows of; Qt then says so.
QStringList s_popupRefusals;
QtMessageHandler s_otherMessages = nullptr;

void noteRefusedPopup(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QStringLiteral("Failed to create grabbing popup")))
        s_popupRefusals << message;
    else if (s_otherMessages)
        s_otherMessages(type, context, message);
}

} // namespace

void TestWayland::menuOpens()
{
    s_otherMessages = qInstallMessageHandler(noteRefusedPopup);
    clickMenuTitle(m_window->menuBar(), m_window->HelpMenu());
    const bool settled =
        QTest::qWaitFor([this] { return m_window->HelpMenu()->isVisible() || !s_popupRefusals.isEmpty(); });
    qInstallMessageHandler(s_otherMessages);
    QVERIFY2(settled, "the Help menu neither opened nor did Qt say why not");
    if (!m_window->HelpMenu()->isVisible() && !s_popupRefusals.isEmpty())
        QSKIP(qPrintable(QStringLiteral("this Qt opens a menu on Wayland only after real input from the compositor, "
                                        "which has no input device here: ") + s_popupRefusals.constFirst()));
    QTRY_VERIFY(m_window->HelpMenu()->isVisible());
    m_window->HelpMenu()->close();
}

void TestWayland::aboutBoxShows()
{
    QStringList shown;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&shown] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->isVisible() && QTest::qWaitForWindowExposed(box)) {
            shown << box->text();
            box->accept();
        }
    });
    closer.start(20);
    QVERIFY(m_window->_HelpAcercade_Action());
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.constFirst().startsWith(QStringLiteral("Velkor by ")));
}

QTEST_MAIN(TestWayland)
#include "tst_wayland.moc"
