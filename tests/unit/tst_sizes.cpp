#include "CompareReport.h"
#include "DropInFile.h"
#include "FixtureVelkor1.h"
#include "KernelFixture.h"
#include "RecordingVelkor1.h"
#include "Restore.h"
#include "RestorePlan.h"
#include "TodaysFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The sizes that Velkor's file sets are never lowered below what the system
// had before Velkor: the file built by the real engine for each state of the
// kernel, of the record and of the installed file, and what Compare, the
// check after applying and Restore's comparison mark for the same states.
namespace {

const QString rmemMax = QStringLiteral("net.core.rmem_max");
const QString wmemMax = QStringLiteral("net.core.wmem_max");
const QString tcpRmem = QStringLiteral("net.ipv4.tcp_rmem");
const QString tcpWmem = QStringLiteral("net.ipv4.tcp_wmem");
const QString backlog = QStringLiteral("net.core.netdev_max_backlog");
const QString somaxconn = QStringLiteral("net.core.somaxconn");
// In the file's order.
const QStringList sizeKeys = {rmemMax, wmemMax, tcpRmem, tcpWmem, backlog, somaxconn};

using Values = QHash<QString, QByteArray>;

// The kernels as they show the sizes (tabs, a final newline).
// Before Linux 5.4, on a small machine.
const Values oldKernel = {{rmemMax, "212992\n"},
                          {wmemMax, "212992\n"},
                          {tcpRmem, "4096\t87380\t6291456\n"},
                          {tcpWmem, "4096\t16384\t4194304\n"},
                          {backlog, "1000\n"},
                          {somaxconn, "128\n"}};
// Since Linux 5.4.
const Values todaysKernel = {{rmemMax, "212992\n"},
                             {wmemMax, "212992\n"},
                             {tcpRmem, "4096\t131072\t6291456\n"},
                             {tcpWmem, "4096\t16384\t4194304\n"},
                             {backlog, "1000\n"},
                             {somaxconn, "4096\n"}};
// While Velkor's file of old is in force.
const Values velkorsOldValues = {{rmemMax, "16777216\n"},
                                 {wmemMax, "16777216\n"},
                                 {tcpRmem, "4096\t87380\t16777216\n"},
                                 {tcpWmem, "4096\t65536\t16777216\n"},
                                 {backlog, "5000\n"},
                                 {somaxconn, "1024\n"}};

// The other keys of the file, the same in every row: = ≠ ≠ ↓ ↓ in Compare
// (fast open and ECN change mode, the two time-outs get shorter).
const Values otherKeys = {{QStringLiteral("net.ipv4.tcp_window_scaling"), "1\n"},
                          {QStringLiteral("net.ipv4.tcp_fastopen"), "1\n"},
                          {QStringLiteral("net.ipv4.tcp_ecn"), "2\n"},
                          {QStringLiteral("net.ipv4.tcp_fin_timeout"), "60\n"},
                          {QStringLiteral("net.ipv4.tcp_keepalive_time"), "7200\n"}};
constexpr int otherKeysChanged = 4;
constexpr int otherKeysRaised = 0;
constexpr int otherKeysLowered = 2;


Values with(Values values, const Values &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

// A record as "Aplicar (root)" writes it, of the sizes in `values`.
QByteArray recordOf(const Values &values)
{
    QByteArray text = "# Valores de red anteriores al primer cambio de Velkor\n";
    for (const QString &key : sizeKeys) {
        if (values.contains(key))
            text += key.toUtf8() + '=' + values[key].trimmed().replace('\t', ' ') + '\n';
    }
    return text + "# fin\n";
}

// Today's file with the sizes in `written` in place of its own.
QByteArray fileWith(const QHash<QString, QString> &written)
{
    QByteArray text;
    for (const QByteArray &line : todaysFile.split('\n')) {
        if (line.isEmpty())
            continue;
        const QString key = QString::fromUtf8(line.left(line.indexOf('=')));
        text += (written.contains(key) ? key.toUtf8() + '=' + written[key].toUtf8() : line) + '\n';
    }
    return text;
}

struct SizeCase
{
    const char *name;
    Values kernel;                   // the sizes as the kernel shows them; a key not there is one it lacks
    QByteArray record;               // empty: no record
    bool installed;                  // Velkor's file of old is in place
    QHash<QString, QString> written; // the sizes the file writes where they differ from today's file
    bool readsKernel;                // whether the kernel's sizes count: no recorded value
    QString compareMarks;            // Compare's marks of the six sizes, in the file's order
    QString restoreMarks;            // Restore's marks of the recorded sizes
};

const QString allUp = QStringLiteral("↑↑↑↑↑↑");

const QList<SizeCase> sizeCases = {
    {"old small defaults", oldKernel, {}, false, {}, true, allUp, {}},
    {"today's defaults", todaysKernel, {}, false,
     {{tcpRmem, "4096 131072 16777216"}, {somaxconn, "4096"}}, true, QStringLiteral("↑↑↑↑↑="), {}},
    {"rmem_max larger", with(oldKernel, {{rmemMax, "33554432\n"}}), {}, false,
     {{rmemMax, "33554432"}}, true, QStringLiteral("=↑↑↑↑↑"), {}},
    {"wmem_max larger", with(oldKernel, {{wmemMax, "33554432\n"}}), {}, false,
     {{wmemMax, "33554432"}}, true, QStringLiteral("↑=↑↑↑↑"), {}},
    {"tcp_rmem minimum larger", with(oldKernel, {{tcpRmem, "8192\t87380\t6291456\n"}}), {}, false,
     {{tcpRmem, "8192 87380 16777216"}}, true, allUp, {}},
    {"tcp_rmem default larger", with(oldKernel, {{tcpRmem, "4096\t262144\t6291456\n"}}), {}, false,
     {{tcpRmem, "4096 262144 16777216"}}, true, allUp, {}},
    {"tcp_rmem maximum larger", with(oldKernel, {{tcpRmem, "4096\t87380\t33554432\n"}}), {}, false,
     {{tcpRmem, "4096 87380 33554432"}}, true, QStringLiteral("↑↑=↑↑↑"), {}},
    {"tcp_wmem minimum larger", with(oldKernel, {{tcpWmem, "8192\t16384\t4194304\n"}}), {}, false,
     {{tcpWmem, "8192 65536 16777216"}}, true, allUp, {}},
    {"tcp_wmem default larger", with(oldKernel, {{tcpWmem, "4096\t131072\t4194304\n"}}), {}, false,
     {{tcpWmem, "4096 131072 16777216"}}, true, allUp, {}},
    {"tcp_wmem maximum larger", with(oldKernel, {{tcpWmem, "4096\t16384\t33554432\n"}}), {}, false,
     {{tcpWmem, "4096 65536 33554432"}}, true, allUp, {}},
    {"netdev_max_backlog larger", with(oldKernel, {{backlog, "10000\n"}}), {}, false,
     {{backlog, "10000"}}, true, QStringLiteral("↑↑↑↑=↑"), {}},
    {"somaxconn larger", with(oldKernel, {{somaxconn, "8192\n"}}), {}, false,
     {{somaxconn, "8192"}}, true, QStringLiteral("↑↑↑↑↑="), {}},
    {"somaxconn equal to the file's", with(oldKernel, {{somaxconn, "1024\n"}}), {}, false,
     {}, true, QStringLiteral("↑↑↑↑↑="), {}},
    {"the kernel lacks every size", {}, {}, false, {}, true, QStringLiteral("≠≠≠≠≠≠"), {}},
    {"odd forms", {{rmemMax, "99999999999999999999999\n"}, {wmemMax, "0x2000000\n"}, {tcpRmem, "4096\t262144\n"},
                   {tcpWmem, "8192\t131072\t33554432\t1\n"}, {backlog, "\n"}, {somaxconn, "+8192\n"}},
     {}, false, {}, true, QStringLiteral("≠≠≠≠≠≠"), {}},
    {"signs and letters", with(oldKernel, {{tcpRmem, "4096\t-1\t33554432\n"}, {somaxconn, "8192abc\n"}}), {}, false,
     {}, true, QStringLiteral("↑↑≠↑↑≠"), {}},
    {"Velkor's old file installed with a record", velkorsOldValues, recordOf(todaysKernel), true,
     {{tcpRmem, "4096 131072 16777216"}, {somaxconn, "4096"}}, false, QStringLiteral("==↑==↑"),
     QStringLiteral("↓↓≠↓↓↑")},
    {"Velkor's old file installed with a record from an old kernel", velkorsOldValues, recordOf(oldKernel), true,
     {}, false, QStringLiteral("======"), QStringLiteral("↓↓↓↓↓↓")},
    {"Velkor's old file installed with a record of larger sizes", velkorsOldValues,
     recordOf(with(todaysKernel,
                   {{rmemMax, "33554432\n"}, {tcpWmem, "8192\t16384\t4194304\n"}, {somaxconn, "8192\n"}})),
     true,
     {{rmemMax, "33554432"}, {tcpRmem, "4096 131072 16777216"}, {tcpWmem, "8192 65536 16777216"},
      {somaxconn, "8192"}},
     false, QStringLiteral("↑=↑↑=↑"), QStringLiteral("↑↓≠≠↓↑")},
    {"Velkor's old file installed without a record", velkorsOldValues, {}, true,
     {{tcpRmem, "4096 131072 16777216"}, {somaxconn, "4096"}}, true, QStringLiteral("==↑==↑"), {}},
    {"Velkor's old file installed without a record, sizes raised since",
     with(velkorsOldValues, {{rmemMax, "67108864\n"}, {tcpRmem, "4096\t262144\t67108864\n"}, {somaxconn, "65535\n"}}),
     {}, true, {{rmemMax, "67108864"}, {tcpRmem, "4096 262144 67108864"}, {somaxconn, "65535"}}, true,
     QStringLiteral("======"), {}},
    {"Velkor's old file installed, the record notes its keys without a value", velkorsOldValues,
     "# net.core.rmem_max: sin valor anterior: /etc/sysctl.d/99-velkor.conf ya fijaba esta clave\n"
     "# net.core.somaxconn: sin valor anterior: /etc/sysctl.d/99-velkor.conf ya fijaba esta clave\n"
     "net.ipv4.tcp_ecn=2\n# fin\n",
     true, {{tcpRmem, "4096 131072 16777216"}, {somaxconn, "4096"}}, true, QStringLiteral("==↑==↑"), {}},
    {"a value raised after Velkor's first change",
     with(velkorsOldValues, {{rmemMax, "67108864\n"}, {tcpRmem, "4096\t262144\t67108864\n"}, {somaxconn, "65535\n"}}),
     recordOf(todaysKernel), true, {{tcpRmem, "4096 131072 16777216"}, {somaxconn, "4096"}}, false,
     QStringLiteral("↓=↓==↓"), QStringLiteral("↓↓↓↓↓↓")},
    {"a value raised after Velkor's first change, the file removed by hand",
     with(velkorsOldValues, {{rmemMax, "67108864\n"}, {tcpRmem, "4096\t262144\t67108864\n"}, {somaxconn, "65535\n"}}),
     recordOf(todaysKernel), false, {{tcpRmem, "4096 131072 16777216"}, {somaxconn, "4096"}}, false,
     QStringLiteral("↓=↓==↓"), QStringLiteral("↓↓↓↓↓↓")},
};

// The marks of the lines for the six sizes, in the file's order, on the `side` of the comparison.
QString marksOf(const QString &report, const QString &side)
{
    QString marks;
    for (const QString &key : sizeKeys) {
        const QRegularExpression line(QStringLiteral("^(\\S+) ") + QRegularExpression::escape(key)
                                          + QStringLiteral(": ahora .*, ") + side + QStringLiteral(" .*$"),
                                      QRegularExpression::MultilineOption);
        marks += line.match(report).captured(1);
    }
    return marks;
}

} // namespace

class TestSizes : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void fileNeverLowersASize_data();
    void fileNeverLowersASize();
    void compareMarksAndCounts_data();
    void compareMarksAndCounts();
    void installCheckMarks_data();
    void installCheckMarks();
    void restoreMarks_data();
    void restoreMarks();
    void eachKeyIsReadAtMostOnce();
    void otherValuesStayAsTheyAre();

private:
    bool setUp(const SizeCase &size) const;
    void rows() const;

