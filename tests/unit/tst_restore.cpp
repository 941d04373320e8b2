/*
 * Tests the restore path from plan to report. RestorePlan::make reads the fixture's record,
 * drop-in file and kernel values into a plan, and the plan's texts are compared word for word.
 * restore() then sends the plan to an engine that records the single pkexec command.
 * ActingRootEngine plays root: it writes the answer file and changes the fixture through `act`, so
 * each verdict is checked against what the files and values became, not against what the command
 * printed. Every test follows the same order: write the record and the file, set the values, make
 * the plan, and only then restore.
 */
#include "KernelFixture.h"
#include "RecordingVelkor1.h"
#include "Restore.h"
#include "RestorePlan.h"
#include "RootAnswers.h"
#include "ScopedEnvironmentVariable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

#include <sys/stat.h>

// "Restaurar valores anteriores…" in the engine: what root is asked to run, and
// how the outcome is judged from the files and values themselves.
namespace {

const QByteArray cleanValues = "# Valores de red anteriores al primer cambio de Velkor\n"
                               "net.core.somaxconn=4096\n"
                               "net.ipv4.tcp_rmem=4096 131072 6291456\n"
                               "net.ipv4.tcp_congestion_control=cubic\n";
// The closing line. A record that lacks it is reported as incomplete and is not used.
const QByteArray recordEnd = "# fin\n";
const QByteArray cleanRecord = cleanValues + recordEnd;
// Velkor's file sets somaxconn and tcp_rmem to values other than the recorded ones, and sets
// tcp_ecn, which has no recorded value. congestion_control is recorded but the file doesn't set
// it, so it never shows up in a confirmation.
const QString installedText = QStringLiteral("# 99-velkor.conf (generado por Zandor)\n"
                                             "net.core.somaxconn=1024\n"
                                             "net.ipv4.tcp_rmem=4096 87380 16777216\n"
                                             "net.ipv4.tcp_ecn=1\n");
// The refusal text fed to the engine as its output. The tests pair it with an unset `act`, so no
// answer file is ever written.
const QString notAuthorized = QStringLiteral("Error executing command as another user: Not authorized\n");

// Root's command, without what differs from run to run (its token and marker).
QString scriptOf(const RecordingVelkor1 &engine)
{
    // QList::value(0) gives a default call with an empty command when nothing was recorded, so a
    // missing call shows up as a mismatch rather than a crash.
    return RootAnswers::withoutRunValues(engine.calls.value(0).command);
}

// Stands in for pkexec: records the command and, when `act` is set, plays
// root: answers in the fixture's answer folder as root would, then does to the
// fixture what `act` says. Without `act` the authentication was refused.
class ActingRootEngine : public RecordingVelkor1
{
public:
    // Root's answer goes in the fixture's run folder, the same folder the restore reads its
    // verdict from.
    explicit ActingRootEngine(const KernelFixture &kernel)
        : m_answers(kernel.runFolder())
    {
    }

    // Unset means the authentication was refused. When set, it runs inside RunRaw after the answer
    // file has been written.
    std::function<void()> act;

    // The base class records the call and gives the output; that output is returned unchanged. The
    // answer file and the effects of `act` both exist before the call returns, so restore() finds
    // them when it judges the outcome.
    QString RunRaw(const QString &command) override
    {
        const QString output = RecordingVelkor1::RunRaw(command);
        if (act) {
            // "0\n" is the content that tst_rootanswer counts as an answer from root.
            RootAnswers::answer(m_answers, command, "0\n");
            act();
        }
        return output;
    }

private:
    // The folder where the answer file is written.
    QString m_answers;
};

} // namespace

