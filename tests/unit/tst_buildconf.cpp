/*
 * Tests how the engine builds the text of the sysctl drop-in file from four ticked boxes, a kernel
 * value and two module probes. Each expected file is put together from numbered lines by fileOf.
 * Each probe case says what the kernel lists and what each probe prints. answerAs turns a case
 * into a RecordingVelkor1 that answers only commands in the marked-probe shape. The data-driven
 * tests cross every box combination with every probe case and check both the bytes and the probes
 * run. A last test runs the real engine against this machine's kernel with each login profile in
 * HOME.
 */
#include "KernelFacts.h"
#include "LoginProfiles.h"
#include "RecordingVelkor1.h"
#include "ScopedEnvironmentVariable.h"
#include "SizeFloors.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <QtTest>

#include <algorithm>
#include <optional>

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

// modprobe -n only tries the load; the shell prints "ok" when that succeeds, and "|| true" keeps
// the exit status zero when it fails, so the answer lies only in the printed text.
const QString bbrProbe = QStringLiteral("/sbin/modprobe -n tcp_bbr && echo ok || true");
const QString fqProbe = QStringLiteral("/sbin/modprobe -n sch_fq && echo ok || true");
// The kernel value listing the congestion control algorithms; the cases whose list holds "bbr" as
// a word expect no bbr probe at all.
const QString offeredKey = QStringLiteral("net.ipv4.tcp_available_congestion_control");

// Each chosen line is followed by one line feed, so the text ends in exactly one; for example {1,
// 2} gives the header line and the window scaling line. Index 0 is never passed.
QByteArray fileOf(const QList<int> &numbers)
{
    QByteArray text;
    for (int n : numbers)
        text += fileLines[n].toUtf8() + '\n';
    return text;
}

// A probe as the engine runs it: between two prints of a fresh marker.
const QRegularExpression markedProbe(QStringLiteral("\\Aecho (velkor-[0-9a-f]+); (.*); echo \\1\\z"));

// What the kernel and the two probes answer, with what the login profile
// prints before the script and on its way out.
struct ProbeCase
{
    // Becomes the row name in the data-driven tests.
    const char *name;
    std::optional<QString> offered; // the kernel's congestion control algorithms
    QString bbrAnswer;              // what each probe itself prints
    QString fqAnswer;
    // Printed ahead of the first marker; some cases put "ok" here to show that it is not read as
    // the probe's answer.
    QString profileBefore;
    // Printed after the second marker, as a profile might print on its way out.
    QString profileAfter;
    bool bbrLine;
    bool fqLine;
    // The probes expected, in the order they are run.
    QStringList probesRun;
};

// Error text a probe may print; every case using it as the bbr answer expects no BBR line.
const QString moduleMissing = QStringLiteral("modprobe: FATAL: Module tcp_bbr not found in directory /lib/modules/6.1.0\n");

// Taken together, the cases show several rules. "ok" counts in any case and inside any word. Only
// the text between the markers counts. A kernel list naming "bbr" skips the bbr probe, and "bbr2"
// alone does not count as bbr.
const QList<ProbeCase> probeCases = {
    {"both modules", QStringLiteral("reno cubic"), QStringLiteral("ok\n"), QStringLiteral("ok\n"), {}, {}, true, true, {bbrProbe, fqProbe}},
    {"bbr only, fq prints nothing", QStringLiteral("reno cubic"), QStringLiteral("ok\n"), QString(), {}, {}, true, false, {bbrProbe, fqProbe}},
    {"bbr missing", QStringLiteral("reno cubic"), moduleMissing, QStringLiteral("ok\n"), {}, {}, false, false, {bbrProbe}},
    {"bbr probe prints nothing", std::nullopt, QString(), QString(), {}, {}, false, false, {bbrProbe}},
    {"capital OK counts", QStringLiteral("reno cubic"), QStringLiteral("OK"), QStringLiteral("Ok"), {}, {}, true, true, {bbrProbe, fqProbe}},
    {"ok inside a word counts", QStringLiteral("reno cubic"), QStringLiteral("token\n"), QStringLiteral("bOOKed"), {}, {}, true, true, {bbrProbe, fqProbe}},
    {"profile prints ok, probes do not", QStringLiteral("reno cubic"), moduleMissing, QString(),
     QStringLiteral("bookworm look ok\n"), {}, false, false, {bbrProbe}},
    {"profile output glued to the marker", QStringLiteral("reno cubic"), QStringLiteral("ok\n"), QString(),
     QStringLiteral("\033]0;ana\007"), {}, true, false, {bbrProbe, fqProbe}},
    {"profile prints ok on exit", QStringLiteral("reno cubic"), QString(), QString(), {}, QStringLiteral("ok\n"), false, false, {bbrProbe}},
    {"kernel offers bbr, fq module loadable", QStringLiteral("reno cubic bbr"), QString(), QStringLiteral("ok\n"), {}, {}, true, true, {fqProbe}},
    {"kernel offers bbr, no module tree", QStringLiteral("reno bbr cubic"), QString(), moduleMissing, {}, {}, true, false, {fqProbe}},
    {"kernel offers bbr2 only", QStringLiteral("reno bbr2"), moduleMissing, QStringLiteral("ok\n"), {}, {}, false, false, {bbrProbe}},
};

