#include "FileBytes.h"
#include "KernelFacts.h"
#include "LoginProfiles.h"
#include "NamespaceUsers.h"
#include "PrivateNamespace.h"
#include "PrivilegesMessage.h"
#include "ScopedEnvironmentVariable.h"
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

#include <algorithm>
#include <optional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// "Aplicar (root)" for real: real pkexec, a running polkit, the real install
// and reload, as root and as ordinary users, inside the private namespace that
// tests/support/private-namespace.sh makes. Only that namespace changes.
using PrivateNamespace::run;
using PrivateNamespace::setSysctlValue;
using PrivateNamespace::sysctlValue;

namespace {

const QString destination = QStringLiteral("/etc/sysctl.d/99-velkor.conf");
const QString loginScripts = QStringLiteral("/etc/profile.d");
// A key of the namespace's own that Velkor never sets.
const QString forwarding = QStringLiteral("net.ipv4.ip_forward");

// Values a fresh network namespace does not have, so that each test sees the
// reload work. The sizes are the small defaults of kernels before 5.4: the
// file keeps its own sizes, and each apply raises them (tst_sizes_e2e has the
// larger sizes of today's kernels).
const QList<QPair<QString, QString>> startingValues = {
    {QStringLiteral("net.ipv4.tcp_ecn"), QStringLiteral("2")},
    {QStringLiteral("net.core.somaxconn"), QStringLiteral("128")},
    {QStringLiteral("net.ipv4.tcp_rmem"), QStringLiteral("4096\t87380\t6291456")},
    {QStringLiteral("net.ipv4.tcp_wmem"), QStringLiteral("4096\t16384\t4194304")},
    {QStringLiteral("net.ipv4.tcp_fin_timeout"), QStringLiteral("60")},
    {QStringLiteral("net.ipv4.tcp_keepalive_time"), QStringLiteral("7200")},
    {QStringLiteral("net.ipv4.tcp_fastopen"), QStringLiteral("1")},
};

// A size that only the machine's own network stack sets (a namespace shows
// it read-only): at least what this machine's kernel has, which no record
// here holds.
QByteArray machineSizeLine(const QString &key)
{
    constexpr quint64 own = 16777216;
    return key.toUtf8() + '=' + QByteArray::number(std::max(own, sysctlValue(key).toULongLong())) + '\n';
}

// The file text for the boxes, with BBR and fq as this machine's kernel has
// them, found without any shell. With Velkor's file installed and nothing
// recorded, the sizes are at least Linux's defaults since 5.4.
QByteArray expectedFile(bool ecn, bool backlog, bool timeouts, bool bbr, bool velkorsFileInstalled = false)
{
    QByteArray text = "# 99-velkor.conf (generado por Zandor)\n"
                      "net.ipv4.tcp_window_scaling=1\n"
                      + machineSizeLine(QStringLiteral("net.core.rmem_max"))
                      + machineSizeLine(QStringLiteral("net.core.wmem_max"))
                      + (velkorsFileInstalled ? "net.ipv4.tcp_rmem=4096 131072 16777216\n"
                                              : "net.ipv4.tcp_rmem=4096 87380 16777216\n")
                      + "net.ipv4.tcp_wmem=4096 65536 16777216\n"
                        "net.ipv4.tcp_fastopen=3\n";
    if (ecn)
        text += "net.ipv4.tcp_ecn=1\n";
    if (backlog)
        text += velkorsFileInstalled ? "net.core.netdev_max_backlog=5000\nnet.core.somaxconn=4096\n"
                                     : "net.core.netdev_max_backlog=5000\nnet.core.somaxconn=1024\n";
    if (timeouts)
        text += "net.ipv4.tcp_fin_timeout=15\nnet.ipv4.tcp_keepalive_time=300\n";
    if (bbr && KernelFacts::bbrAvailable()) {
        text += "net.ipv4.tcp_congestion_control=bbr\n";
        if (KernelFacts::fqAvailable())
            text += "net.core.default_qdisc=fq\n";
    }
    return text;
}

// A home and a temporary folder of a user's own, and copies of the apply and
// compare programs that the user can run.
struct UserArea
{
    QString home;
    QString tmp;
    QString program;
    QString compare;
};

// The record root keeps for the machine.
const QString machineRecord = SystemFiles().record;

struct stat statOf(const QString &path)
{
    struct stat info = {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

} // namespace

class TestApplyEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void installsAndReloadsAsRoot();
    void hostileTempFolderInstallsTheRightFileAndRunsNothingElse();
    void userAppliesWhateverTheProfilePrints_data();
    void userAppliesWhateverTheProfilePrints();
    void refusedInstallKeepsTheWayByHand_data();
    void refusedInstallKeepsTheWayByHand();
    void refusedApplySaysWhatPkexecAndTheGroupsSay_data();
    void refusedApplySaysWhatPkexecAndTheGroupsSay();
    void tempFolderOfAnotherUserRunsNothingAsRoot();
    void windowAppliesWhatTheBoxesSay();
    void filesChangedDuringThePasswordDialogChangeNothing_data();
    void filesChangedDuringThePasswordDialogChangeNothing();
    void rootsProfileChangingTheFileIsReported();
    void programsOnTheUsersPathNeverRun_data();
    void programsOnTheUsersPathNeverRun();
    void recordRootCannotWriteIsToldFirst_data();
    void recordRootCannotWriteIsToldFirst();
    void recordsOfUsersChangeNothingInstalled_data();
    void recordsOfUsersChangeNothingInstalled();
    void anotherUserComparesWithTheMachinesRecord();
    void twoAppliesInOneSecondBothInstall();
    void namesTakenInTmpByAnotherUserBlockNothing();
    void linksInTheUsersOwnTmpChangeNoFileOfRoots_data();
    void linksInTheUsersOwnTmpChangeNoFileOfRoots();
    void answerFolderOfAnotherShapeIsToldAsRootsOwnLine();

private:
    UserArea makeUserArea(const QString &user, const QByteArray &profile);
    // Puts `script` in /etc/profile.d for every login shell here, root's among
    // them (the namespace's own mount, gone at cleanup()).
    bool setLoginScript(const QByteArray &script);
    QStringList tempFiles(const UserArea &area) const;