class TestRestore : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void rootIsToldNothingAboutTheRecordOrTheFile_data();
    void rootIsToldNothingAboutTheRecordOrTheFile();
    void confirmationSaysWhatWillHappen();
    void oldHomeRecordIsNamedAndKept();
    void oldHomeRecordByHandFollowsTheGrammar_data();
    void oldHomeRecordByHandFollowsTheGrammar();
    void nothingToRestoreWithoutFileOrRecord_data();
    void nothingToRestoreWithoutFileOrRecord();
    void outcomeIsJudgedFromFilesAndValues_data();
    void outcomeIsJudgedFromFilesAndValues();
    void keysThatKeepVelkorsValueAreListed();
    void refusedRestoreNeverDeletesTheRecord();
    void keyLeftAloneByRootIsListedWithBothValues_data();
    void keyLeftAloneByRootIsListedWithBothValues();
    void aRecordOfManyBadLinesNamesTheFirst();

private:
    bool writeRecord(const QByteArray &text) const;
    void fillKernelAsInstalled() const;

    // Each test gets a new fixture from init(), so no file or value carries over from one test to
    // the next.
    std::unique_ptr<KernelFixture> m_kernel;
    // The temporary folder stands in for both the user's home and their state folder, so the old
    // record's place is inside it.
    std::unique_ptr<QTemporaryDir> m_state;
    // emplace destroys the previous ScopedEnvironmentVariable before making the new one, so each
    // test sets the variable afresh.
    std::optional<ScopedEnvironmentVariable> m_stateHome;
    std::optional<ScopedEnvironmentVariable> m_home;
    // The fixture's record path, which the expected messages and the existence checks use.
    QString m_record;
};

// QtTest calls init before every test function and before each data row, so every row starts with
// an empty kernel and an empty state folder.
void TestRestore::init()
{
    m_kernel = std::make_unique<KernelFixture>();
    m_state = std::make_unique<QTemporaryDir>();
    // A failure here fails the test before any path is read from an invalid folder.
    QVERIFY(m_kernel->isValid() && m_state->isValid());
    m_record = m_kernel->recordPath();
    // The user's home and state folder, where Velkor 1.0.0 kept its record:
    // the test's own, never the machine's.
    m_home.emplace("HOME", QFile::encodeName(m_state->path()));
    // With no state file written, the old home record is absent by default; only the tests that
    // create it see its note.
    m_stateHome.emplace("XDG_STATE_HOME", QFile::encodeName(m_state->path()));
}

// Returns whether the fixture wrote the record, so callers can wrap it in QVERIFY.
bool TestRestore::writeRecord(const QByteArray &text) const
{
    return m_kernel->writeRecord(text);
}

// The values while Velkor's file is in force.
void TestRestore::fillKernelAsInstalled() const
{
    // somaxconn holds Velkor's 1024, not the recorded 4096, so a plan made now has something to
    // set back.
    m_kernel->setValue(QStringLiteral("net.core.somaxconn"), "1024\n");
    // The kernel shows multi-value keys with tabs, while the record and the reports use spaces.
    // The expected texts show "4096 87380 16777216", so the comparison has to ignore that
    // difference.
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_rmem"), "4096\t87380\t16777216\n");
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_congestion_control"), "cubic\n");
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_ecn"), "1\n");
}

// Every row but the first three puts shell syntax, a key Velkor doesn't set, or an option-like
// line into the record or the file. The script must stay the same in every case.
void TestRestore::rootIsToldNothingAboutTheRecordOrTheFile_data()
{
    QTest::addColumn<QByteArray>("record"); // empty: no record
    QTest::addColumn<QString>("dropIn");    // empty: no file
    QTest::newRow("a record and the file") << cleanRecord << installedText;
    QTest::newRow("the file alone") << QByteArray() << installedText;
    QTest::newRow("the record alone") << cleanRecord << QString();
    QTest::newRow("command after a value") << QByteArray(cleanValues + "net.ipv4.tcp_ecn=1; rm -rf /\n" + recordEnd)
                                           << installedText;
    QTest::newRow("command substitution")
        << QByteArray(cleanValues + "net.ipv4.tcp_fin_timeout=$(touch /tmp/owned)\n" + recordEnd) << installedText;
    QTest::newRow("backquotes and quotes") << QByteArray(cleanValues + "net.core.default_qdisc=fq`id`'\"\n" + recordEnd)
                                           << installedText;
    QTest::newRow("unknown key") << QByteArray(cleanValues + "kernel.core_pattern=|/tmp/x\n" + recordEnd) << installedText;
    QTest::newRow("an option for sysctl") << QByteArray(cleanValues + "-p/tmp/evil=1\n" + recordEnd) << installedText;
    QTest::newRow("another file's values") << cleanRecord << QStringLiteral("net.core.somaxconn=$(reboot)\n");
}

