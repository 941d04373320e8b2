/*
 * Exercises velkorctl's argument parsing and runRequest against a KernelFixture that holds the
 * sysctl values and the drop-in path. The engine is a FixtureVelkor1 subclass that claims root or
 * not as each test asks, and it records without running every command it would hand to a shell, so
 * a test can prove root was never asked. init resets the kernel to startValues before each test.
 * installBaseWithEcn puts the base-plus-ECN file in place and makes its values current, which is
 * the starting point for the check and apply tests. Results are read from the exit status, the
 * JSON object, the notes and the output text.
 */
#include "CtlCommands.h"
#include "ConfEntries.h"
#include "CtlOptions.h"
#include "FixtureVelkor1.h"
#include "KernelFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QtTest>

// velkorctl's commands on the engine pointed at a fixture of the kernel's
// values and of the drop-in file; nothing runs as root.
namespace {

// The kernel's values before any file: sizes below Velkor's, modes other.
const QList<std::pair<QString, QByteArray>> startValues = {
    {QStringLiteral("net.ipv4.tcp_window_scaling"), "1\n"},
    {QStringLiteral("net.core.rmem_max"), "212992\n"},
    {QStringLiteral("net.core.wmem_max"), "212992\n"},
    {QStringLiteral("net.ipv4.tcp_rmem"), "4096\t131072\t6291456\n"},
    {QStringLiteral("net.ipv4.tcp_wmem"), "4096\t16384\t4194304\n"},
    {QStringLiteral("net.ipv4.tcp_fastopen"), "1\n"},
    {QStringLiteral("net.ipv4.tcp_ecn"), "2\n"},
};

// The fixture's engine, root or not, and the commands it hands to a shell,
// which it never runs.
class CtlFixtureVelkor1 : public FixtureVelkor1
{
public:
    // The temporary folder is the fixture's own path, so any file the engine writes for a command
    // lands there.
    CtlFixtureVelkor1(const KernelFixture &kernel, bool root)
        : FixtureVelkor1(kernel)
        , m_root(root)
        , m_tempFolder(kernel.path())
    {
    }

    // Every command given to RunCmdX or RunRaw, in order; a test that expects no root work
    // compares it with an empty list.
    QStringList commands;

    // Decides whether root-only commands go ahead or refuse at once.
    bool AlreadyRoot() override { return m_root; }
    // The way by hand's file goes in the fixture, never in the machine's /tmp.
    QString TempFolder() override { return m_tempFolder; }
    QString RunCmdX(const QString &command) override { return run(command); }
    QString RunRaw(const QString &command) override { return run(command); }

private:
    // Records the command and returns empty output without running it. A probe therefore prints
    // nothing, and an install through the shell leaves the fixture's file as it was.
    QString run(const QString &command)
    {
        commands.append(command);
        return QString();
    }

    bool m_root;
    QString m_tempFolder;
};

// Drops any parse error; callers pass arguments that parse cleanly.
CtlRequest request(const QStringList &arguments)
{
    const ParsedArguments parsed = parseArguments(arguments);
    return parsed.request;
}

// Takes "key" from each object, or the string itself for plain entries; any other value yields an
// empty string.
QStringList keysOf(const QJsonArray &array)
{
    QStringList keys;
    for (const QJsonValue &value : array)
        keys.append(value.isObject() ? value.toObject().value(QStringLiteral("key")).toString() : value.toString());
    return keys;
}

} // namespace

class TestCtl : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void arguments_data();
    void arguments();
    void checkJudgesWhatTheKernelLetsSet_data();
    void checkJudgesWhatTheKernelLetsSet();
    void checkWithoutBoxesTakesTheInstalledFile();
    void rootsCommandsRefuseWithoutRoot_data();
    void rootsCommandsRefuseWithoutRoot();
    void applyChangesNothingWhenInForce();
    void generatePrintsTheBuiltFile();
    void generateSaysWhenThereIsNoBbr();

private:
    void installBaseWithEcn();

    // emplace in init destroys the previous test's fixture before building the new one.
    std::optional<KernelFixture> m_kernel;
};

void TestCtl::init()
{
    m_kernel.emplace();
    QVERIFY(m_kernel->isValid());
    // Each test starts from the same values: sizes below the built file's, and modes that differ
    // from it.
    for (const auto &[key, value] : startValues)
        QVERIFY(m_kernel->setValue(key, value));
}

