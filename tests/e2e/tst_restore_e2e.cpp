/*
 * Drives Velkor's apply and restore through the real privilege path, then checks the sysctl
 * values, the drop-in and root's record afterwards. Each case starts from init: a fresh temporary
 * area, no drop-in, administrator file or record, and the starting values set and verified. A
 * restore runs one of three ways: through the main window, through a copy of restore_as_user run
 * as another namespace user, or through restore() with a RestorePlan made from the machine's
 * files. The data-driven cases spoil the record or its folder, or add lines against its grammar,
 * and expect the record left unused.
 */
#include "ConfirmationAnswerer.h"
#include "FileBytes.h"
#include "MenuClicks.h"
#include "NamespaceUsers.h"
#include "PrivateNamespace.h"
#include "Restore.h"
#include "RestorePlan.h"
#include "ScopedEnvironmentVariable.h"
#include "ValueRecord.h"
#include "Velkor1.h"
#include "Window1.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <optional>

#include <unistd.h>

// Apply, then "Restaurar valores anteriores…", for real: real pkexec, a running
// polkit, root's real script with its removal, reload and sysctl -w, inside the
// private namespace that tests/support/private-namespace.sh makes, where /var/lib is
// the namespace's own. Only that namespace changes.
using PrivateNamespace::run;
using PrivateNamespace::setSysctlValue;
using PrivateNamespace::sysctlValue;

namespace {

const QString destination = QStringLiteral("/etc/sysctl.d/99-velkor.conf");
// Named to sort before 99-velkor.conf, so a shared key takes Velkor's value while both files
// exist.
const QString adminFile = QStringLiteral("/etc/sysctl.d/50-admin.conf");
const QString recordFolder = QStringLiteral("/var/lib/velkor");
const QString machineRecord = QStringLiteral("/var/lib/velkor/valores-anteriores.conf");
// Where a record that root must not use is put for a link to point at.
const QString elsewhere = QStringLiteral("/run/velkor-elsewhere");

// Values a fresh network namespace does not have, so that applying changes
// each of them (a size only where it is below the file's).
const QList<QPair<QString, QString>> startingValues = {
    {QStringLiteral("net.ipv4.tcp_ecn"), QStringLiteral("2")},
    {QStringLiteral("net.core.somaxconn"), QStringLiteral("512")},
    {QStringLiteral("net.ipv4.tcp_fin_timeout"), QStringLiteral("50")},
    {QStringLiteral("net.ipv4.tcp_keepalive_time"), QStringLiteral("7000")},
    {QStringLiteral("net.ipv4.tcp_fastopen"), QStringLiteral("1")},
    {QStringLiteral("net.ipv4.tcp_rmem"), QStringLiteral("4096\t131072\t6291456")},
};

// Reads every settable key plus ip_forward in a fixed order. Tests compare whole lists, so a
// single value off anywhere fails the comparison.
QList<QPair<QString, QString>> currentValues()
{
    // ip_forward: a key outside Velkor's that a record names.
    const QStringList keys = settableKeys() << QStringLiteral("net.ipv4.ip_forward");
    QList<QPair<QString, QString>> values;
    for (const QString &key : keys)
        values.append({key, sysctlValue(key)});
    return values;
}

// Writes `text` as the machine's record, root's, as root's install leaves it.
bool writeMachineRecord(const QByteArray &text)
{
    // Builds a folder of mode 0755 and a file of mode 0644, both owned by root because this
    // process is root. This is the shape the data-driven cases then spoil one property at a time.
    // Returns false at the first step that fails.
    return QDir().mkpath(recordFolder)
        && QFile::setPermissions(recordFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                   | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                   | QFileDevice::ReadOther | QFileDevice::ExeOther)
        && writeFile(machineRecord, text)
        && QFile::setPermissions(machineRecord, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                    | QFileDevice::ReadOther);
}

} // namespace

class TestRestoreEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void applyThenRestoreInTheWindowBringsBackTheValuesBefore();
    void restoreWithoutARecordRemovesAndReloads();
    void anotherUserRestoresWhatWasApplied();
    void refusedRestoreChangesNothingAndKeepsTheRecord();
    void refusedRestoreOfAnUnchangedSystemKeepsTheRecord();
    void administratorsOwnFileKeepsItsValue();
    void valueChangedAfterTheConfirmationIsLeftAlone();
    void recordRootMayNotTrustIsNotUsed_data();
    void recordRootMayNotTrustIsNotUsed();
    void recordLineOutsideTheListOrFormSetsNothing_data();
    void recordLineOutsideTheListOrFormSetsNothing();
    void recordedNameTheKernelLacksIsNotAskedFor();
    void recordedValueTheKernelRefusesIsToldAndTheRecordGoes();
    void answerFolderOfAnotherShapeIsToldAsRootsOwnLine();
    void fifoAtTheDropInsPlaceIsToldEverywhere();

private:
    // Returns an empty string when the drop-in is missing or unwrittenRecord reports a record not
    // written, so callers check !isEmpty().
    QString install(bool ecn, bool backlog, bool timeouts);
    // A home of `user`'s own and a copy of the restore program it can run.
    bool prepareUser(const QString &user);
    // Returns the other user's exit code and output, which the report checks read.
    NamespaceUsers::Run restoreAs(const QString &user) const;

    // Made anew by each init. Replacing it deletes the previous case's area, with its state
    // folder, home and copied program.
    std::unique_ptr<QTemporaryDir> m_area;
    std::optional<ScopedEnvironmentVariable> m_stateHome;
    std::optional<ScopedEnvironmentVariable> m_tmpdir;
};

void TestRestoreEndToEnd::initTestCase()
{
    // Never run where it would change the real machine.
    const QString why = PrivateNamespace::whyNotPrivate();
    // Fails rather than skips, so a run outside the namespace shows as an error and not as a pass.
    if (!why.isEmpty())
        QFAIL(qPrintable(why));
    QCOMPARE(geteuid(), 0u);
}

void TestRestoreEndToEnd::init()
{
    m_area = std::make_unique<QTemporaryDir>();
    QVERIFY(m_area->isValid());
    // XDG_STATE_HOME and TMPDIR point into the area, so the program's state and temporary files
    // stay inside it for this case.
    m_stateHome.emplace("XDG_STATE_HOME", QFile::encodeName(m_area->filePath(QStringLiteral("state"))));
    m_tmpdir.emplace("TMPDIR", QFile::encodeName(m_area->path()));
    QFile::remove(destination);
    QFile::remove(adminFile);
    // QFile::remove takes away a link left at the folder's place without following it.
    // removeRecursively then clears a real folder, and the next line clears the folder a link
    // pointed to.
    QFile::remove(recordFolder); // a link a test left there
    QDir(recordFolder).removeRecursively();
    QDir(elsewhere).removeRecursively();
    // A record case sets ip_forward to 1 and currentValues reads it, so each case starts it at 0.
    setSysctlValue(QStringLiteral("net.ipv4.ip_forward"), QStringLiteral("0"));
    for (const auto &[key, value] : startingValues) {
        setSysctlValue(key, value);
        // Checks that each write took, since every later comparison is against these numbers.
        QCOMPARE(sysctlValue(key), value);
    }
}

void TestRestoreEndToEnd::cleanup()
{
    // Resets the two variables in the reverse order of init.
    m_tmpdir.reset();
    m_stateHome.reset();
}

// Installs as "Aplicar (root)" does, root keeping the record; returns the installed text.
QString TestRestoreEndToEnd::install(bool ecn, bool backlog, bool timeouts)
{
    const QString conf = Velkor1().BuildConf(ecn, backlog, timeouts, false);
    Velkor1().ApplyConf(conf);
    // Both conditions must hold: the file in place and no record left unwritten.
    return QFileInfo::exists(destination) && unwrittenRecord(SystemFiles()).isEmpty() ? conf : QString();
}

