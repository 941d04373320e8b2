/*
 * Checks, inside the private network namespace, that the real engine's sizes file never lowers
 * tcp_rmem, tcp_wmem or somaxconn, and that Compare marks each of them as each row expects. Each
 * sizeCases row sets the namespace's kernel values with setSizes, may install today's file at the
 * destination, and may write root's record and an old home record. It then builds the file and
 * compares it with expectedFile of the row's written sizes, and compares marksOf the compare
 * report with the row's marks. init gives each test fresh state, temp and home folders and clears
 * the destination and root's record folder, so no test sees another's leftovers.
 */
#include "CompareReport.h"
#include "FileBytes.h"
#include "PrivateNamespace.h"
#include "ScopedEnvironmentVariable.h"
#include "TodaysFile.h"
#include "ValueRecord.h"
#include "Velkor1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

// The sizes for real, inside the private namespace that
// tests/support/private-namespace.sh makes: the namespace's own somaxconn, tcp_rmem
// and tcp_wmem are set to each state, and the real engine builds the file
// from /proc/sys, /etc/sysctl.d/99-velkor.conf and the record. Only that
// namespace changes.
using PrivateNamespace::setSysctlValue;
using PrivateNamespace::sysctlValue;

namespace {

// Written and removed by these tests. init and cleanup remove it, so only rows with installed set
// have it in place.
const QString destination = QStringLiteral("/etc/sysctl.d/99-velkor.conf");
const QString tcpRmem = QStringLiteral("net.ipv4.tcp_rmem");
const QString tcpWmem = QStringLiteral("net.ipv4.tcp_wmem");
const QString somaxconn = QStringLiteral("net.core.somaxconn");
// The sizes a network namespace has of its own, in the file's order.
const QStringList namespaceSizes = {tcpRmem, tcpWmem, somaxconn};

// The three sizes, as sysctl -w takes them.
struct Sizes
{
    // Three numbers split by spaces, as sysctl -w takes them; shown() turns the spaces into tabs
    // to match what sysctlValue reads back.
    QString rmem;
    QString wmem;
    QString somaxconn;
};

const Sizes oldDefaults = {QStringLiteral("4096 87380 6291456"), QStringLiteral("4096 16384 4194304"),
                           QStringLiteral("128")};
const Sizes todaysDefaults = {QStringLiteral("4096 131072 6291456"), QStringLiteral("4096 16384 4194304"),
                              QStringLiteral("4096")};
const Sizes velkorsOldValues = {QStringLiteral("4096 87380 16777216"), QStringLiteral("4096 65536 16777216"),
                                QStringLiteral("1024")};

// Builds a record in root's format: the heading, the three keys in file order, then "# fin". For
// example, recordOf(oldDefaults) holds "net.core.somaxconn=128" before "# fin".
QByteArray recordOf(const Sizes &sizes)
{
    return "# Valores de red anteriores al primer cambio de Velkor\n"
        + QStringLiteral("%1=%2\n%3=%4\n%5=%6\n# fin\n")
              .arg(tcpRmem, sizes.rmem, tcpWmem, sizes.wmem, somaxconn, sizes.somaxconn)
              .toUtf8();
}


// Today's file with `written` in place of its three namespace sizes. The
// sizes of the machine's own network stack, which a namespace cannot set and
// no row records, stay the file's unless the machine's value is larger.
QByteArray expectedFile(const Sizes &written)
{
    QByteArray text;
    // Lines without '=' are the heading. The empty piece after the final newline is dropped, so it
    // adds no blank line.
    for (const QByteArray &line : todaysFile.split('\n')) {
        if (!line.contains('=')) {
            if (!line.isEmpty())
                text += line + '\n'; // the heading
            continue;
        }
        // The key is the text before the first '=' and the value is all after it, so a value
        // holding '=' stays whole.
        const QString key = QString::fromUtf8(line.left(line.indexOf('=')));
        QString value = QString::fromUtf8(line.mid(line.indexOf('=') + 1));
        // The three namespace sizes take the row's written values. Other net.core keys take the
        // larger number of file and machine, so a file 5000 against a machine 1000 stays 5000. A
        // value that is not a number reads as 0, so the other side wins.
        if (key == tcpRmem)
            value = written.rmem;
        else if (key == tcpWmem)
            value = written.wmem;
        else if (key == somaxconn)
            value = written.somaxconn;
        else if (key.startsWith(QLatin1String("net.core.")))
            value = QString::number(std::max(value.toULongLong(), sysctlValue(key).toULongLong()));
        // Every line is rebuilt with one '=' and one newline, so the expected text ends the way
        // the built file must.
        text += key.toUtf8() + '=' + value.toUtf8() + '\n';
    }
    return text;
}

// One row: kernel is set before building, installed puts todaysFile at the destination, and empty
// record or homeRecord means none is written.
struct SizeCase
{
    const char *name;
    Sizes kernel;
    QByteArray record; // empty: no record
    bool installed;    // Velkor's file of old in place
    Sizes written;     // what the file sets
    // The three marks captured by marksOf, in namespaceSizes order: tcp_rmem, tcp_wmem, somaxconn.
    QString marks;     // Compare's marks of tcp_rmem, tcp_wmem and somaxconn
    QByteArray homeRecord = {}; // what Velkor 1.0.0 kept in the user's home; empty: none
    // 0 is root. The row giving the record to uid 61001 expects the same written sizes and marks
    // as "today's defaults", so that record must count for nothing.
    uid_t recordOwner = 0;      // who owns the record in root's folder
};

// A record with a somaxconn no one would choose.
const Sizes hugeSomaxconn = {todaysDefaults.rmem, todaysDefaults.wmem, QStringLiteral("2147483647")};

// Worked row: in "tcp_rmem maximum larger" the kernel's maximum 33554432 is above 16777216, so the
// written tcp_rmem keeps 33554432 and its mark is "=".
const QList<SizeCase> sizeCases = {
    {"old small defaults", oldDefaults, {}, false,
     {QStringLiteral("4096 87380 16777216"), QStringLiteral("4096 65536 16777216"), QStringLiteral("1024")},
     QStringLiteral("↑↑↑")},
    {"today's defaults", todaysDefaults, {}, false,
     {QStringLiteral("4096 131072 16777216"), QStringLiteral("4096 65536 16777216"), QStringLiteral("4096")},
     QStringLiteral("↑↑=")},
    {"tcp_rmem minimum larger", {QStringLiteral("8192 87380 6291456"), oldDefaults.wmem, oldDefaults.somaxconn}, {}, false,
     {QStringLiteral("8192 87380 16777216"), QStringLiteral("4096 65536 16777216"), QStringLiteral("1024")},
     QStringLiteral("↑↑↑")},
    {"tcp_rmem default larger", {QStringLiteral("4096 262144 6291456"), oldDefaults.wmem, oldDefaults.somaxconn}, {}, false,
     {QStringLiteral("4096 262144 16777216"), QStringLiteral("4096 65536 16777216"), QStringLiteral("1024")},
     QStringLiteral("↑↑↑")},
    {"tcp_rmem maximum larger", {QStringLiteral("4096 87380 33554432"), oldDefaults.wmem, oldDefaults.somaxconn}, {}, false,
     {QStringLiteral("4096 87380 33554432"), QStringLiteral("4096 65536 16777216"), QStringLiteral("1024")},
     QStringLiteral("=↑↑")},
    {"tcp_wmem minimum larger", {oldDefaults.rmem, QStringLiteral("8192 16384 4194304"), oldDefaults.somaxconn}, {}, false,
     {QStringLiteral("4096 87380 16777216"), QStringLiteral("8192 65536 16777216"), QStringLiteral("1024")},
     QStringLiteral("↑↑↑")},
    {"tcp_wmem default larger", {oldDefaults.rmem, QStringLiteral("4096 131072 4194304"), oldDefaults.somaxconn}, {}, false,
     {QStringLiteral("4096 87380 16777216"), QStringLiteral("4096 131072 16777216"), QStringLiteral("1024")},
     QStringLiteral("↑↑↑")},
    {"tcp_wmem maximum larger", {oldDefaults.rmem, QStringLiteral("4096 16384 33554432"), oldDefaults.somaxconn}, {}, false,
     {QStringLiteral("4096 87380 16777216"), QStringLiteral("4096 65536 33554432"), QStringLiteral("1024")},
     QStringLiteral("↑↑↑")},
    {"somaxconn larger", {oldDefaults.rmem, oldDefaults.wmem, QStringLiteral("8192")}, {}, false,
     {QStringLiteral("4096 87380 16777216"), QStringLiteral("4096 65536 16777216"), QStringLiteral("8192")},
     QStringLiteral("↑↑=")},
    {"Velkor's old file installed with a record", velkorsOldValues, recordOf(todaysDefaults), true,
     {QStringLiteral("4096 131072 16777216"), QStringLiteral("4096 65536 16777216"), QStringLiteral("4096")},
     QStringLiteral("↑=↑")},
    {"Velkor's old file installed with a record from an old kernel", velkorsOldValues, recordOf(oldDefaults), true,
     {QStringLiteral("4096 87380 16777216"), QStringLiteral("4096 65536 16777216"), QStringLiteral("1024")},
     QStringLiteral("===")},
    {"Velkor's old file installed without a record", velkorsOldValues, {}, true,
     {QStringLiteral("4096 131072 16777216"), QStringLiteral("4096 65536 16777216"), QStringLiteral("4096")},
     QStringLiteral("↑=↑")},
    {"a value raised after Velkor's first change",
     {QStringLiteral("4096 262144 67108864"), velkorsOldValues.wmem, QStringLiteral("65535")}, recordOf(todaysDefaults),
     true, {QStringLiteral("4096 131072 16777216"), QStringLiteral("4096 65536 16777216"), QStringLiteral("4096")},
     QStringLiteral("↓=↓")},
    // After the upgrade from 1.0.0, before the first apply: nothing in force is lowered.
    {"Velkor 1.0.0's file and home record, values raised since",
     {QStringLiteral("4096 262144 67108864"), velkorsOldValues.wmem, QStringLiteral("65535")}, {}, true,
     {QStringLiteral("4096 262144 67108864"), QStringLiteral("4096 65536 16777216"), QStringLiteral("65535")},
     QStringLiteral("==="), recordOf(oldDefaults)},
    // Records that only the user could have written count for nothing.
    {"a home record with a huge somaxconn", todaysDefaults, {}, false,
     {QStringLiteral("4096 131072 16777216"), QStringLiteral("4096 65536 16777216"), QStringLiteral("4096")},
     QStringLiteral("↑↑="), recordOf(hugeSomaxconn)},
    {"a user's record with a huge somaxconn in root's folder", todaysDefaults, recordOf(hugeSomaxconn), false,
     {QStringLiteral("4096 131072 16777216"), QStringLiteral("4096 65536 16777216"), QStringLiteral("4096")},
     QStringLiteral("↑↑="), {}, 61001},
};

// Sets only the namespace's values; fileNeverLowersASize reads them back to confirm the kernel
// took them.
void setSizes(const Sizes &sizes)
{
    setSysctlValue(tcpRmem, sizes.rmem);
    setSysctlValue(tcpWmem, sizes.wmem);
    setSysctlValue(somaxconn, sizes.somaxconn);
}

// How sysctl shows `value` (tabs between the numbers).
QString shown(const QString &value)
{
    // For example, "4096 87380 6291456" becomes "4096\t87380\t6291456".
    return QString(value).replace(QLatin1Char(' '), QLatin1Char('\t'));
}

// Takes the leading mark of each key's report line. A missing line adds nothing, so the result is
// shorter than three marks and the comparison fails.
QString marksOf(const QString &report)
{
    QString marks;
    for (const QString &key : namespaceSizes) {
        // The key is escaped because its dots would otherwise match any character; MultilineOption
        // makes ^ and $ match each report line.
        const QRegularExpression line(QStringLiteral("^(\\S+) ") + QRegularExpression::escape(key)
                                          + QStringLiteral(": ahora .*, fichero .*$"),
                                      QRegularExpression::MultilineOption);
        marks += line.match(report).captured(1);
    }
    return marks;
}

// Puts `text` where root keeps the record, as root's install script leaves
// it, then gives the file to `owner`.
bool writeMachineRecord(const QByteArray &text, uid_t owner)
{
    // Steps are chained with &&, so the first failure returns false and skips the rest. Modes are
    // set through the open handle before ownership changes, and gid -1 leaves the group as it is.
    const SystemFiles files;
    const QString folder = QFileInfo(files.record).path();
    QFile record(files.record);
    return QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), 0755) == 0
        && record.open(QIODevice::WriteOnly | QIODevice::Truncate) && record.write(text) == text.size()
        && ::fchmod(record.handle(), 0644) == 0 && ::fchown(record.handle(), owner, gid_t(-1)) == 0;
}

} // namespace

class TestSizesEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fileNeverLowersASize_data();
    void fileNeverLowersASize();
    void applyingKeepsTodaysLargerSizes();
    void aSizeTheNamespaceLacksKeepsItsLine();

private:
    // Replaced in each init, which destroys the previous area and with it the previous test's
    // folders.
    std::unique_ptr<QTemporaryDir> m_area;
    std::optional<ScopedEnvironmentVariable> m_stateHome;
    std::optional<ScopedEnvironmentVariable> m_tmpdir;
    std::optional<ScopedEnvironmentVariable> m_home;
};

void TestSizesEndToEnd::initTestCase()
{
    // Never run where setting sizes would change the real machine.
    const QString why = PrivateNamespace::whyNotPrivate();
    if (!why.isEmpty())
        QFAIL(qPrintable(why));
    // Only root can set the namespace's sysctl values and write under /etc and /var/lib.
    QCOMPARE(geteuid(), 0u);
}

void TestSizesEndToEnd::init()
{
    m_area = std::make_unique<QTemporaryDir>();
    QVERIFY(m_area->isValid());
    m_stateHome.emplace("XDG_STATE_HOME", QFile::encodeName(m_area->filePath(QStringLiteral("state"))));
    m_tmpdir.emplace("TMPDIR", QFile::encodeName(m_area->path()));
    QVERIFY(QDir().mkpath(m_area->filePath(QStringLiteral("home"))));
    m_home.emplace("HOME", QFile::encodeName(m_area->filePath(QStringLiteral("home")))); // no login files of the machine's root
    // Rows that do not install the old file must start without one.
    QFile::remove(destination);
    // The namespace's own /var/lib: no record from another test.
    QVERIFY(QDir(QFileInfo(SystemFiles().record).path()).removeRecursively());
}

