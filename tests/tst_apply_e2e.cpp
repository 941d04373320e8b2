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

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

// "Aplicar (root)" for real: real pkexec, a running polkit, the real install
// and reload, inside the private namespace that tests/private-namespace.sh
// makes. Only that namespace changes.
namespace {

const QString destination = QStringLiteral("/etc/sysctl.d/99-velkor.conf");

// Values a fresh network namespace does not have, so that each test sees the reload work.
const QList<QPair<QString, QString>> startingValues = {
    {QStringLiteral("net.ipv4.tcp_ecn"), QStringLiteral("2")},
    {QStringLiteral("net.core.somaxconn"), QStringLiteral("4096")},
    {QStringLiteral("net.ipv4.tcp_fin_timeout"), QStringLiteral("60")},
    {QStringLiteral("net.ipv4.tcp_keepalive_time"), QStringLiteral("7200")},
    {QStringLiteral("net.ipv4.tcp_fastopen"), QStringLiteral("1")},
};

QString run(const QString &program, const QStringList &arguments, const QByteArray &input = QByteArray())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAll());
}

QString sysctlValue(const QString &key)
{
    return run(QStringLiteral("/sbin/sysctl"), {QStringLiteral("-n"), key}).trimmed();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList probeFiles()
{
    return QDir(QStringLiteral("/tmp")).entryList({QStringLiteral("velkor-probe*")}, QDir::Files | QDir::System);
}

bool isPrivateNamespace()
{
    const QString ownNet = QFileInfo(QStringLiteral("/proc/self/ns/net")).symLinkTarget();
    const QString initNet = QFileInfo(QStringLiteral("/proc/1/ns/net")).symLinkTarget();
    const QString mounts = QString::fromUtf8(readFile(QStringLiteral("/proc/self/mountinfo")));
    return qEnvironmentVariableIsSet("VELKOR_PRIVATE_NAMESPACE") && !ownNet.isEmpty() && ownNet != initNet
        && mounts.contains(QStringLiteral(" /etc/sysctl.d ")) && mounts.contains(QStringLiteral(" /etc/sysctl.conf "));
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
    void userWithoutRootRightsGetsTheManualCommand();
    void windowAppliesWhatTheBoxesSay();

private:
    QTemporaryDir m_tmp;
    std::optional<ScopedEnvironmentVariable> m_tmpdirVariable;
};

void TestApplyEndToEnd::initTestCase()
{
    // Never run where it would change the real machine.
    if (!isPrivateNamespace())
        QFAIL("run this test through tests/private-namespace.sh: it installs and reloads settings");
    QCOMPARE(geteuid(), 0u);
    QVERIFY(m_tmp.isValid());
    QVERIFY(QDir(QStringLiteral("/etc/sysctl.d")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestApplyEndToEnd::init()
{
    m_tmpdirVariable.emplace("TMPDIR", QFile::encodeName(m_tmp.path()));
    QFile::remove(destination);
    for (const auto &[key, value] : startingValues) {
        run(QStringLiteral("/sbin/sysctl"), {QStringLiteral("-q"), QStringLiteral("-w"), key + QLatin1Char('=') + value});
        QCOMPARE(sysctlValue(key), value);
    }
}

void TestApplyEndToEnd::cleanup()
{
    m_tmpdirVariable.reset();
}

void TestApplyEndToEnd::installsAndReloadsAsRoot()
{
    const QStringList probesBefore = probeFiles();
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
    QVERIFY2(QDir(m_tmp.path()).entryList({QStringLiteral("velkor_*")}, QDir::Files).isEmpty(),
             "the temporary file is deleted after the install");
    QCOMPARE(probeFiles(), probesBefore);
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
    QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("4096")); // backlog not chosen
    QVERIFY2(result.contains(QStringLiteral("Applying /etc/sysctl.d/99-velkor.conf")), qPrintable(result));
    QVERIFY2(!result.contains(QStringLiteral("INJECTED")), qPrintable(result));
    QVERIFY(QDir(hostile).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestApplyEndToEnd::userWithoutRootRightsGetsTheManualCommand()
{
    // The user "nobody" cannot authenticate: pkexec has no agent to ask with.
    QTemporaryDir area(QStringLiteral("/tmp/velkor-e2e-XXXXXX")); // outside the test's private TMPDIR
    QVERIFY(area.isValid());
    const QString program = area.filePath(QStringLiteral("apply_as_user"));
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/apply_as_user"), program));
    const QString tmp = area.filePath(QStringLiteral("tmp"));
    const QString home = area.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(tmp) && QDir().mkpath(home));
    QVERIFY(QFile::setPermissions(area.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                   | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QCOMPARE(run(QStringLiteral("chown"), {QStringLiteral("nobody"), tmp, home}), QString());

    const QString conf = Velkor1().BuildConf(false, true, false, false);
    const QString result = run(QStringLiteral("runuser"),
                               {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), QStringLiteral("env"),
                                QStringLiteral("-i"), QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("USER=nobody"),
                                QStringLiteral("HOME=") + home, QStringLiteral("TMPDIR=") + tmp, program},
                               conf.toUtf8());

    const QStringList tempFiles = QDir(tmp).entryList({QStringLiteral("velkor_*")}, QDir::Files);
    QCOMPARE(tempFiles.size(), 1);
    const QString tempFile = QDir(tmp).filePath(tempFiles.first());
    const QString expected = QStringLiteral(
        "No se pudieron obtener privilegios de administrador.\n"
        "\u2022 En el diálogo de autenticación escribe la contraseña de tu usuario (nobody), no la de root.\n"
        "\u2022 Comprueba que tu usuario pertenece a 'sudo' (ya lo está).\n"
        "Si prefieres, ejecuta manualmente:\n"
        "  sudo install -m 0644 ") + tempFile + QStringLiteral(" /etc/sysctl.d/99-velkor.conf && sudo /usr/sbin/sysctl --system");
    QCOMPARE(result, expected);
    // The file the manual command names is there, the user's own, with the text.
    QCOMPARE(readFile(tempFile), conf.toUtf8());
    QCOMPARE(QFileInfo(tempFile).owner(), QStringLiteral("nobody"));
    QVERIFY(!QFileInfo::exists(destination));
    QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("4096"));
}

void TestApplyEndToEnd::windowAppliesWhatTheBoxesSay()
{
    Window1 *window = Window1::instance();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    window->cbECN()->setChecked(true);
    QTest::mouseClick(window->btnGenerar(), Qt::LeftButton);
    const QString generated = window->txtOutput()->toPlainText();
    QCOMPARE(generated, Velkor1().BuildConf(true, false, false, false));

    // Ticked after generating: the install follows the boxes, not the shown text.
    window->cbBacklog()->setChecked(true);
    QTest::mouseClick(window->btnAplicar(), Qt::LeftButton);

    QCOMPARE(readFile(destination), Velkor1().BuildConf(true, true, false, false).toUtf8());
    QCOMPARE(sysctlValue(QStringLiteral("net.core.somaxconn")), QStringLiteral("1024"));
    const QString shown = window->txtOutput()->toPlainText();
    QVERIFY2(shown.contains(QStringLiteral("Applying /etc/sysctl.d/99-velkor.conf")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("net.core.somaxconn = 1024")), qPrintable(shown));
    window->close();
}

QTEST_MAIN(TestApplyEndToEnd)
#include "tst_apply_e2e.moc"
