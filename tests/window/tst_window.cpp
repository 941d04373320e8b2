/*
 * Checks the shared main window from Window1::instance() as it stands right after start-up:
 * control geometry, texts, fonts, colours under a dark palette, tab order and the Leer estado
 * button. init shows the window and waits until it is exposed. cleanup closes it, flushes deferred
 * deletes and checks that its QPointer went null, so each test gets a newly built window. Tests
 * that need controlled output replace the engine factory with a RecordingVelkor1, a local engine
 * that runs a real command held open by CommandInStep, or one that throws CommandError. The live
 * report test compares against uname and sysctl run on the same machine.
 */
#include "CommandInStep.h"
#include "ImageView.h"
#include "RecordingVelkor1.h"
#include "CommandRunner.h"
#include "Window1.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTextEdit>
#include <QtTest>

namespace {

// Counts exact colour matches only, so antialiased edge pixels of a nearby shade are not counted.
int countPixels(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    }
    return count;
}

} // namespace

// The main window as it stands right after start-up, and the "Leer estado" button.
class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowSettings();
    void controlGeometry_data();
    void controlGeometry();
    void resizingMovesNoControl();
    void initialTexts();
    void introductionText();
    void fontsAndReadOnlyAreas();
    void fixedColoursUnderADarkTheme();
    void focusOrder();
    void tabNeverTypesIntoTextAreas();
    void oneSharedWindow();
    void statusButtonShowsTheLiveReport();
    void statusButtonReplacesTheWholeOutput();
    void inputWhileACommandRunsIsDropped_data();
    void inputWhileACommandRunsIsDropped();
    void textAreasShowSelectionAndFocusRingOnlyWithFocus_data();
    void textAreasShowSelectionAndFocusRingOnlyWithFocus();
    void aCommandThatCannotRunIsReported();
    void labelThatNeedsTheMostRoomSetsTheScale_data();
    void labelThatNeedsTheMostRoomSetsTheScale();

private:
    QPointer<Window1> m_window;
};

void TestWindow::init()
{
    m_window = Window1::instance();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestWindow::cleanup()
{
    if (m_window)
        m_window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing must delete the window. Otherwise the next instance() call would hand back this one,
    // with its state.
    QVERIFY(!m_window); // closing releases the window
}

void TestWindow::windowSettings()
{
    QVERIFY(m_window->windowTitle().startsWith(QStringLiteral("Velkor ")));
    // The content area has a fixed size, whatever the frame or the screen.
    QCOMPARE(m_window->centralWidget()->size(), QSize(760, 736));
    QCOMPARE(m_window->minimumSize(), QSize(64, 64));
    QCOMPARE(m_window->maximumSize(), QSize(32000, 32000));
    const Qt::WindowFlags flags = m_window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    // Minimize and close are offered, but maximize and full screen are not.
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowFullscreenButtonHint));
    QVERIFY(!m_window->isModal());
    QVERIFY(!m_window->isFullScreen());
    QVERIFY(m_window->menuBar());
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Centred up to the few pixels of a window frame that is unknown until shown.
    QVERIFY((m_window->frameGeometry().center() - screenCentre).manhattanLength() <= 8);
    QVERIFY(!m_window->autoFillBackground());
}