void TestRestore::rootIsToldNothingAboutTheRecordOrTheFile()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, dropIn);
    // What root runs with neither a record nor a file: the script alone.
    RecordingVelkor1 bare;
    // The baseline is made before anything is written, so it shows the script with no record and
    // no file.
    restore(bare, RestorePlan::make(m_kernel->files()));

    if (!record.isEmpty())
        QVERIFY(writeRecord(record));
    if (!dropIn.isEmpty())
        QVERIFY(m_kernel->installDropIn(dropIn));
    fillKernelAsInstalled();
    RecordingVelkor1 engine;
    restore(engine, RestorePlan::make(m_kernel->files()));
    // A single call through RunRaw means one authentication for the whole restore.
    QCOMPARE(engine.calls.size(), 1);
    QCOMPARE(engine.calls[0].runner, QStringLiteral("RunRaw"));
    QVERIFY(engine.calls[0].command.startsWith(QStringLiteral("/usr/bin/pkexec /bin/bash -lc \"")));
    // Equal to the baseline, so nothing from the record or the file reaches root's command.
    QCOMPARE(scriptOf(engine), scriptOf(bare));
    // The machine's own paths, never the ones the program was pointed at.
    QVERIFY(scriptOf(engine).contains(QStringLiteral("velkor_dropin=/etc/sysctl.d/99-velkor.conf\n")));
    QVERIFY(scriptOf(engine).contains(QStringLiteral("velkor_record=/var/lib/velkor/valores-anteriores.conf\n")));
    // The fixture's own folder never appears; only the fixed system paths do.
    QVERIFY(!scriptOf(engine).contains(m_kernel->path()));
}

// The complete record and the installed file give the full confirmation. Two keys differ from the
// record and are listed for restoring; tcp_ecn has no recorded value and is listed as keeping
// Velkor's value.
void TestRestore::confirmationSaysWhatWillHappen()
{
    QVERIFY(writeRecord(cleanRecord));
    QVERIFY(m_kernel->installDropIn(installedText));
    fillKernelAsInstalled();
    QCOMPARE(RestorePlan::make(m_kernel->files()).confirmation(),
             QStringLiteral("Se borrará ") + m_kernel->dropInPath()
                 + QStringLiteral(" y se recargarán todos los ajustes (sysctl --system), con una sola autenticación de administrador.\n"
                                  "\nDespués volverán estos valores, guardados en ")
                 + m_record
                 + QStringLiteral(", en cada clave que tras la recarga aún tenga el valor de Velkor:\n"
                                  "  net.core.somaxconn = 4096\n"
                                  "  net.ipv4.tcp_rmem = 4096 131072 6291456\n"
                                  "\nEstas claves no tienen valor anterior guardado: conservarán el valor de Velkor hasta el "
                                  "próximo arranque, salvo que otro fichero de sysctl las fije:\n"
                                  "  net.ipv4.tcp_ecn = 1\n"
                                  "\n¿Continuar?"));

    // One line against the record's grammar, and none of its values comes back.
    QVERIFY(writeRecord(cleanValues + "net.ipv4.tcp_fin_timeout=$(reboot)\n" + recordEnd));
    QCOMPARE(RestorePlan::make(m_kernel->files()).confirmation(),
             QStringLiteral("Se borrará ") + m_kernel->dropInPath()
                 + QStringLiteral(" y se recargarán todos los ajustes (sysctl --system), con una sola autenticación de administrador.\n"
                                  "\nEl registro de valores anteriores (")
                 + m_record
                 + QStringLiteral(") no se usa.\n"
                                  "\nEstas claves no tienen valor anterior guardado: conservarán el valor de Velkor hasta el "
                                  "próximo arranque, salvo que otro fichero de sysctl las fije:\n"
                                  "  net.core.somaxconn = 1024\n"
                                  "  net.ipv4.tcp_rmem = 4096 87380 16777216\n"
                                  "  net.ipv4.tcp_ecn = 1\n"
                                  "\nDel registro se ignora:\n"
                                  "  el registro no se usa: línea 5 (valor que el kernel no muestra así): net.ipv4.tcp_fin_timeout=$(reboot)\n"
                                  "\n¿Continuar?"));
}

