/*
 * Drives the File menu's compare and restore items against a KernelFixture that holds kernel
 * values, a drop-in path and a record file. init builds a new fixture with four values and points
 * the shared window at an engine factory that makes RecordingVelkor1 engines over the fixture's
 * files. Each test may swap that factory before choosing a menu item. The restore tests count the
 * commands an engine is asked to run through its respond callback, and answer the confirmation box
 * through a ConfirmationAnswerer. cleanup closes the window and flushes deferred deletes before
 * the next test asks Window1::instance() again.
 */
#include "ConfirmationAnswerer.h"
#include "FixtureVelkor1.h"
#include "KernelFixture.h"
#include "MenuClicks.h"
#include "RecordingVelkor1.h"
#include "Window1.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include <optional>

// The File menu's "Comparar con el sistema" and "Restaurar valores anteriores…",
// driven in the window as a user does.
namespace {

// The last line is reported as ignored, and must show as written, not as markup.
const QByteArray record = "net.core.somaxconn=4096\nnet.ipv4.tcp_ecn=2\n# fin\n";

} // namespace

// Each test starts from the four kernel values set in init, with no drop-in installed and no
// record written unless the test writes them.
class TestRestoreWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void compareShowsTheFileTheBoxesBuild();
    void restoreWithNothingToRestoreRunsNothing();
    void restoreAsksFirst_data();
    void restoreAsksFirst();
    void confirmationOfAHostileRecordFitsTheScreen();

private:
    QString recordPath() const { return m_kernel->recordPath(); }
    // With no argument, the three-line record above is written, so the restore box has two values
    // to list and one line to report.
    bool writeRecord(const QByteArray &text = record) const { return m_kernel->writeRecord(text); }
    // An engine that runs nothing, pointed at the fixture's files.
    std::unique_ptr<RecordingVelkor1> fixtureEngine() const;

    // A QPointer, so it reads null once the closed window has been deleted and cleanup does not
    // touch a dead window.
    QPointer<Window1> m_window;
    std::unique_ptr<KernelFixture> m_kernel;
};

std::unique_ptr<RecordingVelkor1> TestRestoreWindow::fixtureEngine() const
{
    auto engine = std::make_unique<RecordingVelkor1>();
    // The engine's file paths are the fixture's, so what it reads is what the test wrote, never
    // the running system's files.
    engine->files = m_kernel->files();
    return engine;
}