void TestWindow::controlGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("parentName");
    // Each row holds an object name, its rectangle in content-area coordinates and its parent's
    // object name.
    QTest::newRow("lblInfo") << "lblInfo" << QRect(20, 20, 720, 20) << "content";
    QTest::newRow("grpOpciones") << "grpOpciones" << QRect(190, 234, 539, 113) << "content";
    QTest::newRow("cbECN") << "cbECN" << QRect(210, 270, 320, 20) << "grpOpciones";
    QTest::newRow("cbBacklog") << "cbBacklog" << QRect(210, 302, 320, 20) << "grpOpciones";
    QTest::newRow("cbTimeouts") << "cbTimeouts" << QRect(429, 270, 221, 20) << "grpOpciones";
    // cbBBR lies inside the group box's rectangle but is a child of the content widget; only the
    // parentName column tells them apart.
    QTest::newRow("cbBBR") << "cbBBR" << QRect(429, 302, 221, 20) << "content";
    QTest::newRow("btnEstado") << "btnEstado" << QRect(20, 234, 140, 27) << "content";
    QTest::newRow("btnGenerar") << "btnGenerar" << QRect(20, 273, 140, 32) << "content";
    QTest::newRow("btnAplicar") << "btnAplicar" << QRect(20, 317, 140, 30) << "content";
    QTest::newRow("lblRuta") << "lblRuta" << QRect(20, 366, 720, 20) << "content";
    QTest::newRow("txtOutput") << "txtOutput" << QRect(20, 398, 709, 318) << "content";
    QTest::newRow("txtDescripcion") << "txtDescripcion" << QRect(20, 59, 547, 150) << "content";
    QTest::newRow("ImageViewer1") << "ImageViewer1" << QRect(579, 59, 150, 150) << "content";
}

void TestWindow::controlGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, parentName);
    auto *control = m_window->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parentName);
    QWidget *content = m_window->centralWidget();
    // Positions are measured in the content area, the group box's children too.
    QCOMPARE(QRect(control->mapTo(content, QPoint(0, 0)), control->size()), geometry);
    QVERIFY(control->isEnabled());
    QVERIFY(control->isVisible());
    // Only the logo, whose captionless picture does not say what a click does.
    QCOMPARE(control->toolTip().isEmpty(), name != QStringLiteral("ImageViewer1"));
}

void TestWindow::resizingMovesNoControl()
{
    const QRect before = m_window->txtOutput()->geometry();
    m_window->resize(1200, 1000);
    QTRY_COMPARE(m_window->size(), QSize(1200, 1000));
    // The controls have fixed positions: neither growing to 1200x1000 nor shrinking to the 64x64
    // minimum moves them.
    QCOMPARE(m_window->txtOutput()->geometry(), before);
    QCOMPARE(m_window->lblInfo()->geometry(), QRect(20, 20, 720, 20));
    m_window->resize(64, 64);
    QTRY_COMPARE(m_window->size(), QSize(64, 64));
    QCOMPARE(m_window->txtOutput()->geometry(), before);
}

void TestWindow::initialTexts()
{
    // The expected text ends with a space, and the comparison is exact.
    QCOMPARE(m_window->lblInfo()->text(), QStringLiteral("Selecciona opciones y aplica. Se solicitarán privilegios (pkexec). "));
    QCOMPARE(m_window->grpOpciones()->title(), QStringLiteral("Opciones de tuning"));
    QCOMPARE(m_window->cbECN()->text(), QStringLiteral("Habilitar ECN (tcp_ecn=1)"));
    QCOMPARE(m_window->cbBacklog()->text(), QStringLiteral("Aumentar backlog y somaxconn"));
    QCOMPARE(m_window->cbTimeouts()->text(), QStringLiteral("Ajustar timeouts TCP"));
    QCOMPARE(m_window->cbBBR()->text(), QStringLiteral("Usar BBR si está disponible"));
    QCOMPARE(m_window->btnEstado()->text(), QStringLiteral("Leer estado"));
    QCOMPARE(m_window->btnGenerar()->text(), QStringLiteral("Generar conf"));
    QCOMPARE(m_window->btnAplicar()->text(), QStringLiteral("Aplicar (root)"));
    QCOMPARE(m_window->lblRuta()->text(), QStringLiteral("Destino (Linux): /etc/sysctl.d/99-velkor.conf"));
    QCOMPARE(m_window->txtOutput()->toPlainText(), QString());
    for (QCheckBox *box : {m_window->cbECN(), m_window->cbBacklog(), m_window->cbTimeouts(), m_window->cbBBR()}) {
        QVERIFY(!box->isChecked());
        QVERIFY(!box->isTristate());
    }
    for (QPushButton *button : {m_window->btnEstado(), m_window->btnGenerar(), m_window->btnAplicar()}) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
    for (QLabel *label : {m_window->lblInfo(), m_window->lblRuta()}) {
        // Masking the flags with TextSelectableByMouse must give no flags, so the mouse cannot
        // select label text.
        QCOMPARE(label->textInteractionFlags() & Qt::TextSelectableByMouse, Qt::TextInteractionFlags());
        QVERIFY(!label->wordWrap());
    }
}