bool TestRestoreEndToEnd::prepareUser(const QString &user)
{
    const QString home = m_area->filePath(QStringLiteral("home"));
    // The program is copied into the area so the other user can run it. The area gets owner rwx
    // and others r-x, so that user can reach the program and the home. The home then becomes that
    // user's own, closed to group and others. An empty result from run counts as success here.
    return QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/restore_as_user"),
                       m_area->filePath(QStringLiteral("restore_as_user")))
        && QDir().mkpath(home)
        && QFile::setPermissions(m_area->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                     | QFileDevice::ReadOther | QFileDevice::ExeOther)
        && run(QStringLiteral("chown"), {QStringLiteral("-R"), user + QLatin1Char(':') + user, home}).isEmpty()
        && run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("go-rwx"), home}).isEmpty();
}

NamespaceUsers::Run TestRestoreEndToEnd::restoreAs(const QString &user) const
{
    // HOME points at the prepared home, which holds no record, so only the machine's record can
    // supply values.
    return NamespaceUsers::runAs(user, {QStringLiteral("HOME=") + m_area->filePath(QStringLiteral("home"))},
                                 m_area->filePath(QStringLiteral("restore_as_user")));
}

void TestRestoreEndToEnd::applyThenRestoreInTheWindowBringsBackTheValuesBefore()
{
    // Taken before any change, so the final comparison proves every value, ip_forward included,
    // came back.
    const QList<QPair<QString, QString>> before = currentValues();
    Window1 *window = Window1::instance();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->cbECN()->setChecked(true);
    window->cbBacklog()->setChecked(true);
    window->cbTimeouts()->setChecked(true);

    QTest::mouseClick(window->btnAplicar(), Qt::LeftButton);
    QVERIFY(QFileInfo::exists(destination));
    QVERIFY(QFileInfo::exists(machineRecord));
    QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("1024"));
    const QString applied = window->txtOutput()->toPlainText();
    // Apply's output must carry its own check of the file's values in force.
    QVERIFY2(applied.contains(QStringLiteral("\nComprobación: valores del fichero en vigor: ")), qPrintable(applied));
    QVERIFY2(applied.contains(QStringLiteral("\n= net.core.somaxconn: ahora 1024, fichero 1024\n")), qPrintable(applied));

    // Answers Restaurar in the confirmation dialog. The report is read once the answerer has seen
    // the dialog's text.
    ConfirmationAnswerer answerer(QStringLiteral("Restaurar"));
    chooseMenuItem(window->menuBar(), window->FileMenu(), window->FileRestaurar());
    QTRY_VERIFY(!answerer.text.isEmpty());
    const QString restored = window->txtOutput()->toPlainText();
    // The report must name the removed drop-in, somaxconn back at 512 and the record's removal.
    QVERIFY2(restored.startsWith(QStringLiteral("Restaurado: /etc/sysctl.d/99-velkor.conf ya no está")), qPrintable(restored));
    QVERIFY2(restored.contains(QStringLiteral("\n= net.core.somaxconn: ahora 512, antes 512\n")), qPrintable(restored));
    QVERIFY2(restored.contains(QStringLiteral("registro borrado (") + machineRecord), qPrintable(restored));

    QCOMPARE(currentValues(), before);
    QVERIFY(!QFileInfo::exists(destination));
    QVERIFY(!QFileInfo::exists(machineRecord));
    window->close();
}

void TestRestoreEndToEnd::restoreWithoutARecordRemovesAndReloads()
{
    // Applies only the backlog choice, then deletes the record apply left. The restore therefore
    // has a drop-in to remove but no values to set back.
    Velkor1().ApplyConf(Velkor1().BuildConf(false, true, false, false));
    QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("1024"));
    QVERIFY(QFile::remove(machineRecord));

    Velkor1 engine;
    const QString report = restore(engine, RestorePlan::make(SystemFiles()));
    QVERIFY(!QFileInfo::exists(destination));
    QVERIFY2(report.startsWith(QStringLiteral("Restaurado: /etc/sysctl.d/99-velkor.conf ya no está y se han recargado los ajustes.\n")),
             qPrintable(report));
    // Nothing else sets it, so the reload leaves Velkor's value until the next boot.
    const QString kept = report.section(QStringLiteral("\nConservan el valor de Velkor hasta el próximo arranque:\n"), 1);
    QVERIFY2(kept.contains(QStringLiteral("  net.core.somaxconn = 1024\n")), qPrintable(report));
    QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("1024"));
}