    std::unique_ptr<KernelFixture> m_kernel;
};

void TestSizes::init()
{
    m_kernel = std::make_unique<KernelFixture>();
    QVERIFY(m_kernel->isValid());
}

void TestSizes::rows() const
{
    QTest::addColumn<int>("sizeCase");
    for (int c = 0; c < sizeCases.size(); ++c)
        QTest::newRow(sizeCases[c].name) << c;
}

// Puts the kernel values, Velkor's file and the record of the row in place.
bool TestSizes::setUp(const SizeCase &size) const
{
    const Values kernel = with(otherKeys, size.kernel);
    for (auto it = kernel.begin(); it != kernel.end(); ++it) {
        if (!m_kernel->setValue(it.key(), it.value()))
            return false;
    }
    if (size.installed && !m_kernel->installDropIn(QString::fromUtf8(todaysFile)))
        return false;
    return size.record.isEmpty() || m_kernel->writeRecord(size.record);
}

void TestSizes::fileNeverLowersASize_data()
{
    rows();
}

void TestSizes::fileNeverLowersASize()
{
    QFETCH(int, sizeCase);
    const SizeCase &size = sizeCases[sizeCase];
    QVERIFY(setUp(size));

    FixtureVelkor1 engine(*m_kernel);
    QCOMPARE(engine.BuildConf(true, true, true, false).toUtf8(), fileWith(size.written));

    // Each size is read from the kernel once, and only where no value from before was recorded.
    QHash<QString, int> expectedReads;
    if (size.readsKernel) {
        for (const QString &key : sizeKeys)
            expectedReads.insert(key, 1);
    }
    QCOMPARE(engine.reads, expectedReads);
}