void TestWindow::introductionText()
{
    // The literals are split after some escapes because a hex escape would otherwise absorb the
    // hex letter that follows it.
    const QByteArray expected =
        "Velkor es una herramienta gr\xC3\xA1""fica  que permite consultar, generar y aplicar ajustes de red TCP/IP avanzados en sistemas Linux.\n"
        "\n"
        "Est\xC3\xA1 dise\xC3\xB1""ada para optimizar el rendimiento de la red (latencia, congesti\xC3\xB3n y n\xC3\xBAmero de conexiones) sin necesidad de editar archivos del sistema manualmente.\n"
        "\n"
        "Dise\xC3\xB1""ado para distribuciones basadas en Debian/MX/Ubuntu.\n"
        "\n"
        "\xF0\x9F\x92\xA1 Uso t\xC3\xADpico\n"
        "\n"
        "Ejecutar el programa.\n"
        "\n"
        "Pulsar \xE2\x80\x9CLeer estado\xE2\x80\x9D para ver los valores actuales.\n"
        "\n"
        "Marcar las optimizaciones deseadas.\n"
        "\n"
        "Pulsar \xE2\x80\x9CGenerar conf\xE2\x80\x9D para revisar el contenido.\n"
        "\n"
        "Finalmente, usar \xE2\x80\x9C""Aplicar (root)\xE2\x80\x9D para guardar y activar los cambios.\n"
        "\n"
        "\n"
        "Pasa el rat\xC3\xB3n sobre una opci\xC3\xB3n para ver su descripci\xC3\xB3n.";
    const QString text = m_window->txtDescripcion()->toPlainText();
    QCOMPARE(text.toUtf8(), expected);
    // 675 UTF-8 bytes against 650 code points. The 25 extra bytes come from the accented letters,
    // the curly quotes and the four-byte emoji. toUcs4 counts the emoji once, although it is a
    // surrogate pair in the QString.
    QCOMPARE(text.toUtf8().size(), 675);
    QCOMPARE(text.toUcs4().size(), 650);
}

void TestWindow::fontsAndReadOnlyAreas()
{
    const QFont systemFont = QApplication::font();
    const QStringList names = {"lblInfo", "grpOpciones", "cbECN", "cbBacklog", "cbTimeouts", "cbBBR", "btnEstado",
                               "btnGenerar", "btnAplicar", "lblRuta", "txtOutput", "txtDescripcion", "ImageViewer1"};
    for (const QString &name : names) {
        auto *control = m_window->findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->font().family(), systemFont.family());
        QCOMPARE(control->font().pointSizeF(), systemFont.pointSizeF());
        QVERIFY(!control->font().italic());
        QVERIFY(!control->font().underline());
        // All controls use the application font's family and size, and only the description area
        // is bold.
        QCOMPARE(control->font().bold(), control == m_window->txtDescripcion());
    }
    for (QTextEdit *area : {m_window->txtOutput(), m_window->txtDescripcion()}) {
        QVERIFY(area->isReadOnly());
        // With tabChangesFocus, Tab moves focus instead of inserting a tab character.
        QVERIFY(area->tabChangesFocus());
        QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(area->frameShape() != QFrame::NoFrame);
        const QString before = area->toPlainText();
        area->setFocus();
        // Typing and Backspace into a focused read-only area must leave its text exactly as it
        // was.
        QTest::keyClicks(area, QStringLiteral("typed"));
        QTest::keyClick(area, Qt::Key_Backspace);
        QCOMPARE(area->toPlainText(), before);
    }
}