void TestRestoreEndToEnd::anotherUserRestoresWhatWasApplied()
{
    // One user applied: the machine's record and the file are root's. Another,
    // with a home of their own and no record in it, restores.
    const QList<QPair<QString, QString>> before = currentValues();
    QVERIFY(!install(true, true, true).isEmpty());
    QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("1024"));
    QVERIFY(prepareUser(NamespaceUsers::allowed));

    // Runs as the allowed user, whose privilege request the test expects to succeed.
    const NamespaceUsers::Run restoring = restoreAs(NamespaceUsers::allowed);
    QCOMPARE(restoring.exitCode, 0);
    const QString report = QString::fromUtf8(restoring.output);
    QVERIFY2(report.startsWith(QStringLiteral("Restaurado: /etc/sysctl.d/99-velkor.conf ya no está")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("\n= net.core.somaxconn: ahora 512, antes 512\n")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("registro borrado (") + machineRecord), qPrintable(report));
    QCOMPARE(currentValues(), before);
    QVERIFY(!QFileInfo::exists(destination));
    QVERIFY(!QFileInfo::exists(machineRecord));
}

void TestRestoreEndToEnd::refusedRestoreChangesNothingAndKeepsTheRecord()
{
    // The recorded somaxconn is a floor: the install keeps it, so only ECN is to set back.
    QVERIFY(writeMachineRecord("net.core.somaxconn=2048\nnet.ipv4.tcp_ecn=2\n# fin\n"));
    Velkor1().ApplyConf(Velkor1().BuildConf(true, true, false, false));
    QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("2048"));
    QVERIFY(QFileInfo::exists(destination));
    QVERIFY(prepareUser(NamespaceUsers::refused));
    // Taken after the install, so the final comparison shows the refused restore left every value
    // as installed.
    const QList<QPair<QString, QString>> before = currentValues();

    const NamespaceUsers::Run restoring = restoreAs(NamespaceUsers::refused);
    // Exit code 0 even though nothing was done: the refusal shows in the report, not in the exit
    // code.
    QCOMPARE(restoring.exitCode, 0);
    const QString report = QString::fromUtf8(restoring.output);

    QVERIFY2(report.startsWith(QStringLiteral("No se ha cambiado nada: ")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("El registro se conserva (") + machineRecord + QStringLiteral(")")),
             qPrintable(report));
    // Only the ECN line is a by-hand command, since somaxconn's recorded 2048 is already in force.
    QVERIFY2(report.contains(QStringLiteral("Para hacerlo a mano en un terminal:\n"
                                            "  sudo rm -f -- /etc/sysctl.d/99-velkor.conf && sudo /usr/sbin/sysctl --system\n"
                                            "  sudo /usr/sbin/sysctl -w net.ipv4.tcp_ecn=2\n")),
             qPrintable(report));
    QVERIFY(QFileInfo::exists(machineRecord));
    QVERIFY(QFileInfo::exists(destination));
    QCOMPARE(currentValues(), before);
}

void TestRestoreEndToEnd::refusedRestoreOfAnUnchangedSystemKeepsTheRecord()
{
    // No drop-in file, and every value already the recorded one: the end state
    // alone would look like a restore that worked.
    QVERIFY(writeMachineRecord("net.ipv4.tcp_ecn=2\nnet.ipv4.tcp_fin_timeout=50\n# fin\n"));
    QVERIFY(prepareUser(NamespaceUsers::refused));
    QVERIFY(!QFileInfo::exists(destination));

    const NamespaceUsers::Run restoring = restoreAs(NamespaceUsers::refused);
    QCOMPARE(restoring.exitCode, 0);
    const QString report = QString::fromUtf8(restoring.output);
    QVERIFY2(report.startsWith(QStringLiteral("No se ha cambiado nada: no se obtuvieron privilegios de administrador")),
             qPrintable(report));
    QVERIFY2(!report.contains(QStringLiteral("Restaurado")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("El registro se conserva (") + machineRecord + QStringLiteral(")")),
             qPrintable(report));
    // The record stays for a later restore that does get privileges.
    QVERIFY(QFileInfo::exists(machineRecord));
}

