/*
 * Drives Window1 through the keyboard and the accessibility interface and checks what each key or
 * action leaves behind: the help area's text, the operation name shown in txtOutput, the URLs
 * recorded by BrowserRequests and the names screen readers get. init routes openUrl for the site's
 * scheme to m_browser, gives the window a RecordingVelkor1 factory, parks the pointer outside and
 * waits for activation, since every key click goes to the focus widget. cleanup removes the URL
 * handler and closes the window. Help texts are compared as UTF-8 bytes against the HelpTextBytes
 * constants.
 */
#include "BrowserRequests.h"
#include "HelpTextBytes.h"
#include "ImageView.h"
#include "MakerInfo.h"
#include "RecordingVelkor1.h"
#include "Window1.h"

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QtTest>

namespace {


// A point left of and above the window, in its coordinates.
const QPoint outside(-40, -40);

using HelpTextBytes::ecnHelp;
using HelpTextBytes::backlogHelp;
using HelpTextBytes::timeoutsHelp;
using HelpTextBytes::bbrHelp;
using HelpTextBytes::estadoHelp;
using HelpTextBytes::generarHelp;
using HelpTextBytes::aplicarHelp;
// In a walk: the help area keeps what the step before left in it.
const QByteArray unchanged = "(unchanged)";

// The focus walk from cbECN round the window and back to it: each control
// with the help text that the step onto it leaves.
using Walk = QList<QPair<QString, QByteArray>>;

// Says which of the three operations ran, and nothing else.
class NamingEngine : public RecordingVelkor1
{
public:
    // Each override ignores its arguments and returns its own name, so a test can read from
    // txtOutput which of the three operations a key ran.
    QString GetStatus() override { return QStringLiteral("GetStatus"); }
    QString BuildConf(bool, bool, bool, bool) override { return QStringLiteral("BuildConf"); }
    QString ApplyConf(const QString &) override { return QStringLiteral("ApplyConf"); }
};

} // namespace

// The keyboard reaches what the mouse does: the help of each control on Tab,
// the logo by Enter and Space; and a screen reader can tell every control apart.
class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void introductionStaysAtStartUp();
    void focusRingShowsBeforeAnyKey();
    void tabShowsTheHelp_data();
    void tabShowsTheHelp();
    void focusBackFromTheAboutBoxKeepsItsText();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void heldEnterPressesOnce();
    void logoKeysOpenTheSite_data();
    void logoKeysOpenTheSite();
    void heldKeyOpensTheSiteOnce();
    void logoShowsAFocusRingOnlyWithFocus();
    void logoIsAButtonToScreenReaders();
    void accessibleNamesAndDescriptions_data();
    void accessibleNamesAndDescriptions();

private:
    // The plain text as UTF-8 bytes, so it compares directly with the byte constants of
    // HelpTextBytes.
    QByteArray help() const { return m_window->txtDescripcion()->toPlainText().toUtf8(); }

    QPointer<Window1> m_window;
    // Lives as long as the test object, so init empties its list of opened URLs before each test.
    BrowserRequests m_browser;
};

void TestKeyboard::init()
{
    // While this handler is set, QDesktopServices::openUrl hands any URL of the site's scheme to
    // m_browser's open slot, which records it instead of starting a browser.
    QDesktopServices::setUrlHandler(QUrl(MakerInfo::site).scheme(), &m_browser, "open");
    m_browser.opened.clear();
    m_window = Window1::instance();
    // Operations run on a RecordingVelkor1 unless a test installs its own factory, as the Enter
    // tests do.
    m_window->setEngineFactory([] { return std::make_unique<RecordingVelkor1>(); });
    // The pointer leaves before the window shows, so no hover over a control rewrites the help
    // text that the keyboard tests compare.
    QTest::mouseMove(m_window, outside);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Key clicks are sent to QApplication::focusWidget(), which is set only in the active window;
    // activation arrives asynchronously, hence the QTRY wait.
    m_window->activateWindow();
    QTRY_VERIFY(m_window->isActiveWindow());
}