void TestWindow::fixedColoursUnderADarkTheme()
{
    // The window is closed and deleted first, so the one built below is made while the dark
    // palette is in force.
    m_window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QPalette saved = QApplication::palette();
    QPalette dark;
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(role, QColor(0x20, 0x20, 0x20));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(0xE0, 0xE0, 0xE0));
    // Dark backgrounds and light text for the window, base and button roles.
    QApplication::setPalette(dark);

    m_window = Window1::instance();
    m_window->show();
    for (QTextEdit *area : {m_window->txtOutput(), m_window->txtDescripcion()}) {
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            // The text areas keep white on black in both active and inactive groups, whatever the
            // theme says.
            QCOMPARE(area->palette().color(group, QPalette::Base), QColor(Qt::white));
            QCOMPARE(area->palette().color(group, QPalette::Text), QColor(Qt::black));
        }
        // What is painted, not only what is set.
        area->viewport()->repaint();
        const QImage shot = area->viewport()->grab().toImage();
        // Four pixels in from the bottom-right corner, away from any text, so the painted
        // background is sampled.
        QCOMPARE(shot.pixelColor(shot.width() - 4, shot.height() - 4), QColor(Qt::white));
    }
    // The two labels also keep black text against the dark window.
    for (QLabel *label : {m_window->lblInfo(), m_window->lblRuta()})
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The theme's colours everywhere else.
    QCOMPARE(m_window->palette().color(QPalette::Window), QColor(0x20, 0x20, 0x20));
    QCOMPARE(m_window->btnEstado()->palette().color(QPalette::ButtonText), QColor(0xE0, 0xE0, 0xE0));
    // Puts back the palette saved above, after the checks.
    QApplication::setPalette(saved);
}

void TestWindow::focusOrder()
{
    // Ten stops: the check boxes, the buttons, both text areas and the logo. The labels and the
    // group box take no focus.
    const QStringList expected = {"cbECN", "cbBacklog", "cbTimeouts", "cbBBR", "btnEstado", "btnGenerar",
                                  "btnAplicar", "txtOutput", "txtDescripcion", "ImageViewer1"};
    m_window->activateWindow();
    QTRY_VERIFY(m_window->isActiveWindow());
    m_window->cbECN()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), m_window->cbECN());
    QStringList visited{QApplication::focusWidget()->objectName()};
    // Ten Tab presses starting from cbECN visit eleven widgets; the eleventh must be cbECN again.
    for (int i = 1; i < expected.size() + 1; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited.mid(0, expected.size()), expected);
    QCOMPARE(visited.last(), QStringLiteral("cbECN")); // and round again
}

void TestWindow::tabNeverTypesIntoTextAreas()
{
    m_window->activateWindow();
    m_window->txtOutput()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), m_window->txtOutput());
    QTest::keyClick(m_window->txtOutput(), Qt::Key_Tab);
    QCOMPARE(m_window->txtOutput()->toPlainText(), QString());
    // Tab leaves the text empty and moves focus on to the next area in the tab order.
    QCOMPARE(QApplication::focusWidget(), m_window->txtDescripcion());
}

void TestWindow::oneSharedWindow()
{
    QCOMPARE(Window1::instance(), m_window.data());
    QCOMPARE(Window1::instance(), Window1::instance());
    // A single window, never parented, given back by every instance() call.
    QCOMPARE(m_window->parentWidget(), nullptr);
}

