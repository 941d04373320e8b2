/*
 * Runs root's record-writing script by itself in a real bash and checks what it leaves at the
 * record's path. It expects a heading, one line per settable key in settableKeys order, and a
 * closing "# fin". Keys that the installed drop-in already sets must be noted as having no value
 * before. Anything already at the record's place must be left as it was, even one that appears
 * while the script writes. init clears the drop-in and the record's folder and sets three sysctl
 * values before each case.
 */
#include "ConfEntries.h"
#include "FileBytes.h"
#include "KernelValues.h"
#include "PrivateNamespace.h"
#include "RootScript.h"
#include "SystemFiles.h"
#include "ValueRecord.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// Root's script that keeps the record of the values from before, run for
// real as root inside the private namespace that tests/support/private-namespace.sh
// makes: the namespace's own /proc/sys/net, its masked /etc/sysctl.d and its
// private /var/lib. Only that namespace changes.
using PrivateNamespace::setSysctlValue;

namespace {

// The drop-in path that init and cleanup remove, and that notBefore names.
const QString destination = QStringLiteral("/etc/sysctl.d/99-velkor.conf");
const QString record = SystemFiles().record;
const QString folder = QFileInfo(record).path();
// Filled with a key by arg(). This is the line the record holds for a key whose value Velkor's own
// drop-in already set, so no earlier value exists to keep.
const QString notBefore = QStringLiteral("# %1: sin valor anterior: /etc/sysctl.d/99-velkor.conf ya fijaba esta clave");

// Runs root's part of the install that keeps the record, alone.
void runRecordScript()
{
    // The script's output goes straight to the test's own streams. Waiting with -1 has no time
    // limit, and only a normal exit is required, not a zero exit code.
    QProcess bash;
    bash.setProcessChannelMode(QProcess::ForwardedChannels);
    bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), recordWritingScript()});
    QVERIFY(bash.waitForFinished(-1));
    QCOMPARE(bash.exitStatus(), QProcess::NormalExit);
}

// The line the record has for `key`: its value in force here, as Velkor reads it.
QString valueLine(const QString &key)
{
    const std::optional<QString> value = KernelValues().value(key);
    // Builds the expected line with KernelValues, the reader the program uses, so expectation and
    // record share one format. A key this kernel lacks gives a comment line instead.
    return value ? key + QLatin1Char('=') + *value : QStringLiteral("# %1: este kernel no tiene esta clave").arg(key);
}

} // namespace

class TestRecordEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keepsEveryValueInForceWhole();
    void keysOfTheInstalledFileHaveNoValueBefore_data();
    void keysOfTheInstalledFileHaveNoValueBefore();
    void whatIsAtTheRecordsPlaceStays_data();
    void whatIsAtTheRecordsPlaceStays();
    void recordThatAppearsBeforeTheRenameStays();
};

void TestRecordEndToEnd::initTestCase()
{
    // Fails rather than skips outside the private namespace, since the script writes under /etc
    // and /var/lib.
    const QString why = PrivateNamespace::whyNotPrivate();
    if (!why.isEmpty())
        QFAIL(qPrintable(why));
    QCOMPARE(geteuid(), 0u);
}

void TestRecordEndToEnd::init()
{
    QFile::remove(destination);
    // Removes the record's whole folder so the script must create it. removeRecursively also
    // returns true when the folder is absent.
    QVERIFY(QDir(folder).removeRecursively());
    setSysctlValue(QStringLiteral("net.ipv4.tcp_ecn"), QStringLiteral("2"));
    setSysctlValue(QStringLiteral("net.core.somaxconn"), QStringLiteral("128"));
    // Set with tabs. The record must hold it with single spaces, which the test of the whole
    // record checks at its end.
    setSysctlValue(QStringLiteral("net.ipv4.tcp_rmem"), QStringLiteral("4096\t87380\t6291456"));
}

void TestRecordEndToEnd::cleanup()
{
    QFile::remove(destination);
    // Removes a folder a case made at the drop-in's path. The record's folder is cleared by the
    // next init instead.
    QDir(destination).removeRecursively();
}

