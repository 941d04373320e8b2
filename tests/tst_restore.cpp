/*
 * Tests restoring previous sysctl values through restore and RestorePlan, on a KernelFixture whose
 * drop-in file, record and values each test sets up. The usual order is: write the record, install
 * the drop-in, fill the kernel values, make the plan from the fixture's files, then run restore
 * through a recording engine. The single root command is compared as exact text, with the run
 * token recovered from it by RootAnswers::tokenOf. ActingRootEngine changes the fixture during
 * that call, so the checks show that the report follows the resulting files, values and root's
 * answer rather than the printed output.
 */
#include "KernelFixture.h"
#include "RecordingVelkor1.h"
#include "Restore.h"
#include "RootAnswers.h"
#include "RestorePlan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// "Restaurar valores anteriores…" in the engine: what root is asked to run, and
// how the outcome is judged from the files and values themselves.
namespace {

const QByteArray cleanValues = "# Valores de red anteriores al primer cambio de Velkor\n"
                               "net.core.somaxconn=4096\n"
                               "net.ipv4.tcp_rmem=4096 131072 6291456\n"
                               "net.ipv4.tcp_congestion_control=cubic\n";
const QByteArray recordEnd = "# fin\n";
const QByteArray cleanRecord = cleanValues + recordEnd;
// The installed drop-in. somaxconn and rmem differ from the record, tcp_ecn has no recorded value,
// and congestion control is not set here.
const QString installedText = QStringLiteral("# 99-velkor.conf (generado por Zandor)\n"
                                             "net.core.somaxconn=1024\n"
                                             "net.ipv4.tcp_rmem=4096 87380 16777216\n"
                                             "net.ipv4.tcp_ecn=1\n");
// What the engine is given as output for a refused authentication.
const QString notAuthorized = QStringLiteral("Error executing command as another user: Not authorized\n");

// Root first answers in its own folder; every program by its full path.
QString rootCommand(const QString &token, const QString &dropIn, const QString &setLine)
{
    return QStringLiteral("/usr/bin/pkexec /bin/bash -lc \"") + RootAnswers::answerPart.arg(token)
        + QStringLiteral("\n/usr/bin/rm -f -- ") + dropIn
        + QStringLiteral("\n/usr/sbin/sysctl --system 2>&1 | /usr/bin/grep -v 'permission denied on key'") + setLine
        + QStringLiteral("\"");
}

// The recorded values whose keys still have Velkor's value; the congestion
// control has its recorded value already.
const QString cleanSetLine = QStringLiteral(
    "\n/usr/sbin/sysctl -w net.core.somaxconn=4096 'net.ipv4.tcp_rmem=4096 131072 6291456' 2>&1");

// Stands in for pkexec: records the command and, when `act` is set, plays
// root: answers in the fixture's answer folder as root would, then does to the
// fixture what `act` says. Without `act` the authentication was refused.
class ActingRootEngine : public RecordingVelkor1
{
public:
    // Keeps the fixture's run folder, where root's answer for a command is written.
    explicit ActingRootEngine(const KernelFixture &kernel)
        : m_answers(kernel.runFolder())
    {
    }

    std::function<void()> act;

    // Records the call through the base class first. Only when act is set does it record root's
    // "0\n" answer for this command and then change the fixture, so leaving act unset models a
    // refused authentication.
    QString RunRaw(const QString &command) override
    {
        const QString output = RecordingVelkor1::RunRaw(command);
        if (act) {
            RootAnswers::answer(m_answers, command, "0\n");
            act();
        }
        return output;
    }

private:
    QString m_answers;
};

} // namespace

class TestRestore : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void oneRootCommandRemovesReloadsAndSetsTheRecordedValues();
    void hostileRecordNeverChangesWhatRunsAsRoot_data();
    void hostileRecordNeverChangesWhatRunsAsRoot();
    void withoutARecordOnlyRemovesAndReloads();
    void confirmationSaysWhatWillHappen();
    void nothingToRestoreWithoutFileOrRecord_data();
    void nothingToRestoreWithoutFileOrRecord();
    void outcomeIsJudgedFromFilesAndValues_data();
    void outcomeIsJudgedFromFilesAndValues();
    void keysThatKeepVelkorsValueAreListed();
    void refusedRestoreNeverDeletesTheRecord();
    void keyChangedSinceVelkorIsLeftAlone();
    void manyIgnoredLinesAreCountedNotListed();

