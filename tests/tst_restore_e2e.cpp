/*
 * End-to-end tests that apply Velkor's sysctl drop-in and then restore the earlier values, run as
 * root inside the private namespace. Each test starts from the same state, set up in init: the
 * starting values are set, there is no drop-in file and no record directory, and XDG_STATE_HOME
 * and TMPDIR point into a fresh temporary area. Some tests drive Window1 through its Aplicar
 * button and File menu, with a ConfirmationAnswerer answering the dialog. Others call restore()
 * with a RestorePlan built from SystemFiles(). The refused-user cases run a copied restore_as_user
 * program as another namespace user and check that both the values and the record stay as they
 * were.
 */
#include "ConfirmationAnswerer.h"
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
// polkit, the real removal, reload and sysctl -w, inside the private namespace
// that tests/private-namespace.sh makes. Only that namespace changes.
using PrivateNamespace::run;
using PrivateNamespace::setSysctlValue;
using PrivateNamespace::sysctlValue;

namespace {

// The drop-in path that the tests check for existence; init deletes it so that no test starts with
// a file installed.
const QString destination = QStringLiteral("/etc/sysctl.d/99-velkor.conf");
// The namespace user that the refused-restore tests run as; those tests expect its report to start
// with "No se ha cambiado nada".
const QString refusedUser = NamespaceUsers::refused;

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

// Snapshots settableKeys() plus ip_forward, in a fixed key order. Two snapshots can therefore be
// compared whole with QCOMPARE, and index i names the same key in both, which the per-key loop in
// hostileRecordRunsNothingElseAsRoot relies on.
QList<QPair<QString, QString>> currentValues()
{
    // ip_forward: a key outside Velkor's that a hostile record names.
    const QStringList keys = settableKeys() << QStringLiteral("net.ipv4.ip_forward");
    QList<QPair<QString, QString>> values;
    for (const QString &key : keys)
        values.append({key, sysctlValue(key)});
    return values;
}

// Truncates and writes in one go, and returns false if opening fails or fewer bytes than given
// were written; the tests use it for the record contents, hostile ones included.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

} // namespace

// QTest runs initTestCase once and wraps each private slot in init and cleanup, so every test
// below sees the same starting values and an empty record directory.
class TestRestoreEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void applyThenRestoreInTheWindowBringsBackTheValuesBefore();
    void restoreWithoutARecordRemovesAndReloads();
    void refusedRestoreChangesNothingAndKeepsTheRecord();
    void hostileRecordRunsNothingElseAsRoot();
    void valueChangedByTheAdministratorIsLeftAlone();
    void refusedRestoreOfAnUnchangedSystemKeepsTheRecord();

private:
    // Applies as root with the given boxes and returns the installed text, or an empty string when
    // the record was not written; callers QVERIFY that the result is non-empty.
    QString installWithRecord(bool ecn, bool backlog, bool timeouts);
    // `record` as root's record, a home of the refused user's own and a copy
    // of the restore program it can run; the record's path, or empty.
    QString makeRefusedUsersRecord(const QByteArray &record);
    // Runs the copied restore_as_user as refusedUser, with HOME set to that user's home inside
    // m_area, and returns its exit code and output.
    NamespaceUsers::Run restoreAsRefusedUser() const;

    // Replaced in each init, so every test gets its own state directory, TMPDIR, refused-user home
    // and program copy.
    std::unique_ptr<QTemporaryDir> m_area;
    // Held in an optional so that cleanup can end its scope with reset() before the next init
    // emplaces a new one.
    std::optional<ScopedEnvironmentVariable> m_stateHome;
    std::optional<ScopedEnvironmentVariable> m_tmpdir;
};

// Fails instead of skipping, so a run outside the private namespace shows up as a failure rather
// than passing silently.
void TestRestoreEndToEnd::initTestCase()
{
    // Never run where it would change the real machine.
    const QString why = PrivateNamespace::whyNotPrivate();
    if (!why.isEmpty())
        QFAIL(qPrintable(why));
    // Installing and restoring write under /etc and /var/lib, so the process itself must be root;
    // the refused cases switch user explicitly.
    QCOMPARE(geteuid(), 0u);
}