void TestRecordEndToEnd::keepsEveryValueInForceWhole()
{
    runRecordScript();

    const QStringList lines = QString::fromUtf8(readFile(record)).split(QLatin1Char('\n'));
    const QStringList keys = settableKeys();
    // Counts two heading lines, one line per settable key, the closing "# fin", and the empty
    // piece split() leaves after the last line feed. For three keys that is seven pieces.
    QCOMPARE(lines.size(), 2 + keys.size() + 2);
    QCOMPARE(lines[0], QStringLiteral("# Valores de red anteriores al primer cambio de Velkor; "
                                      "\"Restaurar valores anteriores...\" los repone."));
    const QRegularExpressionMatch taken =
        QRegularExpression(QStringLiteral("\\A# Tomados el (\\S+) en el kernel (\\S+)\\.\\z")).match(lines[1]);
    QVERIFY2(taken.hasMatch(), qPrintable(lines[1]));
    const QDateTime when = QDateTime::fromString(taken.captured(1), Qt::ISODate);
    // The date must parse as ISO and lie within ten minutes of now, either way.
    QVERIFY2(when.isValid() && qAbs(when.secsTo(QDateTime::currentDateTime())) < 600, qPrintable(lines[1]));
    QCOMPARE(taken.captured(2), QSysInfo::kernelVersion());
    for (qsizetype i = 0; i < keys.size(); ++i)
        QCOMPARE(lines[2 + i], valueLine(keys[i]));
    QCOMPARE(lines.mid(2 + keys.size()), (QStringList{QStringLiteral("# fin"), QString()}));
    QVERIFY(lines.contains(QStringLiteral("net.ipv4.tcp_rmem=4096 87380 6291456")));

    // Root's own, whole, alone in root's folder: what every user's Velkor reads.
    struct stat info;
    QCOMPARE(::lstat(QFile::encodeName(record).constData(), &info), 0);
    QVERIFY(S_ISREG(info.st_mode));
    // Masked with 07777 so the type bits drop out while setuid, setgid and sticky still count.
    QCOMPARE(info.st_mode & 07777, 0644u);
    QCOMPARE(info.st_uid, 0u);
    QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    QVERIFY(S_ISDIR(info.st_mode));
    QCOMPARE(info.st_mode & 07777, 0755u);
    QCOMPARE(info.st_uid, 0u);
    // Hidden entries are included, so a leftover temporary file of the script's would make this
    // list longer than the record alone.
    QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{QFileInfo(record).fileName()});
    // The program's own reader must accept what root wrote and report no problems.
    const RecordContents contents = readRecord(SystemFiles());
    QVERIFY(contents.accepted);
    QCOMPARE(contents.problems, QStringList());
    QVERIFY(contents.values.contains(ConfEntry{QStringLiteral("net.core.somaxconn"), QStringLiteral("128")}));
}

void TestRecordEndToEnd::keysOfTheInstalledFileHaveNoValueBefore_data()
{
    QTest::addColumn<QString>("installed"); // the drop-in file's text; "folder", "dangling link"
    QTest::addColumn<QStringList>("velkors"); // the keys noted as having no value before; empty: all; {""}: none
    // Only uncommented key lines count, blanks around '=' included. Lines starting with '#' or ';'
    // must not make their keys noted.
    QTest::newRow("two keys, one with spaces, comments aside")
        << QStringLiteral("# 99-velkor.conf (generado por Zandor)\nnet.core.somaxconn=1024\n"
                          "  net.ipv4.tcp_ecn = 1\n# net.core.rmem_max=1\n;net.ipv4.tcp_fastopen=3\n")
        << QStringList{QStringLiteral("net.core.somaxconn"), QStringLiteral("net.ipv4.tcp_ecn")};
    // Keys sharing a prefix with Velkor's, such as tcp_ecn_fallback, must not count as tcp_ecn,
    // nor tcp_rmemXmax as tcp_rmem.
    QTest::newRow("a key that only starts like one of Velkor's")
        << QStringLiteral("net.ipv4.tcp_ecn_fallback=1\nnet.ipv4.tcp_rmemXmax=1\n") << QStringList{QString()};
    // Something at the drop-in's path that is not a readable file makes every key noted in both of
    // these rows.
    QTest::newRow("a folder where the file goes") << QStringLiteral("folder") << QStringList();
    QTest::newRow("a link to nothing") << QStringLiteral("dangling link") << QStringList();
}