private:
    bool writeRecord(const QByteArray &text) const;
    void fillKernelAsInstalled() const;

    std::unique_ptr<KernelFixture> m_kernel;
    QString m_record;
};

// Each test gets a fresh fixture, so files and values never carry over between tests.
void TestRestore::init()
{
    m_kernel = std::make_unique<KernelFixture>();
    QVERIFY(m_kernel->isValid());
    m_record = m_kernel->recordPath();
}

bool TestRestore::writeRecord(const QByteArray &text) const
{
    return m_kernel->writeRecord(text);
}

// The values while Velkor's file is in force.
void TestRestore::fillKernelAsInstalled() const
{
    // tcp_rmem is set tab-separated, as the kernel file shows it, while the record and drop-in use
    // spaces, so the plan must treat the two as the same value.
    m_kernel->setValue(QStringLiteral("net.core.somaxconn"), "1024\n");
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_rmem"), "4096\t87380\t16777216\n");
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_congestion_control"), "cubic\n");
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_ecn"), "1\n");
}

// One root call through RunRaw, holding a non-empty token and exactly the expected removal, reload
// and set line.
void TestRestore::oneRootCommandRemovesReloadsAndSetsTheRecordedValues()
{
    QVERIFY(writeRecord(cleanRecord));
    QVERIFY(m_kernel->installDropIn(installedText));
    fillKernelAsInstalled();
    RecordingVelkor1 engine;
    restore(engine, RestorePlan::make(m_kernel->files()));
    QCOMPARE(engine.calls.size(), 1);
    QCOMPARE(engine.calls[0].runner, QStringLiteral("RunRaw"));
    const QString token = RootAnswers::tokenOf(engine.calls[0].command);
    QVERIFY2(!token.isEmpty(), qPrintable(engine.calls[0].command));
    QCOMPARE(engine.calls[0].command, rootCommand(token, m_kernel->dropInPath(), cleanSetLine));
}

// Each row appends one bad line after the clean values. The plan must report a problem for it, and
// the root command must stay byte-for-byte the clean one. In the duplicate row, the second
// somaxconn value is ignored.
void TestRestore::hostileRecordNeverChangesWhatRunsAsRoot_data()
{
    QTest::addColumn<QByteArray>("hostile");
    QTest::newRow("command after a value") << QByteArray("net.ipv4.tcp_ecn=1; rm -rf /\n");
    QTest::newRow("command substitution") << QByteArray("net.ipv4.tcp_fin_timeout=$(touch /tmp/owned)\n");
    QTest::newRow("backquotes and quotes") << QByteArray("net.core.default_qdisc=fq`id`'\"\n");
    QTest::newRow("unknown key") << QByteArray("kernel.core_pattern=|/tmp/x\n");
    QTest::newRow("a path as the key") << QByteArray("../../../etc/shadow=1\n");
    QTest::newRow("a value with a newline") << QByteArray("net.ipv4.tcp_fin_timeout=\n30; /tmp/evil.sh\n");
    QTest::newRow("a value with a carriage return") << QByteArray("net.ipv4.tcp_ecn=1\rreboot\n");
    QTest::newRow("a second value for a recorded key") << QByteArray("net.core.somaxconn=1\n");
    QTest::newRow("an option for sysctl") << QByteArray("-p/tmp/evil=1\nnet.core.default_qdisc=-p\n");
}

void TestRestore::hostileRecordNeverChangesWhatRunsAsRoot()
{
    QFETCH(QByteArray, hostile);
    QVERIFY(writeRecord(cleanValues + hostile + recordEnd));
    QVERIFY(m_kernel->installDropIn(installedText));
    fillKernelAsInstalled();
    const RestorePlan plan = RestorePlan::make(m_kernel->files());
    QVERIFY(!plan.record.problems.isEmpty());
    RecordingVelkor1 engine;
    restore(engine, plan);
    QCOMPARE(engine.calls.size(), 1);
    QCOMPARE(engine.calls[0].command, rootCommand(RootAnswers::tokenOf(engine.calls[0].command), m_kernel->dropInPath(), cleanSetLine));
}