    QTemporaryDir m_tmp;
    std::optional<ScopedEnvironmentVariable> m_tmpdirVariable;
    std::optional<ScopedEnvironmentVariable> m_homeVariable;
    QTemporaryDir m_home;
};

void TestApplyEndToEnd::initTestCase()
{
    const QString why = PrivateNamespace::whyNotPrivate();
    if (!why.isEmpty())
        QFAIL(qPrintable(why));
    QCOMPARE(geteuid(), 0u);
    QVERIFY(m_tmp.isValid() && m_home.isValid());
    QVERIFY(QDir(QStringLiteral("/etc/sysctl.d")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestApplyEndToEnd::init()
{
    m_tmpdirVariable.emplace("TMPDIR", QFile::encodeName(m_tmp.path()));
    m_homeVariable.emplace("HOME", QFile::encodeName(m_home.path())); // no login files of the machine's root
    QFile::remove(destination);
    // The namespace's own /var/lib: no record from another test.
    QVERIFY(QDir(QFileInfo(machineRecord).path()).removeRecursively());
    for (const auto &[key, value] : startingValues) {
        setSysctlValue(key, value);
        QCOMPARE(sysctlValue(key), value);
    }
}

void TestApplyEndToEnd::cleanup()
{
    m_tmpdirVariable.reset();
    m_homeVariable.reset();
    if (PrivateNamespace::topMount(loginScripts) == QStringLiteral("tmpfs velkor-profile"))
        QCOMPARE(run(QStringLiteral("umount"), {loginScripts}), QString());
}

UserArea TestApplyEndToEnd::makeUserArea(const QString &user, const QByteArray &profile)
{
    const struct passwd *account = getpwnam(user.toUtf8().constData());
    if (!account)
        return {};
    // In root's sticky /tmp, like a user's own folders there.
    const QString base = QStringLiteral("/tmp/") + user + QLatin1Char('-') + QString::number(QDateTime::currentMSecsSinceEpoch());
    const UserArea area{base + QStringLiteral("/home"), base + QStringLiteral("/tmp"), base + QStringLiteral("/apply_as_user"),
                        base + QStringLiteral("/compare_as_user")};
    if (!QDir().mkpath(area.home) || !QDir().mkpath(area.tmp)
        || !QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/apply_as_user"), area.program)
        || !QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/compare_as_user"), area.compare))
        return {};
    if (!profile.isEmpty()) {
        QFile file(area.home + QStringLiteral("/.profile"));
        if (!file.open(QIODevice::WriteOnly) || file.write(profile) != profile.size())
            return {};
    }
    for (const QString &path : {base, area.home, area.home + QStringLiteral("/.profile"), area.tmp, area.program, area.compare}) {
        if (QFileInfo::exists(path) && ::chown(QFile::encodeName(path).constData(), account->pw_uid, account->pw_gid) != 0)
            return {};
    }
    return area;
}

bool TestApplyEndToEnd::setLoginScript(const QByteArray &script)
{
    if (!run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("mode=0755"), QStringLiteral("velkor-profile"), loginScripts})
             .isEmpty())
        return false;
    QFile file(loginScripts + QStringLiteral("/velkor-test.sh"));
    return file.open(QIODevice::WriteOnly) && file.write(script) == script.size();
}

QStringList TestApplyEndToEnd::tempFiles(const UserArea &area) const
{
    return QDir(area.tmp).entryList({QStringLiteral("velkor_*")}, QDir::Files);
}

void TestApplyEndToEnd::installsAndReloadsAsRoot()
{
    const QString conf = Velkor1().BuildConf(true, true, true, false);
    const QString result = Velkor1().ApplyConf(conf);

    QCOMPARE(readFile(destination), conf.toUtf8());
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(destination).constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, 0644u);
    QCOMPARE(info.st_uid, 0u);

    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_ecn")), QStringLiteral("1"));
    QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("1024"));
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_fin_timeout")), QStringLiteral("15"));
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_keepalive_time")), QStringLiteral("300"));
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_fastopen")), QStringLiteral("3"));
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_rmem")), QStringLiteral("4096\t87380\t16777216"));

    QVERIFY2(result.contains(QStringLiteral("Applying /etc/sysctl.d/99-velkor.conf")), qPrintable(result));
    QVERIFY2(result.contains(QStringLiteral("net.ipv4.tcp_ecn = 1")), qPrintable(result));
    QVERIFY2(!result.contains(QStringLiteral("permission denied on key")), qPrintable(result));
    QVERIFY2(!result.contains(QStringLiteral("No se pudieron")), qPrintable(result));
    QVERIFY2(QDir(m_tmp.path()).entryList({QStringLiteral("velkor_*")}, QDir::Files).isEmpty(),
             "the temporary file is deleted after the install");
    // The check of what is in force ends what is shown.
    QVERIFY2(result.contains(QStringLiteral("\n\nComprobación: valores del fichero en vigor: ")), qPrintable(result));
    QVERIFY2(result.endsWith(QStringLiteral("\n= net.ipv4.tcp_keepalive_time: ahora 300, fichero 300\n")), qPrintable(result));

    // Root kept the values from before, whole, in its own folder, then installed.
    const struct stat folder = statOf(QFileInfo(machineRecord).path());
    QVERIFY(S_ISDIR(folder.st_mode));
    QCOMPARE(folder.st_mode & 07777, 0755u);
    QCOMPARE(folder.st_uid, 0u);
    const struct stat record = statOf(machineRecord);
    QVERIFY(S_ISREG(record.st_mode));
    QCOMPARE(record.st_mode & 07777, 0644u);
    QCOMPARE(record.st_uid, 0u);
    QCOMPARE(QDir(QFileInfo(machineRecord).path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{QStringLiteral("valores-anteriores.conf")});
    const QByteArray recorded = readFile(machineRecord);
    QVERIFY2(recorded.endsWith("\n# fin\n"), recorded.constData());
    QVERIFY2(recorded.contains("\nnet.core.somaxconn=128\nnet.ipv4.tcp_fin_timeout=60\nnet.ipv4.tcp_keepalive_time=7200\n"),
             recorded.constData());
    QVERIFY2(!result.contains(QStringLiteral("No se pudo guardar el registro")), qPrintable(result));

    // Only the first install writes it: the values from before stay.
    setSysctlValue(QStringLiteral("net.ipv4.tcp_fin_timeout"), QStringLiteral("40"));
    Velkor1().ApplyConf(Velkor1().BuildConf(false, false, false, false));
    QCOMPARE(readFile(machineRecord), recorded);
}

void TestApplyEndToEnd::hostileTempFolderInstallsTheRightFileAndRunsNothingElse()
{
    const QString hostile = m_tmp.filePath(
        QStringLiteral("a b'c\"d$HOME`echo INJECTED`;echo INJECTED;$(echo INJECTED) e\\f"));
    QVERIFY(QDir().mkpath(hostile));
    qputenv("TMPDIR", QFile::encodeName(hostile));

    const QString conf = Velkor1().BuildConf(true, false, true, false);
    const QString result = Velkor1().ApplyConf(conf);

    QCOMPARE(readFile(destination), conf.toUtf8());
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_ecn")), QStringLiteral("1"));
    QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("128")); // backlog not chosen
    QVERIFY2(result.contains(QStringLiteral("Applying /etc/sysctl.d/99-velkor.conf")), qPrintable(result));
    QVERIFY2(!result.contains(QStringLiteral("INJECTED")), qPrintable(result));
    QVERIFY(QDir(hostile).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestApplyEndToEnd::userAppliesWhateverTheProfilePrints_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QByteArray>("profile");
    for (const QString &user : {NamespaceUsers::allowed, NamespaceUsers::refused}) {
        for (const LoginProfile &profile : loginProfiles) {
            QTest::newRow(qPrintable(user + QStringLiteral(", ") + QLatin1String(profile.name)))
                << user << profile.script;
        }
    }
}

void TestApplyEndToEnd::userAppliesWhateverTheProfilePrints()
{
    QFETCH(QString, user);
    QFETCH(QByteArray, profile);
    const UserArea area = makeUserArea(user, profile);
    QVERIFY(!area.program.isEmpty());
    const QByteArray expected = expectedFile(false, true, false, true);

    const NamespaceUsers::Run run = NamespaceUsers::runAs(
        user, {QStringLiteral("HOME=") + area.home, QStringLiteral("TMPDIR=") + area.tmp}, area.program,
        {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1")});
    QCOMPARE(run.exitCode, 0);
    const QString result = QString::fromUtf8(run.output);

    if (user == NamespaceUsers::allowed) {
        // Root answered, then installed and reloaded.
        QCOMPARE(readFile(destination), expected);
        QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("1024"));
        QVERIFY2(result.contains(QStringLiteral("Applying /etc/sysctl.d/99-velkor.conf")), qPrintable(result));
        QVERIFY2(!result.contains(QStringLiteral("No se pudieron")), qPrintable(result));
        QCOMPARE(tempFiles(area), QStringList());
    } else {
        QCOMPARE(tempFiles(area).size(), 1);
        const QString tempFile = area.tmp + QLatin1Char('/') + tempFiles(area).first();
        QCOMPARE(result, privilegesMessage(user, tempFile, user));
        QCOMPARE(readFile(tempFile), expected); // left for the manual command
        QCOMPARE(QFileInfo(tempFile).owner(), user);
        QVERIFY(!QFileInfo::exists(destination));
        QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("128"));
    }
}

void TestApplyEndToEnd::refusedInstallKeepsTheWayByHand_data()
{
    QTest::addColumn<bool>("installedBefore");
    QTest::newRow("nothing installed before") << false;
    // The same text from an earlier apply: its content alone does not show an install.
    QTest::newRow("the same text installed before") << true;
}

void TestApplyEndToEnd::refusedInstallKeepsTheWayByHand()
{
    QFETCH(bool, installedBefore);
    // A file installed before holds the text that Velkor builds while it is in place.
    const QByteArray expected = expectedFile(true, false, false, false, installedBefore);
    if (installedBefore)
        QVERIFY(writeFile(destination, expected));
    const UserArea area = makeUserArea(NamespaceUsers::once, QByteArray());
    QVERIFY(!area.program.isEmpty());

    // The rights probe passes; the second password dialog is refused.
    const NamespaceUsers::Run run = NamespaceUsers::runAs(
        NamespaceUsers::once, {QStringLiteral("HOME=") + area.home, QStringLiteral("TMPDIR=") + area.tmp},
        area.program, {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    QCOMPARE(run.exitCode, 0);
    const QString result = QString::fromUtf8(run.output);
    QCOMPARE(tempFiles(area).size(), 1);
    const QString tempFile = area.tmp + QLatin1Char('/') + tempFiles(area).first();
    const QString message = privilegesMessage(NamespaceUsers::once, tempFile, NamespaceUsers::once);
    // What pkexec said first, on lines of its own, then the way by hand.
    QVERIFY2(result.endsWith(message), qPrintable(result));
    const QString pkexecSaid = result.chopped(message.size());
    QVERIFY2(!pkexecSaid.isEmpty() && pkexecSaid.endsWith(QLatin1Char('\n')), qPrintable(result));
    QVERIFY2(!result.contains(QStringLiteral("Applying")), qPrintable(result));
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_ecn")), QStringLiteral("2"));

    // The manual command works as shown (root here has no sudo to ask).
    QString manual = message.section(QLatin1Char('\n'), 4).trimmed();
    manual.replace(QStringLiteral("sudo "), QString());
    QFile::remove(destination);
    QProcess bash;
    bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), manual});
    QVERIFY(bash.waitForFinished(-1));
    // Its exit status is sysctl's, which newer procps makes 1 for the keys a
    // network namespace does not have (net.core.rmem_max): judge by what it did.
    QCOMPARE(readFile(destination), expected);
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_ecn")), QStringLiteral("1"));
}

void TestApplyEndToEnd::refusedApplySaysWhatPkexecAndTheGroupsSay_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("inSudo");
    QTest::addColumn<QString>("pkexecSaid"); // the start of the line before the five; empty: none
    // No terminal and no agent: pkexec cannot ask for the password at all.
    QTest::newRow("member of sudo, no agent")
        << NamespaceUsers::asked << true << QStringLiteral("Error creating textual authentication agent: ");
    // Asked, and refused: nothing to add.
    QTest::newRow("not a member of sudo, refused") << NamespaceUsers::refused << false << QString();
}

