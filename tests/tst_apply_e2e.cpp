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
// tests/private-namespace.sh makes. Only that namespace changes.
using PrivateNamespace::run;
using PrivateNamespace::setSysctlValue;
using PrivateNamespace::sysctlValue;

namespace {

const QString destination = QStringLiteral("/etc/sysctl.d/99-velkor.conf");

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

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

QStringList probeFiles()
{
    return QDir(QStringLiteral("/tmp")).entryList({QStringLiteral("velkor-probe*")}, QDir::Files | QDir::System);
}

// A size that only the machine's own network stack sets (a namespace shows
// it read-only): at least what this machine's kernel has, unless Velkor's
// file is installed (its values may be what the kernel shows).
QByteArray machineSizeLine(const QString &key, bool velkorsFileInstalled)
{
    constexpr quint64 own = 16777216;
    const quint64 machines = velkorsFileInstalled ? 0 : sysctlValue(key).toULongLong();
    return key.toUtf8() + '=' + QByteArray::number(std::max(own, machines)) + '\n';
}

// The file text for the boxes, with BBR and fq as this machine's kernel has
// them, found without any shell. With Velkor's file installed and nothing
// recorded, the sizes are at least Linux's defaults since 5.4.
QByteArray expectedFile(bool ecn, bool backlog, bool timeouts, bool bbr, bool velkorsFileInstalled = false)
{
    QByteArray text = "# 99-velkor.conf (generado por Zandor)\n"
                      "net.ipv4.tcp_window_scaling=1\n"
                      + machineSizeLine(QStringLiteral("net.core.rmem_max"), velkorsFileInstalled)
                      + machineSizeLine(QStringLiteral("net.core.wmem_max"), velkorsFileInstalled)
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

// A home and a temporary folder of a user's own, and a copy of the apply
// program that the user can run.
struct UserArea
{
    QString home;
    QString tmp;
    QString program;
};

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
    void tempFolderOfAnotherUserRunsNothingAsRoot();
    void windowAppliesWhatTheBoxesSay();

private:
    UserArea makeUserArea(const QString &user, const QByteArray &profile);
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
    for (const auto &[key, value] : startingValues) {
        setSysctlValue(key, value);
        QCOMPARE(sysctlValue(key), value);
    }
}

void TestApplyEndToEnd::cleanup()
{
    m_tmpdirVariable.reset();
    m_homeVariable.reset();
    QCOMPARE(probeFiles(), QStringList()); // the program removes every probe file it made
}

UserArea TestApplyEndToEnd::makeUserArea(const QString &user, const QByteArray &profile)
{
    const struct passwd *account = getpwnam(user.toUtf8().constData());
    if (!account)
        return {};
    // In root's sticky /tmp, like a user's own folders there.
    const QString base = QStringLiteral("/tmp/") + user + QLatin1Char('-') + QString::number(QDateTime::currentMSecsSinceEpoch());
    const UserArea area{base + QStringLiteral("/home"), base + QStringLiteral("/tmp"), base + QStringLiteral("/apply_as_user")};
    if (!QDir().mkpath(area.home) || !QDir().mkpath(area.tmp)
        || !QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/apply_as_user"), area.program))
        return {};
    if (!profile.isEmpty()) {
        QFile file(area.home + QStringLiteral("/.profile"));
        if (!file.open(QIODevice::WriteOnly) || file.write(profile) != profile.size())
            return {};
    }
    for (const QString &path : {base, area.home, area.home + QStringLiteral("/.profile"), area.tmp, area.program}) {
        if (QFileInfo::exists(path) && ::chown(QFile::encodeName(path).constData(), account->pw_uid, account->pw_gid) != 0)
            return {};
    }
    return area;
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
        // Root wrote its answer into the user's probe file, then installed and reloaded.
        QCOMPARE(readFile(destination), expected);
        QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("1024"));
        QVERIFY2(result.contains(QStringLiteral("Applying /etc/sysctl.d/99-velkor.conf")), qPrintable(result));
        QVERIFY2(!result.contains(QStringLiteral("No se pudieron")), qPrintable(result));
        QCOMPARE(tempFiles(area), QStringList());
    } else {
        QCOMPARE(tempFiles(area).size(), 1);
        const QString tempFile = area.tmp + QLatin1Char('/') + tempFiles(area).first();
        QCOMPARE(result, privilegesMessage(user, tempFile));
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
        writeFile(destination, expected);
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
    const QString message = privilegesMessage(NamespaceUsers::once, tempFile);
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

QTEST_MAIN(TestApplyEndToEnd)
#include "tst_apply_e2e.moc"