// With no record there is nothing to set back, so the set line is empty.
void TestRestore::withoutARecordOnlyRemovesAndReloads()
{
    QVERIFY(m_kernel->installDropIn(installedText));
    RecordingVelkor1 engine;
    restore(engine, RestorePlan::make(m_kernel->files()));
    QCOMPARE(engine.calls.size(), 1);
    QCOMPARE(engine.calls[0].command, rootCommand(RootAnswers::tokenOf(engine.calls[0].command), m_kernel->dropInPath(), QString()));
}

void TestRestore::confirmationSaysWhatWillHappen()
{
    QVERIFY(writeRecord(cleanValues + "net.ipv4.tcp_fin_timeout=$(reboot)\n" + recordEnd));
    QVERIFY(m_kernel->installDropIn(installedText));
    fillKernelAsInstalled();
    const RestorePlan plan = RestorePlan::make(m_kernel->files());
    QCOMPARE(plan.confirmation(),
             QStringLiteral("Se borrará ") + m_kernel->dropInPath()
                 + QStringLiteral(" y se recargarán todos los ajustes (sysctl --system), con una sola autenticación de administrador.\n"
                                  "\nDespués volverán estos valores, guardados en ")
                 + m_record
                 + QStringLiteral(":\n"
                                  "  net.core.somaxconn = 4096\n"
                                  "  net.ipv4.tcp_rmem = 4096 131072 6291456\n"
                                  "\nEstas claves no tienen valor anterior guardado: conservarán el valor de Velkor hasta el "
                                  "próximo arranque, salvo que otro fichero de sysctl las fije:\n"
                                  "  net.ipv4.tcp_ecn = 1\n"
                                  "\nDel registro se ignora:\n"
                                  "  línea 5 ignorada (valor que el kernel no muestra así): net.ipv4.tcp_fin_timeout=$(reboot)\n"
                                  "\n¿Continuar?"));
}

// An empty byte array stands for no record file at all.
void TestRestore::nothingToRestoreWithoutFileOrRecord_data()
{
    QTest::addColumn<QByteArray>("record"); // empty: no record
    QTest::addColumn<QString>("ignored");
    QTest::newRow("no record") << QByteArray() << QString();
    QTest::newRow("a record of nothing usable")
        << QByteArray("kernel.core_pattern=|/tmp/x\n# fin\n")
        << QStringLiteral("\nDel registro se ignora:\n  línea 1 ignorada (clave que Velkor no fija): kernel.core_pattern=|/tmp/x\n");
}

// No drop-in is installed in either row, so a record with no usable line leaves nothing to do.
void TestRestore::nothingToRestoreWithoutFileOrRecord()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, ignored);
    if (!record.isEmpty())
        QVERIFY(writeRecord(record));
    const RestorePlan plan = RestorePlan::make(m_kernel->files());
    QVERIFY(plan.nothingToRestore());
    QCOMPARE(plan.nothingMessage(), QStringLiteral("No hay nada que restaurar: ") + m_kernel->dropInPath()
                                        + QStringLiteral(" no está instalado y no hay registro de valores anteriores (")
                                        + m_record + QStringLiteral(").\n") + ignored);
}

// kernelRefusesOne leaves rmem at the drop-in value while somaxconn comes back. The record is
// deleted only in the row where everything came back.
void TestRestore::outcomeIsJudgedFromFilesAndValues_data()
{
    QTest::addColumn<bool>("removesFile");
    QTest::addColumn<bool>("setsValues");
    QTest::addColumn<bool>("kernelRefusesOne");
    QTest::addColumn<bool>("rootRuns");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<bool>("recordDeleted");
    QTest::newRow("everything came back") << true << true << false << true << QStringLiteral("net.core.somaxconn = 4096\n")
                                          << QStringLiteral("Restaurado: ") << true;
    QTest::newRow("authentication refused") << false << false << false << false << notAuthorized
                                            << QStringLiteral("No se ha cambiado nada: ") << false;
    QTest::newRow("the kernel refused a value") << true << true << true << true << QString()
                                                << QStringLiteral("La restauración no se completó.") << false;
    QTest::newRow("the file is still there") << false << true << false << true << QString()
                                             << QStringLiteral("La restauración no se completó.") << false;
    QTest::newRow("root ran and changed nothing") << false << false << false << true << QString()
                                                  << QStringLiteral("La restauración no se completó.") << false;
    // A login profile may print anything: it decides nothing.
    QTest::newRow("a profile prints success, nothing happened")
        << false << false << false << false << QStringLiteral("Restaurado: todo en vigor\n")
        << QStringLiteral("No se ha cambiado nada: ") << false;
}