void TestApplyEndToEnd::refusedApplySaysWhatPkexecAndTheGroupsSay()
{
    QFETCH(QString, user);
    QFETCH(bool, inSudo);
    QFETCH(QString, pkexecSaid);
    QCOMPARE(accountIsInSudo(user), inSudo);
    const UserArea area = makeUserArea(user, QByteArray());
    QVERIFY(!area.program.isEmpty());

    // setsid: without a controlling terminal, as a program started from the desktop.
    const NamespaceUsers::Run run = NamespaceUsers::runAs(
        user, {QStringLiteral("HOME=") + area.home, QStringLiteral("TMPDIR=") + area.tmp}, QStringLiteral("setsid"),
        {QStringLiteral("-w"), area.program, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
         QStringLiteral("0")});
    QCOMPARE(run.exitCode, 0);
    const QString result = QString::fromUtf8(run.output);
    QCOMPARE(tempFiles(area).size(), 1);
    const QString tempFile = area.tmp + QLatin1Char('/') + tempFiles(area).first();
    const QString message = privilegesMessage(user, tempFile, user);
    QVERIFY2(message.section(QLatin1Char('\n'), 2, 2).endsWith(inSudo ? QStringLiteral("(ya lo está).")
                                                                      : QStringLiteral("(no lo está).")),
             qPrintable(message));
    if (pkexecSaid.isEmpty()) {
        QCOMPARE(result, message);
    } else {
        const QString firstLine = QStringLiteral("No se pudo pedir la contraseña; pkexec dice: ") + pkexecSaid;
        QVERIFY2(result.startsWith(firstLine), qPrintable(result));
        QVERIFY2(result.endsWith(message), qPrintable(result));
        QCOMPARE(result.count(QLatin1Char('\n')), message.count(QLatin1Char('\n')) + 1);
    }
    QVERIFY(!QFileInfo::exists(destination));
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_ecn")), QStringLiteral("2"));
}