void TestWindow::statusButtonShowsTheLiveReport()
{
    // No factory is set, so the window's own engine reads the live system.
    QTest::mouseClick(m_window->btnEstado(), Qt::LeftButton);
    const QString shown = m_window->txtOutput()->toPlainText();

    QProcess uname;
    uname.start(QStringLiteral("uname"), {QStringLiteral("-r")});
    QVERIFY(uname.waitForFinished());
    const QString release = QString::fromUtf8(uname.readAllStandardOutput()).trimmed();
    // The report's kernel line must match what uname -r prints here.
    QVERIFY2(shown.contains(QStringLiteral("Kernel: ") + release + QLatin1Char('\n')), qPrintable(shown));

    QProcess sysctl;
    sysctl.start(QStringLiteral("/sbin/sysctl"), {QStringLiteral("-n"), QStringLiteral("net.core.somaxconn")});
    QVERIFY(sysctl.waitForFinished());
    const QString somaxconn = QString::fromUtf8(sysctl.readAllStandardOutput()).trimmed();
    // Matched with a leading newline, so a longer key ending in somaxconn cannot satisfy the
    // check.
    QVERIFY2(shown.contains(QStringLiteral("\nsomaxconn: ") + somaxconn + QLatin1Char('\n')), qPrintable(shown));
    QVERIFY(shown.endsWith(QLatin1Char('\n')));
}

void TestWindow::statusButtonReplacesTheWholeOutput()
{
    RecordingVelkor1 *last = nullptr;
    m_window->setEngineFactory([&last] {
        auto engine = std::make_unique<RecordingVelkor1>();
        // One canned report; the output must become exactly this text.
        engine->answers = {QStringLiteral("Kernel: test\n")};
        last = engine.get();
        return engine;
    });
    m_window->txtOutput()->setPlainText(QStringLiteral("a generated configuration"));
    const QString help = m_window->txtDescripcion()->toPlainText();
    m_window->cbECN()->setChecked(true);
    QTest::mouseClick(m_window->btnEstado(), Qt::LeftButton);
    // The earlier text is gone, not appended to, while the description and the checked box stay as
    // they were.
    QCOMPARE(m_window->txtOutput()->toPlainText(), QStringLiteral("Kernel: test\n"));
    QCOMPARE(m_window->txtDescripcion()->toPlainText(), help);
    QVERIFY(m_window->cbECN()->isChecked());
}

void TestWindow::inputWhileACommandRunsIsDropped_data()
{
    // Each row names one kind of input given while the status command is still running.
    QTest::addColumn<QString>("input");
    QTest::newRow("a second press") << "press";
    QTest::newRow("a key on a check box") << "key";
    QTest::newRow("Ctrl+A in the output area") << "shortcut";
    QTest::newRow("the pointer entering a check box") << "hover";
    QTest::newRow("a click on the menu bar") << "menu click";
    QTest::newRow("Alt+F") << "menu key";
    QTest::newRow("a close request") << "close";
}

