/*
 * Checks how root's script is put together. It is a block of fixed values, then the run's own
 * values, then the tree's shell files copied unchanged. The first test splits a script at that
 * point and checks that the block is the same for every job and for recordWritingScript(). The
 * second runs the block in a real bash and compares each variable with SystemFiles and
 * RecordGrammar.
 */
#include "RecordGrammar.h"
#include "RootScript.h"
#include "SystemFiles.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

// What root is handed: the shell files of the source tree, byte for byte,
// after one block of the program's fixed values that is the same for every
// script, and the run's own values.
namespace {

// A token of 32 sevens.
const QString token(32, QLatin1Char('7'));
const QByteArray text = "net.core.somaxconn=1024\n";

// VELKOR_ROOT_SCRIPTS gives the folder of the shell files. An unreadable file gives an empty
// string, which test 627 guards against.
QString treeFile(const char *name)
{
    QFile file(QStringLiteral(VELKOR_ROOT_SCRIPTS "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The values a real bash takes from `block`, by name.
QHash<QString, QString> valuesOf(const QString &block, const QStringList &names)
{
    QString script = block;
    for (const QString &name : names)
        script += QStringLiteral("printf '%s\\0' \"$") + name + QStringLiteral("\"\n");
    QProcess bash;
    bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("--norc"), QStringLiteral("-c"), script});
    bash.waitForFinished(-1);
    const QStringList printed = QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\0'));
    QHash<QString, QString> values;
    for (qsizetype i = 0; i < names.size() && i < printed.size(); ++i)
        values.insert(names[i], printed[i]);
    return values;
}

} // namespace

class TestRootScript : public QObject
{
    Q_OBJECT

private slots:
    void eachJobIsTheTreesFilesAfterTheValues_data();
    void eachJobIsTheTreesFilesAfterTheValues();
    void fixedValuesComeFromTheProgramsOwnPlaces();
};

void TestRootScript::eachJobIsTheTreesFilesAfterTheValues_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<QString>("runValues");
    QTest::addColumn<QString>("files");
    const QString answered = treeFile("preamble.sh") + treeFile("rights.sh");
    // Both files are read and non-empty, so an empty expected string can't make endsWith pass
    // trivially.
    QVERIFY(!treeFile("preamble.sh").isEmpty() && !treeFile("rights.sh").isEmpty());
    const QString tokenLine = QStringLiteral("velkor_token=") + token + QLatin1Char('\n');
    QTest::newRow("the rights") << int(RootJob::Rights) << tokenLine << answered;
    // The install also carries the file text, base64-encoded into velkor_text.
    QTest::newRow("the install") << int(RootJob::Install)
                                 << tokenLine + QStringLiteral("velkor_text=") + QString::fromLatin1(text.toBase64()) + QLatin1Char('\n')
                                 << answered + treeFile("record.sh") + treeFile("install.sh");
    QTest::newRow("the restore") << int(RootJob::Restore) << tokenLine << answered + treeFile("restore.sh");
}

void TestRootScript::eachJobIsTheTreesFilesAfterTheValues()
{
    QFETCH(int, job);
    QFETCH(QString, runValues);
    QFETCH(QString, files);
    const QString script = rootScript(RootJob(job), token, text);
    QVERIFY2(script.endsWith(runValues + files), qPrintable(script));
    // Before them, the same block for every job, and for the record writer alone.
    const QString block = script.chopped(runValues.size() + files.size());
    QCOMPARE(rootScript(RootJob::Rights, token), block + QStringLiteral("velkor_token=") + token + QLatin1Char('\n')
                                                     + treeFile("preamble.sh") + treeFile("rights.sh"));
    // The record writer has the block and record.sh, but no token or other run values.
    QCOMPARE(recordWritingScript(), block + treeFile("record.sh"));
}

void TestRootScript::fixedValuesComeFromTheProgramsOwnPlaces()
{
    const QString script = rootScript(RootJob::Rights, token);
    // The block is everything before the first token line.
    const QString block = script.left(script.indexOf(QStringLiteral("velkor_token=")));
    const SystemFiles machine;
    const QHash<QString, QString> values = valuesOf(block, {"velkor_answers", "velkor_dropin", "velkor_folder", "velkor_record",
                                                            "velkor_closing", "velkor_longest", "velkor_stopped"});
    QCOMPARE(values.value("velkor_answers"), machine.runFolder);
    QCOMPARE(values.value("velkor_dropin"), machine.dropIn);
    QCOMPARE(values.value("velkor_record"), machine.record);
    QCOMPARE(values.value("velkor_folder") + QStringLiteral("/valores-anteriores.conf"), machine.record);
    QCOMPARE(values.value("velkor_closing"), RecordGrammar::closingLine);
    QCOMPARE(values.value("velkor_longest"), QString::number(RecordGrammar::longest));
    // The literal "90" is compared as text.
    QCOMPARE(values.value("velkor_stopped"), QStringLiteral("90"));
    // No path of the machine's is written into a script of the tree: each comes from the block.
    for (const char *name : {"preamble.sh", "rights.sh", "record.sh", "install.sh", "restore.sh"}) {
        for (const QString &path : {machine.runFolder, machine.dropIn, machine.record, QStringLiteral("/var/lib/velkor")})
            QVERIFY2(!treeFile(name).contains(path), name);
    }
}

QTEST_GUILESS_MAIN(TestRootScript)
#include "tst_rootscript.moc"