void TestRecordEndToEnd::keysOfTheInstalledFileHaveNoValueBefore()
{
    QFETCH(QString, installed);
    QFETCH(QStringList, velkors);
    if (installed == QStringLiteral("folder"))
        QVERIFY(QDir().mkpath(destination));
    else if (installed == QStringLiteral("dangling link"))
        QVERIFY(QFile::link(QStringLiteral("/run/velkor-nothing"), destination));
    else
        QVERIFY(writeFile(destination, installed.toUtf8()));

    runRecordScript();

    const QString text = QString::fromUtf8(readFile(record));
    QVERIFY2(text.endsWith(QStringLiteral("\n# fin\n")), qPrintable(text));
    for (const QString &key : settableKeys()) {
        const bool noted = velkors.isEmpty() || velkors.contains(key);
        // Framing the expected line with line feeds makes contains() match whole lines only, so a
        // key's line cannot match inside a longer one.
        const QString line = QLatin1Char('\n') + (noted ? notBefore.arg(key) : valueLine(key)) + QLatin1Char('\n');
        QVERIFY2(text.contains(line), qPrintable(key + QStringLiteral(" in:\n") + text));
    }
}

void TestRecordEndToEnd::whatIsAtTheRecordsPlaceStays_data()
{
    QTest::addColumn<QString>("there");
    QTest::newRow("a whole record") << QStringLiteral("record");
    QTest::newRow("a record cut short") << QStringLiteral("cut short");
    QTest::newRow("a link to where nothing is") << QStringLiteral("link");
}

void TestRecordEndToEnd::whatIsAtTheRecordsPlaceStays()
{
    QFETCH(QString, there);
    QVERIFY(QDir().mkpath(folder));
    const QString target = QStringLiteral("/run/velkor-target");
    QFile::remove(target);
    // Only the "record" row ends with "# fin". The "cut short" row writes the same value line with
    // no closing line.
    const QByteArray before = there == QStringLiteral("record") ? "net.core.somaxconn=4096\n# fin\n" : "net.core.somaxconn=4096\n";
    if (there == QStringLiteral("link"))
        QVERIFY(QFile::link(target, record));
    else
        QVERIFY(writeFile(record, before));

    runRecordScript();

    if (there == QStringLiteral("link")) {
        // The link itself stays, still pointing at the same path, and the script has not created
        // the file it points to.
        QCOMPARE(QFileInfo(record).symLinkTarget(), target);
        QVERIFY(!QFileInfo::exists(target));
    } else {
        QCOMPARE(readFile(record), before);
    }
    // QDir::System also lists a broken link, so the folder must hold exactly the one entry the
    // case put there and no temporary file of the script's.
    QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
             QStringList{QFileInfo(record).fileName()});
}

void TestRecordEndToEnd::recordThatAppearsBeforeTheRenameStays()
{
    // Another run of root's puts its record in place while this one writes its
    // own: when this one reaches its rename, the record is there already. A
    // stand-in for mktemp puts it there, right after making root's own file.
    const QByteArray others = "net.core.somaxconn=4096\n# fin\n";
    // Wraps mktemp: command runs the real program rather than the function itself, and only if it
    // succeeds is others written to the path held in velkor_record. arg() fills %1 and leaves
    // printf's %s alone.
    const QString putsRecord = QStringLiteral(
        "/usr/bin/mktemp() { command /usr/bin/mktemp \"$@\" && printf '%s' '%1' >\"$velkor_record\"; }\n")
                                   .arg(QString::fromLatin1(others));
    QProcess bash;
    bash.setProcessChannelMode(QProcess::ForwardedChannels);
    bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), putsRecord + recordWritingScript()});
    QVERIFY(bash.waitForFinished(-1));
    QCOMPARE(bash.exitStatus(), QProcess::NormalExit);

    // The record put there by the other run is kept byte for byte; this run's own file does not
    // replace it.
    QCOMPARE(readFile(record), others);
    QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
             QStringList{QFileInfo(record).fileName()});
}

QTEST_GUILESS_MAIN(TestRecordEndToEnd)
#include "tst_record_e2e.moc"