void TestWindow::inputWhileACommandRunsIsDropped()
{
    QFETCH(QString, input);
    // An engine whose status reading really runs a command, one that lasts
    // until this test has given its input.
    CommandInStep command;
    QVERIFY(command.isValid());
    int runs = 0;
    // GetStatus counts its calls and runs a real command through RunRaw, so the window is truly
    // busy until CommandInStep is released.
    class SlowEngine : public Velkor1
    {
    public:
        SlowEngine(int &runs, const CommandInStep &command) : m_runs(runs), m_command(command) {}
        QString GetStatus() override
        {
            ++m_runs;
            return RunRaw(m_command.script(QStringLiteral("echo done")));
        }
    private:
        int &m_runs;
        const CommandInStep &m_command;
    };
    m_window->setEngineFactory([&runs, &command] { return std::make_unique<SlowEngine>(runs, command); });
    m_window->activateWindow();
    QTRY_VERIFY(m_window->isActiveWindow());
    QTextEdit *output = m_window->txtOutput();
    // Output text, output focus and the pointer over lblRuta, away from any check box, give a
    // baseline for selection, focus and help text.
    output->setPlainText(QStringLiteral("an earlier report"));
    output->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), output);
    QTest::mouseMove(m_window->lblRuta());
    const QString help = m_window->txtDescripcion()->toPlainText();

    bool sawBusyCursor = false;
    bool repainted = false;
    QStringList changed; // what the input did while the command ran
    bool released = false;
    QTimer inputOnceStarted;
    // Polls every 10 ms. It fires only because events are still processed while the command runs,
    // and acts once, on the first tick after the command starts.
    connect(&inputOnceStarted, &QTimer::timeout, &inputOnceStarted, [&] {
        if (!command.hasStarted())
            return;
        inputOnceStarted.stop();
        // The cursor and a successful grab are sampled while busy, to show the window waits
        // visibly and still paints.
        sawBusyCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        repainted = !m_window->grab().isNull();
        if (input == QStringLiteral("press"))
            QTest::mouseClick(m_window->btnEstado(), Qt::LeftButton);
        else if (input == QStringLiteral("key"))
            QTest::keyClick(m_window->cbECN(), Qt::Key_Space);
        else if (input == QStringLiteral("shortcut"))
            // Given to the window, the key takes the way a user's key takes: to
            // the shortcuts first, then to the focused control.
            QTest::keyClick(m_window->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        else if (input == QStringLiteral("hover"))
            QTest::mouseMove(m_window->cbECN());
        else if (input == QStringLiteral("menu click"))
            QTest::mouseClick(m_window->menuBar(), Qt::LeftButton, {},
                              m_window->menuBar()->actionGeometry(m_window->FileMenu()->menuAction()).center());
        else if (input == QStringLiteral("menu key"))
            QTest::keyClick(output, Qt::Key_F, Qt::AltModifier);
        else if (input == QStringLiteral("close"))
            m_window->close();
        // Delivers the input and anything it triggers before the effects are checked.
        QCoreApplication::processEvents();
        if (output->textCursor().hasSelection())
            changed << QStringLiteral("selection");
        if (m_window->txtDescripcion()->toPlainText() != help)
            changed << QStringLiteral("help text");
        if (QApplication::activePopupWidget())
            changed << QStringLiteral("a menu opened");
        // Lets the command finish. The result is checked after the click returns, so a release
        // that failed shows up as a failed check instead of a hang.
        released = command.release();
    });
    inputOnceStarted.start(10);
    // Started without moving the focus out of the output area, as a menu item does.
    m_window->btnEstado()->click();
    QCoreApplication::processEvents();

    QVERIFY(released);
    QCOMPARE(changed, QStringList());
    // The second press started no second run, and the Space key did not toggle cbECN.
    QCOMPARE(runs, 1);
    QVERIFY(sawBusyCursor);
    QVERIFY(repainted);
    QVERIFY(m_window);
    // The close request was dropped too; the window still exists and is shown.
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_window->cbECN()->isChecked());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(m_window->txtDescripcion()->toPlainText(), help);
    // The command's own output, done, ends the report.
    QVERIFY(m_window->txtOutput()->toPlainText().endsWith(QStringLiteral("done\n")));
    // Once the command has ended, the window takes input again.
    QTest::keyClick(output, Qt::Key_A, Qt::ControlModifier);
    // The same Ctrl+A dropped while busy now selects the output's text.
    QVERIFY(output->textCursor().hasSelection());
}

void TestWindow::textAreasShowSelectionAndFocusRingOnlyWithFocus_data()
{
    QTest::addColumn<QString>("styleName");
    QTest::newRow("Fusion") << "Fusion";
    // Two built-in styles, so the behaviour does not depend on one style's painting.
    QTest::newRow("Windows") << "Windows";
}