void TestRestore::outcomeIsJudgedFromFilesAndValues()
{
    QFETCH(bool, removesFile);
    QFETCH(bool, setsValues);
    QFETCH(bool, kernelRefusesOne);
    QFETCH(bool, rootRuns);
    QFETCH(QString, output);
    QFETCH(QString, headline);
    QFETCH(bool, recordDeleted);
    QVERIFY(writeRecord(cleanRecord));
    QVERIFY(m_kernel->installDropIn(installedText));
    fillKernelAsInstalled();

    ActingRootEngine engine(*m_kernel);
    engine.answers = {output};
    // Without act, the engine gives no answer from root, which the restore treats as no privileges
    // obtained.
    if (rootRuns) {
        engine.act = [&] {
            if (removesFile)
                QFile::remove(m_kernel->dropInPath());
            if (setsValues) {
                m_kernel->setValue(QStringLiteral("net.core.somaxconn"), "4096\n");
                if (!kernelRefusesOne)
                    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_rmem"), "4096\t131072\t6291456\n");
            }
        };
    }
    const QString report = restore(engine, RestorePlan::make(m_kernel->files()));

    QVERIFY2(report.startsWith(headline), qPrintable(report));
    // The record file survives exactly when the report says it is kept, and the report names its
    // path either way.
    QCOMPARE(QFileInfo::exists(m_record), !recordDeleted);
    QCOMPARE(report.contains(QStringLiteral("registro borrado (") + m_record), recordDeleted);
    QCOMPARE(report.contains(QStringLiteral("El registro se conserva (") + m_record), !recordDeleted);
    // The commands for a terminal whenever something did not come back.
    QCOMPARE(report.contains(QStringLiteral("Para hacerlo a mano en un terminal:\n  sudo rm -f -- ")
                             + m_kernel->dropInPath()
                             + QStringLiteral(" && sudo /usr/sbin/sysctl --system\n  sudo /usr/sbin/sysctl -w net.core.somaxconn=4096 "
                                              "'net.ipv4.tcp_rmem=4096 131072 6291456'\n")),
             !recordDeleted);
    // Any reload output is quoted in the report under its own heading.
    if (!output.isEmpty())
        QVERIFY2(report.contains(QStringLiteral("\nSalida de la recarga:\n") + output), qPrintable(report));
    // The rmem line shows "≠" while the drop-in value remains and "=" once the recorded value is
    // back. Values are printed space-separated even though the kernel holds tabs.
    const QString rmemLine = kernelRefusesOne || !setsValues
        ? QStringLiteral("\u2260 net.ipv4.tcp_rmem: ahora 4096 87380 16777216, antes 4096 131072 6291456\n")
        : QStringLiteral("= net.ipv4.tcp_rmem: ahora 4096 131072 6291456, antes 4096 131072 6291456\n");
    QVERIFY2(report.contains(rmemLine), qPrintable(report));
}

// No record exists. tcp_ecn was set to another value by another file, so only the two keys still
// at the drop-in's values are listed.
void TestRestore::keysThatKeepVelkorsValueAreListed()
{
    QVERIFY(m_kernel->installDropIn(installedText));
    fillKernelAsInstalled();
    ActingRootEngine engine(*m_kernel);
    engine.act = [&] {
        QFile::remove(m_kernel->dropInPath());
        m_kernel->setValue(QStringLiteral("net.ipv4.tcp_ecn"), "2\n"); // another sysctl file sets it
    };
    const QString report = restore(engine, RestorePlan::make(m_kernel->files()));
    QCOMPARE(report, QStringLiteral("Restaurado: ") + m_kernel->dropInPath()
                         + QStringLiteral(" ya no está y se han recargado los ajustes.\n"
                                          "\nConservan el valor de Velkor hasta el próximo arranque:\n"
                                          "  net.core.somaxconn = 1024\n"
                                          "  net.ipv4.tcp_rmem = 4096 87380 16777216\n"));
}

