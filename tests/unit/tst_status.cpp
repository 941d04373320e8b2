/*
 * Checks the status report two ways. The first test checks the single shell line that GetStatus
 * hands to a recording engine. The second test runs the real engine with an empty HOME, then
 * builds the expected text itself by running each reader directly. The 15 labels and keys in
 * expectedLines must stay in the same order as the 15 parts of the expected command line, since
 * both tests compare the whole report in order.
 */
#include "RecordingVelkor1.h"
#include "ScopedEnvironmentVariable.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One labelled report line and the argv that produces its value, so the live test can run each
// reader without any shell quoting.
struct StatusLine
{
    QString label;
    QStringList program; // what prints the value, run without a shell
};

// The report's lines in order, with what each value is read with.
QList<StatusLine> expectedLines()
{
    // The kernel release comes first, from uname, and all 14 other lines read one sysctl key each,
    // so there are 15 lines in all.
    QList<StatusLine> lines{{QStringLiteral("Kernel"), {QStringLiteral("uname"), QStringLiteral("-r")}}};
    const QList<QPair<QString, QString>> keys = {
        {QStringLiteral("CC disponibles"), QStringLiteral("net.ipv4.tcp_available_congestion_control")},
        {QStringLiteral("CC activo"), QStringLiteral("net.ipv4.tcp_congestion_control")},
        {QStringLiteral("qdisc por defecto"), QStringLiteral("net.core.default_qdisc")},
        {QStringLiteral("tcp_window_scaling"), QStringLiteral("net.ipv4.tcp_window_scaling")},
        {QStringLiteral("tcp_ecn"), QStringLiteral("net.ipv4.tcp_ecn")},
        {QStringLiteral("tcp_fastopen"), QStringLiteral("net.ipv4.tcp_fastopen")},
        {QStringLiteral("rmem_max"), QStringLiteral("net.core.rmem_max")},
        {QStringLiteral("wmem_max"), QStringLiteral("net.core.wmem_max")},
        {QStringLiteral("tcp_rmem"), QStringLiteral("net.ipv4.tcp_rmem")},
        {QStringLiteral("tcp_wmem"), QStringLiteral("net.ipv4.tcp_wmem")},
        {QStringLiteral("netdev_max_backlog"), QStringLiteral("net.core.netdev_max_backlog")},
        {QStringLiteral("somaxconn"), QStringLiteral("net.core.somaxconn")},
        {QStringLiteral("tcp_fin_timeout"), QStringLiteral("net.ipv4.tcp_fin_timeout")},
        {QStringLiteral("tcp_keepalive_time"), QStringLiteral("net.ipv4.tcp_keepalive_time")},
    };
    // Each key is read with the absolute sysctl path and -n, which prints only the value, matching
    // the command line that runsOneLineOfFifteenCommands expects.
    for (const auto &[label, key] : keys)
        lines.append({label, {QStringLiteral("/sbin/sysctl"), QStringLiteral("-n"), key}});
    return lines;
}

} // namespace

class TestStatus : public QObject
{
    Q_OBJECT

private slots:
    void runsOneLineOfFifteenCommands();
    void reportsTheLiveValuesOfThisMachine();
};

void TestStatus::runsOneLineOfFifteenCommands()
{
    // The recording engine returns its queued answer in place of running anything, so GetStatus
    // must pass that text through unchanged.
    RecordingVelkor1 engine;
    engine.answers = {QStringLiteral("the report")};
    QCOMPARE(engine.GetStatus(), QStringLiteral("the report"));
    QCOMPARE(engine.calls.size(), 1);
    // The whole report must come from exactly one call through RunCmdX, not from one call per
    // value.
    QCOMPARE(engine.calls[0].runner, QStringLiteral("RunCmdX"));
    const QString expected = QStringLiteral(
        "uname -r | sed 's/^/Kernel: /' ; "
        "/sbin/sysctl -n net.ipv4.tcp_available_congestion_control | sed 's/^/CC disponibles: /' ; "
        "/sbin/sysctl -n net.ipv4.tcp_congestion_control | sed 's/^/CC activo: /' ; "
        "/sbin/sysctl -n net.core.default_qdisc | sed 's/^/qdisc por defecto: /' ; "
        "/sbin/sysctl -n net.ipv4.tcp_window_scaling | sed 's/^/tcp_window_scaling: /' ; "
        "/sbin/sysctl -n net.ipv4.tcp_ecn | sed 's/^/tcp_ecn: /' ; "
        "/sbin/sysctl -n net.ipv4.tcp_fastopen | sed 's/^/tcp_fastopen: /' ; "
        "/sbin/sysctl -n net.core.rmem_max | sed 's/^/rmem_max: /' ; "
        "/sbin/sysctl -n net.core.wmem_max | sed 's/^/wmem_max: /' ; "
        "/sbin/sysctl -n net.ipv4.tcp_rmem | sed 's/^/tcp_rmem: /' ; "
        "/sbin/sysctl -n net.ipv4.tcp_wmem | sed 's/^/tcp_wmem: /' ; "
        "/sbin/sysctl -n net.core.netdev_max_backlog | sed 's/^/netdev_max_backlog: /' ; "
        "/sbin/sysctl -n net.core.somaxconn | sed 's/^/somaxconn: /' ; "
        "/sbin/sysctl -n net.ipv4.tcp_fin_timeout | sed 's/^/tcp_fin_timeout: /' ; "
        "/sbin/sysctl -n net.ipv4.tcp_keepalive_time | sed 's/^/tcp_keepalive_time: /'");
    QCOMPARE(engine.calls[0].command, expected);
    // Fifteen parts joined by " ; " give 14 separators, so one reader that fails does not stop the
    // readers after it.
    QCOMPARE(engine.calls[0].command.count(QStringLiteral(" ; ")), 14);
    // The command must stay on one line, with no newlines between the parts.
    QVERIFY(!engine.calls[0].command.contains(QLatin1Char('\n')));
}

void TestStatus::reportsTheLiveValuesOfThisMachine()
{
    // A home without login files of its own, so the report stands alone.
    QTemporaryDir home;
    QString report;
    {
        // The scoped variable puts HOME back when this block ends, before the expected values are
        // read.
        const ScopedEnvironmentVariable emptyHome("HOME", QFile::encodeName(home.path()));
        report = Velkor1().GetStatus();
    }

    QString expected;
    for (const StatusLine &line : expectedLines()) {
        QProcess reader;
        // The program and its arguments are passed separately, so no shell is involved on this
        // side.
        reader.start(line.program.first(), line.program.mid(1));
        QVERIFY(reader.waitForFinished());
        // A key that this kernel lacks makes sysctl exit non-zero, and the whole test is skipped
        // rather than guessing what the report prints for it.
        if (reader.exitCode() != 0)
            QSKIP(qPrintable(QStringLiteral("this kernel lacks ") + line.program.last()));
        // A multi-line value gets the label on each of its lines, as sed's s/^/…/ adds it to every
        // line, while empty lines are dropped because sed prints nothing for empty output.
        const QStringList values = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &value : values)
            expected += line.label + QStringLiteral(": ") + value + QLatin1Char('\n');
    }
    QCOMPARE(report, expected);
    // The kernel line must come first even if later lines were to match by chance.
    QVERIFY(report.startsWith(QStringLiteral("Kernel: ")));
}

QTEST_GUILESS_MAIN(TestStatus)
#include "tst_status.moc"
