/*
 * Tests Window1's File-menu compare and restore actions, and the check shown after Aplicar,
 * against a KernelFixture instead of the live kernel. init fills the fixture with four values,
 * points XDG_STATE_HOME at a temporary directory, gives the window SystemFiles whose record lives
 * under the fixture, and shows the window. Each test then installs an engine factory that the
 * window calls for its commands: the real FixtureVelkor1, a RecordingVelkor1 with scripted
 * answers, or InstallingEngine, which writes the drop-in itself. Assertions read the output box,
 * the answered dialog, the record files and the fixture's drop-in.
 */
#include "CompareReport.h"
#include "ConfirmationAnswerer.h"
#include "FixtureVelkor1.h"
#include "KernelFixture.h"
#include "MenuClicks.h"
#include "RecordingVelkor1.h"
#include "ScopedEnvironmentVariable.h"
#include "Window1.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <optional>

// The File menu's "Comparar con el sistema" and "Restaurar valores anteriores…"
// and the check after "Aplicar (root)", driven in the window as a user does.
namespace {

// The last line is reported as ignored, and must show as written, not as markup.
const QByteArray record = "net.core.somaxconn=4096\nnet.ipv4.tcp_ecn=2\n<b>net.core.somaxconn</b>=1\n# fin\n";

// Stands in for the install: puts the text where the window looks for the drop-in file.
class InstallingEngine : public RecordingVelkor1
{
public:
    // Where ApplyConf writes the text; the engine factory sets it to the fixture's drop-in path.
    QString dropIn;
    // Set to false to model an apply that reports success but leaves no drop-in file.
    bool installs = true;

    // QSaveFile commits only if both open and write succeed, so a failed write leaves no partial
    // file and reports nothing. The returned reload line is the same whether or not anything was
    // written.
    QString ApplyConf(const QString &conf) override
    {
        if (installs) {
            QSaveFile file(dropIn);
            if (file.open(QIODevice::WriteOnly) && file.write(conf.toUtf8()) >= 0)
                file.commit();
        }
        return QStringLiteral("* Applying /etc/sysctl.d/99-velkor.conf ...\n");
    }
};

} // namespace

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
    void applyAddsTheCheckOnlyAfterAnInstall_data();
    void applyAddsTheCheckOnlyAfterAnInstall();
    void applySaysFirstWhenTheRecordCannotBeSaved();
    void confirmationOfAHostileRecordFitsTheScreen();

private:
    // The user-side record under the temporary XDG_STATE_HOME; the window writes it when applying.
    QString recordPath() const { return m_state->filePath(QStringLiteral("velkor/valores-anteriores.conf")); }
    // The machine's record, as root's install leaves it, where Restore reads it.
    QString machineRecordPath() const { return m_kernel->path() + QStringLiteral("/var/lib/velkor/valores-anteriores.conf"); }
    // Writes the given text to machineRecordPath(), creating its folder; by default it writes the
    // record above, whose last line carries markup.
    bool writeRecord(const QByteArray &text = record) const;

    // A QPointer, so cleanup sees null rather than a dangling pointer if the window has already
    // been deleted.
    QPointer<Window1> m_window;
    std::unique_ptr<KernelFixture> m_kernel;
    std::unique_ptr<QTemporaryDir> m_state;
    std::optional<ScopedEnvironmentVariable> m_stateHome;
};

