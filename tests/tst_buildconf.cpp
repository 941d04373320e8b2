/*
 * Tests how the engine builds the sysctl drop-in text and probes for BBR, using RecordingVelkor1.
 * Its `answers` list supplies what each probe prints, and its `calls` list holds every command
 * with the runner method that ran it. Each expected file is built from numbered entries of
 * fileLines, chosen by the four option flags and, when BBR is on, by what the two modprobe dry-run
 * probes print. One data row exists for every flag combination, crossed with every probe case when
 * BBR is ticked. A last test runs the real modprobe, so its result depends on the machine.
 */
#include "RecordingVelkor1.h"

#include <QProcess>
#include <QtTest>

namespace {

// The file's lines by number, as a user reads them in the installed file.
const QStringList fileLines = {
    QString(), // numbering starts at 1
    QStringLiteral("# 99-velkor.conf (generado por Zandor)"),
    QStringLiteral("net.ipv4.tcp_window_scaling=1"),
    QStringLiteral("net.core.rmem_max=16777216"),
    QStringLiteral("net.core.wmem_max=16777216"),
    QStringLiteral("net.ipv4.tcp_rmem=4096 87380 16777216"),
    QStringLiteral("net.ipv4.tcp_wmem=4096 65536 16777216"),
    QStringLiteral("net.ipv4.tcp_fastopen=3"),
    QStringLiteral("net.ipv4.tcp_ecn=1"),
    QStringLiteral("net.core.netdev_max_backlog=5000"),
    QStringLiteral("net.core.somaxconn=1024"),
    QStringLiteral("net.ipv4.tcp_fin_timeout=15"),
    QStringLiteral("net.ipv4.tcp_keepalive_time=300"),
    QStringLiteral("net.ipv4.tcp_congestion_control=bbr"),
    QStringLiteral("net.core.default_qdisc=fq"),
};

// Exact text expected at RunCmdX. `-n` makes modprobe a dry run, and `|| true` makes the shell
// line succeed even when the module is missing, so only the printed "ok" tells the result.
const QString bbrProbe = QStringLiteral("/sbin/modprobe -n tcp_bbr && echo ok || true");
// Same shape for the fq queueing module. In probeCases it is run only after the BBR probe has
// printed "ok".
const QString fqProbe = QStringLiteral("/sbin/modprobe -n sch_fq && echo ok || true");

// Appends a '\n' after every chosen line, so an expected file always ends in exactly one newline.
// For example, {1, 2} gives the header line and the window-scaling line, each newline-terminated.
// Index 0 is the empty placeholder and is never requested.
QByteArray fileOf(const QList<int> &numbers)
{
    QByteArray text;
    for (int n : numbers)
        text += fileLines[n].toUtf8() + '\n';
    return text;
}

// One probe scenario. bbrLine and fqLine say whether entries 13 and 14 are appended to the
// expected file.
struct ProbeCase
{
    const char *name;
    QStringList answers;     // what the BBR probe, then the fq probe, print
    bool bbrLine;
    bool fqLine;
    // How many probe commands must be recorded: 1 when the BBR probe fails, so the fq probe is
    // skipped; 2 otherwise.
    int probesRun;
};

// The rows fix the matching rule: "ok" is found case-insensitively anywhere in the output, so
// "token", "bOOKed" and text before "ok" all count. "o k" and empty output do not.
const QList<ProbeCase> probeCases = {
    {"both modules", {QStringLiteral("ok\n"), QStringLiteral("ok\n")}, true, true, 2},
    {"bbr only, fq prints nothing", {QStringLiteral("ok\n"), QString()}, true, false, 2},
    {"bbr missing", {QStringLiteral("modprobe: FATAL: Module tcp_bbr not found in directory /lib/modules/6.1.0\n")}, false, false, 1},
    {"bbr probe prints nothing", {QString()}, false, false, 1},
    {"capital OK counts", {QStringLiteral("OK"), QStringLiteral("Ok")}, true, true, 2},
    {"ok inside a word counts", {QStringLiteral("token\n"), QStringLiteral("bOOKed")}, true, true, 2},
    {"profile text before ok", {QStringLiteral("Welcome\nok\n"), QStringLiteral("o k")}, true, false, 2},
};

} // namespace

// Data-driven checks of BuildConf and IsBBRAvailableX against canned probe output, plus one check
// against the real kernel.
class TestBuildConf : public QObject
{
    Q_OBJECT

private slots:
    void buildsTheFileText_data();
    void buildsTheFileText();
    void sameInputsGiveTheSameBytes();
    void bbrProbeRunsModprobeDryRun_data();
    void bbrProbeRunsModprobeDryRun();
    void bbrProbeAgreesWithThisKernel();
};

