#include "DiagnosisRun.h"
#include "DiagnosisTexts.h"
#include "NamespaceUsers.h"
#include "NetBenchTexts.h"
#include "PathEnds.h"
#include "PathRig.h"
#include "WindowTexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <unistd.h>

// The diagnosis as an ordinary user, in a network namespace of its own with
// a real transfer over an emulated path: it asks nothing of root, starts no
// process, opens nothing for writing, and judges as root does. Runs inside
// tests/support/private-namespace.sh, whose users these are.
class TestDiagnosisE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void asUserAsRootDuringATransfer();
    void withoutNetlinkSaysSo_data();
    void withoutNetlinkSaysSo();

private:
    QString m_program;
    QString m_strace;
    // The program, where the suite's users may run it: the build folder may
    // lie where they cannot (a clone in root's home).
    QTemporaryDir m_programFolder{QStringLiteral("/tmp/velkor-program-XXXXXX")};
};

namespace {

constexpr int windowMs = 6000;
const QString user = NamespaceUsers::allowed;

// Runs diagnose_as_user as `user` (or as root when empty), in `ns` when given, under strace when `trace` is set.
DiagnosisRun::Result runAs(const QString &program, const QString &asUser, const NetNamespace *ns,
                           const QStringList &trace, const QString &settings)
{
    QStringList wrapper;
    if (!asUser.isEmpty())
        wrapper << QStringLiteral("--reuid=") + asUser << QStringLiteral("--regid=") + asUser
                << QStringLiteral("--init-groups") << QStringLiteral("--");
    wrapper << QStringLiteral("/usr/bin/env") << QStringLiteral("-i") << QStringLiteral("PATH=/usr/bin:/bin") << trace;
    return DiagnosisRun::run(program, {QString::number(windowMs), settings}, windowMs,
                             [ns](QProcess &process) {
                                 if (ns)
                                     ns->enter(process);
                             },
                             asUser.isEmpty() ? QStringLiteral("/usr/bin/env") : QStringLiteral("/usr/bin/setpriv"),
                             asUser.isEmpty() ? wrapper.mid(1) : wrapper);
}

// The verdicts of a report: what limited each connection, and its advice, without the figures.
QStringList verdicts(const QString &report)
{
    static const QRegularExpression figures(QStringLiteral("[0-9]+([,.][0-9]+)?"));
    QStringList found;
    for (const QString &line : report.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("• ")) || line == DiagnosisRun::lastLine(report))
            found << QString(line).remove(figures);
    }
    return found;
}

} // namespace

void TestDiagnosisE2e::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("runs as root inside tests/support/private-namespace.sh");
    if (!QFileInfo::exists(QString::fromLatin1(NetBenchTexts::tunDevice)))
        QSKIP("this machine has no /dev/net/tun");
    m_strace = QStringLiteral("/usr/bin/strace");
    for (const QString &program : {NetBenchTexts::iperf3, NetBenchTexts::ss, NetBenchTexts::ip, m_strace}) {
        if (!QFileInfo(program).isExecutable())
            QSKIP(qPrintable(program + QStringLiteral(" is missing")));
    }
    QVERIFY(m_programFolder.isValid());
    m_program = m_programFolder.filePath(QStringLiteral("diagnose_as_user"));
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/diagnose_as_user"), m_program));
    const QFileDevice::Permissions everyoneRuns = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(m_programFolder.path(), everyoneRuns));
    QVERIFY(QFile::setPermissions(m_program, everyoneRuns));
}

