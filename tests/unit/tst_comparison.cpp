/*
 * Checks the text that compares a built sysctl drop-in file with the kernel's values, and the
 * check made after an install, both against a fixture whose values cover each case and against the
 * running kernel. Each test gets a fresh KernelFixture from init, filled by fillKernel.
 * compareReport turns the built file and the fixture's files into a summary line plus one marked
 * line per key, and ValueComparison judges a single key. installCheck reports only when a
 * FileStamp taken before the install shows that the file was then written with the built text.
 */
#include "CompareReport.h"
#include "ConfText.h"
#include "DropInFile.h"
#include "KernelFixture.h"
#include "KernelValues.h"
#include "ValueComparison.h"
#include "Velkor1.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

// "Comparar con el sistema" and the check after an install, against a fixture
// of kernel values that shows each case, and against the running kernel.
namespace {

// The base lines, ECN and BBR: eight keys.
QString builtFile()
{
    // The header line, then every key line joined by newlines, with one newline at the end; the
    // first-line tests match this exact text byte for byte, so a change here changes which rows
    // count as the same text.
    return ConfText::header + QLatin1Char('\n')
        + (ConfText::baseLines + ConfText::ecnLines + QStringList{ConfText::bbrLine}).join(QLatin1Char('\n'))
        + QLatin1Char('\n');
}

// Equal, different, tabs against spaces, and a key the kernel lacks (tcp_congestion_control).
void fillKernel(const KernelFixture &kernel)
{
    // Values end in a newline as the kernel's sysctl files do; tcp_rmem uses tabs where the built
    // file uses spaces, yet the expected lines mark it "=".
    kernel.setValue(QStringLiteral("net.ipv4.tcp_window_scaling"), "1\n");
    kernel.setValue(QStringLiteral("net.core.rmem_max"), "212992\n");
    kernel.setValue(QStringLiteral("net.core.wmem_max"), "16777216\n");
    kernel.setValue(QStringLiteral("net.ipv4.tcp_rmem"), "4096\t87380\t16777216\n");
    kernel.setValue(QStringLiteral("net.ipv4.tcp_wmem"), "4096\t16384\t4194304\n");
    kernel.setValue(QStringLiteral("net.ipv4.tcp_fastopen"), "1\n");
    kernel.setValue(QStringLiteral("net.ipv4.tcp_ecn"), "2\n");
}

// One line per key in the file's order: the mark, the value now (tabs shown as spaces), then the
// value in the file. The key the kernel lacks shows a phrase in place of its value. The report
// test and the install check both expect these lines because the kernel state is the same in both.
const QString fixtureLines = QStringLiteral(
    "= net.ipv4.tcp_window_scaling: ahora 1, fichero 1\n"
    "\u2191 net.core.rmem_max: ahora 212992, fichero 16777216\n"
    "= net.core.wmem_max: ahora 16777216, fichero 16777216\n"
    "= net.ipv4.tcp_rmem: ahora 4096 87380 16777216, fichero 4096 87380 16777216\n"
    "\u2191 net.ipv4.tcp_wmem: ahora 4096 16384 4194304, fichero 4096 65536 16777216\n"
    "\u2260 net.ipv4.tcp_fastopen: ahora 1, fichero 3\n"
    "\u2260 net.ipv4.tcp_ecn: ahora 2, fichero 1\n"
    "\u2260 net.ipv4.tcp_congestion_control: ahora este kernel no tiene esta clave, fichero bbr\n");

} // namespace

// Each slot runs against its own KernelFixture; every row of a data-driven slot also gets a new
// one, since QtTest calls init before each row.
class TestComparison : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void eachKeyInTheFilesOrderWithItsMark();
    void markSaysWhatTheOtherSideDoes_data();
    void markSaysWhatTheOtherSideDoes();
    void firstLineTellsWhatIsInstalled_data();
    void firstLineTellsWhatIsInstalled();
    void checkAfterInstallOnlyWhenTheFileWasWritten_data();
    void checkAfterInstallOnlyWhenTheFileWasWritten();
    void checkCountsTheValuesInForce();
    void readsWhatSysctlShowsOnTheRunningKernel();