// An engine whose kernel and probes answer as `probe` says.
void answerAs(RecordingVelkor1 &engine, const ProbeCase &probe)
{
    // With no offered list the key stays absent, as on a kernel that does not report one.
    if (probe.offered)
        engine.kernelValues.insert(offeredKey, *probe.offered);
    // The case is captured by value so the lambda does not depend on the list entry. Unmarked
    // commands get a fixed reply, and buildsTheFileText fails on any such call.
    engine.respond = [probe](const QString &command) {
        const QRegularExpressionMatch marked = markedProbe.match(command);
        if (!marked.hasMatch())
            return QStringLiteral("not a marked probe");
        // The bbr probe gets bbrAnswer; any other marked command gets fqAnswer.
        const QString answer = marked.captured(2) == bbrProbe ? probe.bbrAnswer : probe.fqAnswer;
        const QString marker = marked.captured(1) + QLatin1Char('\n');
        // For "profile output glued to the marker", the escape sequence has no line feed, so it
        // ends up directly before the first marker.
        return probe.profileBefore + marker + answer + marker + probe.profileAfter;
    };
}

// The real engine and this machine's kernel, but with no sizes to keep, no
// record and no drop-in file: the sizes this machine has before Velkor would
// change the base lines (see tst_sizes).
class ProbesOnlyFromThisKernel : public Velkor1
{
protected:
    // Keys named in SizeFloors::linuxDefaults read as unknown, so the size lines stay as in
    // fileLines. Every other key, including the offered list, comes from the real kernel.
    std::optional<QString> KernelValue(const QString &key) override
    {
        const QList<ConfEntry> &sizes = SizeFloors::linuxDefaults();
        const bool isSize = std::any_of(sizes.begin(), sizes.end(), [&key](const ConfEntry &e) { return e.key == key; });
        return isSize ? std::nullopt : Velkor1::KernelValue(key);
    }
    // Keeps the real sysctl root but points the drop-in and the record of earlier values under
    // /nonexistent, so neither can be found.
    SystemFiles Files() override
    {
        return {SystemFiles().sysctlRoot, QStringLiteral("/nonexistent/velkor/99-velkor.conf"),
                QStringLiteral("/nonexistent/velkor/valores-anteriores.conf")};
    }
};

} // namespace

class TestBuildConf : public QObject
{
    Q_OBJECT

private slots:
    void buildsTheFileText_data();
    void buildsTheFileText();
    void sameInputsGiveTheSameBytes();
    void bbrAvailability_data();
    void bbrAvailability();
    void agreesWithThisKernelWhateverTheProfilePrints_data();
    void agreesWithThisKernelWhateverTheProfilePrints();
};

void TestBuildConf::buildsTheFileText_data()
{
    QTest::addColumn<bool>("ecn");
    QTest::addColumn<bool>("backlog");
    QTest::addColumn<bool>("timeouts");
    QTest::addColumn<bool>("bbr");
    QTest::addColumn<int>("probeCase");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QStringList>("expectedProbes");

    // All sixteen combinations of the boxes, and with BBR ticked every kind of probe answer.
    for (int flags = 0; flags < 16; ++flags) {
        // The four bits pick the boxes; for example flags 13 = 1 + 4 + 8 ticks ecn, timeouts and
        // bbr but not backlog.
        const bool ecn = flags & 1, backlog = flags & 2, timeouts = flags & 4, bbr = flags & 8;
        QList<int> lines = {1, 2, 3, 4, 5, 6, 7};
        if (ecn)
            lines << 8;
        if (backlog)
            lines << 9 << 10;
        if (timeouts)
            lines << 11 << 12;
        const QString boxes = QStringLiteral("ecn=%1 backlog=%2 timeouts=%3 bbr=%4")
                                  .arg(int(ecn)).arg(int(backlog)).arg(int(timeouts)).arg(int(bbr));
        // Without BBR the probe case is only a placeholder (0), and no probe may run.
        if (!bbr) {
            // Even where BBR and fq would be there, nothing is asked.
            QTest::newRow(qPrintable(boxes)) << ecn << backlog << timeouts << bbr << 0 << fileOf(lines) << QStringList();
            continue;
        }
        // Each of the twelve probe cases gets its own row: 8 rows without BBR plus 8 × 12 with it.
        for (int c = 0; c < probeCases.size(); ++c) {
            const ProbeCase &probe = probeCases[c];
            QList<int> withBbr = lines;
            if (probe.bbrLine)
                withBbr << 13;
            if (probe.fqLine)
                withBbr << 14;
            QTest::newRow(qPrintable(boxes + QStringLiteral(", ") + QLatin1String(probe.name)))
                << ecn << backlog << timeouts << bbr << c << fileOf(withBbr) << probe.probesRun;
        }
    }
}

