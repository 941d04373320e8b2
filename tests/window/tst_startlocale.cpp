/*
 * Checks chooseUtf8WhenNoLocale, run at start-up. Across six combinations of LC_ALL, LC_CTYPE and
 * LANG, each set, empty or unset, it asserts what LC_CTYPE holds afterwards and that LANG and
 * LC_ALL are left as they were. init saves the three variables and cleanup writes them back, so
 * each row starts from the test process's own environment. A second test starts the
 * start_like_launcher program from the test's directory in an almost empty environment and expects
 * it to print UTF-8 and shown, with no locale complaint on stderr.
 */
#include "StartLocale.h"

#include <QProcess>
#include <QtTest>

#include <optional>

namespace {

// The order here fixes the index used for m_saved and for the columns of each row's before list.
constexpr const char *localeVariables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
// Marks a variable as absent in the row data, so an unset variable and one set to an empty string
// stay distinct.
constexpr const char *unset = "<unset>";

// Returns nullopt only when the variable is absent. A set but empty variable comes back as an
// empty array.
std::optional<QByteArray> read(const char *name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qgetenv(name);
}

// Writes a saved value back, or removes the variable when nullopt was saved, so cleanup restores
// absence too.
void write(const char *name, const std::optional<QByteArray> &value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

} // namespace

// What the program does to the locale as it starts.
class TestStartLocale : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void onlyAMissingLocaleIsChosen_data();
    void onlyAMissingLocaleIsChosen();
    void bareEnvironmentStartsQuietlyInUtf8();

private:
    std::optional<QByteArray> m_saved[std::size(localeVariables)];
};

void TestStartLocale::init()
{
    for (size_t i = 0; i < std::size(localeVariables); ++i)
        m_saved[i] = read(localeVariables[i]);
}

void TestStartLocale::cleanup()
{
    for (size_t i = 0; i < std::size(localeVariables); ++i)
        write(localeVariables[i], m_saved[i]);
}

void TestStartLocale::onlyAMissingLocaleIsChosen_data()
{
    // LC_ALL, LC_CTYPE and LANG before, then LC_CTYPE after.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("ctypeAfter");
    // UTF-8 is chosen when nothing is set, and also when all three variables are set but empty.
    QTest::newRow("no locale at all") << QStringList{unset, unset, unset} << "C.UTF-8";
    QTest::newRow("empty variables") << QStringList{"", "", ""} << "C.UTF-8";
    // A set LANG or LC_ALL, even C, leaves LC_CTYPE absent. An LC_CTYPE already set keeps its
    // value.
    QTest::newRow("LANG in UTF-8") << QStringList{unset, unset, "es_ES.UTF-8"} << unset;
    QTest::newRow("LANG set to C by the user") << QStringList{unset, unset, "C"} << unset;
    QTest::newRow("LC_CTYPE alone") << QStringList{unset, "es_ES.ISO-8859-1", unset} << "es_ES.ISO-8859-1";
    QTest::newRow("LC_ALL alone") << QStringList{"C", unset, unset} << unset;
}

void TestStartLocale::onlyAMissingLocaleIsChosen()
{
    QFETCH(QStringList, before);
    QFETCH(QString, ctypeAfter);
    for (size_t i = 0; i < std::size(localeVariables); ++i) {
        const QString &value = before[int(i)];
        // The marker maps to unsetting the variable; any other string, empty included, is set as
        // its UTF-8 bytes.
        write(localeVariables[i], value == QLatin1String(unset) ? std::nullopt : std::optional(value.toUtf8()));
    }

    chooseUtf8WhenNoLocale();

    const std::optional<QByteArray> ctype = read("LC_CTYPE");
    QCOMPARE(ctype ? QString::fromUtf8(*ctype) : QString::fromLatin1(unset), ctypeAfter);
    // Only the character type is ever chosen.
    QCOMPARE(read("LANG") ? QString::fromUtf8(*read("LANG")) : QString::fromLatin1(unset), before[2]);
    QCOMPARE(read("LC_ALL") ? QString::fromUtf8(*read("LC_ALL")) : QString::fromLatin1(unset), before[0]);
}

void TestStartLocale::bareEnvironmentStartsQuietlyInUtf8()
{
    // A default QProcessEnvironment is empty, so the child gets no locale variables, only the
    // offscreen platform that lets it start without a display.
    QProcessEnvironment bare;
    bare.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(bare);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/start_like_launcher"), {});
    // Waits up to 30000 ms; a child that hangs fails here instead of blocking the run.
    QVERIFY(program.waitForFinished(30000));
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), QStringLiteral("UTF-8\nshown\n"));
    // Any mention of locale on stderr fails the test, even when the exit code is 0.
    QVERIFY2(!errors.contains(QStringLiteral("locale")), qPrintable(errors));
}

QTEST_GUILESS_MAIN(TestStartLocale)
#include "tst_startlocale.moc"