void TestCtl::installBaseWithEcn()
{
    // Non-root, since this engine only builds the text.
    CtlFixtureVelkor1 engine(*m_kernel, false);
    const QString conf = engine.BuildConf(true, false, false, false);
    // The fixture writes the file directly, not through apply. The loop after it then writes each
    // entry's value with spaces turned to tabs and a trailing newline, so check finds every value
    // in force.
    QVERIFY(m_kernel->installDropIn(conf));
    // In force, as the kernel prints it.
    for (const ConfEntry &entry : confEntries(conf))
        QVERIFY(m_kernel->setValue(entry.key, QString(entry.value).replace(QLatin1Char(' '), QLatin1Char('\t')).toUtf8() + '\n'));
}

void TestCtl::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("command");
    QTest::addColumn<QList<bool>>("boxes"); // ecn, backlog, timeouts, bbr
    QTest::addColumn<bool>("json");

    using C = CtlRequest::Command;
    const QList<bool> none{false, false, false, false};
    // Options may follow the command in any order, each setting its own box.
    QTest::newRow("status") << QStringList{"status"} << QString() << int(C::Status) << none << false;
    QTest::newRow("generate, every box, json")
        << QStringList{"generate", "--bbr", "--json", "--ecn", "--timeouts", "--backlog"} << QString()
        << int(C::Generate) << QList<bool>{true, true, true, true} << true;
    QTest::newRow("check, one box") << QStringList{"check", "--backlog"} << QString() << int(C::Check)
                                    << QList<bool>{false, true, false, false} << false;
    QTest::newRow("apply, json") << QStringList{"apply", "--json"} << QString() << int(C::Apply) << none << true;
    QTest::newRow("restore") << QStringList{"restore"} << QString() << int(C::Restore) << none << false;
    // --help wins wherever it stands: there is no error, and a box given before it is not kept.
    QTest::newRow("help anywhere") << QStringList{"apply", "--ecn", "--help"} << QString() << int(C::Help) << none
                                   << false;
    QTest::newRow("short help") << QStringList{"-h"} << QString() << int(C::Help) << none << false;
    // Without arguments the command stays Help and the error is set.
    QTest::newRow("nothing") << QStringList{} << QStringLiteral("Falta la orden.") << int(C::Help) << none << false;
    // The --json after an unknown command is still read, so the error itself can be printed as
    // JSON.
    QTest::newRow("unknown command, json kept for the error")
        << QStringList{"install", "--json"} << QStringLiteral("Orden desconocida: install") << int(C::Help) << none
        << true;
    // The first argument is always taken as the command, so an option there is an unknown command.
    QTest::newRow("option first") << QStringList{"--ecn", "apply"} << QStringLiteral("Orden desconocida: --ecn")
                                  << int(C::Help) << none << false;
    // The box before the unknown option is kept and the command stays Apply.
    QTest::newRow("unknown option") << QStringList{"apply", "--ecn", "--fast"}
                                    << QStringLiteral("Opción desconocida: --fast") << int(C::Apply)
                                    << QList<bool>{true, false, false, false} << false;
    // restore takes no box; the error names both the command and the option, and bbr stays unset.
    QTest::newRow("a box where none belongs") << QStringList{"restore", "--bbr"}
                                              << QStringLiteral("La orden restore no admite la opción --bbr.")
                                              << int(C::Restore) << none << false;
    // A repeated box is an error, while the box itself stays set.
    QTest::newRow("a box twice") << QStringList{"apply", "--ecn", "--ecn"} << QStringLiteral("Opción repetida: --ecn")
                                 << int(C::Apply) << QList<bool>{true, false, false, false} << false;
    // There is only one command: a second one is read as an option and is unknown.
    QTest::newRow("a second command") << QStringList{"apply", "restore"}
                                      << QStringLiteral("Opción desconocida: restore") << int(C::Apply) << none << false;
}

void TestCtl::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(int, command);
    QFETCH(QList<bool>, boxes);
    QFETCH(bool, json);

    const ParsedArguments parsed = parseArguments(arguments);
    QCOMPARE(parsed.error, error);
    QCOMPARE(int(parsed.request.command), command);
    const CtlRequest &r = parsed.request;
    // Boxes are compared as one list in the column's order: ecn, backlog, timeouts, bbr.
    QCOMPARE((QList<bool>{r.ecn, r.backlog, r.timeouts, r.bbr}), boxes);
    QCOMPARE(r.json, json);
}