void TestRestoreEndToEnd::init()
{
    m_area = std::make_unique<QTemporaryDir>();
    QVERIFY(m_area->isValid());
    // Any per-user state the code under test writes goes into this test's own area rather than a
    // real home.
    m_stateHome.emplace("XDG_STATE_HOME", QFile::encodeName(m_area->filePath(QStringLiteral("state"))));
    m_tmpdir.emplace("TMPDIR", QFile::encodeName(m_area->path()));
    // The result is ignored because the file is usually already absent.
    QFile::remove(destination);
    // The namespace's own /var/lib: no record from another test.
    QVERIFY(QDir(QFileInfo(SystemFiles().record).path()).removeRecursively());
    // Each value is read back after setting it, so a namespace that refused the write fails here.
    // Reading somaxconn back as 512 confirms it sits below the file's 1024, so applying changes
    // it.
    for (const auto &[key, value] : startingValues) {
        setSysctlValue(key, value);
        QCOMPARE(sysctlValue(key), value);
    }
}

void TestRestoreEndToEnd::cleanup()
{
    // Reset in the reverse order of emplace in init.
    m_tmpdir.reset();
    m_stateHome.reset();
}

// Installs as "Aplicar (root)" does, root keeping the record; returns the installed text.
QString TestRestoreEndToEnd::installWithRecord(bool ecn, bool backlog, bool timeouts)
{
    // The fourth BuildConf argument is always false in these tests. unwrittenRecord(SystemFiles())
    // being empty is taken to mean the record was kept, and only then is the text returned.
    const QString conf = Velkor1().BuildConf(ecn, backlog, timeouts, false);
    Velkor1().ApplyConf(conf);
    return unwrittenRecord(SystemFiles()).isEmpty() ? conf : QString();
}

QString TestRestoreEndToEnd::makeRefusedUsersRecord(const QByteArray &text)
{
    const QString home = m_area->filePath(QStringLiteral("home"));
    const QString record = SystemFiles().record;
    // The steps are chained with &&, so the first failure stops the chain and the function returns
    // empty. m_area gets owner rwx and others r-x so that the refused user can reach the program
    // copy and its home. The home is chowned to that user and stripped of group and other access.
    // run() returning empty counts as success. The record is written by the root test process.
    const bool made = QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/restore_as_user"),
                                  m_area->filePath(QStringLiteral("restore_as_user")))
        && QDir().mkpath(home) && QDir().mkpath(QFileInfo(record).path()) && writeFile(record, text)
        && QFile::setPermissions(m_area->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                     | QFileDevice::ReadOther | QFileDevice::ExeOther)
        && run(QStringLiteral("chown"), {QStringLiteral("-R"), refusedUser + QLatin1Char(':') + refusedUser, home}).isEmpty()
        && run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("go-rwx"), home}).isEmpty();
    return made ? record : QString();
}

NamespaceUsers::Run TestRestoreEndToEnd::restoreAsRefusedUser() const
{
    return NamespaceUsers::runAs(refusedUser, {QStringLiteral("HOME=") + m_area->filePath(QStringLiteral("home"))},
                                 m_area->filePath(QStringLiteral("restore_as_user")));
}

