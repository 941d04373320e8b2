/*
 * Runs Velkor1's command runners against the real /bin/bash with HOME pointed at a temporary
 * folder, whose .profile each test rewrites before it runs. Every expected output starts with what
 * the system-wide login files print, captured once in initTestCase. After that come the profile's
 * own output and then the command's. The tests cover quoting, merged error output, an empty
 * command, empty standard input, and a quit request while a command runs. The quit test must stay
 * last because no event loop runs after it.
 */
#include "CommandInStep.h"
#include "CommandRunner.h"
#include "ScopedEnvironmentVariable.h"
#include "ShellQuoting.h"
#include "Velkor1.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

// The runner against the real /bin/bash: what a script says reaches bash
// unchanged, and what bash prints comes back unchanged.
class TestCommandRunner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void scriptReachesBashUnchanged_data();
    void scriptReachesBashUnchanged();
    void outputIsReturnedUnchanged_data();
    void outputIsReturnedUnchanged();
    void runCmdXMergesErrorOutputOfTheLastCommandOnly();
    void runRawAddsNothingRunCmdXAddsTheRedirection();
    void shIsRunCmdXWhateverTheFlag();
    void loginProfileOutputComesFirst();
    void emptyCommandReturnsOnlyTheProfileOutput();
    void standardInputIsEmpty();
    // Last: after a quit request no event loop runs again in this process.
    void quitWhileACommandRunsLeavesItToFinish();

private:
    void writeProfile(const QByteArray &text);
    QTemporaryDir m_home;
    // Wrapped in an optional so HOME can be set once m_home exists and put back in
    // cleanupTestCase.
    std::optional<ScopedEnvironmentVariable> m_homeVariable;
    // The prefix of every expected output.
    QString m_etcProfileOutput;
};

void TestCommandRunner::initTestCase()
{
    QVERIFY(m_home.isValid());
    // HOME is set before the first run, so bash reads this folder's .profile and not the user's.
    m_homeVariable.emplace("HOME", QFile::encodeName(m_home.path()));
    // What the system-wide login files print on this machine, with no profile of our own.
    m_etcProfileOutput = Velkor1().RunRaw(QString());
}

void TestCommandRunner::cleanupTestCase()
{
    m_homeVariable.reset();
}

// Truncates the file, so each test sees only its own profile; empty text makes the profile print
// nothing.
void TestCommandRunner::writeProfile(const QByteArray &text)
{
    QFile profile(m_home.filePath(QStringLiteral(".profile")));
    QVERIFY(profile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(profile.write(text), text.size());
}

// Each row holds characters that bash would act on if the text reached it altered.
void TestCommandRunner::scriptReachesBashUnchanged_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("double quotes") << QStringLiteral("say \"hello\" twice \"\"");
    QTest::newRow("single quotes") << QStringLiteral("it's 'quoted'");
    QTest::newRow("dollar") << QStringLiteral("$HOME $(id -u) ${PATH}");
    QTest::newRow("backquotes") << QStringLiteral("`id -u` and `uname`");
    QTest::newRow("backslashes") << QStringLiteral("a\\b\\\\c\\n\\\"");
    QTest::newRow("line feeds") << QStringLiteral("first\nsecond\n\nfourth");
    QTest::newRow("shell operators") << QStringLiteral("; && || | > < & # *");
    QTest::newRow("accents and emoji") << QStringLiteral("gráfica \u201C\U0001F4A1\u201D");
}

void TestCommandRunner::scriptReachesBashUnchanged()
{
    QFETCH(QString, text);
    writeProfile(QByteArray());
    // A quoted here-document prints its body exactly as bash received it.
    const QString script = QStringLiteral("cat <<'VELKOR_END'\n") + text + QStringLiteral("\nVELKOR_END");
    // The line feed before the terminator ends the body, so cat prints the text plus one line
    // feed.
    QCOMPARE(Velkor1().RunRaw(script), m_etcProfileOutput + text + QLatin1Char('\n'));
}

void TestCommandRunner::outputIsReturnedUnchanged_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no final line feed") << QStringLiteral("printf 'abc'") << QStringLiteral("abc");
    QTest::newRow("several lines") << QStringLiteral("printf 'a\\nb\\n'") << QStringLiteral("a\nb\n");
    QTest::newRow("blanks kept") << QStringLiteral("printf '  a b  \\n  '") << QStringLiteral("  a b  \n  ");
    QTest::newRow("utf-8") << QStringLiteral("printf 'Versi\\303\\263n'") << QStringLiteral("Versión");
    // A command that prints nothing leaves only the login files' output.
    QTest::newRow("nothing") << QStringLiteral("true") << QString();
}

void TestCommandRunner::outputIsReturnedUnchanged()
{
    QFETCH(QString, command);
    QFETCH(QString, expected);
    writeProfile(QByteArray());
    QCOMPARE(Velkor1().RunRaw(command), m_etcProfileOutput + expected);
    // RunCmdX gives the same result here because these commands write no error output.
    QCOMPARE(Velkor1().RunCmdX(command), m_etcProfileOutput + expected);
}

