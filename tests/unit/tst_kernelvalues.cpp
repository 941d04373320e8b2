/*
 * Tests KernelValues, which maps a dotted sysctl key to a file under a root folder and returns its
 * content with whitespace made single. It returns no value when the key names no file or escapes
 * the tree. One case runs against a temporary tree built once in initTestCase. The other compares
 * the default reader against /sbin/sysctl -n on the running kernel.
 */
#include "KernelValues.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Kernel values read straight from /proc/sys, or from a folder laid out like it.
class TestKernelValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsAndNormalisesValues_data();
    void readsAndNormalisesValues();
    void agreesWithSysctlOnThisKernel_data();
    void agreesWithSysctlOnThisKernel();

private:
    // Built once and shared by every row; the rows only read it.
    QTemporaryDir m_root;
};

void TestKernelValues::initTestCase()
{
    QVERIFY(m_root.isValid());
    // "secret" sits at the top of the tree, reachable only by a one-word key or by climbing out of
    // a folder. Both must be refused.
    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("net/ipv4/tcp_ecn"), "2\n"},
        {QStringLiteral("net/ipv4/tcp_rmem"), "4096\t131072\t6291456\n"},
        {QStringLiteral("net/core/default_qdisc"), "fq_codel\n"},
        {QStringLiteral("net/core/empty"), ""},
        {QStringLiteral("secret"), "not a setting\n"},
    };
    for (const auto &[path, content] : files) {
        const QString full = m_root.filePath(path);
        QVERIFY(QDir().mkpath(QFileInfo(full).path()));
        QFile file(full);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
}

void TestKernelValues::readsAndNormalisesValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<std::optional<QString>>("value");
    QTest::newRow("a number") << "net.ipv4.tcp_ecn" << std::optional<QString>(QStringLiteral("2"));
    // Tabs and the closing newline become single spaces and nothing.
    QTest::newRow("three numbers apart by tabs") << "net.ipv4.tcp_rmem"
                                                 << std::optional<QString>(QStringLiteral("4096 131072 6291456"));
    QTest::newRow("a name") << "net.core.default_qdisc" << std::optional<QString>(QStringLiteral("fq_codel"));
    // An empty file gives an empty value, which is distinct from no value.
    QTest::newRow("empty") << "net.core.empty" << std::optional<QString>(QString());
    QTest::newRow("a key this kernel lacks") << "net.ipv4.tcp_nothing" << std::optional<QString>();
    QTest::newRow("a folder, not a key") << "net.ipv4" << std::optional<QString>();
    // A key holding a slash and ".." must not reach the secret file above net.
    QTest::newRow("climbing out") << "net.ipv4/../../secret" << std::optional<QString>();
    QTest::newRow("one word") << "secret" << std::optional<QString>();
    QTest::newRow("empty parts") << "net..ipv4.tcp_ecn" << std::optional<QString>();
}

void TestKernelValues::readsAndNormalisesValues()
{
    QFETCH(QString, key);
    QFETCH(std::optional<QString>, value);
    QCOMPARE(KernelValues(m_root.path()).value(key), value);
}

void TestKernelValues::agreesWithSysctlOnThisKernel_data()
{
    QTest::addColumn<QString>("key");
    for (const char *key : {"net.ipv4.tcp_rmem", "net.ipv4.tcp_wmem", "net.core.somaxconn", "net.ipv4.tcp_ecn",
                            "net.ipv4.tcp_congestion_control", "net.ipv4.tcp_available_congestion_control",
                            "net.core.default_qdisc"})
        QTest::newRow(key) << QString::fromLatin1(key);
}

void TestKernelValues::agreesWithSysctlOnThisKernel()
{
    QFETCH(QString, key);
    QProcess sysctl;
    sysctl.start(QStringLiteral("/sbin/sysctl"), {QStringLiteral("-n"), key});
    QVERIFY(sysctl.waitForFinished());
    QCOMPARE(sysctl.exitCode(), 0);
    const QString shown = QString::fromUtf8(sysctl.readAllStandardOutput());
    // simplified turns sysctl's tabs and trailing newline into the same single-space form the
    // reader returns.
    QCOMPARE(KernelValues().value(key), std::optional<QString>(shown.simplified()));
}

QTEST_GUILESS_MAIN(TestKernelValues)
#include "tst_kernelvalues.moc"