void TestRestore::oldHomeRecordIsNamedAndKept()
{
    // Velkor 1.0.0's record, in the user's state folder; a name that the shell must quote.
    const QString oldRecord = m_state->filePath(QStringLiteral("velkor/valores-anteriores.conf"));
    // A valid small record: one value and the closing line.
    const QByteArray oldText = "net.core.somaxconn=128\n# fin\n";
    QVERIFY(QDir().mkpath(QFileInfo(oldRecord).path()));
    QFile file(oldRecord);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(oldText) == oldText.size());
    file.close();
    // Its values by hand on the command line: root never reads a file that the user can change.
    const QString note = QStringLiteral("\nHay un registro antiguo de Velkor en tu carpeta personal (") + oldRecord
        + QStringLiteral("): no se usa ni se borra. Para reponer sus valores a mano, revísalo y ejecuta en un terminal:\n"
                         "  sudo /usr/sbin/sysctl -w net.core.somaxconn=128\n");

    // The note is added even when there is nothing to restore, because no drop-in has been
    // installed yet.
    QVERIFY2(RestorePlan::make(m_kernel->files()).nothingMessage().endsWith(note), qPrintable(RestorePlan::make(m_kernel->files()).nothingMessage()));
    QVERIFY(m_kernel->installDropIn(installedText));
    fillKernelAsInstalled();
    // The plan is made after the file is installed, so it asks for confirmation instead of giving
    // the nothing message.
    const RestorePlan plan = RestorePlan::make(m_kernel->files());
    QVERIFY2(plan.confirmation().endsWith(note + QStringLiteral("\n¿Continuar?")), qPrintable(plan.confirmation()));
    // The values in the old home record are never used to set anything back.
    QVERIFY(plan.setBack.isEmpty()); // its values are not the machine's record

    ActingRootEngine engine(*m_kernel);
    // Root only removes the file. With no machine record, that alone is enough for "Restaurado".
    engine.act = [&] { QFile::remove(m_kernel->dropInPath()); };
    const QString report = restore(engine, plan);
    QVERIFY2(report.startsWith(QStringLiteral("Restaurado: ")), qPrintable(report));
    // Neither the old record's path nor its values reach root's script.
    QVERIFY2(!scriptOf(engine).contains(oldRecord), qPrintable(scriptOf(engine)));
    // The same QFile is opened again after it was closed, to read back the bytes and check that
    // the restore left them untouched.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), oldText);
}