void TestCtl::checkJudgesWhatTheKernelLetsSet_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("value");   // empty: the key is absent
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QStringList>("differences");
    QTest::addColumn<QStringList>("notSettable");

    // Only the value written to the row's key departs from installBaseWithEcn's state; the ECN
    // file wants tcp_ecn 1, so this row matches it.
    QTest::newRow("everything in force") << QStringLiteral("net.ipv4.tcp_ecn") << QByteArray("1\n") << false
                                         << int(ExitInForce) << QStringList() << QStringList();
    // The file wants fastopen 3, so 1 is a difference and the exit status says so.
    QTest::newRow("a value set by hand")
        << QStringLiteral("net.ipv4.tcp_fastopen") << QByteArray("1\n") << false << int(ExitDiffers)
        << QStringList{"net.ipv4.tcp_fastopen"} << QStringList();
    // A child network namespace shows rmem_max read-only and lacks others.
    QTest::newRow("read-only, other value") << QStringLiteral("net.core.rmem_max") << QByteArray("212992\n") << true
                                            << int(ExitInForce) << QStringList()
                                            << QStringList{"net.core.rmem_max"};
    // An absent key is reported like a read-only one: not settable, and no difference.
    QTest::newRow("absent") << QStringLiteral("net.core.wmem_max") << QByteArray() << false << int(ExitInForce)
                            << QStringList() << QStringList{"net.core.wmem_max"};
}

void TestCtl::checkJudgesWhatTheKernelLetsSet()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, value);
    QFETCH(bool, readOnly);
    QFETCH(int, exitStatus);
    QFETCH(QStringList, differences);
    QFETCH(QStringList, notSettable);

    installBaseWithEcn();
    // An empty value removes the key that installBaseWithEcn had just set.
    if (value.isEmpty()) {
        QVERIFY(m_kernel->removeValue(key));
    } else {
        QVERIFY(m_kernel->setValue(key, value));
    }
    // The key's file under the fixture's sysctl root, with dots turned into path separators:
    // net.core.rmem_max becomes <root>/net/core/rmem_max.
    const QString file = m_kernel->files().sysctlRoot + QLatin1Char('/') + QString(key).replace(QLatin1Char('.'), QLatin1Char('/'));
    // Readable by everyone and writable by none, which is how the fixture shows a read-only key.
    if (readOnly)
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    CtlFixtureVelkor1 engine(*m_kernel, false);
    // check with the same box the installed file was built with, so the file counts as installed.
    const CtlResult result = runRequest(request({"check", "--ecn", "--json"}), engine);
    QCOMPARE(result.exitStatus, exitStatus);
    QCOMPARE(keysOf(result.json.value(QStringLiteral("differences")).toArray()), differences);
    QCOMPARE(keysOf(result.json.value(QStringLiteral("not_settable")).toArray()), notSettable);
    // in_force follows the exit status; changed stays false and no command is recorded, as check
    // only reads.
    QCOMPARE(result.json.value(QStringLiteral("in_force")).toBool(), exitStatus == ExitInForce);
    QCOMPARE(result.json.value(QStringLiteral("installed")).toBool(), true);
    QCOMPARE(result.json.value(QStringLiteral("changed")).toBool(), false);
    QCOMPARE(engine.commands, QStringList());
}

void TestCtl::checkWithoutBoxesTakesTheInstalledFile()
{
    CtlFixtureVelkor1 engine(*m_kernel, false);
    const CtlResult absent = runRequest(request({"check", "--json"}), engine);
    // With no drop-in and no boxes there is nothing in force to match, so the values differ and
    // installed is false.
    QCOMPARE(absent.exitStatus, int(ExitDiffers));
    QCOMPARE(absent.json.value(QStringLiteral("installed")).toBool(), false);

    installBaseWithEcn();
    // Without boxes, check judges the installed file, whose values installBaseWithEcn made
    // current.
    QCOMPARE(runRequest(request({"check"}), engine).exitStatus, int(ExitInForce));
    // The boxes name another file than the one installed.
    const CtlResult other = runRequest(request({"check", "--timeouts", "--json"}), engine);
    // The timeouts file is not the installed text, so installed is false and the values differ.
    QCOMPARE(other.exitStatus, int(ExitDiffers));
    QCOMPARE(other.json.value(QStringLiteral("installed")).toBool(), false);
}

void TestCtl::rootsCommandsRefuseWithoutRoot_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("apply") << QStringList{"apply", "--ecn"};
    QTest::newRow("restore") << QStringList{"restore"};
}