void TestRestoreEndToEnd::administratorsOwnFileKeepsItsValue()
{
    QVERIFY(!install(true, true, false).isEmpty());
    QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("1024"));
    // After Velkor's install the administrator writes a file of their own;
    // Velkor's, later in the order, still wins until it goes.
    QVERIFY(writeFile(adminFile, "net.core.somaxconn=2048\n"));

    Velkor1 engine;
    const QString report = restore(engine, RestorePlan::make(SystemFiles()));

    QVERIFY2(report.startsWith(QStringLiteral("Restaurado: ")), qPrintable(report));
    // With Velkor's file gone, the key keeps the administrator's 2048 rather than the recorded
    // 512. ECN, set only by Velkor's file, goes back to 2.
    QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("2048"));
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_ecn")), QStringLiteral("2"));
    // The report lists somaxconn with both numbers, since it did not end at the recorded one.
    QVERIFY2(report.contains(QStringLiteral("):\n  net.core.somaxconn: ahora 2048, antes 512\n")), qPrintable(report));
    QVERIFY(!QFileInfo::exists(destination));
    QVERIFY(!QFileInfo::exists(machineRecord));
}

void TestRestoreEndToEnd::valueChangedAfterTheConfirmationIsLeftAlone()
{
    QVERIFY(!install(true, false, true).isEmpty());
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_fin_timeout")), QStringLiteral("15"));
    // The plan and its confirmation are made before the value changes, the same order as a
    // confirmation shown before the password is asked for.
    const RestorePlan plan = RestorePlan::make(SystemFiles());
    QVERIFY(plan.confirmation().contains(QStringLiteral("  net.ipv4.tcp_fin_timeout = 50\n")));
    // Someone sets a value of their own while the password dialog is open.
    setSysctlValue(QStringLiteral("net.ipv4.tcp_fin_timeout"), QStringLiteral("33"));

    Velkor1 engine;
    const QString report = restore(engine, plan);

    QVERIFY2(report.startsWith(QStringLiteral("Restaurado: ")), qPrintable(report));
    // Root leaves 33 because it is no longer Velkor's 15. ECN and keepalive_time end at their
    // starting values.
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_fin_timeout")), QStringLiteral("33"));
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_ecn")), QStringLiteral("2"));
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_keepalive_time")), QStringLiteral("7000"));
    QVERIFY2(report.contains(QStringLiteral("):\n  net.ipv4.tcp_fin_timeout: ahora 33, antes 50\n")), qPrintable(report));
    QVERIFY(!QFileInfo::exists(destination));
}

void TestRestoreEndToEnd::recordRootMayNotTrustIsNotUsed_data()
{
    // Root's own record in root's own folder, then made something else.
    QTest::addColumn<QString>("shell"); // run as root after the record is in place
    QTest::addColumn<bool>("used");
    // "true" changes nothing, so this row shows the untouched record is used.
    QTest::newRow("root's own record") << QStringLiteral("true") << true;
    QTest::newRow("a user's record") << QStringLiteral("chown velkor-refused /var/lib/velkor/valores-anteriores.conf") << false;
    QTest::newRow("a record others may write") << QStringLiteral("chmod 0666 /var/lib/velkor/valores-anteriores.conf") << false;
    QTest::newRow("a link to root's own record")
        << QStringLiteral("mkdir -p /run/velkor-elsewhere && mv /var/lib/velkor/valores-anteriores.conf /run/velkor-elsewhere/ && "
                          "ln -s /run/velkor-elsewhere/valores-anteriores.conf /var/lib/velkor/valores-anteriores.conf")
        << false;
    QTest::newRow("a record its group may write") << QStringLiteral("chmod 0664 /var/lib/velkor/valores-anteriores.conf") << false;
    // The sticky bit does not help: a folder others may write is refused.
    QTest::newRow("a folder others may write") << QStringLiteral("chmod 1777 /var/lib/velkor") << false;
    QTest::newRow("a folder its group may write") << QStringLiteral("chmod 0775 /var/lib/velkor") << false;
    QTest::newRow("a user's folder") << QStringLiteral("chown velkor-refused /var/lib/velkor") << false;
    QTest::newRow("a link to root's own folder")
        << QStringLiteral("mv /var/lib/velkor /run/velkor-elsewhere && ln -s /run/velkor-elsewhere /var/lib/velkor") << false;
    // Deletes the record's last line, its closing "# fin".
    QTest::newRow("a record cut short")
        << QStringLiteral("sed -i '$d' /var/lib/velkor/valores-anteriores.conf") << false;
}