void TestCommandRunner::runCmdXMergesErrorOutputOfTheLastCommandOnly()
{
    writeProfile(QByteArray());
    // The runner captures error output too, so tell the two apart by where it
    // goes: into a file when the appended redirection does not cover it.
    QTemporaryDir dir;
    const QString errors = dir.filePath(QStringLiteral("errors"));
    // The first group appends its error output to the file. Only the second group's error output
    // is covered by the appended redirection, so the output holds just "second-err".
    const QString command = QStringLiteral("{ echo first-err >&2; } 2>>%1 ; { echo second-err >&2; }").arg(errors);
    QCOMPARE(Velkor1().RunCmdX(command), m_etcProfileOutput + QStringLiteral("second-err\n"));
    QFile file(errors);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("first-err\n"));

    // Error output that the script does not redirect is captured as well, in order.
    QCOMPARE(Velkor1().RunCmdX(QStringLiteral("echo a; echo b >&2; echo c")),
             m_etcProfileOutput + QStringLiteral("a\nb\nc\n"));
}

void TestCommandRunner::runRawAddsNothingRunCmdXAddsTheRedirection()
{
    writeProfile(QByteArray());
    // bash keeps its command string in BASH_EXECUTION_STRING: print it back.
    const QString command = QStringLiteral("printf '%s' \"$BASH_EXECUTION_STRING\"");
    // BASH_EXECUTION_STRING shows the exact script: unchanged from RunRaw, with " 2>&1" appended
    // by RunCmdX.
    QCOMPARE(Velkor1().RunRaw(command), m_etcProfileOutput + command);
    QCOMPARE(Velkor1().RunCmdX(command), m_etcProfileOutput + command + QStringLiteral(" 2>&1"));
}

void TestCommandRunner::shIsRunCmdXWhateverTheFlag()
{
    writeProfile(QByteArray());
    const QString command = QStringLiteral("echo out; echo err >&2");
    const QString expected = Velkor1().RunCmdX(command);
    QCOMPARE(expected, m_etcProfileOutput + QStringLiteral("out\nerr\n"));
    // Sh gives RunCmdX's result for both values of its flag.
    QCOMPARE(Velkor1().Sh(command, true), expected);
    QCOMPARE(Velkor1().Sh(command, false), expected);
}

void TestCommandRunner::loginProfileOutputComesFirst()
{
    writeProfile("echo from-profile\n");
    QCOMPARE(Velkor1().RunRaw(QStringLiteral("echo from-command")),
             m_etcProfileOutput + QStringLiteral("from-profile\nfrom-command\n"));
    QCOMPARE(Velkor1().RunCmdX(QStringLiteral("echo from-command")),
             m_etcProfileOutput + QStringLiteral("from-profile\nfrom-command\n"));
}

void TestCommandRunner::emptyCommandReturnsOnlyTheProfileOutput()
{
    writeProfile("printf 'profile-only'\n");
    // An empty command still runs the login files, so only the profile's text comes back.
    QCOMPARE(Velkor1().RunRaw(QString()), m_etcProfileOutput + QStringLiteral("profile-only"));
    QCOMPARE(Velkor1().RunCmdX(QString()), m_etcProfileOutput + QStringLiteral("profile-only"));
}

void TestCommandRunner::standardInputIsEmpty()
{
    writeProfile(QByteArray());
    // wc reaches the end of its input at once and counts zero bytes.
    QCOMPARE(Velkor1().RunRaw(QStringLiteral("wc -c")), m_etcProfileOutput + QStringLiteral("0\n"));
}

void TestCommandRunner::quitWhileACommandRunsLeavesItToFinish()
{
    writeProfile(QByteArray());
    // Any QProcess warning, such as one about destroying a running process, fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QProcess")));
    CommandInStep command;
    QVERIFY(command.isValid());
    QTemporaryDir dir;
    const QString finished = dir.filePath(QStringLiteral("finished"));
    // The command runs from the application's event loop, as a button's does,
    // and a logout or the session manager asks the application to quit meanwhile.
    QString output;
    // Starts the command from inside the event loop, as a button's handler would.
    QTimer::singleShot(0, QCoreApplication::instance(), [&] {
        output = Velkor1().RunRaw(command.script(QStringLiteral("echo done; : >%1").arg(quoteForShell(finished))));
    });
    bool released = false;
    QTimer quitOnceStarted;
    // Polls every 10 ms until the command has started, then asks to quit once and lets the command
    // go on.
    connect(&quitOnceStarted, &QTimer::timeout, &quitOnceStarted, [&] {
        if (!command.hasStarted())
            return;
        quitOnceStarted.stop();
        QCoreApplication::quit();
        released = command.release();
    });
    quitOnceStarted.start(10);
    // Returns 0 after QCoreApplication::quit, once the queued command has returned.
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(released);
    QCOMPARE(output, m_etcProfileOutput + QStringLiteral("done\n"));
    // The file is created only by the script's last step, so its presence shows the command ran to
    // its end.
    QVERIFY2(QFileInfo::exists(finished), "the command ran to its end before the runner returned");
}

QTEST_GUILESS_MAIN(TestCommandRunner)
#include "tst_commandrunner.moc"
