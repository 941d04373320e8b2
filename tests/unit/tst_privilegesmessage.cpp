/*
 * Tests the text shown when pkexec did not give root rights. noPrivilegesMessage must return
 * privilegesMessage's five lines unchanged, unless pkexec's output shows it could not ask for the
 * password at all. In that case it puts one line in front quoting pkexec's reason. Line three must
 * follow the sudo group membership.
 */
#include "PrivilegesMessage.h"
#include "ScopedEnvironmentVariable.h"

#include "NoPrivilegesMessage.h"

#include <QtTest>

// The message shown when pkexec did not give root rights: pkexec's own words
// when it could not ask at all, and line 3 as the group database has it.
namespace {

const QString noAgent = QStringLiteral(
    "Error creating textual authentication agent: Error opening current controlling terminal for the process "
    "(`/dev/tty'): No such device or address");
const QString noAuthority = QStringLiteral(
    "Error getting authority: Error initializing authority: Could not connect: No such file or directory");
// A temporary file path passed to both message functions, so the expected and actual texts name
// the same file.
const QString tempFile = QStringLiteral("/home/ana/tmp/velkor_1_abcdef");

} // namespace

class TestPrivilegesMessage : public QObject
{
    Q_OBJECT

private slots:
    void saysWhenPkexecCouldNotAsk_data();
    void saysWhenPkexecCouldNotAsk();
    void lineThreeFollowsTheGroupDatabase();
};

void TestPrivilegesMessage::saysWhenPkexecCouldNotAsk_data()
{
    QTest::addColumn<QString>("pkexecOutput");
    QTest::addColumn<QString>("firstLine"); // empty: the five lines alone

    QTest::newRow("no agent") << noAgent + QLatin1Char('\n') << noAgent;
    QTest::newRow("no authority") << noAuthority + QLatin1Char('\n') << noAuthority;
    // Only the part after "Error executing command as another user: " is quoted.
    QTest::newRow("no agent, pkexec's later wording")
        << QStringLiteral("Error executing command as another user: No authentication agent found.\n")
        << QStringLiteral("No authentication agent found.");
    // Text a login profile printed, including a terminal escape sequence, is glued before the
    // error and ended with "\r\n". The quoted line must still be exactly the pkexec error.
    QTest::newRow("after what a profile printed, glued")
        << QStringLiteral("Bienvenida\n\033]0;ana\007") + noAgent + QStringLiteral("\r\n") << noAgent;
    // Asked, and the answer was no: nothing to add.
    QTest::newRow("refused") << QStringLiteral(
        "Error executing command as another user: Not authorized\n\nThis incident has been reported.\n")
                             << QString();
    QTest::newRow("nothing printed") << QString() << QString();
    // An error line that is not one of pkexec's phrases adds nothing.
    QTest::newRow("only a profile's words") << QStringLiteral("Error: no fortune today\n") << QString();
}

void TestPrivilegesMessage::saysWhenPkexecCouldNotAsk()
{
    QFETCH(QString, pkexecOutput);
    QFETCH(QString, firstLine);
    // USER is set, for this scope only, to the same name passed to privilegesMessage for the
    // expected text.
    const ScopedEnvironmentVariable user("USER", "ana");

    const QString five = privilegesMessage(QStringLiteral("ana"), tempFile);
    const QString before = QStringLiteral("No se pudo pedir la contraseña; pkexec dice: ");
    // The reason line ends in its own newline before the five lines.
    const QString expected = firstLine.isEmpty() ? five : before + firstLine + QLatin1Char('\n') + five;
    QCOMPARE(noPrivilegesMessage(pkexecOutput, tempFile), expected);
}

void TestPrivilegesMessage::lineThreeFollowsTheGroupDatabase()
{
    // Both ways of telling membership must agree on this machine, or line three could not be
    // predicted.
    QCOMPARE(userIsAdministrator(), accountIsInSudo());
    // With empty pkexec output no line is put in front, so section index 2 is the third of the
    // five lines.
    const QString lineThree = noPrivilegesMessage(QString(), tempFile).section(QLatin1Char('\n'), 2, 2);
    const QString start = QStringLiteral("\u2022 Comprueba que tu usuario pertenece a 'sudo' ");
    QCOMPARE(lineThree, start + (accountIsInSudo() ? QStringLiteral("(ya lo está).") : QStringLiteral("(no lo está).")));
}

QTEST_GUILESS_MAIN(TestPrivilegesMessage)
#include "tst_privilegesmessage.moc"