private:
    // Replaced in init, so no value set by one test or row reaches the next.
    std::unique_ptr<KernelFixture> m_kernel;
};

void TestComparison::init()
{
    m_kernel = std::make_unique<KernelFixture>();
    // An invalid fixture ends the test here, before fillKernel writes into it.
    QVERIFY(m_kernel->isValid());
    fillKernel(*m_kernel);
}

void TestComparison::eachKeyInTheFilesOrderWithItsMark()
{
    // No drop-in is installed, so the summary ends with the not-installed state. Of the eight
    // keys, four would change: rmem_max and tcp_wmem go up, while fastopen and ecn move between
    // modes. The absent tcp_congestion_control is counted on its own, not among the four and not
    // as a raise.
    const QString report = compareReport(builtFile(), m_kernel->files());
    QCOMPARE(report, QStringLiteral("Valores que cambiarían: 4 de 8 (suben 2, bajan 0). ")
                         + QStringLiteral("Claves que este kernel no tiene: 1. ") + m_kernel->dropInPath() + QStringLiteral(" no está instalado.\n") + fixtureLines);
}

void TestComparison::markSaysWhatTheOtherSideDoes_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("now"); // empty: the kernel lacks the key
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("mark");
    const QString up = QStringLiteral("\u2191");
    const QString down = QStringLiteral("\u2193");
    const QString other = QStringLiteral("\u2260");
    const QString somaxconn = QStringLiteral("net.core.somaxconn");
    const QString tcpRmem = QStringLiteral("net.ipv4.tcp_rmem");
    // Up means every field is at least its current value and one is larger, and down is the
    // reverse. Fields moving both ways, a different count of fields, a sign, a leading zero or a
    // number too large to read all give ≠ with no direction.
    QTest::newRow("equal") << somaxconn << QByteArray("4096\n") << "4096" << "=";
    QTest::newRow("raised") << somaxconn << QByteArray("1024\n") << "4096" << up;
    QTest::newRow("lowered") << somaxconn << QByteArray("4096\n") << "1024" << down;
    QTest::newRow("one field raised, the others equal")
        << tcpRmem << QByteArray("4096\t87380\t16777216\n") << "4096 131072 16777216" << up;
    QTest::newRow("two fields lowered, one equal")
        << tcpRmem << QByteArray("4096\t131072\t33554432\n") << "4096 87380 16777216" << down;
    QTest::newRow("fields moving both ways")
        << tcpRmem << QByteArray("4096\t87380\t16777216\n") << "4096 131072 6291456" << other;
    QTest::newRow("tabs against spaces") << tcpRmem << QByteArray("4096\t87380\t6291456\n") << "4096 87380 6291456" << "=";
    QTest::newRow("another number of fields") << tcpRmem << QByteArray("4096\t131072\n") << "4096 131072 6291456" << other;
    QTest::newRow("a sign") << somaxconn << QByteArray("-1\n") << "4096" << other;
    QTest::newRow("the same number written otherwise") << somaxconn << QByteArray("0128\n") << "128" << other;
    QTest::newRow("a number too large to read") << somaxconn << QByteArray("99999999999999999999999\n") << "1" << other;
    QTest::newRow("a key the kernel lacks") << somaxconn << QByteArray() << "4096" << other;
    // Times are amounts too.
    QTest::newRow("a shorter FIN time-out") << "net.ipv4.tcp_fin_timeout" << QByteArray("60\n") << "15" << down;
    QTest::newRow("a shorter keepalive") << "net.ipv4.tcp_keepalive_time" << QByteArray("7200\n") << "300" << down;
    QTest::newRow("a larger backlog") << "net.core.netdev_max_backlog" << QByteArray("1000\n") << "5000" << up;
    // A mode's number says which behaviour, not how much of it.
    QTest::newRow("ECN asked for on every connection") << "net.ipv4.tcp_ecn" << QByteArray("2\n") << "1" << other;
    QTest::newRow("ECN only when asked") << "net.ipv4.tcp_ecn" << QByteArray("1\n") << "2" << other;
    QTest::newRow("fast open for both sides") << "net.ipv4.tcp_fastopen" << QByteArray("1\n") << "3" << other;
    QTest::newRow("window scaling") << "net.ipv4.tcp_window_scaling" << QByteArray("0\n") << "1" << other;
    QTest::newRow("the same mode") << "net.ipv4.tcp_ecn" << QByteArray("1\n") << "1" << "=";
    QTest::newRow("another congestion control") << "net.ipv4.tcp_congestion_control" << QByteArray("cubic\n") << "bbr" << other;
    QTest::newRow("another queueing discipline") << "net.core.default_qdisc" << QByteArray("pfifo_fast\n") << "fq" << other;
    QTest::newRow("the same name") << "net.core.default_qdisc" << QByteArray("fq\n") << "fq" << "=";
}