// before is taken ahead of the apply, so the restore must bring back the starting values from
// init, ip_forward included.
void TestRestoreEndToEnd::applyThenRestoreInTheWindowBringsBackTheValuesBefore()
{
    const QList<QPair<QString, QString>> before = currentValues();
    // Window1 is a single shared instance, so the boxes ticked here stay ticked until the window
    // is closed at the end.
    Window1 *window = Window1::instance();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->cbECN()->setChecked(true);
    window->cbBacklog()->setChecked(true);
    window->cbTimeouts()->setChecked(true);

    QTest::mouseClick(window->btnAplicar(), Qt::LeftButton);
    QVERIFY(QFileInfo::exists(destination));
    QVERIFY(QFileInfo::exists(SystemFiles().record));
    // The starting 512 is below the file's value, so the apply visibly raises it to 1024.
    QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("1024"));
    const QString applied = window->txtOutput()->toPlainText();
    QVERIFY2(applied.contains(QStringLiteral("\nComprobación: valores del fichero en vigor: ")), qPrintable(applied));
    QVERIFY2(applied.contains(QStringLiteral("\n= net.core.somaxconn: ahora 1024, fichero 1024\n")), qPrintable(applied));

    // Created before the menu is chosen, so it is ready to press "Restaurar" when the confirmation
    // opens.
    ConfirmationAnswerer answerer(QStringLiteral("Restaurar"));
    chooseMenuItem(window->menuBar(), window->FileMenu(), window->FileRestaurar());
    // Waits until the answerer has captured the dialog's text, that is, until the confirmation was
    // shown and answered.
    QTRY_VERIFY(!answerer.text.isEmpty());
    const QString restored = window->txtOutput()->toPlainText();
    QVERIFY2(restored.startsWith(QStringLiteral("Restaurado: /etc/sysctl.d/99-velkor.conf ya no está")), qPrintable(restored));
    // After the restore, somaxconn is back at the 512 that the report shows as the earlier value.
    QVERIFY2(restored.contains(QStringLiteral("\n= net.core.somaxconn: ahora 512, antes 512\n")), qPrintable(restored));

    QCOMPARE(currentValues(), before);
    QVERIFY(!QFileInfo::exists(destination));
    QVERIFY(!QFileInfo::exists(SystemFiles().record));
    window->close();
}

// The record is deleted after installing, so the restore has only the drop-in file to remove and
// the reload to run.
void TestRestoreEndToEnd::restoreWithoutARecordRemovesAndReloads()
{
    Velkor1().ApplyConf(Velkor1().BuildConf(false, true, false, false));
    QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("1024"));
    QVERIFY(QFile::remove(SystemFiles().record));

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

void TestRestoreEndToEnd::refusedRestoreChangesNothingAndKeepsTheRecord()
{
    // Root installed Velkor's file; the record holds other values from before.
    Velkor1().ApplyConf(Velkor1().BuildConf(true, true, false, false));
    QVERIFY(QFileInfo::exists(destination));
    // The record's values (2048 and ECN 2) differ from the current ones, so the manual commands in
    // the report must carry them in the order the record lists them.
    const QString record = makeRefusedUsersRecord("net.core.somaxconn=2048\nnet.ipv4.tcp_ecn=2\n# fin\n");
    QVERIFY(!record.isEmpty());
    const QList<QPair<QString, QString>> before = currentValues();

    // The run is expected to exit with 0 even though privileges were refused; the refusal shows
    // only in the report text.
    const NamespaceUsers::Run restoring = restoreAsRefusedUser();
    QCOMPARE(restoring.exitCode, 0);
    const QString report = QString::fromUtf8(restoring.output);

    QVERIFY2(report.startsWith(QStringLiteral("No se ha cambiado nada: ")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("El registro se conserva (") + record + QStringLiteral(")")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("Para hacerlo a mano en un terminal:\n"
                                            "  sudo rm -f -- /etc/sysctl.d/99-velkor.conf && sudo /usr/sbin/sysctl --system\n"
                                            "  sudo /usr/sbin/sysctl -w net.core.somaxconn=2048 net.ipv4.tcp_ecn=2\n")),
             qPrintable(report));
    // Neither the record nor the drop-in file may be touched, and every value must match the
    // snapshot taken just before.
    QVERIFY(QFileInfo::exists(record));
    QVERIFY(QFileInfo::exists(destination));
    QCOMPARE(currentValues(), before);
}