void TestRestore::oldHomeRecordByHandFollowsTheGrammar_data()
{
    // What stands at the old record's place, and what the way by hand says
    // after "(<the old record>): no se usa ni se borra".
    QTest::addColumn<QByteArray>("setUp"); // the file's bytes; "link" or "fifo" for those
    QTest::addColumn<QString>("byHand");
    // For each unusable case, %1 gets the reason, and the note ends without a command to run by
    // hand.
    const QString unusable = QStringLiteral(", y no tiene valores que reponer a mano: %1.\n");
    // A value that contains spaces is single-quoted in the command to run by hand; fq_codel, which
    // has none, is left bare.
    QTest::newRow("values of the record's form")
        << QByteArray("# Velkor\nnet.ipv4.tcp_rmem=4096 87380 6291456\nnet.core.default_qdisc=fq_codel\n# fin\n")
        << QStringLiteral(". Para reponer sus valores a mano, revísalo y ejecuta en un terminal:\n"
                          "  sudo /usr/sbin/sysctl -w 'net.ipv4.tcp_rmem=4096 87380 6291456' net.core.default_qdisc=fq_codel\n");
    QTest::newRow("a command in a value")
        << QByteArray("net.core.somaxconn=128\nnet.ipv4.tcp_ecn=$(reboot)\n# fin\n")
        << unusable.arg(QStringLiteral("el registro no se usa: línea 2 (valor que el kernel no muestra así): net.ipv4.tcp_ecn=$(reboot)"));
    QTest::newRow("a key Velkor never sets")
        << QByteArray("kernel.core_pattern=|/tmp/x\n# fin\n")
        << unusable.arg(QStringLiteral("el registro no se usa: línea 1 (clave que Velkor no fija): kernel.core_pattern=|/tmp/x"));
    // No closing line, so the record counts as incomplete.
    QTest::newRow("cut short") << QByteArray("net.core.somaxconn=128\n")
                               << unusable.arg(QStringLiteral("el registro está incompleto (le falta la última línea, «# fin»): no se usa"));
    // The closing line alone leaves no values to give back.
    QTest::newRow("no values") << QByteArray("# fin\n") << unusable.arg(QStringLiteral("no guarda ningún valor"));
    // The link points at a valid regular file, so only the link itself makes the record unusable.
    QTest::newRow("a link") << QByteArray("link")
                            << unusable.arg(QStringLiteral("no es un fichero normal (es un enlace, una carpeta, un FIFO o un dispositivo)"));
    QTest::newRow("a FIFO") << QByteArray("fifo")
                            << unusable.arg(QStringLiteral("no es un fichero normal (es un enlace, una carpeta, un FIFO o un dispositivo)"));
}

void TestRestore::oldHomeRecordByHandFollowsTheGrammar()
{
    QFETCH(QByteArray, setUp);
    QFETCH(QString, byHand);
    const QString oldRecord = m_state->filePath(QStringLiteral("velkor/valores-anteriores.conf"));
    QVERIFY(QDir().mkpath(QFileInfo(oldRecord).path()));
    // The link's target is outside the velkor folder, with valid contents.
    if (setUp == "link") {
        const QString target = m_state->filePath(QStringLiteral("elsewhere.conf"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("net.core.somaxconn=128\n# fin\n") > 0);
        QVERIFY(QFile::link(target, oldRecord));
    } else if (setUp == "fifo") {
        // mkfifo returns 0 on success; the pipe is created with owner-only permissions.
        QCOMPARE(::mkfifo(QFile::encodeName(oldRecord).constData(), 0600), 0);
    } else {
        QFile file(oldRecord);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(setUp) == setUp.size());
    }

    // The whole note is compared, from its opening words to the end of its reason or command.
    QCOMPARE(RestorePlan::make(m_kernel->files()).oldHomeRecordNote(),
             QStringLiteral("\nHay un registro antiguo de Velkor en tu carpeta personal (") + oldRecord
                 + QStringLiteral("): no se usa ni se borra") + byHand);
}

void TestRestore::nothingToRestoreWithoutFileOrRecord_data()
{
    QTest::addColumn<QByteArray>("record"); // empty: no record
    QTest::addColumn<QString>("ignored");
    QTest::newRow("no record") << QByteArray() << QString();
    // A record whose only line is rejected still counts as nothing to restore. The rejected line
    // is appended after the main message.
    QTest::newRow("a record of nothing usable")
        << QByteArray("kernel.core_pattern=|/tmp/x\n# fin\n")
        << QStringLiteral("\nDel registro se ignora:\n  el registro no se usa: línea 1 (clave que Velkor no fija): kernel.core_pattern=|/tmp/x\n");
}

void TestRestore::nothingToRestoreWithoutFileOrRecord()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, ignored);
    // An empty row value means no record file exists at all.
    if (!record.isEmpty())
        QVERIFY(writeRecord(record));
    const RestorePlan plan = RestorePlan::make(m_kernel->files());
    // No drop-in was installed in either row.
    QVERIFY(plan.nothingToRestore());
    QCOMPARE(plan.nothingMessage(), QStringLiteral("No hay nada que restaurar: ") + m_kernel->dropInPath()
                                        + QStringLiteral(" no está instalado y no hay registro de valores anteriores (")
                                        + m_record + QStringLiteral(").\n") + ignored);
}