void TestBuildConf::buildsTheFileText()
{
    QFETCH(bool, ecn);
    QFETCH(bool, backlog);
    QFETCH(bool, timeouts);
    QFETCH(bool, bbr);
    QFETCH(int, probeCase);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, expectedProbes);

    RecordingVelkor1 engine;
    answerAs(engine, probeCases[probeCase]);
    const QByteArray text = engine.BuildConf(ecn, backlog, timeouts, bbr).toUtf8();
    QCOMPARE(text, expected);

    QStringList probes;
    QStringList markers;
    // Every call must go through RunCmdX and be a marked probe; group 2 is the probe, group 1 its
    // marker.
    for (const auto &call : engine.calls) {
        QCOMPARE(call.runner, QStringLiteral("RunCmdX"));
        const QRegularExpressionMatch marked = markedProbe.match(call.command);
        QVERIFY2(marked.hasMatch(), qPrintable(call.command));
        probes << marked.captured(2);
        markers << marked.captured(1);
    }
    QCOMPARE(probes, expectedProbes);
    // If the set of markers is as large as the list, no marker was used twice.
    QCOMPARE(QSet<QString>(markers.begin(), markers.end()).size(), markers.size()); // a new marker each time

    // Exactly one final line feed, no carriage returns and no trailing blanks.
    QVERIFY(text.endsWith('\n'));
    QVERIFY(!text.endsWith("\n\n"));
    QVERIFY(!text.contains('\r'));
    QVERIFY(!text.contains(" \n"));
}

void TestBuildConf::sameInputsGiveTheSameBytes()
{
    // Two separate engines draw separate markers, yet their files must match byte for byte, with
    // and without backlog.
    for (int round = 0; round < 2; ++round) {
        RecordingVelkor1 first, second;
        answerAs(first, probeCases.first());
        answerAs(second, probeCases.first());
        QCOMPARE(first.BuildConf(true, round == 0, true, true).toUtf8(),
                 second.BuildConf(true, round == 0, true, true).toUtf8());
    }
}

void TestBuildConf::bbrAvailability_data()
{
    QTest::addColumn<int>("probeCase");
    QTest::addColumn<bool>("available");
    for (int c = 0; c < probeCases.size(); ++c)
        QTest::newRow(probeCases[c].name) << c << probeCases[c].bbrLine;
}

void TestBuildConf::bbrAvailability()
{
    QFETCH(int, probeCase);
    QFETCH(bool, available);
    RecordingVelkor1 engine;
    answerAs(engine, probeCases[probeCase]);
    // Only IsBBRAvailableX is called here, so its calls are at most the bbr probe.
    QCOMPARE(engine.IsBBRAvailableX(), available);
    // The module probe runs only where the kernel does not list BBR itself.
    QCOMPARE(engine.calls.size(), probeCases[probeCase].probesRun.contains(bbrProbe) ? 1 : 0);
}

void TestBuildConf::agreesWithThisKernelWhateverTheProfilePrints_data()
{
    QTest::addColumn<QByteArray>("profile");
    for (const LoginProfile &profile : loginProfiles)
        QTest::newRow(profile.name) << profile.script;
}

void TestBuildConf::agreesWithThisKernelWhateverTheProfilePrints()
{
    QFETCH(QByteArray, profile);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QFile profileFile(home.filePath(QStringLiteral(".profile")));
    QVERIFY(profileFile.open(QIODevice::WriteOnly));
    QCOMPARE(profileFile.write(profile), profile.size());
    profileFile.close();
    // HOME points at the temporary profile until homeVariable goes out of scope at the end of the
    // test.
    const ScopedEnvironmentVariable homeVariable("HOME", QFile::encodeName(home.path()));

    // The real engine against this machine's kernel and modprobe.
    const bool bbr = KernelFacts::bbrAvailable();
    // KernelFacts gives the answer this machine should produce, found apart from the engine.
    const bool fq = KernelFacts::fqAvailable();
    QCOMPARE(Velkor1().IsBBRAvailableX(), bbr);
    QList<int> lines = {1, 2, 3, 4, 5, 6, 7};
    if (bbr)
        lines << 13;
    if (fq)
        lines << 14;
    QCOMPARE(ProbesOnlyFromThisKernel().BuildConf(false, false, false, true).toUtf8(), fileOf(lines));
}

QTEST_GUILESS_MAIN(TestBuildConf)
#include "tst_buildconf.moc"
