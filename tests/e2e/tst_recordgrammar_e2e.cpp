#include "FileBytes.h"
#include "PrivateNamespace.h"
#include "RestorePlan.h"
#include "RootScript.h"
#include "SystemFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <unistd.h>

// One table of record texts for both readers of the record: the program's
// (what "Restaurar valores anteriores…" confirms) and root's (what root's
// restore script, as the engine sends it, does with it), run for real as root
// inside the private namespace that tests/support/private-namespace.sh makes. For
// every text the two agree: the record used, and its values set back, or not
// used at all.
using PrivateNamespace::setSysctlValue;
using PrivateNamespace::sysctlValue;

namespace {

const SystemFiles machine;
const QString folder = QFileInfo(machine.record).path();
const QString somaxconn = QStringLiteral("net.core.somaxconn");
const QString ecn = QStringLiteral("net.ipv4.tcp_ecn");
// Velkor's file and its values, in force when the restore starts.
const QByteArray velkorsFile = "net.core.somaxconn=1024\nnet.ipv4.tcp_ecn=1\n";
const QString velkorsSomaxconn = QStringLiteral("1024");
const QString velkorsEcn = QStringLiteral("1");
const QByteArray heading = "# Valores de red anteriores al primer cambio de Velkor\n";

bool writeRecord(const QByteArray &text)
{
    constexpr QFileDevice::Permissions readable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    constexpr QFileDevice::Permissions searchable =
        readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    return QDir().mkpath(folder) && QFile::setPermissions(folder, searchable)
        && writeFile(machine.record, text) && QFile::setPermissions(machine.record, readable);
}

// Root's restore script, byte for byte as the engine hands it to pkexec, run
// by a real bash as root, under a token of its own.
int runRootsRestore()
{
    const QString token = QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(32, QLatin1Char('0'));
    QProcess bash;
    bash.setProcessChannelMode(QProcess::ForwardedChannels);
    bash.start(QStringLiteral("/bin/bash"),
               {QStringLiteral("-c"), rootScript(RootJob::Restore, token)});
    bash.waitForFinished(-1);
    return bash.exitStatus() == QProcess::NormalExit ? bash.exitCode() : -1;
}

} // namespace

class TestRecordGrammar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void programAndRootReadTheSameRecord_data();
    void programAndRootReadTheSameRecord();
};

void TestRecordGrammar::initTestCase()
{
    const QString why = PrivateNamespace::whyNotPrivate();
    if (!why.isEmpty())
        QFAIL(qPrintable(why));
    QCOMPARE(geteuid(), 0u);
}

void TestRecordGrammar::init()
{
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(writeFile(machine.dropIn, velkorsFile));
    setSysctlValue(somaxconn, velkorsSomaxconn);
    setSysctlValue(ecn, velkorsEcn);
}

void TestRecordGrammar::cleanup()
{
    QFile::remove(machine.dropIn);
    QDir(folder).removeRecursively();
}

void TestRecordGrammar::programAndRootReadTheSameRecord_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("used");
    const QByteArray values = heading + "net.core.somaxconn=128\nnet.ipv4.tcp_ecn=2\n";

    QTest::newRow("a whole record") << values + "# fin\n" << true;
    QTest::newRow("comments of the record's own") << values + "# net.core.rmem_max: este kernel no tiene esta clave\n# fin\n"
                                                 << true;
    QTest::newRow("the closing line with a tab") << values + "#\tfin\n" << false;
    QTest::newRow("the closing line with two spaces") << values + "#  fin\n" << false;
    QTest::newRow("the closing line, then a vertical tab") << values + "# fin\v\n" << false;
    QTest::newRow("the closing line, then a line of a vertical tab") << values + "# fin\n\v\n" << false;
    QTest::newRow("the closing line, then a blank line") << values + "# fin\n\n" << false;
    QTest::newRow("the closing line without its line feed") << values + "# fin" << false;
    QTest::newRow("the closing line with a blank after it") << values + "# fin \n" << false;
    QTest::newRow("the closing line not last") << values + "# fin\nnet.ipv4.tcp_ecn=0\n" << false;
    QTest::newRow("a NUL byte inside a value")
        << heading + QByteArray("net.core.somaxconn=1\0 2\n", 23) + "net.ipv4.tcp_ecn=2\n# fin\n" << false;
    QTest::newRow("a number of 21 digits")
        << heading + "net.core.somaxconn=100000000000000000000\nnet.ipv4.tcp_ecn=2\n# fin\n" << false;
    QTest::newRow("carriage returns") << heading + "net.core.somaxconn=128\r\nnet.ipv4.tcp_ecn=2\r\n# fin\n" << false;
    QTest::newRow("UTF-8 in a comment") << "# Restaurar valores anteriores\xE2\x80\xA6\n" + values + "# fin\n" << false;
    QTest::newRow("blanks around the equals sign") << heading + "net.core.somaxconn = 128\nnet.ipv4.tcp_ecn=2\n# fin\n"
                                                   << false;
    QTest::newRow("a key given twice") << values + "net.core.somaxconn=256\n# fin\n" << false;
    QTest::newRow("a key Velkor never sets") << values + "net.ipv4.ip_forward=1\n# fin\n" << false;
    QTest::newRow("a command in a value") << heading + "net.core.somaxconn=$(id)\nnet.ipv4.tcp_ecn=2\n# fin\n" << false;
}

void TestRecordGrammar::programAndRootReadTheSameRecord()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, used);
    QVERIFY(writeRecord(record));

    // The program's confirmation: what it expects root to set back.
    const RestorePlan plan = RestorePlan::make(machine);
    QCOMPARE(plan.record.accepted, used);
    const QList<ConfEntry> expected = used ? QList<ConfEntry>{{somaxconn, QStringLiteral("128")}, {ecn, QStringLiteral("2")}}
                                           : QList<ConfEntry>();
    QCOMPARE(plan.record.values, expected);
    QCOMPARE(plan.setBack, expected);

    // Root's action on the same bytes.
    QCOMPARE(runRootsRestore(), 0);
    QVERIFY(!QFileInfo::exists(machine.dropIn));
    QCOMPARE(sysctlValue(somaxconn), used ? QStringLiteral("128") : velkorsSomaxconn);
    QCOMPARE(sysctlValue(ecn), used ? QStringLiteral("2") : velkorsEcn);
    QCOMPARE(QFileInfo::exists(machine.record), !used);
    if (!used)
        QCOMPARE(readFile(machine.record), record);
}

QTEST_GUILESS_MAIN(TestRecordGrammar)
#include "tst_recordgrammar_e2e.moc"