void TestRestoreWindow::init()
{
    m_kernel = std::make_unique<KernelFixture>();
    m_state = std::make_unique<QTemporaryDir>();
    QVERIFY(m_kernel->isValid() && m_state->isValid());
    m_stateHome.emplace("XDG_STATE_HOME", QFile::encodeName(m_state->path()));
    // somaxconn 4096 is above the file's 1024 and is kept by the compare. tcp_rmem is stored with
    // tabs, which the window shows as spaces.
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_window_scaling"), "1\n");
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_ecn"), "2\n");
    m_kernel->setValue(QStringLiteral("net.core.somaxconn"), "4096\n");
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_rmem"), "4096\t87380\t16777216\n");

    m_window = Window1::instance();
    SystemFiles files = m_kernel->files();
    // Restore reads the machine record from the fixture's tree rather than from the real /var/lib.
    files.record = machineRecordPath();
    m_window->setSystemFiles(files);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestRestoreWindow::cleanup()
{
    if (m_window)
        m_window->close();
    // Runs deletions posted while closing now, so that they do not land in the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_stateHome.reset();
}

bool TestRestoreWindow::writeRecord(const QByteArray &text) const
{
    // The result of mkpath is ignored; if it failed, the open below fails and the function returns
    // false.
    QDir().mkpath(QFileInfo(machineRecordPath()).path());
    QFile file(machineRecordPath());
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

void TestRestoreWindow::compareShowsTheFileTheBoxesBuild()
{
    // The real engine, reading the same fixture as the window.
    const KernelFixture &kernel = *m_kernel;
    const QString record = recordPath();
    // kernel is captured by reference; the fixture lives in m_kernel until the next init replaces
    // it.
    m_window->setEngineFactory([&kernel, record] { return std::make_unique<FixtureVelkor1>(kernel, record); });
    m_window->cbECN()->setChecked(true);
    m_window->cbBacklog()->setChecked(true);
    chooseMenuItem(m_window->menuBar(), m_window->FileMenu(), m_window->FileComparar());
    const QStringList lines = m_window->txtOutput()->toPlainText().split(QLatin1Char('\n'));
    // One heading line, one line for each of the 9 keys, and an empty last element left by the
    // final newline.
    QCOMPARE(lines.size(), 1 + 9 + 1);
    // Of the 9 keys, the 5 not set in init are missing, and only tcp_ecn differs (2 now against 1
    // in the file), giving 1 of 9.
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
    int engines = 0; // every command runs through an engine the window asks for
    m_window->setEngineFactory([&engines] {
        ++engines;
        return std::make_unique<RecordingVelkor1>();
    });
    // With no drop-in file and no record, the window answers directly: no engine, no confirmation
    // dialog.
    chooseMenuItem(m_window->menuBar(), m_window->FileMenu(), m_window->FileRestaurar());
    QCOMPARE(m_window->txtOutput()->toPlainText(),
             QStringLiteral("No hay nada que restaurar: ") + m_kernel->dropInPath()
                 + QStringLiteral(" no está instalado y no hay registro de valores anteriores (") + machineRecordPath()
                 + QStringLiteral(").\n"));
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(engines, 0);
}

void TestRestoreWindow::restoreAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("rootCommands");
    QTest::addColumn<QString>("shown");
    // Cancelling runs no root command. Confirming runs one, which the scripted engine answers with
    // an authorization refusal.
    QTest::newRow("cancelled") << "Cancelar" << 0 << "Restauración cancelada: no se ha cambiado nada.\n";
    QTest::newRow("authentication refused") << "Restaurar" << 1 << "No se ha cambiado nada: ";
}

void TestRestoreWindow::restoreAsksFirst()
{
    QFETCH(QString, answer);
    QFETCH(int, rootCommands);
    QFETCH(QString, shown);
    QVERIFY(writeRecord());
    // The drop-in and the current values agree (1024, ECN 1), while the record holds 4096 and 2,
    // so the restore has values to bring back.
    QVERIFY(m_kernel->installDropIn(QStringLiteral("net.core.somaxconn=1024\nnet.ipv4.tcp_ecn=1\n")));
    m_kernel->setValue(QStringLiteral("net.core.somaxconn"), "1024\n");
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_ecn"), "1\n");
    QList<RecordingVelkor1::Call> calls;
    bool busyWhileRunning = false;
    m_window->setEngineFactory([&] {
        auto engine = std::make_unique<RecordingVelkor1>();
        // Records each command and notes whether the wait cursor was showing while it ran, then
        // answers as a refused authorization would.
        engine->respond = [&](const QString &command) {
            calls.append({QStringLiteral("RunRaw"), command});
            busyWhileRunning = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            return QStringLiteral("Error executing command as another user: Not authorized\n");
        };
        return engine;
    });

    ConfirmationAnswerer answerer(answer);
    chooseMenuItem(m_window->menuBar(), m_window->FileMenu(), m_window->FileRestaurar());
    QTRY_VERIFY(!answerer.text.isEmpty());

    QCOMPARE(answerer.title, QStringLiteral("Restaurar valores anteriores"));
    QCOMPARE(answerer.buttons.size(), 2);
    QVERIFY(answerer.buttons.contains(QStringLiteral("Restaurar")) && answerer.buttons.contains(QStringLiteral("Cancelar")));
    QVERIFY2(answerer.text.startsWith(QStringLiteral("Se borrará ") + m_kernel->dropInPath()), qPrintable(answerer.text));
    QVERIFY2(answerer.text.contains(QStringLiteral("  net.core.somaxconn = 4096\n  net.ipv4.tcp_ecn = 2\n")),
             qPrintable(answerer.text));
    // Plain text, so the record's markup line is shown literally rather than rendered bold.
    QCOMPARE(answerer.textFormat, Qt::PlainText);
    QVERIFY2(answerer.text.contains(QStringLiteral("<b>net.core.somaxconn</b>=1")), qPrintable(answerer.text));
    QTRY_VERIFY(m_window->txtOutput()->toPlainText().startsWith(shown));
    QCOMPARE(calls.size(), rootCommands);
    if (rootCommands > 0) {
        // The restore runs through pkexec and bash -lc.
        QVERIFY(calls[0].command.startsWith(QStringLiteral("/usr/bin/pkexec /bin/bash -lc \"")));
        QVERIFY(busyWhileRunning);
        QVERIFY2(m_window->txtOutput()->toPlainText().contains(QStringLiteral("Para hacerlo a mano en un terminal:")),
                 qPrintable(m_window->txtOutput()->toPlainText()));
    }
    // The override cursor must be gone afterwards in both rows, and both files must survive either
    // a cancel or a refusal.
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(QFileInfo::exists(machineRecordPath()));
    QVERIFY(QFileInfo::exists(m_kernel->dropInPath()));
}

void TestRestoreWindow::applyAddsTheCheckOnlyAfterAnInstall_data()
{
    QTest::addColumn<bool>("installs");
    QTest::newRow("installed") << true;
    QTest::newRow("nothing installed") << false;
}

void TestRestoreWindow::applyAddsTheCheckOnlyAfterAnInstall()
{
    QFETCH(bool, installs);
    const QString dropIn = m_kernel->dropInPath();
    m_window->setEngineFactory([dropIn, installs] {
        auto engine = std::make_unique<InstallingEngine>();
        engine->dropIn = dropIn;
        engine->installs = installs;
        return engine;
    });
    m_window->cbECN()->setChecked(true);
    QTest::mouseClick(m_window->btnAplicar(), Qt::LeftButton);

    const QString reload = QStringLiteral("* Applying /etc/sysctl.d/99-velkor.conf ...\n");
    const QString shown = m_window->txtOutput()->toPlainText();
    if (installs) {
        // InstallingEngine does not change fixture values, so ECN stays 2 against the file's 1;
        // only 2 of the 7 keys checked already match.
        QVERIFY2(shown.startsWith(reload + QStringLiteral("\nComprobación: valores del fichero en vigor: 2 de 7.\n")),
                 qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("\n\u2260 net.ipv4.tcp_ecn: ahora 2, fichero 1\n")), qPrintable(shown));
    } else {
        QCOMPARE(shown, reload);
    }
    // The values from before were taken first; they are the record only once
    // the install was seen, and wait for the next apply otherwise.
    const QString pending = recordPath() + QStringLiteral(".pendiente");
    // The values from before are in the record when the install was seen, and in the .pendiente
    // file otherwise; the other path must not exist.
    QFile recorded(installs ? recordPath() : pending);
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    QVERIFY(recorded.readAll().contains("\nnet.ipv4.tcp_ecn=2\n"));
    QCOMPARE(QFileInfo::exists(installs ? pending : recordPath()), false);
}