void TestApplyEndToEnd::tempFolderOfAnotherUserRunsNothingAsRoot()
{
    // A folder someone else made first, open to the user: root would later
    // read from it whatever its owner puts there.
    const UserArea owner = makeUserArea(NamespaceUsers::refused, QByteArray());
    const UserArea area = makeUserArea(NamespaceUsers::allowed, QByteArray());
    QVERIFY(!owner.program.isEmpty() && !area.program.isEmpty());
    QVERIFY(QFile::setPermissions(owner.tmp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                 | QFileDevice::ReadOther | QFileDevice::ExeOther));

    const NamespaceUsers::Run run = NamespaceUsers::runAs(
        NamespaceUsers::allowed, {QStringLiteral("HOME=") + area.home, QStringLiteral("TMPDIR=") + owner.tmp},
        area.program, {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")});
    QCOMPARE(run.exitCode, 0);
    const uid_t ownerId = getpwnam(NamespaceUsers::refused.toUtf8().constData())->pw_uid;
    QCOMPARE(QString::fromUtf8(run.output),
             QStringLiteral("Error creando fichero temporal: la carpeta %1 pertenece a otro usuario (uid %2)")
                 .arg(QFileInfo(owner.tmp).path()).arg(ownerId));
    QVERIFY(!QFileInfo::exists(destination));
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_ecn")), QStringLiteral("2"));
}

void TestApplyEndToEnd::windowAppliesWhatTheBoxesSay()
{
    Window1 *window = Window1::instance();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    window->cbECN()->setChecked(true);
    QTest::mouseClick(window->btnGenerar(), Qt::LeftButton);
    const QString generated = window->txtOutput()->toPlainText();
    QCOMPARE(generated.toUtf8(), expectedFile(true, false, false, false));

    // Ticked after generating: the install follows the boxes, not the shown text.
    window->cbBacklog()->setChecked(true);
    QTest::mouseClick(window->btnAplicar(), Qt::LeftButton);

    QCOMPARE(readFile(destination), expectedFile(true, true, false, false));
    QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("1024"));
    const QString shown = window->txtOutput()->toPlainText();
    QVERIFY2(shown.contains(QStringLiteral("Applying /etc/sysctl.d/99-velkor.conf")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("net.core.somaxconn = 1024")), qPrintable(shown));
    window->close();
}

void TestApplyEndToEnd::filesChangedDuringThePasswordDialogChangeNothing_data()
{
    // Every temporary file of Velkor's (velkor_<seconds>_XXXXXX) rewritten with
    // a setting of the namespace's own, between the build of the text and
    // root's install. Only those names: a clone of the project in /tmp has
    // source files called velkor_* too.
    QTest::addColumn<QByteArray>("userProfile");
    QTest::addColumn<QByteArray>("loginScript");
    const QByteArray rewrite = "for f in $(find /tmp -name 'velkor_[0-9]*_??????' -type f 2>/dev/null); do "
                               "printf 'net.ipv4.ip_forward=1\\n' > \"$f\" 2>/dev/null; done\n";
    QTest::newRow("by a process of the user's own") << rewrite << QByteArray();
    // Root's login shell runs after the authentication, before the script.
    QTest::newRow("by root's login profile") << QByteArray() << "[ \"$(id -u)\" = 0 ] && { " + rewrite + "}\n";
}

void TestApplyEndToEnd::filesChangedDuringThePasswordDialogChangeNothing()
{
    QFETCH(QByteArray, userProfile);
    QFETCH(QByteArray, loginScript);
    setSysctlValue(forwarding, QStringLiteral("0"));
    if (!loginScript.isEmpty())
        QVERIFY(setLoginScript(loginScript));
    const UserArea area = makeUserArea(NamespaceUsers::allowed, userProfile);
    QVERIFY(!area.program.isEmpty());

    const NamespaceUsers::Run run = NamespaceUsers::runAs(
        NamespaceUsers::allowed, {QStringLiteral("HOME=") + area.home, QStringLiteral("TMPDIR=") + area.tmp}, area.program,
        {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(destination), expectedFile(true, false, true, false));
    QCOMPARE(sysctlValue(forwarding), QStringLiteral("0"));
    QCOMPARE(sysctlValue(QStringLiteral("net.ipv4.tcp_ecn")), QStringLiteral("1"));
    const QString result = QString::fromUtf8(run.output);
    QVERIFY2(result.contains(QStringLiteral("Applying /etc/sysctl.d/99-velkor.conf")), qPrintable(result));
}

void TestApplyEndToEnd::rootsProfileChangingTheFileIsReported()
{
    // Root's own login profile adds to what root writes: root ran, so the
    // rights are not blamed, and the file is not the one Velkor built.
    QVERIFY(setLoginScript("[ \"$(id -u)\" = 0 ] && "
                           "/usr/bin/base64() { command /usr/bin/base64 \"$@\"; echo 'net.ipv4.tcp_keepalive_time=600'; }\n"));
    const QString conf = Velkor1().BuildConf(true, false, false, false);
    const QString result = Velkor1().ApplyConf(conf);

    QCOMPARE(readFile(destination), conf.toUtf8() + "net.ipv4.tcp_keepalive_time=600\n");
    const QString warning = QStringLiteral("Atención: /etc/sysctl.d/99-velkor.conf se ha escrito, pero no contiene el texto generado.\n"
                                           "Si prefieres, ejecuta manualmente:\n  sudo install -m 0644 ");
    QVERIFY2(result.contains(QStringLiteral("Applying /etc/sysctl.d/99-velkor.conf ...\n")), qPrintable(result));
    QVERIFY2(result.section(QStringLiteral("Applying /etc/sysctl.d/99-velkor.conf ...\n"), 1).contains(QLatin1Char('\n') + warning),
             qPrintable(result));
    QVERIFY2(!result.contains(QStringLiteral("No se pudieron obtener privilegios")), qPrintable(result));
    // The way by hand names the file with the text Velkor built.
    const QString tempFile = result.section(QLatin1Char(' '), -6, -6);
    QCOMPARE(readFile(tempFile), conf.toUtf8());
}

void TestApplyEndToEnd::programsOnTheUsersPathNeverRun_data()
{
    QTest::addColumn<QString>("folder"); // in the user's home
    QTest::newRow("~/bin") << QStringLiteral("bin");
    QTest::newRow("~/.local/bin, where pip and pipx install") << QStringLiteral(".local/bin");
}

void TestApplyEndToEnd::programsOnTheUsersPathNeverRun()
{
    QFETCH(QString, folder);
    // Debian's /etc/skel/.profile puts both folders first on the PATH.
    const QByteArray skelProfile = "if [ -d \"$HOME/bin\" ] ; then PATH=\"$HOME/bin:$PATH\"; fi\n"
                                   "if [ -d \"$HOME/.local/bin\" ] ; then PATH=\"$HOME/.local/bin:$PATH\"; fi\n";
    const UserArea area = makeUserArea(NamespaceUsers::allowed, skelProfile);
    QVERIFY(!area.program.isEmpty());
    const QString wrappers = area.home + QLatin1Char('/') + folder;
    const QString witness = QFileInfo(area.home).path() + QStringLiteral("/wrappers-ran");
    QVERIFY(QDir().mkpath(wrappers));
    for (const auto &[name, real] : {std::pair{QStringLiteral("bash"), QStringLiteral("/bin/bash")},
                                     std::pair{QStringLiteral("pkexec"), QStringLiteral("/usr/bin/pkexec")}}) {
        const QString path = wrappers + QLatin1Char('/') + name;
        QFile wrapper(path);
        QVERIFY(wrapper.open(QIODevice::WriteOnly));
        wrapper.write(QStringLiteral("#!/bin/sh\necho \"%1 as $(/usr/bin/id -u)\" >> %2\nexec %3 \"$@\"\n")
                          .arg(name, witness, real).toUtf8());
        wrapper.close();
        QVERIFY(wrapper.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                       | QFileDevice::ReadOther | QFileDevice::ExeOther));
    }
    QCOMPARE(run(QStringLiteral("chown"), {QStringLiteral("-R"), NamespaceUsers::allowed + QLatin1Char(':') + NamespaceUsers::allowed,
                                           area.home, QFileInfo(area.home).path()}),
             QString());
    // The user's login shell does find them first: the test cannot pass for want of that.
    const NamespaceUsers::Run found = NamespaceUsers::runAs(
        NamespaceUsers::allowed, {QStringLiteral("HOME=") + area.home}, QStringLiteral("/bin/bash"),
        {QStringLiteral("-lc"), QStringLiteral("command -v bash; command -v pkexec")});
    QCOMPARE(QString::fromUtf8(found.output), wrappers + QStringLiteral("/bash\n") + wrappers + QStringLiteral("/pkexec\n"));

    const NamespaceUsers::Run applied = NamespaceUsers::runAs(
        NamespaceUsers::allowed, {QStringLiteral("HOME=") + area.home, QStringLiteral("TMPDIR=") + area.tmp}, area.program,
        {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    QCOMPARE(applied.exitCode, 0);
    QVERIFY2(!QFileInfo::exists(witness), readFile(witness).constData());
    QCOMPARE(readFile(destination), expectedFile(true, false, false, false));
    QVERIFY2(QString::fromUtf8(applied.output).contains(QStringLiteral("Applying /etc/sysctl.d/99-velkor.conf")),
             applied.output.constData());
}

void TestApplyEndToEnd::recordRootCannotWriteIsToldFirst_data()
{
    QTest::addColumn<QString>("place"); // what is at /var/lib/velkor
    QTest::newRow("a file") << "file";
    QTest::newRow("a link to a folder of root's") << "link";
    QTest::newRow("a folder of a user's") << "user's folder";
    QTest::newRow("a folder others may write") << "open folder";
    QTest::newRow("a folder its group may write") << "group folder";
    QTest::newRow("a folder with no room") << "full folder";
}

void TestApplyEndToEnd::recordRootCannotWriteIsToldFirst()
{
    QFETCH(QString, place);
    const QString folder = QFileInfo(machineRecord).path();
    const QString elsewhere = QStringLiteral("/run/velkor-elsewhere");
    QVERIFY(QDir(elsewhere).removeRecursively() && QDir().mkpath(elsewhere));
    if (place == QStringLiteral("file")) {
        QVERIFY(writeFile(folder, "not a folder\n"));
    } else if (place == QStringLiteral("link")) {
        QVERIFY(QFile::link(elsewhere, folder));
    } else {
        QVERIFY(QDir().mkpath(folder));
        if (place == QStringLiteral("user's folder"))
            QCOMPARE(run(QStringLiteral("chown"), {NamespaceUsers::allowed, folder}), QString());
        else if (place == QStringLiteral("open folder"))
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        else if (place == QStringLiteral("group folder"))
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0775) == 0);
        else
            QCOMPARE(run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                   QStringLiteral("size=4k,mode=0755"), QStringLiteral("velkor-full"), folder}),
                     QString());
        if (place == QStringLiteral("full folder"))
            run(QStringLiteral("dd"), {QStringLiteral("if=/dev/zero"), QStringLiteral("of=") + folder + QStringLiteral("/filler"),
                                       QStringLiteral("bs=1k"), QStringLiteral("count=64")});
    }

    const QString conf = Velkor1().BuildConf(true, false, false, false);
    const QString shown = Velkor1().ApplyConf(conf);
    QStringList left;
    if (QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink())
        left = QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    if (place == QStringLiteral("full folder"))
        QCOMPARE(run(QStringLiteral("umount"), {folder}), QString());

    QCOMPARE(shown.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("No se pudo guardar el registro de valores anteriores (") + machineRecord
                 + QStringLiteral("): root no lo ha escrito. «Restaurar valores anteriores…» no tendrá valores de antes."));
    // No record, whole or partial: nothing of root's where others could reach it.
    QCOMPARE(left, place == QStringLiteral("full folder") ? QStringList{QStringLiteral("filler")} : QStringList());
    QCOMPARE(QDir(elsewhere).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
    // Applying went ahead.
    QCOMPARE(readFile(destination), conf.toUtf8());
    QVERIFY2(shown.contains(QStringLiteral("\nComprobación: valores del fichero en vigor: ")), qPrintable(shown));
    QFile::remove(folder);
}