void TestRestoreWindow::init()
{
    // A new fixture per test, so a record or drop-in written by one test never reaches the next.
    m_kernel = std::make_unique<KernelFixture>();
    QVERIFY(m_kernel->isValid());
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_window_scaling"), "1\n");
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_ecn"), "2\n");
    m_kernel->setValue(QStringLiteral("net.core.somaxconn"), "4096\n");
    // The fields are separated by tabs here; the compare output shows them separated by spaces.
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_rmem"), "4096\t87380\t16777216\n");

    m_window = Window1::instance();
    // The window calls this factory each time it needs an engine, so a later setEngineFactory in a
    // test takes effect at the next menu choice.
    m_window->setEngineFactory([this]() -> std::unique_ptr<Velkor1> { return fixtureEngine(); });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestRestoreWindow::cleanup()
{
    if (m_window)
        m_window->close();
    // Runs the window's pending deleteLater now, so its QPointer is already null when the next
    // init runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestRestoreWindow::compareShowsTheFileTheBoxesBuild()
{
    // The real engine, reading the same fixture as the window.
    const KernelFixture &kernel = *m_kernel;
    // Captured by reference: the fixture lives in m_kernel until the next init, well past this
    // synchronous menu choice.
    m_window->setEngineFactory([&kernel] { return std::make_unique<FixtureVelkor1>(kernel); });
    m_window->cbECN()->setChecked(true);
    // With these two boxes checked, the built file has 9 keys.
    m_window->cbBacklog()->setChecked(true);
    chooseMenuItem(m_window->menuBar(), m_window->FileMenu(), m_window->FileComparar());
    const QStringList lines = m_window->txtOutput()->toPlainText().split(QLatin1Char('\n'));
    // One summary line, one line per key, and an empty last piece because the text ends with a
    // newline.
    QCOMPARE(lines.size(), 1 + 9 + 1);
    // Only tcp_ecn differs (kernel 2, file 1). Four of the 9 keys exist in the fixture, so 9 - 4 =
    // 5 keys are missing. No drop-in is installed.
    QCOMPARE(lines[0], QStringLiteral("Valores que cambiarían: 1 de 9 (suben 0, bajan 0). ")
                           + QStringLiteral("Claves que este kernel no tiene: 5. ") + m_kernel->dropInPath()
                           + QStringLiteral(" no está instalado."));
    QCOMPARE(lines[1], QStringLiteral("= net.ipv4.tcp_window_scaling: ahora 1, fichero 1"));
    QCOMPARE(lines[4], QStringLiteral("= net.ipv4.tcp_rmem: ahora 4096 87380 16777216, fichero 4096 87380 16777216"));
    QCOMPARE(lines[7], QStringLiteral("\u2260 net.ipv4.tcp_ecn: ahora 2, fichero 1"));
    // The kernel's larger somaxconn is kept.
    QCOMPARE(lines[9], QStringLiteral("= net.core.somaxconn: ahora 4096, fichero 4096"));
}

void TestRestoreWindow::restoreWithNothingToRestoreRunsNothing()
{
    // Stays 0 only if no engine the window builds is asked to run anything.
    int commands = 0; // every command runs through an engine the window asks for
    m_window->setEngineFactory([this, &commands] {
        auto engine = fixtureEngine();
        engine->respond = [&commands](const QString &) {
            ++commands;
            return QString();
        };
        return engine;
    });
    chooseMenuItem(m_window->menuBar(), m_window->FileMenu(), m_window->FileRestaurar());
    QCOMPARE(m_window->txtOutput()->toPlainText(),
             QStringLiteral("No hay nada que restaurar: ") + m_kernel->dropInPath()
                 + QStringLiteral(" no está instalado y no hay registro de valores anteriores (") + recordPath()
                 + QStringLiteral(").\n"));
    // No confirmation box may open when there is nothing to restore.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(commands, 0);
}

void TestRestoreWindow::restoreAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("rootCommands");
    QTest::addColumn<QString>("shown");
    // The cancel row expects no root command. The other row accepts, so one command runs, and the
    // refusal below makes the output start with this prefix.
    QTest::newRow("cancelled") << "Cancelar" << 0 << "Restauración cancelada: no se ha cambiado nada.\n";
    QTest::newRow("authentication refused") << "Restaurar" << 1 << "No se ha cambiado nada: ";
}

void TestRestoreWindow::restoreAsksFirst()
{
    QFETCH(QString, answer);
    QFETCH(int, rootCommands);
    QFETCH(QString, shown);
    QVERIFY(writeRecord());
    // Installed and applied values differ from the record's 4096 and 2, so both a file to delete
    // and values to put back exist.
    QVERIFY(m_kernel->installDropIn(QStringLiteral("net.core.somaxconn=1024\nnet.ipv4.tcp_ecn=1\n")));
    m_kernel->setValue(QStringLiteral("net.core.somaxconn"), "1024\n");
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_ecn"), "1\n");
    QList<RecordingVelkor1::Call> calls;
    bool busyWhileRunning = false;
    m_window->setEngineFactory([&] {
        auto engine = fixtureEngine();
        engine->respond = [&](const QString &command) {
            calls.append({QStringLiteral("RunRaw"), command});
            // Sampled inside respond, so it shows whether the wait cursor is up while the command
            // runs.
            busyWhileRunning = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            // The reply a refused pkexec gives, so the restore leaves both files in place.
            return QStringLiteral("Error executing command as another user: Not authorized\n");
        };
        return engine;
    });

    // Built before the menu item is chosen, so it is ready when the modal box appears.
    ConfirmationAnswerer answerer(answer);
    chooseMenuItem(m_window->menuBar(), m_window->FileMenu(), m_window->FileRestaurar());
    // The box is modal, so its text shows up only after the event loop has run. QTRY keeps polling
    // until it does.
    QTRY_VERIFY(!answerer.text.isEmpty());

    QCOMPARE(answerer.title, QStringLiteral("Restaurar valores anteriores"));
    QCOMPARE(answerer.buttons.size(), 2);
    QVERIFY(answerer.buttons.contains(QStringLiteral("Restaurar")) && answerer.buttons.contains(QStringLiteral("Cancelar")));
    QVERIFY2(answerer.text.startsWith(QStringLiteral("Se borrará ") + m_kernel->dropInPath()), qPrintable(answerer.text));
    QVERIFY2(answerer.text.contains(QStringLiteral("  net.core.somaxconn = 4096\n  net.ipv4.tcp_ecn = 2\n")),
             qPrintable(answerer.text));
    // Plain text, so the record's contents are shown as written and never interpreted as markup.
    QCOMPARE(answerer.textFormat, Qt::PlainText);
    QTRY_VERIFY(m_window->txtOutput()->toPlainText().startsWith(shown));
    QCOMPARE(calls.size(), rootCommands);
    if (rootCommands > 0) {
        QVERIFY(calls[0].command.startsWith(QStringLiteral("/usr/bin/pkexec /bin/bash -lc \"")));
        QVERIFY(busyWhileRunning);
        QVERIFY2(m_window->txtOutput()->toPlainText().contains(QStringLiteral("Para hacerlo a mano en un terminal:")),
                 qPrintable(m_window->txtOutput()->toPlainText()));
    }
    // Whether cancelled or refused, no wait cursor is left behind and neither the record nor the
    // drop-in is deleted.
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(QFileInfo::exists(recordPath()));
    QVERIFY(QFileInfo::exists(m_kernel->dropInPath()));
}

void TestRestoreWindow::confirmationOfAHostileRecordFitsTheScreen()
{
    QByteArray junk;
    // 7000 extra lines make a record far taller than any screen, which the box must still not
    // outgrow.
    for (int i = 0; i < 7000; ++i)
        junk += "x\n";
    QVERIFY(writeRecord("net.core.somaxconn=4096\n<b>net.core.somaxconn</b>=1\n" + junk + "# fin\n"));
    QVERIFY(m_kernel->installDropIn(QStringLiteral("net.core.somaxconn=1024\n")));
    m_kernel->setValue(QStringLiteral("net.core.somaxconn"), "1024\n");

    ConfirmationAnswerer answerer(QStringLiteral("Cancelar"));
    chooseMenuItem(m_window->menuBar(), m_window->FileMenu(), m_window->FileRestaurar());
    QTRY_VERIFY(!answerer.text.isEmpty());
    // The record's first line against its grammar, alone, as plain text.
    QCOMPARE(answerer.textFormat, Qt::PlainText);
    QVERIFY2(answerer.text.contains(QStringLiteral(
                 "\n  el registro no se usa: línea 2 (clave que Velkor no fija): <b>net.core.somaxconn</b>=1\n")),
             qPrintable(answerer.text));
    QVERIFY2(!answerer.text.contains(QStringLiteral("línea 3")), qPrintable(answerer.text));
    // The whole box, not only its origin, must lie inside the screen's available area.
    QVERIFY2(answerer.available.contains(answerer.geometry),
             qPrintable(QStringLiteral("box %1x%2 at %3,%4 on a screen area of %5x%6")
                            .arg(answerer.geometry.width()).arg(answerer.geometry.height())
                            .arg(answerer.geometry.x()).arg(answerer.geometry.y())
                            .arg(answerer.available.width()).arg(answerer.available.height())));
    QTRY_COMPARE(m_window->txtOutput()->toPlainText(), QStringLiteral("Restauración cancelada: no se ha cambiado nada.\n"));
}

QTEST_MAIN(TestRestoreWindow)
#include "tst_restorewindow.moc"