void TestComparison::markSaysWhatTheOtherSideDoes()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, now);
    QFETCH(QString, wanted);
    QFETCH(QString, mark);
    // An empty row value leaves the key unwritten; only somaxconn rows use it, and fillKernel
    // never sets that key, so the kernel lacks it.
    if (!now.isEmpty())
        QVERIFY(m_kernel->setValue(key, now));
    // A one-key file, read against the fixture's sysctl tree.
    const ValueComparison comparison = ValueComparison::of({{key, wanted}}, KernelValues(m_kernel->files().sysctlRoot));
    // The mark is the first space-separated word of the rendered line; the label passed to lines()
    // is not checked here.
    QCOMPARE(comparison.lines(QStringLiteral("antes")).section(QLatin1Char(' '), 0, 0), mark);
    // Only an up mark counts as a raise and only a down mark as a lowering; ≠ and = count as
    // neither.
    QCOMPARE(comparison.raiseCount(), mark == QStringLiteral("\u2191") ? 1 : 0);
    QCOMPARE(comparison.lowerCount(), mark == QStringLiteral("\u2193") ? 1 : 0);
}

void TestComparison::firstLineTellsWhatIsInstalled_data()
{
    QTest::addColumn<QString>("installed"); // "-" for no file, "/" for a folder in its place
    QTest::addColumn<QString>("state");
    // "/" makes a directory at the drop-in path, so something is there but cannot be read as a
    // file. CRLF line ends count as another text, so the comparison is on exact bytes.
    QTest::newRow("not installed") << "-" << " no está instalado.";
    QTest::newRow("installed with exactly this text") << builtFile() << " está instalado y contiene exactamente este texto.";
    QTest::newRow("installed with another text") << builtFile() + "net.core.somaxconn=1024\n" << " está instalado, con otro texto.";
    QTest::newRow("installed with other line ends") << QString(builtFile()).replace("\n", "\r\n") << " está instalado, con otro texto.";
    QTest::newRow("cannot be read") << "/" << " existe, pero no se puede leer: ";
}

void TestComparison::firstLineTellsWhatIsInstalled()
{
    QFETCH(QString, installed);
    QFETCH(QString, state);
    // With tcp_congestion_control set to cubic every key exists. Five of eight then differ (the
    // four from the fixture plus cubic against bbr), there are still two raises, and no
    // missing-key clause appears.
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_congestion_control"), "cubic\n");
    if (installed == QLatin1String("/"))
        QVERIFY(QDir().mkdir(m_kernel->dropInPath()));
    else if (installed != QLatin1String("-"))
        QVERIFY(m_kernel->installDropIn(installed));

    const QString firstLine = compareReport(builtFile(), m_kernel->files()).section(QLatin1Char('\n'), 0, 0);
    // startsWith rather than equality because in the unreadable case a reason follows the colon.
    QVERIFY2(firstLine.startsWith(QStringLiteral("Valores que cambiarían: 5 de 8 (suben 2, bajan 0). ")
                                  + m_kernel->dropInPath() + state),
             qPrintable(firstLine));
}