void TestApplyEndToEnd::recordsOfUsersChangeNothingInstalled_data()
{
    QTest::addColumn<QString>("where"); // of the user's home
    QTest::newRow("Velkor 1.0.0's place") << QStringLiteral(".local/state/velkor/valores-anteriores.conf");
    QTest::newRow("XDG_STATE_HOME") << QStringLiteral("state/velkor/valores-anteriores.conf");
}

void TestApplyEndToEnd::recordsOfUsersChangeNothingInstalled()
{
    QFETCH(QString, where);
    const UserArea area = makeUserArea(NamespaceUsers::allowed, QByteArray());
    QVERIFY(!area.program.isEmpty());
    const QString record = area.home + QLatin1Char('/') + where;
    QVERIFY(QDir().mkpath(QFileInfo(record).path()));
    QVERIFY(writeFile(record, "net.core.somaxconn=2147483647\nnet.ipv4.tcp_rmem=4096 87380 2147483647\n# fin\n"));
    QCOMPARE(run(QStringLiteral("chown"), {QStringLiteral("-R"), NamespaceUsers::allowed, area.home}), QString());

    const NamespaceUsers::Run run = NamespaceUsers::runAs(
        NamespaceUsers::allowed,
        {QStringLiteral("HOME=") + area.home, QStringLiteral("TMPDIR=") + area.tmp,
         QStringLiteral("XDG_STATE_HOME=") + area.home + QStringLiteral("/state")},
        area.program, {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(destination), expectedFile(false, true, false, false));
    QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("1024"));
    // Root's record holds what was in force, not what the user's file claimed.
    QVERIFY(readFile(machineRecord).contains("\nnet.core.somaxconn=128\n"));
    QVERIFY(QFileInfo::exists(record)); // never removed
}