void TestDiagnosisE2e::asUserAsRootDuringATransfer()
{
    const NetBenchTexts::PathSpec lossy = NetBenchTexts::paths.first();
    QCOMPARE(lossy.id, QStringLiteral("lossy"));
    QString error;
    std::unique_ptr<PathRig> rig = PathRig::make(lossy, {}, {}, {}, &error);
    if (!rig)
        QSKIP(qPrintable(QStringLiteral("no emulated path: ") + error));

    // The user's end: its buffers as the namespace has them, CUBIC as its default.
    QTemporaryDir settings(QStringLiteral("/tmp/velkor-diagnosis-XXXXXX"));
    QVERIFY(settings.isValid());
    QVERIFY(PathEnds::writeUserSettings(rig->sender(), settings.path()));

    QProcess server;
    rig->receiver().enter(server);
    server.start(NetBenchTexts::iperf3,
                 {QStringLiteral("-s"), QStringLiteral("-1"), QStringLiteral("-p"), NetBenchTexts::iperfPort});
    QVERIFY(server.waitForStarted() && PathEnds::serverListens(rig->receiver()));
    QProcess client;
    rig->sender().enter(client);
    client.start(NetBenchTexts::iperf3,
                 {QStringLiteral("-c"), NetBenchTexts::receiverAddress, QStringLiteral("-p"), NetBenchTexts::iperfPort,
                  QStringLiteral("-t"), QString::number(windowMs / 1000 + 6), QStringLiteral("-C"),
                  PathEnds::stockCongestionControl});
    QVERIFY(client.waitForStarted());
    QTest::qWait(3000); // past slow start

    // The user's run, traced, and root's, side by side over the same transfer.
    const QStringList trace = {m_strace, QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-e"),
                               QStringLiteral("trace=execve,execveat,fork,vfork,openat,open,creat")};
    DiagnosisRun::Result asRoot;
    QThread rootRun;
    QObject::connect(&rootRun, &QThread::started, [&] {
        asRoot = runAs(m_program, QString(), &rig->sender(), {}, settings.path());
    });
    rootRun.start();
    const DiagnosisRun::Result asUser = runAs(m_program, user, &rig->sender(), trace, settings.path());
    rootRun.quit();
    rootRun.wait();
    client.kill();
    server.kill();
    client.waitForFinished();
    server.waitForFinished();

    QVERIFY2(asUser.finished, qPrintable(asUser.report + asUser.errors));
    QVERIFY2(asRoot.finished, qPrintable(asRoot.report + asRoot.errors));
    qInfo("%s", qPrintable(asUser.report));
    // A real verdict: CUBIC losing packets on a long path.
    QCOMPARE(DiagnosisRun::lastLine(asUser.report), DiagnosisTexts::summaryBoxes.arg(WindowTexts::cbBBR));
    QCOMPARE(verdicts(asUser.report), verdicts(asRoot.report));

    // What the user's run did, as strace saw it (its own lines only: the program's output is on standard output).
    const QStringList calls = asUser.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList started;
    QStringList written;
    static const QRegularExpression writeFlags(QStringLiteral("O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND"));
    for (const QString &call : calls) {
        if (call.contains(QStringLiteral("execve")) || call.contains(QStringLiteral("fork(")))
            started << call;
        const bool opensToWrite = call.contains(QStringLiteral("open")) && writeFlags.match(call).hasMatch();
        if (opensToWrite || call.contains(QStringLiteral("creat(")))
            written << call;
    }
    QVERIFY2(!calls.isEmpty(), "strace saw nothing");
    // Only the program itself was started, and pkexec never.
    QCOMPARE(started.size(), 1);
    QVERIFY2(started.first().contains(m_program), qPrintable(started.first()));
    QVERIFY(!asUser.errors.contains(QStringLiteral("pkexec")));
    QVERIFY2(written.isEmpty(), qPrintable(written.join(QLatin1Char('\n'))));
}

void TestDiagnosisE2e::withoutNetlinkSaysSo_data()
{
    QTest::addColumn<QString>("injection"); // strace's, on the diagnosis's own calls
    QTest::addColumn<QString>("line");
    const auto refused = [](int error) { return DiagnosisTexts::noNetlink.arg(QString::fromLocal8Bit(std::strerror(error))); };
    // A sandbox or an old kernel refuses the netlink socket, or the request.
    QTest::newRow("socket refused") << QStringLiteral("inject=socket:error=EACCES") << refused(EACCES);
    QTest::newRow("request refused") << QStringLiteral("inject=sendto:error=EPERM") << refused(EPERM);
    // A kernel that stays silent: the socket's receive time-out ends the wait
    // with EAGAIN, which is what each receive gets here at once.
    QTest::newRow("no answer") << QStringLiteral("inject=recvfrom:error=EAGAIN") << DiagnosisTexts::noAnswer;
}

void TestDiagnosisE2e::withoutNetlinkSaysSo()
{
    QFETCH(QString, injection);
    QFETCH(QString, line);
    const QStringList trace
        = {m_strace, QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"), injection};
    const DiagnosisRun::Result run = runAs(m_program, user, nullptr, trace, QStringLiteral("/proc/sys"));
    QVERIFY2(run.finished, qPrintable(run.errors));
    QCOMPARE(run.report.trimmed(), line);
}

QTEST_GUILESS_MAIN(TestDiagnosisE2e)
#include "tst_diagnosis_e2e.moc"