void TestRestoreWindow::applySaysFirstWhenTheRecordCannotBeSaved()
{
    // A state folder that others can write into: the record is not written there.
    QVERIFY(QFile::setPermissions(m_state->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                       | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                       | QFileDevice::ExeOther));
    const QString dropIn = m_kernel->dropInPath();
    m_window->setEngineFactory([dropIn] {
        auto engine = std::make_unique<InstallingEngine>();
        engine->dropIn = dropIn;
        return engine;
    });
    QTest::mouseClick(m_window->btnAplicar(), Qt::LeftButton);
    const QStringList lines = m_window->txtOutput()->toPlainText().split(QLatin1Char('\n'));
    // The warning comes first in the output, ahead of the engine's reload line.
    QCOMPARE(lines.value(0), QStringLiteral("No se pudo guardar el registro de valores anteriores (") + recordPath()
                                 + QStringLiteral("): otros usuarios pueden escribir en la carpeta ") + m_state->path()
                                 + QStringLiteral(". «Restaurar valores anteriores…» no tendrá valores de antes."));
    // Applying went ahead all the same.
    QCOMPARE(lines.value(1), QStringLiteral("* Applying /etc/sysctl.d/99-velkor.conf ..."));
    QVERIFY(QFileInfo::exists(dropIn));
    // The drop-in file was still installed, but no record was saved.
    QVERIFY(!QFileInfo::exists(recordPath()));
}

void TestRestoreWindow::confirmationOfAHostileRecordFitsTheScreen()
{
    // 7000 junk lines between a valid line and "# fin", which would make the dialog taller than
    // any screen if all of them were listed.
    QByteArray junk;
    for (int i = 0; i < 7000; ++i)
        junk += "x\n";
    QVERIFY(writeRecord("net.core.somaxconn=4096\n" + junk + "# fin\n"));
    QVERIFY(m_kernel->installDropIn(QStringLiteral("net.core.somaxconn=1024\n")));
    m_kernel->setValue(QStringLiteral("net.core.somaxconn"), "1024\n");

    ConfirmationAnswerer answerer(QStringLiteral("Cancelar"));
    chooseMenuItem(m_window->menuBar(), m_window->FileMenu(), m_window->FileRestaurar());
    QTRY_VERIFY(!answerer.text.isEmpty());
    // The dialog lists only part of the record, followed by a count of the lines it left out.
    QVERIFY2(answerer.text.contains(QStringLiteral("  … y 6995 líneas más\n")), qPrintable(answerer.text));
    // The box's whole geometry must lie within the screen's available area; the message gives both
    // sizes if it does not.
    QVERIFY2(answerer.available.contains(answerer.geometry),
             qPrintable(QStringLiteral("box %1x%2 at %3,%4 on a screen area of %5x%6")
                            .arg(answerer.geometry.width()).arg(answerer.geometry.height())
                            .arg(answerer.geometry.x()).arg(answerer.geometry.y())
                            .arg(answerer.available.width()).arg(answerer.available.height())));
    QTRY_COMPARE(m_window->txtOutput()->toPlainText(), QStringLiteral("Restauración cancelada: no se ha cambiado nada.\n"));
}

QTEST_MAIN(TestRestoreWindow)
#include "tst_restorewindow.moc"