void TestRestore::outcomeIsJudgedFromFilesAndValues_data()
{
    // What root does is set by removesFile, setsValues, kernelRefusesOne and removesRecord.
    // rootRuns decides whether an answer is written at all, and output is what the command
    // printed.
    QTest::addColumn<bool>("removesFile");
    QTest::addColumn<bool>("setsValues");
    QTest::addColumn<bool>("kernelRefusesOne");
    QTest::addColumn<bool>("removesRecord");
    QTest::addColumn<bool>("rootRuns");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("headline");
    QTest::newRow("everything came back") << true << true << false << true << true
                                          << QStringLiteral("net.core.somaxconn = 4096\n") << QStringLiteral("Restaurado: ");
    // Whether the record is gone is root's to decide, and read from the file system.
    QTest::newRow("everything came back, root kept the record")
        << true << true << false << false << true << QString() << QStringLiteral("Restaurado: ");
    // No answer file is written, so nothing changed, whatever the output says.
    QTest::newRow("authentication refused") << false << false << false << false << false << notAuthorized
                                            << QStringLiteral("No se ha cambiado nada: ");
    // somaxconn comes back but tcp_rmem keeps Velkor's value, so the restore is incomplete even
    // though root ran.
    QTest::newRow("the kernel refused a value") << true << true << true << false << true << QString()
                                                << QStringLiteral("La restauración no se completó.");
    // The values came back, but the file is still in force, so the restore is not complete.
    QTest::newRow("the file is still there") << false << true << false << false << true << QString()
                                             << QStringLiteral("La restauración no se completó.");
    // An answer from root by itself doesn't make the restore a success; the files and values
    // decide.
    QTest::newRow("root ran and changed nothing") << false << false << false << false << true << QString()
                                                  << QStringLiteral("La restauración no se completó.");
    // A login profile may print anything: it decides nothing.
    QTest::newRow("a profile prints success, nothing happened")
        << false << false << false << false << false << QStringLiteral("Restaurado: todo en vigor\n")
        << QStringLiteral("No se ha cambiado nada: ");
}