void TestCtl::rootsCommandsRefuseWithoutRoot()
{
    QFETCH(QStringList, arguments);
    CtlFixtureVelkor1 engine(*m_kernel, false);
    // --json is appended to either command so the error comes back as a JSON field.
    const CtlResult result = runRequest(request(arguments + QStringList{"--json"}), engine);
    QCOMPARE(result.exitStatus, int(ExitError));
    const QString said = result.json.value(QStringLiteral("error")).toString();
    // The message starts with the row's command name and goes on to point at sudo.
    QVERIFY2(said.startsWith(QStringLiteral("«velkorctl %1» necesita root y no se ha cambiado nada.").arg(arguments[0])),
             qPrintable(said));
    QVERIFY(said.contains(QStringLiteral("sudo velkorctl")));
    QCOMPARE(result.json.value(QStringLiteral("changed")).toBool(), false);
    // The refusal comes before any command or write: nothing is recorded and no drop-in is
    // created.
    QCOMPARE(engine.commands, QStringList());
    QVERIFY(!QFile::exists(m_kernel->dropInPath()));
}

void TestCtl::applyChangesNothingWhenInForce()
{
    installBaseWithEcn();
    // The installed bytes are kept to prove later that nothing rewrote the file; the result is
    // empty if the file cannot be opened.
    const QByteArray installed = [this] {
        QFile file(m_kernel->dropInPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // A root engine, so a refusal cannot explain the empty command list.
    CtlFixtureVelkor1 engine(*m_kernel, true);
    const CtlResult result = runRequest(request({"apply", "--ecn", "--json"}), engine);
    QCOMPARE(result.exitStatus, int(ExitInForce));
    QCOMPARE(result.json.value(QStringLiteral("changed")).toBool(), false);
    QCOMPARE(result.json.value(QStringLiteral("in_force")).toBool(), true);
    // Only the fixed start of the message is checked.
    QVERIFY(result.json.value(QStringLiteral("message")).toString().startsWith(QStringLiteral("Nada que cambiar: ")));
    // Root is never asked.
    QCOMPARE(engine.commands, QStringList());

    // One value set by hand since: root installs again.
    QVERIFY(m_kernel->setValue(QStringLiteral("net.ipv4.tcp_ecn"), "0\n"));
    // tcp_ecn at 0 against the file's 1 makes apply go through the shell.
    const CtlResult again = runRequest(request({"apply", "--ecn", "--json"}), engine);
    QVERIFY(!engine.commands.isEmpty());
    // The first command is a bash login shell running a quoted script.
    QVERIFY(engine.commands.first().startsWith(QStringLiteral("/bin/bash -lc \"")));
    // The stand-in root ran nothing: nothing installed, and said so.
    QCOMPARE(again.exitStatus, int(ExitError));
    QCOMPARE(again.json.value(QStringLiteral("installed")).toBool(), false);
    QFile file(m_kernel->dropInPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), installed);
}

void TestCtl::generatePrintsTheBuiltFile()
{
    CtlFixtureVelkor1 engine(*m_kernel, false);
    // Set before generating; the built file's somaxconn line carries this value, 8192.
    QVERIFY(m_kernel->setValue(QStringLiteral("net.core.somaxconn"), "8192\n"));
    const CtlResult result = runRequest(request({"generate", "--backlog", "--json"}), engine);
    // generate reports ExitInForce here even though nothing is installed.
    QCOMPARE(result.exitStatus, int(ExitInForce));
    QCOMPARE(result.output, engine.BuildConf(false, true, false, false));
    QVERIFY(result.output.contains(QStringLiteral("\nnet.core.somaxconn=8192\n")));
    // The JSON "conf" field holds the same text as the plain output.
    QCOMPARE(result.json.value(QStringLiteral("conf")).toString(), result.output);
}

void TestCtl::generateSaysWhenThereIsNoBbr()
{
    // The kernel offers no BBR, and the stand-in's module probe prints nothing.
    QVERIFY(m_kernel->setValue(QStringLiteral("net.ipv4.tcp_available_congestion_control"), "reno cubic\n"));
    CtlFixtureVelkor1 engine(*m_kernel, false);
    const CtlResult result = runRequest(request({"generate", "--bbr", "--json"}), engine);
    QCOMPARE(result.exitStatus, int(ExitInForce));
    // The output equals what the engine builds for the bbr box alone, which on this kernel holds
    // no bbr text at all.
    QCOMPARE(result.output, engine.BuildConf(false, false, false, true));
    QVERIFY(!result.output.contains(QStringLiteral("bbr")));
    // A single note says why BBR and fq are left out, and the JSON bbr flag is false.
    QCOMPARE(result.notes, QStringList{QStringLiteral("Este kernel no ofrece BBR: el fichero se genera sin BBR ni fq.")});
    QCOMPARE(result.json.value(QStringLiteral("bbr")).toBool(), false);

    // Without the box, nothing to say.
    QCOMPARE(runRequest(request({"generate"}), engine).notes, QStringList());
}

QTEST_GUILESS_MAIN(TestCtl)
#include "tst_ctl.moc"
