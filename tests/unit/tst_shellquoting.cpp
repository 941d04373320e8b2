#include "ScopedEnvironmentVariable.h"
#include "ShellQuoting.h"
#include "Velkor1.h"

#include <QTemporaryDir>
#include <QtTest>

#include <optional>

// Paths reach root commands through two shells: the user's login bash reads a
// double-quoted string, and the bash inside it reads the quoted word. Both are
// real here.
class TestShellQuoting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void plainPathsStayUnchanged_data();
    void plainPathsStayUnchanged();
    void everyWordSurvivesBothShells_data();
    void everyWordSurvivesBothShells();

private:
    QTemporaryDir m_home;
    std::optional<ScopedEnvironmentVariable> m_homeVariable;
};

void TestShellQuoting::initTestCase()
{
    m_homeVariable.emplace("HOME", QFile::encodeName(m_home.path())); // no login profile output
}

void TestShellQuoting::cleanupTestCase()
{
    m_homeVariable.reset();
}

void TestShellQuoting::plainPathsStayUnchanged_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("temporary file") << QStringLiteral("/tmp/velkor_1765550000");
    QTest::newRow("temporary file with its unique part") << QStringLiteral("/tmp/velkor_1765550000_a1B2c3");
    QTest::newRow("plain punctuation") << QStringLiteral("/home/ana_m/tmp-1/x.y+z=1,2:3@host%20");
}

void TestShellQuoting::plainPathsStayUnchanged()
{
    QFETCH(QString, path);
    QCOMPARE(quoteForShell(path), path);
    QCOMPARE(escapeForDoubleQuotes(path), path);
}

void TestShellQuoting::everyWordSurvivesBothShells_data()
{
    QTest::addColumn<QString>("word");
    QTest::newRow("space") << QStringLiteral("/tmp/my folder/velkor_1");
    QTest::newRow("single quote") << QStringLiteral("/tmp/it's/velkor_1");
    QTest::newRow("double quote") << QStringLiteral("/tmp/say \"hi\"/velkor_1");
    QTest::newRow("dollar") << QStringLiteral("/tmp/$HOME/$(id -u)/${PATH}");
    QTest::newRow("backquote") << QStringLiteral("/tmp/`id -u`/velkor_1");
    QTest::newRow("backslash") << QStringLiteral("/tmp/a\\b\\\\c\\");
    QTest::newRow("semicolon and operators") << QStringLiteral("/tmp/a;echo INJECTED;b&&c||d|e>f<g&");
    QTest::newRow("glob and braces") << QStringLiteral("/tmp/*?[a]{b,c}~!#");
    QTest::newRow("line feed and tab") << QStringLiteral("/tmp/a\nb\tc");
    QTest::newRow("all at once") << QStringLiteral("/tmp/ a'b\"c$d`e;f\\g \U0001F4A1 gráfica");
    QTest::newRow("empty") << QString();
}

void TestShellQuoting::everyWordSurvivesBothShells()
{
    QFETCH(QString, word);
    // As root's command is built: the word quoted for the inner bash, the whole
    // script escaped for the outer double quotes.
    const QString innerScript = QStringLiteral("printf '[%s]' ") + quoteForShell(word);
    const QString command = QStringLiteral("bash -c \"") + escapeForDoubleQuotes(innerScript) + QLatin1Char('"');
    QCOMPARE(Velkor1().RunRaw(command), QLatin1Char('[') + word + QLatin1Char(']'));
    // And as pasted straight into a terminal.
    QCOMPARE(Velkor1().RunRaw(innerScript), QLatin1Char('[') + word + QLatin1Char(']'));
}

QTEST_GUILESS_MAIN(TestShellQuoting)
#include "tst_shellquoting.moc"