void TestRestore::outcomeIsJudgedFromFilesAndValues()
{
    QFETCH(bool, removesFile);
    QFETCH(bool, setsValues);
    QFETCH(bool, kernelRefusesOne);
    QFETCH(bool, removesRecord);
    QFETCH(bool, rootRuns);
    QFETCH(QString, output);
    QFETCH(QString, headline);
    QVERIFY(writeRecord(cleanRecord));
    QVERIFY(m_kernel->installDropIn(installedText));
    fillKernelAsInstalled();

    ActingRootEngine engine(*m_kernel);
    // The output the engine returns for the pkexec call.
    engine.answers = {output};
    if (rootRuns) {
        // Captured by reference, so the lambda changes this test's fixture when the engine calls
        // it.
        engine.act = [&] {
            if (removesFile)
                QFile::remove(m_kernel->dropInPath());
            if (setsValues) {
                m_kernel->setValue(QStringLiteral("net.core.somaxconn"), "4096\n");
                // With kernelRefusesOne, tcp_rmem keeps Velkor's "4096 87380 16777216".
                if (!kernelRefusesOne)
                    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_rmem"), "4096\t131072\t6291456\n");
            }
            // Only the simulated root removes the record; the program under test is expected to
            // leave it in place.
            if (removesRecord)
                QFile::remove(m_record);
        };
    }
    const QString report = restore(engine, RestorePlan::make(m_kernel->files()));

    QVERIFY2(report.startsWith(headline), qPrintable(report));
    // The program itself never removes the record.
    QCOMPARE(QFileInfo::exists(m_record), !removesRecord);
    // The report's note about the record follows the file system.
    QCOMPARE(report.contains(QStringLiteral("registro borrado (") + m_record), removesRecord);
    QCOMPARE(report.contains(QStringLiteral("El registro se conserva (") + m_record), !removesRecord);
    // The commands for a terminal whenever something did not come back.
    const bool done = headline == QStringLiteral("Restaurado: ");
    // Commands to remove the file and reload, for running by hand in a terminal.
    const QString byHand = QStringLiteral("Para hacerlo a mano en un terminal:\n  sudo rm -f -- ") + m_kernel->dropInPath()
        + QStringLiteral(" && sudo /usr/sbin/sysctl --system\n");
    QCOMPARE(report.contains(byHand), !done);
    // Then the recorded values that are still not back.
    const QString notBack = !setsValues ? QStringLiteral("net.core.somaxconn=4096 'net.ipv4.tcp_rmem=4096 131072 6291456'")
        : kernelRefusesOne              ? QStringLiteral("'net.ipv4.tcp_rmem=4096 131072 6291456'")
                                        : QString();
    // section(byHand, 1) is everything after the first copy of the hand commands. It must be
    // exactly the sysctl -w line or nothing, so those commands end the report.
    if (!done)
        QCOMPARE(report.section(byHand, 1),
                 notBack.isEmpty() ? QString() : QStringLiteral("  sudo /usr/sbin/sysctl -w ") + notBack + QLatin1Char('\n'));
    // The command's output is quoted under its own heading whenever there is any.
    if (!output.isEmpty())
        QVERIFY2(report.contains(QStringLiteral("\nSalida de la recarga:\n") + output), qPrintable(report));
    // The current value is shown with spaces, even though the kernel holds tabs. ≠ marks a key
    // still away from its recorded value, and = marks one that matches it again.
    const QString rmemLine = kernelRefusesOne || !setsValues
        ? QStringLiteral("\u2260 net.ipv4.tcp_rmem: ahora 4096 87380 16777216, antes 4096 131072 6291456\n")
        : QStringLiteral("= net.ipv4.tcp_rmem: ahora 4096 131072 6291456, antes 4096 131072 6291456\n");
    QVERIFY2(report.contains(rmemLine), qPrintable(report));
    // No key was set by someone else in these rows, so the "left as they are" section must not
    // appear.
    QVERIFY2(!report.contains(QStringLiteral("Se han dejado como están")), qPrintable(report));
}

// With no record, removing the file and reloading is the whole restore.
void TestRestore::keysThatKeepVelkorsValueAreListed()
{
    QVERIFY(m_kernel->installDropIn(installedText));
    fillKernelAsInstalled();
    ActingRootEngine engine(*m_kernel);
    engine.act = [&] {
        QFile::remove(m_kernel->dropInPath());
        // tcp_ecn is no longer at Velkor's 1, so it is left out of the list below.
        m_kernel->setValue(QStringLiteral("net.ipv4.tcp_ecn"), "2\n"); // another sysctl file sets it
    };
    const QString report = restore(engine, RestorePlan::make(m_kernel->files()));
    // An exact comparison: with no record, the report has no line about one.
    QCOMPARE(report, QStringLiteral("Restaurado: ") + m_kernel->dropInPath()
                         + QStringLiteral(" ya no está y se han recargado los ajustes.\n"
                                          "\nConservan el valor de Velkor hasta el próximo arranque:\n"
                                          "  net.core.somaxconn = 1024\n"
                                          "  net.ipv4.tcp_rmem = 4096 87380 16777216\n"));
}

void TestRestore::refusedRestoreNeverDeletesTheRecord()
{
    // Nothing to undo as far as the values go: the end state already equals
    // the record. Only root's own answer tells whether restoring happened.
    QVERIFY(writeRecord(cleanRecord));
    m_kernel->setValue(QStringLiteral("net.core.somaxconn"), "4096\n");
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_rmem"), "4096\t131072\t6291456\n");
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_congestion_control"), "cubic\n");
    const RestorePlan plan = RestorePlan::make(m_kernel->files());
    // The record alone gives the plan something to do, even with no file installed.
    QVERIFY(!plan.nothingToRestore());

    ActingRootEngine engine(*m_kernel);
    // With `act` unset, no answer file is written, so restore() has to report the refusal.
    engine.answers = {notAuthorized};
    const QString report = restore(engine, plan);
    QVERIFY2(report.startsWith(QStringLiteral("No se ha cambiado nada: no se obtuvieron privilegios de administrador")),
             qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("El registro se conserva (") + m_record), qPrintable(report));
    // The record is still on disk after the refusal.
    QVERIFY(QFileInfo::exists(m_record));
}