void TestKeyboard::cleanup()
{
    // Removes the handler that points at m_browser.
    QDesktopServices::unsetUrlHandler(QUrl(MakerInfo::site).scheme());
    if (m_window)
        m_window->close();
    // Runs the deletions queued while closing before the next test asks Window1::instance() for a
    // window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The focus that cbECN gets as the window opens does not write ecnHelp: the introduction stays,
// whereas a Tab onto cbECN, the last step of both walks in tabShowsTheHelp, writes ecnHelp.
void TestKeyboard::introductionStaysAtStartUp()
{
    // The window gives the first check box the focus as it opens.
    QTRY_COMPARE(QApplication::focusWidget(), m_window->cbECN());
    QVERIFY(help().startsWith("Velkor es una herramienta gr\xC3\xA1""fica  que permite"));
    QVERIFY(help().endsWith("Pasa el rat\xC3\xB3n sobre una opci\xC3\xB3n para ver su descripci\xC3\xB3n."));
}

void TestKeyboard::focusRingShowsBeforeAnyKey()
{
    QCheckBox *first = m_window->cbECN();
    QTRY_COMPARE(QApplication::focusWidget(), first);
    // Three grabs of cbECN: at start, after Tab moved the focus away, and after Shift+Tab brought
    // it back by keyboard.
    const QImage atStart = first->grab().toImage();
    QTest::keyClick(first, Qt::Key_Tab);
    const QImage withoutFocus = first->grab().toImage();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), first);
    const QImage byKeyboard = first->grab().toImage();
    // The ring must show at all, or comparing the start grab with the keyboard grab proves
    // nothing.
    QVERIFY2(byKeyboard != withoutFocus, "this style draws no focus ring");
    // At start, the ring that the keyboard's focus shows.
    QCOMPARE(atStart, byKeyboard);
}

void TestKeyboard::tabShowsTheHelp_data()
{
    // Both walks take ten steps from cbECN round the window and back to it, one the reverse of the
    // other; the steps onto txtOutput and ImageViewer1 leave the help alone, and the step onto
    // txtDescripcion writes the composed text with the hover heading.
    const QByteArray composed = HelpTextBytes::composed(HelpTextBytes::hoverHeading);
    QTest::addColumn<int>("key");
    QTest::addColumn<Walk>("walk");
    QTest::newRow("Tab") << int(Qt::Key_Tab)
                         << Walk{{"cbBacklog", backlogHelp},
                                 {"cbTimeouts", timeoutsHelp},
                                 {"cbBBR", bbrHelp},
                                 {"btnEstado", estadoHelp},
                                 {"btnGenerar", generarHelp},
                                 {"btnAplicar", aplicarHelp},
                                 {"txtOutput", unchanged},
                                 {"txtDescripcion", composed},
                                 {"ImageViewer1", unchanged},
                                 {"cbECN", ecnHelp}};
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab)
                               << Walk{{"ImageViewer1", unchanged},
                                       {"txtDescripcion", composed},
                                       {"txtOutput", unchanged},
                                       {"btnAplicar", aplicarHelp},
                                       {"btnGenerar", generarHelp},
                                       {"btnEstado", estadoHelp},
                                       {"cbBBR", bbrHelp},
                                       {"cbTimeouts", timeoutsHelp},
                                       {"cbBacklog", backlogHelp},
                                       {"cbECN", ecnHelp}};
}

void TestKeyboard::tabShowsTheHelp()
{
    QFETCH(int, key);
    QFETCH(Walk, walk);
    QTRY_COMPARE(QApplication::focusWidget(), m_window->cbECN());
    // Starts from the introduction, so that a first step marked unchanged, as Shift+Tab onto
    // ImageViewer1, is compared with it.
    QByteArray expected = help();
    for (const auto &[name, text] : walk) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), name);
        // unchanged is a marker compared by value, never a help text; any other entry becomes the
        // expected text from this step on.
        if (text != unchanged)
            expected = text;
        // The help area writes its own text once its focus is known (see writeOnTabFocus).
        QTRY_COMPARE(help(), expected);
    }
}

void TestKeyboard::focusBackFromTheAboutBoxKeepsItsText()
{
    QTRY_COMPARE(QApplication::focusWidget(), m_window->cbECN());
    // Tab onto cbBacklog writes backlogHelp; the About box then replaces it, and giving cbBacklog
    // the focus again on reactivation must not write backlogHelp over it.
    QTest::keyClick(m_window->cbECN(), Qt::Key_Tab);
    QCOMPARE(help(), backlogHelp);
    int boxes = 0;
    // Polls every 10 ms for an active modal message box and accepts it; boxes is 1 right after
    // _HelpAcercade_Action returns, so the box opened and closed while that call ran, in an event
    // loop where this timer fired.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&boxes] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            ++boxes;
            box->accept();
        }
    });
    closer.start(10);
    QVERIFY(m_window->_HelpAcercade_Action());
    QCOMPARE(boxes, 1);
    // The window system activates the window again, which gives the focus back
    // to the check box; the About text stays.
    m_window->activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), m_window->cbBacklog());
    // Lets any queued focus handling run before the text is compared.
    QCoreApplication::processEvents();
    QCOMPARE(help(), HelpTextBytes::composed(HelpTextBytes::aboutHeading));
}