void TestRestoreEndToEnd::recordRootMayNotTrustIsNotUsed()
{
    QFETCH(QString, shell);
    QFETCH(bool, used);
    // Install writes its own record, which the next line overwrites with known values. ECN and
    // somaxconn alone then tell whether the record was used.
    QVERIFY(!install(true, true, false).isEmpty());
    QVERIFY(writeMachineRecord("net.core.somaxconn=512\nnet.ipv4.tcp_ecn=2\n# fin\n"));
    // The shell runs as this root process, and an empty result means it succeeded.
    QCOMPARE(run(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), shell}), QString());
    const QList<QPair<QString, QString>> installed = currentValues();

    Velkor1 engine;
    restore(engine, RestorePlan::make(SystemFiles()));

    QVERIFY(!QFileInfo::exists(destination));
    // Used means the recorded 2 and 512. Not used means Velkor's 1 and 1024 stay after the reload,
    // nothing else moves and the record is kept.
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_ecn")), used ? QStringLiteral("2") : QStringLiteral("1"));
    QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), used ? QStringLiteral("512") : QStringLiteral("1024"));
    if (!used) {
        QCOMPARE(currentValues(), installed);
        QVERIFY(QFileInfo::exists(machineRecord));
    }
}

void TestRestoreEndToEnd::recordLineOutsideTheListOrFormSetsNothing_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("key"); // the key that keeps its value
    const QString somaxconn = QStringLiteral("net.core.somaxconn");
    // ip_forward is outside settableKeys, and init has it at 0.
    QTest::newRow("a key outside the list") << QByteArray("net.ipv4.ip_forward=1") << QStringLiteral("net.ipv4.ip_forward");
    QTest::newRow("a key as a path") << QByteArray("net/core/somaxconn=2048") << somaxconn;
    // These three carry shell syntax. The witness file must never appear, so none of it ran.
    QTest::newRow("a command after the value") << QByteArray("net.core.somaxconn=2048; touch WITNESS") << somaxconn;
    QTest::newRow("command substitution") << QByteArray("net.core.somaxconn=$(touch WITNESS)") << somaxconn;
    QTest::newRow("backquotes") << QByteArray("net.core.somaxconn=`touch WITNESS`") << somaxconn;
    QTest::newRow("quotes") << QByteArray("net.core.somaxconn='2048'") << somaxconn;
    // A number must be plain unsigned decimal, so hexadecimal, a sign or a name is refused.
    QTest::newRow("a hexadecimal number") << QByteArray("net.core.somaxconn=0x800") << somaxconn;
    QTest::newRow("a sign") << QByteArray("net.core.somaxconn=+2048") << somaxconn;
    QTest::newRow("a name for a number") << QByteArray("net.core.somaxconn=bbr") << somaxconn;
    // tcp_rmem takes three numbers, and two are refused.
    QTest::newRow("too few numbers") << QByteArray("net.ipv4.tcp_rmem=8192 65536") << QStringLiteral("net.ipv4.tcp_rmem");
    // This key takes one name, and two names are refused.
    QTest::newRow("numbers for a name") << QByteArray("net.ipv4.tcp_congestion_control=reno cubic")
                                        << QStringLiteral("net.ipv4.tcp_congestion_control");
}