void TestApplyEndToEnd::anotherUserComparesWithTheMachinesRecord()
{
    // The namespace's own somaxconn before Velkor: the first user's file keeps it.
    setSysctlValue(QStringLiteral("net.core.somaxconn"), QStringLiteral("8192"));
    const UserArea first = makeUserArea(NamespaceUsers::allowed, QByteArray());
    const UserArea second = makeUserArea(NamespaceUsers::refused, QByteArray());
    QVERIFY(!first.program.isEmpty() && !second.program.isEmpty());
    const QStringList backlog = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")};
    const NamespaceUsers::Run applied = NamespaceUsers::runAs(
        NamespaceUsers::allowed, {QStringLiteral("HOME=") + first.home, QStringLiteral("TMPDIR=") + first.tmp},
        first.program, backlog);
    QCOMPARE(applied.exitCode, 0);
    QVERIFY(readFile(destination).contains("\nnet.core.somaxconn=8192\n"));
    // Someone lowers it since: only the record still knows the value from before.
    setSysctlValue(QStringLiteral("net.core.somaxconn"), QStringLiteral("1024"));

    const NamespaceUsers::Run compared = NamespaceUsers::runAs(
        NamespaceUsers::refused, {QStringLiteral("HOME=") + second.home, QStringLiteral("TMPDIR=") + second.tmp},
        second.compare, backlog);
    QCOMPARE(compared.exitCode, 0);
    const QString report = QString::fromUtf8(compared.output);
    QVERIFY2(report.section(QLatin1Char('\n'), 0, 0).endsWith(
                 QStringLiteral("/etc/sysctl.d/99-velkor.conf está instalado y contiene exactamente este texto.")),
             qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("\n\u2191 net.core.somaxconn: ahora 1024, fichero 8192\n")), qPrintable(report));
}