void TestBuildConf::buildsTheFileText_data()
{
    QTest::addColumn<bool>("ecn");
    QTest::addColumn<bool>("backlog");
    QTest::addColumn<bool>("timeouts");
    QTest::addColumn<bool>("bbr");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QStringList>("expectedCommands");

    // All sixteen combinations of the boxes, and with BBR ticked every kind of probe answer.
    for (int flags = 0; flags < 16; ++flags) {
        // Each bit of `flags` is one box. For example, flags = 13 (binary 1101) means ecn,
        // timeouts and bbr are on and backlog is off.
        const bool ecn = flags & 1, backlog = flags & 2, timeouts = flags & 4, bbr = flags & 8;
        // Entries 1 to 7 (the header plus six settings) appear whatever the boxes say.
        QList<int> lines = {1, 2, 3, 4, 5, 6, 7};
        if (ecn)
            lines << 8;
        // Backlog adds two lines (9, 10), and timeouts adds two more (11, 12).
        if (backlog)
            lines << 9 << 10;
        if (timeouts)
            lines << 11 << 12;
        const QString boxes = QStringLiteral("ecn=%1 backlog=%2 timeouts=%3 bbr=%4")
                                  .arg(int(ecn)).arg(int(backlog)).arg(int(timeouts)).arg(int(bbr));
        // With BBR off, "ok" answers are still supplied but no command may be recorded, so any
        // probe run here fails the comparison.
        if (!bbr) {
            QTest::newRow(qPrintable(boxes)) << ecn << backlog << timeouts << bbr
                                             << QStringList{QStringLiteral("ok"), QStringLiteral("ok")}
                                             << fileOf(lines) << QStringList();
            continue;
        }
        // One row per probe case: 8 rows without BBR plus 8 × 7 with it, 64 rows in all.
        for (const ProbeCase &probe : probeCases) {
            QList<int> withBbr = lines;
            if (probe.bbrLine)
                withBbr << 13;
            if (probe.fqLine)
                withBbr << 14;
            // mid keeps only the first probe command, or both, in the order they must run.
            const QStringList commands = QStringList{bbrProbe, fqProbe}.mid(0, probe.probesRun);
            QTest::newRow(qPrintable(boxes + QStringLiteral(", ") + QLatin1String(probe.name)))
                << ecn << backlog << timeouts << bbr << probe.answers << fileOf(withBbr) << commands;
        }
    }
}

void TestBuildConf::buildsTheFileText()
{
    QFETCH(bool, ecn);
    QFETCH(bool, backlog);
    QFETCH(bool, timeouts);
    QFETCH(bool, bbr);
    QFETCH(QStringList, answers);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, expectedCommands);

    // A fresh engine per row, so calls recorded by one row never leak into the next.
    RecordingVelkor1 engine;
    engine.answers = answers;
    const QByteArray text = engine.BuildConf(ecn, backlog, timeouts, bbr).toUtf8();
    QCOMPARE(text, expected);

    QStringList commands;
    // Every probe must go through RunCmdX; any other runner fails the row.
    for (const auto &call : engine.calls) {
        QCOMPARE(call.runner, QStringLiteral("RunCmdX"));
        commands << call.command;
    }
    QCOMPARE(commands, expectedCommands);

    // Format rules for the written file: a single trailing newline, no empty last line, no
    // carriage returns, no trailing spaces.
    QVERIFY(text.endsWith('\n'));
    QVERIFY(!text.endsWith("\n\n"));
    QVERIFY(!text.contains('\r'));
    QVERIFY(!text.contains(" \n"));
}

// Two fresh engines given the same inputs and answers must produce identical bytes, checked once
// with backlog on (round 0) and once with it off.
void TestBuildConf::sameInputsGiveTheSameBytes()
{
    for (int round = 0; round < 2; ++round) {
        RecordingVelkor1 first, second;
        first.answers = second.answers = {QStringLiteral("ok"), QStringLiteral("ok")};
        QCOMPARE(first.BuildConf(true, round == 0, true, true).toUtf8(),
                 second.BuildConf(true, round == 0, true, true).toUtf8());
    }
}

// Tests the matching rule directly: "broken" counts because it contains "ok", while modprobe and
// bash error texts without "ok" do not.
void TestBuildConf::bbrProbeRunsModprobeDryRun_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("available");
    QTest::newRow("ok") << QStringLiteral("ok\n") << true;
    QTest::newRow("OK") << QStringLiteral("OK") << true;
    QTest::newRow("inside a word") << QStringLiteral("broken") << true;
    QTest::newRow("module not found") << QStringLiteral("modprobe: FATAL: Module tcp_bbr not found\n") << false;
    QTest::newRow("modprobe missing") << QStringLiteral("bash: line 1: /sbin/modprobe: No such file or directory\n") << false;
    QTest::newRow("nothing") << QString() << false;
}

// Exactly one call, made through RunCmdX with the BBR probe text, whatever the answer.
void TestBuildConf::bbrProbeRunsModprobeDryRun()
{
    QFETCH(QString, answer);
    QFETCH(bool, available);
    RecordingVelkor1 engine;
    engine.answers = {answer};
    QCOMPARE(engine.IsBBRAvailableX(), available);
    QCOMPARE(engine.calls.size(), 1);
    QCOMPARE(engine.calls[0].runner, QStringLiteral("RunCmdX"));
    QCOMPARE(engine.calls[0].command, bbrProbe);
}

// Uses Velkor1 itself instead of the recording double, so the outcome depends on the modules of
// the machine running the tests.
void TestBuildConf::bbrProbeAgreesWithThisKernel()
{
    // The real probe against the real modprobe of this machine.
    QProcess modprobe;
    // Starts modprobe directly, without a shell, so only its exit status matters here, not what it
    // prints.
    modprobe.start(QStringLiteral("/sbin/modprobe"), {QStringLiteral("-n"), QStringLiteral("tcp_bbr")});
    // Loadable only if the process finished within waitForFinished's default wait, exited normally
    // and returned 0. A failure to start gives false.
    const bool loadable = modprobe.waitForFinished() && modprobe.exitStatus() == QProcess::NormalExit
        && modprobe.exitCode() == 0;
    QCOMPARE(Velkor1().IsBBRAvailableX(), loadable);
}

QTEST_GUILESS_MAIN(TestBuildConf)
#include "tst_buildconf.moc"