void TestRestoreEndToEnd::recordLineOutsideTheListOrFormSetsNothing()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, key);
    const QString witness = m_area->filePath(QStringLiteral("owned"));
    // WITNESS becomes a path inside the area, which a command in the line would create if any
    // shell ran it.
    line.replace("WITNESS", QFile::encodeName(witness));
    QVERIFY(!install(true, true, false).isEmpty());
    // A usable line too: one line against the grammar, and no line of the record is used.
    QVERIFY(writeMachineRecord("net.ipv4.tcp_ecn=2\n" + line + "\n# fin\n"));
    const QString installed = sysctlValue(key);

    Velkor1 engine;
    const QString report = restore(engine, RestorePlan::make(SystemFiles()));

    QVERIFY(!QFileInfo::exists(destination));
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_ecn")), QStringLiteral("1")); // Velkor's, not the recorded 2
    // The named key keeps whatever the install left.
    QCOMPARE(sysctlValue(key), installed);
    QVERIFY(QFileInfo::exists(machineRecord));
    QVERIFY(!QFileInfo::exists(witness));
    // The ignored lines are reported under their own heading.
    QVERIFY2(report.contains(QStringLiteral("\nDel registro se ignora:\n")), qPrintable(report));
}

void TestRestoreEndToEnd::recordedNameTheKernelLacksIsNotAskedFor()
{
    // Setting a congestion control the kernel lacks would make it look for a
    // module of that name: root never sets one.
    const QString key = QStringLiteral("net.ipv4.tcp_congestion_control");
    const QString before = sysctlValue(key);
    // Puts the congestion control back whenever the function returns, pass or fail, since init
    // does not reset this key.
    const auto putBack = qScopeGuard([&] { setSysctlValue(key, before); });
    setSysctlValue(key, QStringLiteral("reno"));
    QCOMPARE(sysctlValue(key), QStringLiteral("reno"));
    // Velkor's file sets reno, the value in force, so the recorded name is the only change a
    // restore could make.
    QVERIFY(writeFile(destination, "net.ipv4.tcp_congestion_control=reno\n"));
    QVERIFY(writeMachineRecord("net.ipv4.tcp_congestion_control=velkor_none\n# fin\n"));

    Velkor1 engine;
    const QString report = restore(engine, RestorePlan::make(SystemFiles()));

    QVERIFY2(report.startsWith(QStringLiteral("La restauración no se completó.\n")), qPrintable(report));
    QCOMPARE(sysctlValue(key), QStringLiteral("reno"));
    // Root's own lines: sysctl -w would have named the key.
    const QString rootsOutput = report.section(QStringLiteral("\nSalida de la recarga:\n"), 1)
                                    .section(QStringLiteral("\nValores anteriores en vigor"), 0, 0);
    QVERIFY2(!rootsOutput.contains(key), qPrintable(report));
    // The report still offers the command by hand, and the record is kept since the restore did
    // not complete.
    QVERIFY2(report.contains(QStringLiteral("  sudo /usr/sbin/sysctl -w net.ipv4.tcp_congestion_control=velkor_none\n")),
             qPrintable(report));
    QVERIFY(QFileInfo::exists(machineRecord));
}

void TestRestoreEndToEnd::recordedValueTheKernelRefusesIsToldAndTheRecordGoes()
{
    // A number of the record's form that the kernel refuses (EINVAL): the rest
    // comes back, the record goes, and the refused key is named with the
    // kernel's own complaint and the command by hand.
    QVERIFY(!install(true, true, false).isEmpty());
    QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("1024"));
    // The somaxconn number fits the record's form but the kernel refuses it. ECN in the same
    // record is still set back.
    QVERIFY(writeMachineRecord("net.core.somaxconn=99999999999999999999\nnet.ipv4.tcp_ecn=2\n# fin\n"));

    Velkor1 engine;
    const QString report = restore(engine, RestorePlan::make(SystemFiles()));

    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_ecn")), QStringLiteral("2"));
    QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("1024"));
    // Unlike a line against the form, a value the kernel refuses does not keep the record: the
    // record goes.
    QVERIFY(!QFileInfo::exists(machineRecord));
    QVERIFY2(report.startsWith(QStringLiteral("La restauración no se completó.\n")), qPrintable(report));
    // The refused key is named together with sysctl's own error text.
    QVERIFY2(report.contains(QStringLiteral("\nEl kernel rechazó estos valores guardados:\n"
                                            "  net.core.somaxconn sysctl: setting key \"net.core.somaxconn\": Invalid argument\n")),
             qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("registro borrado (") + machineRecord), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("  sudo /usr/sbin/sysctl -w net.core.somaxconn=99999999999999999999\n")),
             qPrintable(report));
}

