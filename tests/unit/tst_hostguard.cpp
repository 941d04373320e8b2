// The suite's guard over the machine (host-guard.sh), run against a folder
// laid out like a machine's root, so that proving it sees a change never
// touches the real system files.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Path of the guard script, fixed at build time by a macro.
const QString guardScript = QStringLiteral(VELKOR_HOST_GUARD);

// What a small machine holds where the guard looks.
const QList<QPair<QString, QByteArray>> fixtureFiles = {
    {QStringLiteral("etc/passwd"), "root:x:0:0:root:/root:/bin/bash\n"},
    {QStringLiteral("etc/group"), "root:x:0:\nsudo:x:27:\n"},
    {QStringLiteral("etc/shadow"), "root:*:19000:0:99999:7:::\n"},
    {QStringLiteral("etc/sysctl.conf"), "# empty\n"},
    {QStringLiteral("etc/sysctl.d/10-admin.conf"), "net.core.somaxconn=2048\n"},
    {QStringLiteral("etc/polkit-1/rules.d/50-admin.rules"), "// admin's rule\n"},
    {QStringLiteral("usr/share/polkit-1/rules.d/50-default.rules"), "// packaged rule\n"},
    {QStringLiteral("proc/sys/net/core/somaxconn"), "4096\n"},
    {QStringLiteral("proc/sys/net/ipv4/tcp_rmem"), "4096\t131072\t6291456\n"},
    {QStringLiteral("var/lib/velkor/valores-anteriores.conf"), "# fin\n"},
    {QStringLiteral("run/dbus/system_bus_socket"), ""},
};

// The four ways a row alters the fixture tree before verifying.
enum class Change { Rewrite, Create, Remove, MakeWritable };

// Creates the parent folders first; a mkpath failure shows up as the open failing. Returns false
// if the file cannot be opened or is written short.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// exitCode stays -1 with empty output when the script did not finish normally within 60 s, and the
// tests then fail on the comparisons.
struct Run
{
    int exitCode = -1;
    QByteArray output;
};

// Runs the script with bash, passing the verb, the state file and the root to use in place of /.
// Error output is merged so that failure messages carry it.
Run guard(const QString &verb, const QString &stateFile, const QString &root)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("/bin/bash"), {guardScript, verb, stateFile, root});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAll()};
}

// Whether diff's output has a line removed or added that holds `text`.
bool differenceShows(const QByteArray &output, const QByteArray &text)
{
    for (const QByteArray &line : output.split('\n')) {
        const bool changed = (line.startsWith('-') && !line.startsWith("---"))
                             || (line.startsWith('+') && !line.startsWith("+++"));
        if (changed && line.contains(text))
            return true;
    }
    return false;
}

} // namespace

class HostGuardTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void unchangedMachinePasses();
    void changeIsSeen_data();
    void changeIsSeen();

private:
    // Fresh for each row, so that no row sees another's change.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_state;
};

// Runs before every row, so each row gets a new fixture and a new snapshot of it.
void HostGuardTest::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    // The state file is kept in a separate folder, so it never lies inside the tree being
    // compared.
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    QVERIFY(m_work->isValid());
    for (const auto &[path, bytes] : fixtureFiles)
        QVERIFY2(writeFile(m_root->filePath(path), bytes), qPrintable(path));
    m_state = m_work->filePath(QStringLiteral("state.txt"));
    // The snapshot is the baseline that every verify in this row compares against; a nonzero exit
    // fails the row.
    const Run snapshot = guard(QStringLiteral("snapshot"), m_state, m_root->path());
    QVERIFY2(snapshot.exitCode == 0, snapshot.output.constData());
}

void HostGuardTest::unchangedMachinePasses()
{
    // Reading every file again, even one just rewritten with the same bytes,
    // is no change.
    QVERIFY(writeFile(m_root->filePath(QStringLiteral("etc/passwd")), fixtureFiles.first().second));
    const Run verify = guard(QStringLiteral("verify"), m_state, m_root->path());
    QCOMPARE(verify.exitCode, 0);
    // The script's message on an unchanged machine.
    QVERIFY2(verify.output.contains("are as they were before the tests"), verify.output.constData());
}