void TestSizes::compareMarksAndCounts_data()
{
    rows();
}

void TestSizes::compareMarksAndCounts()
{
    QFETCH(int, sizeCase);
    const SizeCase &size = sizeCases[sizeCase];
    QVERIFY(setUp(size));

    const QString conf = FixtureVelkor1(*m_kernel).BuildConf(true, true, true, false);
    const QString report = compareReport(conf, m_kernel->files());
    QCOMPARE(marksOf(report, QStringLiteral("fichero")), size.compareMarks);

    const qsizetype missing = sizeKeys.size() - size.kernel.size();
    const qsizetype changed = otherKeysChanged + size.compareMarks.size() - size.compareMarks.count(QLatin1Char('='))
        - missing;
    const qsizetype raised = otherKeysRaised + size.compareMarks.count(QStringLiteral("↑"));
    const qsizetype lowered = otherKeysLowered + size.compareMarks.count(QStringLiteral("↓"));
    QString heading =
        QStringLiteral("Valores que cambiarían: %1 de 11 (suben %2, bajan %3).").arg(changed).arg(raised).arg(lowered);
    if (missing > 0)
        heading += QStringLiteral(" Claves que este kernel no tiene: %1.").arg(missing);
    QVERIFY2(report.startsWith(heading + QLatin1Char(' ') + m_kernel->dropInPath()), qPrintable(report));
}