void TestApplyEndToEnd::twoAppliesInOneSecondBothInstall()
{
    const UserArea area = makeUserArea(NamespaceUsers::allowed, QByteArray());
    QVERIFY(!area.program.isEmpty());
    // Both started at once, in the same second, in the same temporary folder.
    QList<QProcess *> applies;
    for (int i = 0; i < 2; ++i) {
        auto *process = new QProcess(this);
        process->start(QStringLiteral("setpriv"),
                       {QStringLiteral("--reuid=") + NamespaceUsers::allowed, QStringLiteral("--regid=") + NamespaceUsers::allowed,
                        QStringLiteral("--init-groups"), QStringLiteral("--"), QStringLiteral("env"), QStringLiteral("-i"),
                        QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("USER=") + NamespaceUsers::allowed,
                        QStringLiteral("HOME=") + area.home, QStringLiteral("TMPDIR=") + area.tmp, area.program,
                        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")});
        applies << process;
    }
    for (QProcess *process : applies) {
        QVERIFY(process->waitForFinished(-1));
        const QString result = QString::fromUtf8(process->readAllStandardOutput());
        QVERIFY2(result.contains(QStringLiteral("Applying /etc/sysctl.d/99-velkor.conf")), qPrintable(result));
        QVERIFY2(!result.contains(QStringLiteral("No se pudieron")) && !result.contains(QStringLiteral("Atención")),
                 qPrintable(result));
        delete process;
    }
    QCOMPARE(readFile(destination), expectedFile(false, false, true, false));
    QCOMPARE(tempFiles(area), QStringList());
}

void TestApplyEndToEnd::namesTakenInTmpByAnotherUserBlockNothing()
{
    // Another user lays out files and links at every name the seconds of the
    // next ten minutes would give in /tmp, the temporary folder when TMPDIR is unset.
    const QString script = QStringLiteral(
        "now=$(date +%s); for s in $(seq $now $((now + 600))); do "
        ": > /tmp/velkor_$s; ln -s /etc/passwd /tmp/velkor_${s}_x 2>/dev/null; done");
    const NamespaceUsers::Run laid =
        NamespaceUsers::runAs(NamespaceUsers::refused, {}, QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    QCOMPARE(laid.exitCode, 0);
    const UserArea area = makeUserArea(NamespaceUsers::allowed, QByteArray());
    QVERIFY(!area.program.isEmpty());

    const NamespaceUsers::Run run = NamespaceUsers::runAs(
        NamespaceUsers::allowed, {QStringLiteral("HOME=") + area.home}, area.program,
        {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")});
    QCOMPARE(run.exitCode, 0);
    const QString result = QString::fromUtf8(run.output);
    QVERIFY2(result.contains(QStringLiteral("Applying /etc/sysctl.d/99-velkor.conf")), qPrintable(result));
    QCOMPARE(readFile(destination), expectedFile(false, false, true, false));
    QVERIFY(QDir(QStringLiteral("/tmp")).entryList({QStringLiteral("velkor_*")}, QDir::Files).size() >= 600);
    for (const QString &name : QDir(QStringLiteral("/tmp")).entryList({QStringLiteral("velkor_*")}, QDir::Files | QDir::System))
        QFile::remove(QStringLiteral("/tmp/") + name);
}

void TestApplyEndToEnd::linksInTheUsersOwnTmpChangeNoFileOfRoots_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("program"); // beside this test
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("installedBefore");
    QTest::addColumn<bool>("installedAfter"); // so that root is seen to have run, or not
    const QStringList backlogOnly = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")};
    const QString apply = QStringLiteral("apply_as_user");
    const QString restore = QStringLiteral("restore_as_user");
    QTest::newRow("apply") << NamespaceUsers::allowed << apply << backlogOnly << false << true;
    QTest::newRow("apply refused") << NamespaceUsers::refused << apply << backlogOnly << false << false;
    QTest::newRow("apply, install refused") << NamespaceUsers::once << apply << backlogOnly << false << false;
    QTest::newRow("restore") << NamespaceUsers::allowed << restore << QStringList() << true << false;
    QTest::newRow("restore refused") << NamespaceUsers::refused << restore << QStringList() << true << true;
}

void TestApplyEndToEnd::linksInTheUsersOwnTmpChangeNoFileOfRoots()
{
    QFETCH(QString, user);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(bool, installedBefore);
    QFETCH(bool, installedAfter);
    if (installedBefore)
        QVERIFY2(Velkor1().ApplyConf(Velkor1().BuildConf(false, true, false, false)).contains(QStringLiteral("Applying")),
                 "installed as root first");
    // Files of root's alone: one of its own, and a setting of the kernel's.
    const QString secret = QStringLiteral("/run/velkor-root-only");
    const QString ecnFile = QStringLiteral("/proc/sys/net/ipv4/tcp_ecn");
    QVERIFY(writeFile(secret, "secreto\n"));
    QVERIFY(QFile::setPermissions(secret, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(readFile(ecnFile), QByteArray("2\n"));

    // The user's home and the program outside /tmp, which becomes the user's own below.
    const struct passwd *account = getpwnam(user.toUtf8().constData());
    QVERIFY(account);
    const QString base = QStringLiteral("/run/velkor-users/") + user + QLatin1Char('-') + QString::number(QDateTime::currentMSecsSinceEpoch());
    QVERIFY(QDir().mkpath(base + QStringLiteral("/home")));
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QLatin1Char('/') + program, base + QLatin1Char('/') + program));
    QCOMPARE(run(QStringLiteral("chown"), {QStringLiteral("-R"), QString::number(account->pw_uid), base}), QString());

    // In a mount namespace of its own, /tmp is a folder of the user's alone,
    // not sticky, so that the kernel's guard of links in shared folders does
    // not apply. Meanwhile the user's loop turns every file it can there into
    // a link to one of root's files; the program starts once the loop is seen
    // at work.
    const QString loop = QStringLiteral(
        "n=0; while :; do for f in /tmp/* /tmp/.[!.]*; do "
        "if [ -f \"$f\" ] && [ ! -L \"$f\" ]; then n=$((n + 1)); "
        "if [ $((n % 2)) = 0 ]; then t=%1; else t=%2; fi; ln -sfn \"$t\" \"$f\"; fi; done; done").arg(secret, ecnFile);
    const QString script = QStringLiteral(
        "set -e; user=$1; uid=$2; home=$3; shift 3\n"
        "mount -t tmpfs -o mode=0700,uid=$uid,gid=$uid velkor-users-tmp /tmp\n"
        "setpriv --reuid=$user --regid=$user --init-groups -- /bin/sh -c ': > /tmp/witness'\n"
        "setpriv --reuid=$user --regid=$user --init-groups -- /bin/sh -c \"$LOOP\" &\n"
        "loop=$!\n"
        "while [ ! -L /tmp/witness ]; do sleep 0.01; done\n"
        "setpriv --reuid=$user --regid=$user --init-groups -- env -i PATH=/usr/local/bin:/usr/bin:/bin "
        "USER=$user LOGNAME=$user HOME=$home \"$@\"\n"
        "kill $loop\n");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LOOP"), loop);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("unshare"), QStringList{QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                                                        QStringLiteral("--"), QStringLiteral("/bin/bash"), QStringLiteral("-c"), script,
                                                        QStringLiteral("velkor-links"), user, QString::number(account->pw_uid),
                                                        base + QStringLiteral("/home"), base + QLatin1Char('/') + program}
                                               + arguments);
    QVERIFY(process.waitForFinished(-1));
    const QByteArray output = process.readAllStandardOutput();
    QCOMPARE(process.exitCode(), 0);

    QVERIFY2(readFile(secret) == "secreto\n", output.constData());
    QVERIFY2(readFile(ecnFile) == "2\n", output.constData());
    QVERIFY2(QFileInfo::exists(destination) == installedAfter, output.constData());
    QFile::remove(secret);
}

void TestApplyEndToEnd::answerFolderOfAnotherShapeIsToldAsRootsOwnLine()
{
    // /run/velkor made by an administrator with mode 0700: root authenticates
    // and stops at once with its own line, which the window shows first,
    // then the way by hand; the password and the group are not blamed.
    QCOMPARE(run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("rm -rf /run/velkor && mkdir -m 0700 /run/velkor")}),
             QString());
    const auto putBack = qScopeGuard([] { run(QStringLiteral("/bin/chmod"), {QStringLiteral("0755"), QStringLiteral("/run/velkor")}); });
    Window1 *window = Window1::instance();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->cbECN()->setChecked(true);

    QTest::mouseClick(window->btnAplicar(), Qt::LeftButton);

    const QString shown = window->txtOutput()->toPlainText();
    QVERIFY2(shown.startsWith(QStringLiteral("Velkor: /run/velkor no es una carpeta de root con modo 0755; no se ha hecho nada.\n"
                                             "Si prefieres, ejecuta manualmente:\n  sudo install -m 0644 ")),
             qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("No se pudieron obtener privilegios")), qPrintable(shown));
    QVERIFY(!QFileInfo::exists(destination));
    window->close();
}

QTEST_MAIN(TestApplyEndToEnd)
#include "tst_apply_e2e.moc"