// The plan is not empty because a record exists, and the engine has no act, so root never answers.
void TestRestore::refusedRestoreNeverDeletesTheRecord()
{
    // Nothing to undo as far as the values go: the end state already equals
    // the record. Only root's own answer tells whether restoring happened.
    QVERIFY(writeRecord(cleanRecord));
    m_kernel->setValue(QStringLiteral("net.core.somaxconn"), "4096\n");
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_rmem"), "4096\t131072\t6291456\n");
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_congestion_control"), "cubic\n");
    const RestorePlan plan = RestorePlan::make(m_kernel->files());
    QVERIFY(!plan.nothingToRestore());

    ActingRootEngine engine(*m_kernel);
    engine.answers = {notAuthorized};
    const QString report = restore(engine, plan);
    QVERIFY2(report.startsWith(QStringLiteral("No se ha cambiado nada: no se obtuvieron privilegios de administrador")),
             qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("El registro se conserva (") + m_record), qPrintable(report));
    QVERIFY(QFileInfo::exists(m_record));
}

// somaxconn now differs from the drop-in's 1024, so it is left alone and only rmem is set back.
void TestRestore::keyChangedSinceVelkorIsLeftAlone()
{
    QVERIFY(writeRecord(cleanRecord));
    QVERIFY(m_kernel->installDropIn(installedText));
    fillKernelAsInstalled();
    // The administrator set a value of their own after Velkor's install.
    m_kernel->setValue(QStringLiteral("net.core.somaxconn"), "2048\n");
    const RestorePlan plan = RestorePlan::make(m_kernel->files());
    QCOMPARE(plan.setBack, (QList<ConfEntry>{{QStringLiteral("net.ipv4.tcp_rmem"), QStringLiteral("4096 131072 6291456")}}));
    const QString leftAlone = QStringLiteral("  net.core.somaxconn: ahora 2048, antes 4096\n");
    QVERIFY2(plan.confirmation().contains(
                 QStringLiteral("\nEstas claves han cambiado desde que Velkor las fijó: se dejarán como están:\n") + leftAlone),
             qPrintable(plan.confirmation()));

    ActingRootEngine engine(*m_kernel);
    engine.act = [&] {
        QFile::remove(m_kernel->dropInPath());
        m_kernel->setValue(QStringLiteral("net.ipv4.tcp_rmem"), "4096\t131072\t6291456\n");
    };
    const QString report = restore(engine, plan);
    // The left-alone key must not appear anywhere in what root runs.
    QVERIFY2(!engine.calls.first().command.contains(QStringLiteral("somaxconn")), qPrintable(engine.calls.first().command));
    QVERIFY2(report.startsWith(QStringLiteral("Restaurado: ")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("\nSe han dejado como están (han cambiado desde que Velkor las fijó):\n") + leftAlone),
             qPrintable(report));
    // The record is deleted once every planned value came back and the file was removed.
    QVERIFY(!QFileInfo::exists(m_record));
}

void TestRestore::manyIgnoredLinesAreCountedNotListed()
{
    QByteArray junk;
    for (int i = 0; i < 7000; ++i)
        junk += "x\n";
    QVERIFY(writeRecord(cleanValues + junk + recordEnd));
    QVERIFY(m_kernel->installDropIn(installedText));
    fillKernelAsInstalled();
    const RestorePlan plan = RestorePlan::make(m_kernel->files());
    QCOMPARE(plan.record.problems.size(), 7000);
    QCOMPARE(plan.ignoredLines(), QStringLiteral("\nDel registro se ignora:\n"
                                                 "  línea 5 ignorada (no es «clave=valor»): x\n"
                                                 "  línea 6 ignorada (no es «clave=valor»): x\n"
                                                 "  línea 7 ignorada (no es «clave=valor»): x\n"
                                                 "  línea 8 ignorada (no es «clave=valor»): x\n"
                                                 "  línea 9 ignorada (no es «clave=valor»): x\n"
                                                 "  … y 6995 líneas más\n"));
    QVERIFY(plan.confirmation().contains(plan.ignoredLines()));
}

QTEST_GUILESS_MAIN(TestRestore)
#include "tst_restore.moc"