void HostGuardTest::changeIsSeen_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QByteArray>("named"); // what the difference must show

    QTest::newRow("user added to passwd")
        << QStringLiteral("etc/passwd") << Change::Rewrite << QByteArray("/etc/passwd");
    QTest::newRow("passwd made writable")
        << QStringLiteral("etc/passwd") << Change::MakeWritable << QByteArray("/etc/passwd");
    QTest::newRow("group changed")
        << QStringLiteral("etc/group") << Change::Rewrite << QByteArray("/etc/group");
    QTest::newRow("shadow changed")
        << QStringLiteral("etc/shadow") << Change::Rewrite << QByteArray("/etc/shadow");
    QTest::newRow("polkit rule added in /etc")
        << QStringLiteral("etc/polkit-1/rules.d/10-tests.rules") << Change::Create << QByteArray("/etc/polkit-1/rules.d/10-tests.rules");
    QTest::newRow("packaged polkit rule changed")
        << QStringLiteral("usr/share/polkit-1/rules.d/50-default.rules") << Change::Rewrite << QByteArray("/usr/share/polkit-1/rules.d/50-default.rules");
    QTest::newRow("packaged polkit rule removed")
        << QStringLiteral("usr/share/polkit-1/rules.d/50-default.rules") << Change::Remove << QByteArray("/usr/share/polkit-1/rules.d/50-default.rules");
    QTest::newRow("drop-in file installed")
        << QStringLiteral("etc/sysctl.d/99-velkor.conf") << Change::Create << QByteArray("/etc/sysctl.d/99-velkor.conf");
    QTest::newRow("sysctl.conf changed")
        << QStringLiteral("etc/sysctl.conf") << Change::Rewrite << QByteArray("/etc/sysctl.conf");
    // A file under proc/sys is reported as a dotted key followed by " = ", not as a path:
    // proc/sys/net/core/somaxconn appears as net.core.somaxconn.
    QTest::newRow("kernel value changed")
        << QStringLiteral("proc/sys/net/core/somaxconn") << Change::Rewrite << QByteArray("net.core.somaxconn = ");
    QTest::newRow("record changed")
        << QStringLiteral("var/lib/velkor/valores-anteriores.conf") << Change::Rewrite << QByteArray("/var/lib/velkor/valores-anteriores.conf");
    // A file that did not exist at snapshot time must also be reported.
    QTest::newRow("root's answer left behind")
        << QStringLiteral("run/velkor/token") << Change::Create << QByteArray("/run/velkor/token");
    QTest::newRow("system bus socket gone")
        << QStringLiteral("run/dbus/system_bus_socket") << Change::Remove << QByteArray("/run/dbus/system_bus_socket");
}

void HostGuardTest::changeIsSeen()
{
    QFETCH(QString, path);
    QFETCH(Change, change);
    QFETCH(QByteArray, named);

    const QString file = m_root->filePath(path);
    switch (change) {
    case Change::Rewrite:
    case Change::Create:
        // Rewrite and Create write the same passwd-style line whatever the file, which also
        // replaces somaxconn's "4096".
        QVERIFY(writeFile(file, "velkor-test:x:61005:61005::/nonexistent:/bin/bash\n"));
        break;
    case Change::Remove:
        QVERIFY(QFile::remove(file));
        break;
    case Change::MakeWritable:
        // Only the permission bits change; the content stays byte for byte as before.
        QVERIFY(QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOther));
        break;
    }

    const Run verify = guard(QStringLiteral("verify"), m_state, m_root->path());
    // Exit code 1 means a change was found, as distinct from 0 for none.
    QCOMPARE(verify.exitCode, 1);
    // The difference names the path as the machine's own, not the fixture's.
    QVERIFY2(differenceShows(verify.output, named), verify.output.constData());
    QVERIFY2(!verify.output.contains(m_root->path().toUtf8()), verify.output.constData());
    // The heading the script prints over a found change.
    QVERIFY2(verify.output.contains("The test suite changed this machine's"), verify.output.constData());
}

QTEST_GUILESS_MAIN(HostGuardTest)
#include "tst_hostguard.moc"