void TestSizesEndToEnd::cleanup()
{
    QFile::remove(destination);
    // Released in the reverse order of init.
    m_home.reset();
    m_tmpdir.reset();
    m_stateHome.reset();
}

void TestSizesEndToEnd::fileNeverLowersASize_data()
{
    QTest::addColumn<int>("sizeCase");
    // One row per case, passed by index and named after the case.
    for (int c = 0; c < sizeCases.size(); ++c)
        QTest::newRow(sizeCases[c].name) << c;
}

void TestSizesEndToEnd::fileNeverLowersASize()
{
    QFETCH(int, sizeCase);
    const SizeCase &size = sizeCases[sizeCase];
    // The values are set, then read back: tcp_rmem and tcp_wmem compare in their tabbed form,
    // somaxconn as its single number.
    setSizes(size.kernel);
    QCOMPARE(sysctlValue(tcpRmem), shown(size.kernel.rmem));
    QCOMPARE(sysctlValue(tcpWmem), shown(size.kernel.wmem));
    QCOMPARE(sysctlValue(somaxconn), size.kernel.somaxconn);
    if (size.installed)
        QVERIFY(writeFile(destination, todaysFile));
    if (!size.record.isEmpty())
        QVERIFY(writeMachineRecord(size.record, size.recordOwner));
    if (!size.homeRecord.isEmpty()) {
        // Under the XDG_STATE_HOME that init points into the area.
        const QString homeRecord = m_area->filePath(QStringLiteral("state/velkor/valores-anteriores.conf"));
        QVERIFY(QDir().mkpath(QFileInfo(homeRecord).path()));
        QVERIFY(writeFile(homeRecord, size.homeRecord));
        // Confirms the engine finds this very file, so the row really tests a record the engine
        // sees.
        QCOMPARE(legacyHomeRecord(), homeRecord);
    }

    // The same arguments as in applyingKeepsTodaysLargerSizes; both the text and the report's
    // marks must match the row.
    const QString conf = Velkor1().BuildConf(true, true, true, false);
    QCOMPARE(conf.toUtf8(), expectedFile(size.written));
    QCOMPARE(marksOf(compareReport(conf, SystemFiles())), size.marks);
}