void TestSizes::installCheckMarks_data()
{
    rows();
}

void TestSizes::installCheckMarks()
{
    QFETCH(int, sizeCase);
    const SizeCase &size = sizeCases[sizeCase];
    QVERIFY(setUp(size));

    // The file installed, the kernel not yet reloaded: the check marks what Compare marked.
    const QString conf = FixtureVelkor1(*m_kernel).BuildConf(true, true, true, false);
    const FileStamp before = FileStamp::of(m_kernel->dropInPath());
    QVERIFY(m_kernel->installDropIn(conf));
    QCOMPARE(marksOf(installCheck(conf, before, m_kernel->files()), QStringLiteral("fichero")), size.compareMarks);
}

void TestSizes::eachKeyIsReadAtMostOnce()
{
    QVERIFY(setUp(sizeCases.first()));
    // BBR from the kernel's own list, so that no module probe is needed for it.
    QVERIFY(m_kernel->setValue(QStringLiteral("net.ipv4.tcp_available_congestion_control"), "reno cubic bbr\n"));
    FixtureVelkor1 engine(*m_kernel);
    engine.BuildConf(true, true, true, true);
    QVERIFY(!engine.reads.isEmpty());
    for (auto it = engine.reads.begin(); it != engine.reads.end(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key() + QStringLiteral(" read %1 times").arg(it.value())));
}

void TestSizes::restoreMarks_data()
{
    QTest::addColumn<int>("sizeCase");
    for (int c = 0; c < sizeCases.size(); ++c) {
        if (sizeCases[c].installed || !sizeCases[c].record.isEmpty())
            QTest::newRow(sizeCases[c].name) << c;
    }
}

void TestSizes::restoreMarks()
{
    QFETCH(int, sizeCase);
    const SizeCase &size = sizeCases[sizeCase];
    QVERIFY(setUp(size));

    RecordingVelkor1 refused; // root runs nothing: the kernel stays as the row has it
    const QString report = restore(refused, RestorePlan::make(m_kernel->files()));
    QCOMPARE(marksOf(report, QStringLiteral("antes")), size.restoreMarks);
}

void TestSizes::otherValuesStayAsTheyAre()
{
    // A kernel whose other values are far beyond the file's: only the sizes follow the kernel.
    QVERIFY(setUp(sizeCases.first()));
    const Values beyond = {{QStringLiteral("net.ipv4.tcp_fastopen"), "1027\n"},
                           {QStringLiteral("net.ipv4.tcp_fin_timeout"), "600\n"},
                           {QStringLiteral("net.ipv4.tcp_keepalive_time"), "72000\n"},
                           {QStringLiteral("net.ipv4.tcp_window_scaling"), "7\n"}};
    for (auto it = beyond.begin(); it != beyond.end(); ++it)
        QVERIFY(m_kernel->setValue(it.key(), it.value()));
    FixtureVelkor1 engine(*m_kernel);
    QCOMPARE(engine.BuildConf(true, true, true, false).toUtf8(), todaysFile);
}

QTEST_GUILESS_MAIN(TestSizes)
#include "tst_sizes.moc"
