/*
 * Tests rootAnswered(folder, token), which decides whether root ran by looking at the answer file
 * alone. Each row runs a shell command as root in a fresh temporary folder to build `run` and a
 * file named after the token, then checks whether that counts as an answer. It counts only when
 * the file holds a lone 0, surrounded by nothing but blanks, and both file and folder are root's
 * own; links, pipes, folders and group- or world-writable folders don't count.
 */
#include "RootAnswer.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// Whether root ran is read from root's answer file alone: only root can have
// written it, in a folder that only root can write.
namespace {

// 32 hexadecimal characters; every "/T" in a row's command is replaced with this token.
const QString token = QStringLiteral("0123456789abcdef0123456789abcdef");

} // namespace

class TestRootAnswer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void onlyRootsOwnFileInRootsOwnFolderCounts_data();
    void onlyRootsOwnFileInRootsOwnFolderCounts();
};

void TestRootAnswer::initTestCase()
{
    // Making files owned by root or by another user needs root, so the whole case is skipped
    // otherwise.
    if (geteuid() != 0)
        QSKIP("answers of root's own, and of other users, need root to make");
}

void TestRootAnswer::onlyRootsOwnFileInRootsOwnFolderCounts_data()
{
    // A shell command run as root in a folder of the test's own; `run` stands
    // for the answer folder and T for the run's token.
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<bool>("answered");
    QTest::newRow("0 and a line end") << "mkdir -m 0755 run && echo 0 > run/T" << true;
    QTest::newRow("0 without a line end") << "mkdir -m 0755 run && printf 0 > run/T" << true;
    QTest::newRow("0 among blanks") << "mkdir -m 0755 run && printf ' \\t0 \\n' > run/T" << true;
    QTest::newRow("a folder that root alone can read") << "mkdir -m 0700 run && echo 0 > run/T" << true;
    QTest::newRow("two zeros") << "mkdir -m 0755 run && echo 00 > run/T" << false;
    QTest::newRow("a user id") << "mkdir -m 0755 run && echo 1000 > run/T" << false;
    QTest::newRow("text before 0") << "mkdir -m 0755 run && printf 'Bienvenida\\n0\\n' > run/T" << false;
    QTest::newRow("an empty file") << "mkdir -m 0755 run && : > run/T" << false;
    QTest::newRow("no answer") << "mkdir -m 0755 run && echo 0 > run/other" << false;
    // chown hands the file to a user other than root, while its content stays 0.
    QTest::newRow("a user's own file holding 0") << "mkdir -m 0755 run && echo 0 > run/T && chown 65534 run/T" << false;
    QTest::newRow("a link to root's answer") << "mkdir -m 0755 run && echo 0 > run/real && ln -s real run/T" << false;
    QTest::newRow("a folder as the answer") << "mkdir -m 0755 run run/T" << false;
    QTest::newRow("a pipe as the answer") << "mkdir -m 0755 run && mkfifo run/T" << false;
    QTest::newRow("the folder a link to root's folder")
        << "mkdir -m 0755 real && echo 0 > real/T && ln -s real run" << false;
    QTest::newRow("the folder a user's") << "mkdir -m 0755 run && echo 0 > run/T && chown 65534 run" << false;
    QTest::newRow("the folder writable by the group") << "mkdir -m 0775 run && echo 0 > run/T" << false;
    // The sticky bit doesn't help: a folder anyone can write is rejected.
    QTest::newRow("the folder writable by everyone, sticky") << "mkdir -m 1777 run && echo 0 > run/T" << false;
    QTest::newRow("a file in the folder's place") << "echo 0 > run" << false;
    QTest::newRow("no folder") << ":" << false;
}

void TestRootAnswer::onlyRootsOwnFileInRootsOwnFolderCounts()
{
    QFETCH(QString, setUp);
    QFETCH(bool, answered);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    QProcess shell;
    shell.setWorkingDirectory(base.path());
    // `-e` stops at the first failing step, and "/T" becomes "/" plus the token before the shell
    // runs.
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-ec"), setUp.replace(QStringLiteral("/T"), QLatin1Char('/') + token)});
    QVERIFY(shell.waitForFinished());
    // Exit code 0 confirms that the setup was actually built as the row describes.
    QCOMPARE(shell.exitCode(), 0);
    QCOMPARE(rootAnswered(base.filePath(QStringLiteral("run")), token), answered);
}

QTEST_GUILESS_MAIN(TestRootAnswer)
#include "tst_rootanswer.moc"