void TestRestoreEndToEnd::answerFolderOfAnotherShapeIsToldAsRootsOwnLine()
{
    // An administrator's /run/velkor of mode 0700: root authenticates, stops
    // with its own line, and the report says that, not that the password or
    // the group were wrong.
    QVERIFY(!install(true, true, false).isEmpty());
    QVERIFY(writeMachineRecord("net.ipv4.tcp_ecn=2\n# fin\n"));
    // Run through sh as root, and an empty result means chmod succeeded.
    QCOMPARE(run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("chmod 0700 /run/velkor")}), QString());
    // Puts /run/velkor back to 0755 when the function returns, since init does not reset it.
    const auto putBack = qScopeGuard([] { QFile::setPermissions(QStringLiteral("/run/velkor"), QFileDevice::ReadOwner
        | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::ExeOther); });

    Velkor1 engine;
    const QString report = restore(engine, RestorePlan::make(SystemFiles()));

    QVERIFY2(report.startsWith(QStringLiteral("Velkor: /run/velkor no es una carpeta de root con modo 0755; no se ha hecho nada.\n"
                                              "No se ha cambiado nada.\n")),
             qPrintable(report));
    // Nothing about privileges: the stop is root's own check, not a refused password.
    QVERIFY2(!report.contains(QStringLiteral("privilegios")), qPrintable(report));
    // Root stopped before acting, so the drop-in, the record and Velkor's ECN value all remain.
    QVERIFY(QFileInfo::exists(destination));
    QVERIFY(QFileInfo::exists(machineRecord));
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_ecn")), QStringLiteral("1"));
}

void TestRestoreEndToEnd::fifoAtTheDropInsPlaceIsToldEverywhere()
{
    // Opened as it stands, a FIFO would block the window until someone wrote
    // into it: each of the three says what is there instead.
    QCOMPARE(run(QStringLiteral("/usr/bin/mkfifo"), {QStringLiteral("-m"), QStringLiteral("0644"), destination}), QString());
    const QString unreadable = destination + QStringLiteral(
        " existe, pero no se puede leer: no es un fichero normal (es un enlace, una carpeta, un FIFO o un dispositivo).");
    Window1 *window = Window1::instance();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QTest::mouseClick(window->btnGenerar(), Qt::LeftButton);
    const QString generated = window->txtOutput()->toPlainText();
    // Generar puts the warning first, then still produces the file's text.
    QVERIFY2(generated.startsWith(QStringLiteral("Atención: ") + unreadable + QStringLiteral("\n\n# 99-velkor.conf")),
             qPrintable(generated));

    chooseMenuItem(window->menuBar(), window->FileMenu(), window->FileComparar());
    // Comparar's result comes later. Waiting until the output differs from Generar's avoids
    // reading the old text.
    QTRY_VERIFY(window->txtOutput()->toPlainText() != generated);
    const QString compared = window->txtOutput()->toPlainText();
    // Comparar's first line must end with the same sentence.
    QVERIFY2(compared.section(QLatin1Char('\n'), 0, 0).endsWith(QLatin1Char(' ') + unreadable), qPrintable(compared));

    // Cancelar closes the confirmation without restoring, and only the dialog's text is checked.
    ConfirmationAnswerer answerer(QStringLiteral("Cancelar"));
    chooseMenuItem(window->menuBar(), window->FileMenu(), window->FileRestaurar());
    QTRY_VERIFY(!answerer.text.isEmpty());
    QVERIFY2(answerer.text.startsWith(QStringLiteral("Atención: ") + unreadable + QLatin1Char('\n')), qPrintable(answerer.text));
    window->close();
    // QFile::remove fails when nothing is there, so this also checks the FIFO survived all three
    // steps.
    QVERIFY(QFile::remove(destination));
}

// The full QTEST_MAIN is used because cases show Window1 and its dialogs, which need a widget
// application.
QTEST_MAIN(TestRestoreEndToEnd)
#include "tst_restore_e2e.moc"