void TestRestoreEndToEnd::hostileRecordRunsNothingElseAsRoot()
{
    QVERIFY(!installWithRecord(false, true, false).isEmpty());
    // A file that exists only if some line of the record reached a shell.
    const QString witness = m_area->filePath(QStringLiteral("owned"));
    // Only the first line is well formed. The others use ;, $( ), backticks, a value broken across
    // two lines and unbalanced quotes, and ip_forward is a key outside Velkor's set. Any of them
    // passed to a shell would create the witness or change ip_forward.
    QVERIFY(writeFile(SystemFiles().record, "net.core.somaxconn=2048\n"
                                    "net.ipv4.tcp_ecn=1; touch " + QFile::encodeName(witness) + "\n"
                                    "net.ipv4.tcp_fin_timeout=$(touch " + QFile::encodeName(witness) + ")\n"
                                    "net.core.default_qdisc=fq`touch " + QFile::encodeName(witness) + "`\n"
                                    "net.ipv4.ip_forward=1\n"
                                    "net.ipv4.tcp_keepalive_time=\n1; touch " + QFile::encodeName(witness) + "\n"
                                    "net.ipv4.tcp_fastopen='3' \"\\\" '\n"
                                    "# fin\n"));
    // Taken after the install, so it holds the values the install left in place.
    const QList<QPair<QString, QString>> before = currentValues();

    Velkor1 engine;
    const QString report = restore(engine, RestorePlan::make(SystemFiles()));

    QVERIFY2(report.startsWith(QStringLiteral("Restaurado: ")), qPrintable(report));
    QVERIFY(!QFileInfo::exists(witness));
    QVERIFY(!QFileInfo::exists(destination));
    QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("2048"));
    // ip_forward must stay 0, because the record's ip_forward=1 is not applied.
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.ip_forward")), QStringLiteral("0"));
    // Every key but the recorded one is where the reload left it.
    QList<QPair<QString, QString>> after = currentValues();
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after[i].first != QLatin1String("net.core.somaxconn"))
            QCOMPARE(after[i], before[i]);
    }
    // The lines that were not applied are listed under this heading.
    QVERIFY2(report.contains(QStringLiteral("\nDel registro se ignora:\n")), qPrintable(report));
}

void TestRestoreEndToEnd::valueChangedByTheAdministratorIsLeftAlone()
{
    // Installs with the ECN and timeout boxes ticked, which sets tcp_fin_timeout to 15 from the
    // starting 50.
    QVERIFY(!installWithRecord(true, false, true).isEmpty());
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_fin_timeout")), QStringLiteral("15"));
    // After Velkor's install the administrator sets a value of their own.
    setSysctlValue(QStringLiteral("net.ipv4.tcp_fin_timeout"), QStringLiteral("33"));

    Velkor1 engine;
    const QString report = restore(engine, RestorePlan::make(SystemFiles()));

    QVERIFY2(report.startsWith(QStringLiteral("Restaurado: ")), qPrintable(report));
    // The 33 set after the install is kept, and the report shows it against the recorded 50.
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_fin_timeout")), QStringLiteral("33"));
    // Keys still at the value Velkor set go back to the starting values from init: ECN 2 and
    // keepalive 7000.
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_ecn")), QStringLiteral("2"));
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_keepalive_time")), QStringLiteral("7000"));
    QVERIFY2(report.contains(QStringLiteral("\nSe han dejado como están (han cambiado desde que Velkor las fijó):\n"
                                            "  net.ipv4.tcp_fin_timeout: ahora 33, antes 50\n")),
             qPrintable(report));
    QVERIFY(!QFileInfo::exists(destination));
}

void TestRestoreEndToEnd::refusedRestoreOfAnUnchangedSystemKeepsTheRecord()
{
    // No drop-in file, and every value already the recorded one: the end state
    // alone would look like a restore that worked.
    const QString record = makeRefusedUsersRecord("net.ipv4.tcp_ecn=2\nnet.ipv4.tcp_fin_timeout=50\n# fin\n");
    QVERIFY(!record.isEmpty());
    QVERIFY(!QFileInfo::exists(destination));

    const NamespaceUsers::Run restoring = restoreAsRefusedUser();
    QCOMPARE(restoring.exitCode, 0);
    const QString report = QString::fromUtf8(restoring.output);
    QVERIFY2(report.startsWith(QStringLiteral("No se ha cambiado nada: no se obtuvieron privilegios de administrador")),
             qPrintable(report));
    // The report must not contain "Restaurado" anywhere, even though the end state would match a
    // successful restore.
    QVERIFY2(!report.contains(QStringLiteral("Restaurado")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("El registro se conserva (") + record + QStringLiteral(")")), qPrintable(report));
    QVERIFY(QFileInfo::exists(record));
}

QTEST_MAIN(TestRestoreEndToEnd)
#include "tst_restore_e2e.moc"