void TestSizesEndToEnd::applyingKeepsTodaysLargerSizes()
{
    setSizes(todaysDefaults);
    // Runs the real apply; the "Applying" line shows that the reload read the destination.
    const QString result = Velkor1().ApplyConf(Velkor1().BuildConf(true, true, true, false));
    QVERIFY2(result.contains(QStringLiteral("Applying /etc/sysctl.d/99-velkor.conf")), qPrintable(result));

    // Matches the row "today's defaults": somaxconn stays 4096, tcp_rmem keeps its 131072 default
    // and both maximums rise to 16777216.
    QCOMPARE(sysctlValue(somaxconn), QStringLiteral("4096"));
    QCOMPARE(sysctlValue(tcpRmem), QStringLiteral("4096\t131072\t16777216"));
    QCOMPARE(sysctlValue(tcpWmem), QStringLiteral("4096\t65536\t16777216"));
    // Built again with the file in place and root's record: the same text, all in force.
    const QString again = Velkor1().BuildConf(true, true, true, false);
    // The rebuilt text must equal the installed file byte for byte, and all three keys must then
    // be marked in force.
    QCOMPARE(again.toUtf8(), readFile(destination));
    QCOMPARE(marksOf(compareReport(again, SystemFiles())), QStringLiteral("==="));
}

void TestSizesEndToEnd::aSizeTheNamespaceLacksKeepsItsLine()
{
    const QString backlog = QStringLiteral("net.core.netdev_max_backlog");
    // If the namespace shows the key, the missing-key line cannot occur, so the test does not
    // apply.
    if (QFileInfo::exists(QStringLiteral("/proc/sys/net/core/netdev_max_backlog")))
        QSKIP("this kernel shows netdev_max_backlog in a network namespace");
    setSizes(todaysDefaults);
    const QString conf = Velkor1().BuildConf(false, true, false, false);
    QVERIFY2(conf.contains(QStringLiteral("\n") + backlog + QStringLiteral("=5000\n")), qPrintable(conf));
    const QString report = compareReport(conf, SystemFiles());
    // The leading newline makes the match a whole line: a ≠ mark, then the key, the kernel lacking
    // it, and the file's 5000.
    QVERIFY2(report.contains(QStringLiteral("\n\u2260 ") + backlog
                             + QStringLiteral(": ahora este kernel no tiene esta clave, fichero 5000\n")),
             qPrintable(report));
}

QTEST_GUILESS_MAIN(TestSizesEndToEnd)
#include "tst_sizes_e2e.moc"