void TestRestore::keyLeftAloneByRootIsListedWithBothValues_data()
{
    QTest::addColumn<bool>("beforeTheConfirmation");
    // The value is changed after install, in one row before the plan is made and in the other only
    // while root runs.
    QTest::newRow("changed before the confirmation") << true;
    QTest::newRow("changed while the password dialog is open") << false;
}

void TestRestore::keyLeftAloneByRootIsListedWithBothValues()
{
    QFETCH(bool, beforeTheConfirmation);
    QVERIFY(writeRecord(cleanRecord));
    QVERIFY(m_kernel->installDropIn(installedText));
    fillKernelAsInstalled();
    // The administrator sets a value of their own after Velkor's install.
    const auto changeIt = [this] { m_kernel->setValue(QStringLiteral("net.core.somaxconn"), "2048\n"); };
    if (beforeTheConfirmation)
        changeIt();
    const RestorePlan plan = RestorePlan::make(m_kernel->files());
    const QString leftAlone = QStringLiteral("  net.core.somaxconn: ahora 2048, antes 4096\n");
    // Only a change made before the plan can show up in the confirmation.
    QCOMPARE(plan.confirmation().contains(
                 QStringLiteral("\nEstas claves han cambiado desde que Velkor las fijó: se dejarán como están:\n") + leftAlone),
             beforeTheConfirmation);

    ActingRootEngine engine(*m_kernel);
    // In the second row the change happens during root's run, after the plan was made.
    engine.act = [&] {
        if (!beforeTheConfirmation)
            changeIt();
        QFile::remove(m_kernel->dropInPath());
        m_kernel->setValue(QStringLiteral("net.ipv4.tcp_rmem"), "4096\t131072\t6291456\n");
        QFile::remove(m_record);
    };
    const QString report = restore(engine, plan);
    QVERIFY2(report.startsWith(QStringLiteral("Restaurado: ")), qPrintable(report));
    // Either way the report lists the key with its current and recorded values, because after the
    // reload it held neither Velkor's value nor the recorded one.
    QVERIFY2(report.contains(QStringLiteral("\nSe han dejado como están (tras la recarga no tenían ni el valor de Velkor "
                                            "ni el guardado: los fijó otro fichero de sysctl o alguien):\n")
                             + leftAlone),
             qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("registro borrado (") + m_record), qPrintable(report));
    // A key that was left alone doesn't make the restore incomplete.
    QVERIFY2(!report.contains(QStringLiteral("Para hacerlo a mano")), qPrintable(report));
}

void TestRestore::aRecordOfManyBadLinesNamesTheFirst()
{
    // A hostile record of thousands of bad lines: the first one is named, alone.
    QByteArray junk;
    // 7000 lines of "x", each breaking the "clave=valor" form.
    for (int i = 0; i < 7000; ++i)
        junk += "x\n";
    QVERIFY(writeRecord(cleanValues + junk + recordEnd));
    QVERIFY(m_kernel->installDropIn(installedText));
    fillKernelAsInstalled();
    const RestorePlan plan = RestorePlan::make(m_kernel->files());
    // One bad line discards every value in the record, including the three valid ones before it.
    QCOMPARE(plan.record.values, QList<ConfEntry>());
    QCOMPARE(plan.ignoredLines(), QStringLiteral("\nDel registro se ignora:\n"
                                                 "  el registro no se usa: línea 5 (no es «clave=valor»): x\n"));
    QVERIFY(plan.confirmation().contains(plan.ignoredLines()));
}

// Builds a main that runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestRestore)
#include "tst_restore.moc"