void TestKeyboard::enterPressesTheFocusedButton_data()
{
    // Six rows, Return and keypad Enter for each button, named as "btnEstado, keypad Enter";
    // operation is the name NamingEngine returns for that button's operation.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("operation");
    for (const auto &[button, operation] : {std::pair{"btnEstado", "GetStatus"}, std::pair{"btnGenerar", "BuildConf"},
                                            std::pair{"btnAplicar", "ApplyConf"}}) {
        QTest::addRow("%s, Enter", button) << button << int(Qt::Key_Return) << operation;
        QTest::addRow("%s, keypad Enter", button) << button << int(Qt::Key_Enter) << operation;
    }
}

void TestKeyboard::enterPressesTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QString, operation);
    m_window->setEngineFactory([] { return std::make_unique<NamingEngine>(); });

    auto *pressed = m_window->findChild<QPushButton *>(button);
    QVERIFY(pressed);
    // TabFocusReason sets the focus as a Tab would.
    pressed->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), pressed);
    // A keypad Enter arrives with KeypadModifier, so the keypad rows send it too; the same
    // modifiers are kept below when Ctrl, Shift or Alt are added.
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(pressed, Qt::Key(key), modifiers);
    QCOMPARE(m_window->txtOutput()->toPlainText(), operation);
    // The focus stays, and no button becomes the window's default one.
    QCOMPARE(QApplication::focusWidget(), pressed);
    // Enter must reach the focused button itself, not through any default-button handling.
    for (const QPushButton *each : m_window->findChildren<QPushButton *>())
        QVERIFY(!each->isDefault() && !each->autoDefault());

    // Other keys press nothing, nor Enter with Ctrl, Shift or Alt held.
    m_window->txtOutput()->clear();
    for (Qt::Key other : {Qt::Key_A, Qt::Key_Escape, Qt::Key_Down})
        QTest::keyClick(pressed, other);
    for (Qt::KeyboardModifier held : {Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier})
        QTest::keyClick(pressed, Qt::Key(key), modifiers | held);
    // Empty after the three plain keys and the three Enters with a held modifier.
    QCOMPARE(m_window->txtOutput()->toPlainText(), QString());
}

void TestKeyboard::heldEnterPressesOnce()
{
    // The factory counts its calls: one Return press, three auto-repeated presses and a release
    // must lead to exactly one.
    int engines = 0;
    m_window->setEngineFactory([&engines] {
        ++engines;
        return std::make_unique<NamingEngine>();
    });
    QPushButton *button = m_window->btnEstado();
    button->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), button);
    QTest::keyPress(button, Qt::Key_Return);
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as auto-repeat, as a held key sends it; "\r" is the
        // text a Return press carries.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QApplication::sendEvent(button, &repeat);
    }
    QTest::keyRelease(button, Qt::Key_Return);
    QCOMPARE(engines, 1);
}

void TestKeyboard::logoKeysOpenTheSite_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    // Unlike the button tests, keypad Enter is sent here without KeypadModifier.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestKeyboard::logoKeysOpenTheSite()
{
    QFETCH(int, key);
    ImageView *logo = m_window->ImageViewer1();
    logo->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), logo);
    const QByteArray helpBefore = help();
    // Each click opens the site once, so two clicks record the URL twice, and the help area keeps
    // its text throughout.
    QTest::keyClick(logo, Qt::Key(key));
    QCOMPARE(m_browser.opened, QList<QUrl>{QUrl(MakerInfo::site)});
    QTest::keyClick(logo, Qt::Key(key));
    QCOMPARE(m_browser.opened, QList<QUrl>({QUrl(MakerInfo::site), QUrl(MakerInfo::site)}));
    QCOMPARE(help(), helpBefore);
    // Other keys do nothing.
    QTest::keyClick(logo, Qt::Key_A);
    QCOMPARE(m_browser.opened.size(), 2);
}

void TestKeyboard::heldKeyOpensTheSiteOnce()
{
    ImageView *logo = m_window->ImageViewer1();
    logo->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), logo);
    // Space held: one press, three auto-repeats and a release must open the site just once.
    QTest::keyPress(logo, Qt::Key_Space);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(logo, &repeat);
    }
    QTest::keyRelease(logo, Qt::Key_Space);
    QCOMPARE(m_browser.opened, QList<QUrl>{QUrl(MakerInfo::site)});
}