void TestWindow::textAreasShowSelectionAndFocusRingOnlyWithFocus()
{
    QFETCH(QString, styleName);
    // Owned here. Each area is switched back to the application style before this pointer deletes
    // the style.
    const std::unique_ptr<QStyle> style(QStyleFactory::create(styleName));
    QVERIFY(style);
    m_window->activateWindow();
    QTRY_VERIFY(m_window->isActiveWindow());
    const QList<QTextEdit *> areas = {m_window->txtOutput(), m_window->txtDescripcion()};
    for (QTextEdit *area : areas) {
        area->setStyle(style.get());
        area->setPlainText(QStringLiteral("Kernel: 6.1.0\nsomaxconn: 4096\n"));
        // Both areas get identical text, fully selected, so each test step only differs in which
        // area has focus.
        area->selectAll();
    }
    for (int i = 0; i < areas.size(); ++i) {
        QTextEdit *area = areas[i];
        // With two areas, 1 - i is always the other one.
        QTextEdit *other = areas[1 - i];
        // The active highlight colour serves for both the selection and the focus ring.
        const QColor highlight = area->palette().color(QPalette::Active, QPalette::Highlight);
        area->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), area);
        const QImage focused = area->grab().toImage();
        QVERIFY2(countPixels(focused, highlight) > 0, "the selection shows while the area has the focus");
        // The ring runs along the area's edge, where the text is not.
        QCOMPARE(focused.pixelColor(focused.width() / 2, 0), highlight);
        QCOMPARE(focused.pixelColor(0, focused.height() / 2), highlight);

        other->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), other);
        const QImage unfocused = area->grab().toImage();
        // Without focus, not one pixel of the highlight colour remains, neither selection nor
        // ring.
        QCOMPARE(countPixels(unfocused, highlight), 0);
        QVERIFY(area->textCursor().hasSelection()); // kept, only not shown
    }
    for (QTextEdit *area : areas)
        area->setStyle(nullptr);
}

void TestWindow::aCommandThatCannotRunIsReported()
{
    class BrokenEngine : public Velkor1
    {
    public:
        // Throws instead of returning, as an engine does when the command cannot even start.
        QString GetStatus() override { throw CommandError("No se pudo iniciar /bin/bash: sin memoria"); }
    };
    m_window->setEngineFactory([] { return std::make_unique<BrokenEngine>(); });
    QTest::mouseClick(m_window->btnEstado(), Qt::LeftButton);
    // The window shows the error's message after an Error: prefix, and nothing else.
    QCOMPARE(m_window->txtOutput()->toPlainText(), QStringLiteral("Error: No se pudo iniciar /bin/bash: sin memoria"));
}

void TestWindow::labelThatNeedsTheMostRoomSetsTheScale_data()
{
    QTest::addColumn<QString>("label");
    QTest::newRow("the introduction") << QStringLiteral("lblInfo");
    QTest::newRow("the file's path") << QStringLiteral("lblRuta");
}

void TestWindow::labelThatNeedsTheMostRoomSetsTheScale()
{
    // A font of the label's own, larger than the rest of the window's: the
    // label, not a check box, needs the most room, and the whole layout grows
    // until its text is whole.
    QFETCH(QString, label);
    QLabel *grown = m_window->findChild<QLabel *>(label);
    QVERIFY(grown);
    // At start-up nothing needs more room, so the layout is at scale 1.0.
    QCOMPARE(m_window->layoutScale(), 1.0);
    QFont large = grown->font();
    // Twice the label's size: too wide for its fixed rectangle until the layout grows.
    large.setPointSizeF(large.pointSizeF() * 2);
    grown->setFont(large);
    // The window measures again when the desktop's font changes.
    QFont windowFont = m_window->font();
    // A stretch one above Unstretched makes the window's font differ from the current one, so
    // setting it counts as a font change.
    windowFont.setStretch(QFont::Unstretched + 1);
    m_window->setFont(windowFont);

    QVERIFY2(m_window->layoutScale() > 1.0, qPrintable(QString::number(m_window->layoutScale())));
    const QFontMetrics metrics(grown->font(), grown);
    // After the rescale, the label's rectangle holds the whole doubled text, in both width and
    // height.
    QVERIFY2(metrics.horizontalAdvance(grown->text()) <= grown->width(),
             qPrintable(QStringLiteral("%1 wide in %2").arg(metrics.horizontalAdvance(grown->text())).arg(grown->width())));
    QVERIFY(metrics.height() <= grown->height());
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