void TestComparison::checkAfterInstallOnlyWhenTheFileWasWritten_data()
{
    QTest::addColumn<QString>("before"); // "-" for no file
    QTest::addColumn<QString>("after");  // "-" for no file
    QTest::addColumn<bool>("checked");
    const QString other = builtFile() + QStringLiteral("net.core.somaxconn=1024\n");
    // The check runs only when the file was written after the stamp and holds the built text.
    // Rewriting the same text counts; an untouched file with that text does not, and neither does
    // a fresh file with other text.
    QTest::newRow("installed where there was none") << "-" << builtFile() << true;
    QTest::newRow("written again with the same text") << builtFile() << builtFile() << true;
    QTest::newRow("replaced an older text") << other << builtFile() << true;
    QTest::newRow("nothing installed") << "-" << "-" << false;
    QTest::newRow("the same file left untouched") << builtFile() << "=" << false;
    QTest::newRow("written with another text") << "-" << other << false;
}

void TestComparison::checkAfterInstallOnlyWhenTheFileWasWritten()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, checked);
    if (before != QLatin1String("-"))
        QVERIFY(m_kernel->installDropIn(before));
    // Taken once the "before" state exists and before the "after" write, so only the stamp can
    // tell a rewrite from an untouched file.
    const FileStamp stamp = FileStamp::of(m_kernel->dropInPath());
    if (after != QLatin1String("-") && after != QLatin1String("="))
        QVERIFY(m_kernel->installDropIn(after));

    // An empty string means no check was reported.
    const QString check = installCheck(builtFile(), stamp, m_kernel->files());
    QCOMPARE(!check.isEmpty(), checked);
}

void TestComparison::checkCountsTheValuesInForce()
{
    // Stamp of a file that does not exist yet; the file that then appears counts as written.
    const FileStamp stamp = FileStamp::of(m_kernel->dropInPath());
    QVERIFY(m_kernel->installDropIn(builtFile()));
    // Installing changes no kernel value in the fixture, so only window_scaling, wmem_max and
    // tcp_rmem are in force: 3 of 8, followed by the same per-key lines as the report.
    QCOMPARE(installCheck(builtFile(), stamp, m_kernel->files()),
             QStringLiteral("Comprobación: valores del fichero en vigor: 3 de 8.\n") + fixtureLines);
}

void TestComparison::readsWhatSysctlShowsOnTheRunningKernel()
{
    // The flags follow the ecn, backlog, timeouts, bbr order seen in the ctl tests: three boxes on
    // and BBR off. The file is compared with the machine's own values through SystemFiles.
    const QString conf = Velkor1().BuildConf(true, true, true, false);
    const QStringList lines = compareReport(conf, SystemFiles()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One summary line and eleven key lines; the split drops empty lines.
    QCOMPARE(lines.size(), 1 + 11);
    static const QRegularExpression valueLine(
        QStringLiteral("\\A(=|\u2191|\u2193|\u2260) ([a-z0-9_.]+): ahora (.*), fichero (.*)\\z"));
    for (const QString &line : lines.mid(1)) {
        const QRegularExpressionMatch match = valueLine.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        QProcess sysctl;
        // -n prints the value alone. A non-zero exit means this kernel has no such key, and the
        // report must then show its missing-key phrase.
        sysctl.start(QStringLiteral("/sbin/sysctl"), {QStringLiteral("-n"), match.captured(2)});
        QVERIFY(sysctl.waitForFinished());
        const QString shown = QString::fromUtf8(sysctl.readAllStandardOutput()).trimmed();
        // The kernel separates fields with tabs and the report shows them with spaces, so the same
        // conversion is applied before comparing.
        const QString expected = sysctl.exitCode() == 0 ? shown.split(QLatin1Char('\t')).join(QLatin1Char(' '))
                                                        : QStringLiteral("este kernel no tiene esta clave");
        QCOMPARE(match.captured(3), expected);
        // "=" appears exactly when the two shown values are the same text, whatever the key.
        QCOMPARE(match.captured(1) == QLatin1String("="), match.captured(3) == match.captured(4));
    }
}

QTEST_GUILESS_MAIN(TestComparison)
#include "tst_comparison.moc"