void TestKeyboard::logoShowsAFocusRingOnlyWithFocus()
{
    ImageView *logo = m_window->ImageViewer1();
    // The ring is expected in the active group's Highlight colour.
    const QColor highlight = logo->palette().color(QPalette::Active, QPalette::Highlight);
    // Focus goes to btnEstado first, so the first grab shows the logo without focus.
    m_window->btnEstado()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), m_window->btnEstado());
    const QImage without = logo->grab().toImage();
    logo->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), logo);
    const QImage with = logo->grab().toImage();
    // The ring runs round the whole edge, over the picture.
    for (const QPoint &edge : {QPoint(with.width() / 2, 0), QPoint(0, with.height() / 2),
                               QPoint(with.width() / 2, with.height() - 1), QPoint(with.width() - 1, with.height() / 2)}) {
        QCOMPARE(with.pixelColor(edge), highlight);
        QVERIFY(without.pixelColor(edge) != highlight);
    }
    // The picture inside stays as it was.
    QCOMPARE(with.pixelColor(with.width() / 2, with.height() / 2), without.pixelColor(with.width() / 2, with.height() / 2));
}

void TestKeyboard::logoIsAButtonToScreenReaders()
{
    // The logo is a button to the accessibility interface: its press action opens the site once,
    // as the keys do, and its focus action only moves the focus.
    QAccessibleInterface *logo = QAccessible::queryAccessibleInterface(m_window->ImageViewer1());
    QVERIFY(logo);
    QCOMPARE(logo->role(), QAccessible::Button);
    QCOMPARE(logo->text(QAccessible::Name), QStringLiteral("Logotipo de Velkor"));
    QAccessibleActionInterface *actions = logo->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // init cleared the list, so querying the interface opened nothing.
    QVERIFY(m_browser.opened.isEmpty());
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_browser.opened, QList<QUrl>{QUrl(MakerInfo::site)});
    // Focusing it stays possible, and opens nothing.
    actions->doAction(QAccessibleActionInterface::setFocusAction());
    QTRY_COMPARE(QApplication::focusWidget(), m_window->ImageViewer1());
    QCOMPARE(m_browser.opened.size(), 1);
}

void TestKeyboard::accessibleNamesAndDescriptions_data()
{
    // For buttons the name is also the caption, checked below; txtOutput's description is empty,
    // and txtDescripcion's is the first line of its text, the introduction at start.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("description");
    QTest::newRow("cbECN") << "cbECN" << QByteArray("Habilitar ECN (tcp_ecn=1)") << ecnHelp;
    QTest::newRow("cbBacklog") << "cbBacklog" << QByteArray("Aumentar backlog y somaxconn") << backlogHelp;
    QTest::newRow("cbTimeouts") << "cbTimeouts" << QByteArray("Ajustar timeouts TCP") << timeoutsHelp;
    QTest::newRow("cbBBR") << "cbBBR" << QByteArray("Usar BBR si est\xC3\xA1 disponible") << bbrHelp;
    QTest::newRow("btnEstado") << "btnEstado" << QByteArray("Leer estado") << estadoHelp;
    QTest::newRow("btnGenerar") << "btnGenerar" << QByteArray("Generar conf") << generarHelp;
    QTest::newRow("btnAplicar") << "btnAplicar" << QByteArray("Aplicar (root)") << aplicarHelp;
    QTest::newRow("txtOutput") << "txtOutput" << QByteArray("Salida") << QByteArray();
    // The help area is described by the first line of what it holds, the introduction at first.
    QTest::newRow("txtDescripcion") << "txtDescripcion" << QByteArray("Ayuda")
                                    << QByteArray("Velkor es una herramienta gr\xC3\xA1""fica  que permite consultar, generar y "
                                                  "aplicar ajustes de red TCP/IP avanzados en sistemas Linux.");
    QTest::newRow("ImageViewer1") << "ImageViewer1" << QByteArray("Logotipo de Velkor")
                                  << QByteArray("Abre el sitio web del autor en el navegador.");
}

void TestKeyboard::accessibleNamesAndDescriptions()
{
    QFETCH(QString, control);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, description);
    auto *widget = m_window->findChild<QWidget *>(control);
    QVERIFY(widget);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name).toUtf8(), name);
    QCOMPARE(accessible->text(QAccessible::Description).toUtf8(), description);
    // Nothing that shows changes: no tooltip but the logo's, which says its
    // description to the mouse, and the caption is the name.
    QCOMPARE(widget->toolTip().toUtf8(), control == QStringLiteral("ImageViewer1") ? description : QByteArray());
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QCOMPARE(button->text().toUtf8(), name);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
