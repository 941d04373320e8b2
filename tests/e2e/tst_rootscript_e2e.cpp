#include "PrivateNamespace.h"
#include "RecordingVelkor1.h"
#include "RootAnswers.h"
#include "RootScriptTexts.h"
#include "ScopedEnvironmentVariable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

// The script that root runs, handed to a real bash as root: only inside the
// private namespace of tests/support/private-namespace.sh, where /run and /tmp are the
// namespace's own and the system's sysctl folders are masked.
namespace {

const QString answerFolder = QStringLiteral("/run/velkor");
// The temporary file: the seconds, then a part made unique.
const QRegularExpression tempName(QStringLiteral("\\Avelkor_([1-9][0-9]*)_[A-Za-z0-9]{6}\\z"));

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The arguments a real bash hands to `command` (a function that prints them)
// when it runs `script`.
QStringList argumentsBashPasses(const QString &command, const QString &script)
{
    QProcess bash;
    bash.start(QStringLiteral("/bin/bash"),
               {QStringLiteral("--norc"), QStringLiteral("-c"),
                command + QStringLiteral("() { printf '%s\\0' \"$@\"; exit; }\n") + script});
    bash.waitForFinished(-1);
    QStringList arguments = QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\0'));
    arguments.removeLast(); // after the last terminator
    return arguments;
}

struct RootScriptRun
{
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Starts root's `script` in `bash`, a real bash, as root, with root's umask
// `mask`. The system's sysctl folder is swapped for `target`: the programs
// that name it stand in, their arguments checked; every other program is the
// real one.
void startRootScript(QProcess &bash, const QString &script, const QString &target, bool renameFails = false,
                     const QString &mask = QStringLiteral("022"))
{
    const QString standIns = QStringLiteral(
        "umask %1\n"
        "/usr/bin/mktemp() { [ \"$*\" = /etc/sysctl.d/.velkor.XXXXXX ] && command mktemp \"$TARGET/.velkor.XXXXXX\"; }\n"
        "/usr/bin/mv() { [ \"$1 $2 $4\" = '-f -T /etc/sysctl.d/99-velkor.conf' ] && [ -z \"$RENAME_FAILS\" ] && "
        "command mv -f -T \"$3\" \"$TARGET/99-velkor.conf\"; }\n"
        "/usr/sbin/sysctl() { echo reloaded; }\n").arg(mask);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TARGET"), target);
    if (renameFails)
        environment.insert(QStringLiteral("RENAME_FAILS"), QStringLiteral("1"));
    bash.setProcessEnvironment(environment);
    bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("--norc"), QStringLiteral("-c"), standIns + script});
}

RootScriptRun finishRootScript(QProcess &bash)
{
    bash.waitForFinished(-1);
    return {bash.exitStatus() == QProcess::NormalExit ? bash.exitCode() : -1, bash.readAllStandardOutput(),
            bash.readAllStandardError()};
}

RootScriptRun runRootScript(const QString &script, const QString &target, bool renameFails = false,
                            const QString &mask = QStringLiteral("022"))
{
    QProcess bash;
    startRootScript(bash, script, target, renameFails, mask);
    return finishRootScript(bash);
}

// Whether the process `parent` has a child running the program `name`.
bool hasChild(qint64 parent, const QString &name)
{
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &process : processes) {
        // "pid (name) state ppid ...": the name may hold blanks, so it ends at the last ')'.
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(process));
        const qsizetype nameStart = stat.indexOf('(') + 1;
        const qsizetype nameEnd = stat.lastIndexOf(')');
        const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
        if (nameStart > 0 && nameEnd > nameStart && fields.size() > 1 && fields[1].toLongLong() == parent
            && stat.mid(nameStart, nameEnd - nameStart) == name.toUtf8())
            return true;
    }
    return false;
}

mode_t modeOf(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

} // namespace

class TestRootScript : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hostileTempFolderNeverReachesRoot();
    void rootWritesExactlyTheTextWhole_data();
    void rootWritesExactlyTheTextWhole();
    void answerFolderOthersControlStopsRoot_data();
    void answerFolderOthersControlStopsRoot();
    void answerNameTakenFailsRatherThanFollows();
    void answersOfRunsLongOverGo();
    void rootWaitsForTheLock();

private:
    // Runs ApplyConf with root's rights granted by a stand-in (its answer in a
    // folder of the test's own) and returns the install command, which the
    // stand-in does not run.
    QString installCommand(const QString &conf, QString *result = nullptr);

    QTemporaryDir m_tmp;
    QTemporaryDir m_answers;
    std::optional<ScopedEnvironmentVariable> m_tmpdirVariable;
};

void TestRootScript::initTestCase()
{
    const QString why = PrivateNamespace::whyNotPrivate();
    if (!why.isEmpty())
        QFAIL(qPrintable(why));
    QCOMPARE(geteuid(), 0u);
    QVERIFY(m_tmp.isValid() && m_answers.isValid());
}

void TestRootScript::init()
{
    m_tmpdirVariable.emplace("TMPDIR", QFile::encodeName(m_tmp.path()));
    QProcess::execute(QStringLiteral("/usr/bin/rm"), {QStringLiteral("-rf"), answerFolder});
}

void TestRootScript::cleanup()
{
    m_tmpdirVariable.reset();
    QDir(m_tmp.path()).removeRecursively();
    QDir().mkpath(m_tmp.path());
    QDir(m_answers.path()).removeRecursively();
    QDir().mkpath(m_answers.path());
}

QString TestRootScript::installCommand(const QString &conf, QString *result)
{
    RecordingVelkor1 engine;
    engine.files.runFolder = m_answers.path();
    engine.respond = [this](const QString &command) {
        RootAnswers::answer(m_answers.path(), command, "0\n");
        return QString();
    };
    const QString shown = engine.ApplyConf(conf);
    if (result)
        *result = shown;
    return engine.calls.size() == 2 ? engine.calls[1].command : QString();
}

void TestRootScript::hostileTempFolderNeverReachesRoot()
{
    const QString folder = QFileInfo(m_tmp.path()).canonicalFilePath() + QStringLiteral("/a b'c\"d$e`f;g\\h\nj");
    QVERIFY(QDir().mkpath(folder));
    qputenv("TMPDIR", QFile::encodeName(folder));
    QString result;
    const QString command = installCommand(QStringLiteral("x=1\n"), &result);
    QVERIFY(!command.isEmpty());

    // What a real bash makes of the command: pkexec gets three arguments, and
    // root's script never names the user's folder.
    const QStringList pkexecArguments = argumentsBashPasses(QStringLiteral("/usr/bin/pkexec"), command);
    QCOMPARE(pkexecArguments.size(), 3);
    QCOMPARE(pkexecArguments.mid(0, 2), (QStringList{QStringLiteral("/bin/bash"), QStringLiteral("-lc")}));

    // The way by hand hands install the temporary file as one word.
    const QString manual = result.section(QStringLiteral("Si prefieres, ejecuta manualmente:\n"), 1).trimmed();
    const QStringList sudoArguments = argumentsBashPasses(QStringLiteral("sudo"), manual);
    QCOMPARE(sudoArguments.size(), 5);
    QCOMPARE(sudoArguments.mid(0, 3), (QStringList{QStringLiteral("install"), QStringLiteral("-m"), QStringLiteral("0644")}));
    const QFileInfo tempFile(sudoArguments[3]);
    QCOMPARE(tempFile.path(), folder);
    QVERIFY2(tempName.match(tempFile.fileName()).hasMatch(), qPrintable(sudoArguments[3]));
    QCOMPARE(readFile(sudoArguments[3]), QByteArray("x=1\n"));
    QCOMPARE(sudoArguments[4], QStringLiteral("/etc/sysctl.d/99-velkor.conf"));

    const QString &rootScript = pkexecArguments[2];
    QVERIFY2(!rootScript.contains(QStringLiteral("a b")) && !rootScript.contains(tempFile.fileName()), qPrintable(rootScript));
}

void TestRootScript::rootWritesExactlyTheTextWhole_data()
{
    QTest::addColumn<QString>("conf");
    QTest::addColumn<bool>("renameFails");
    QTest::newRow("the file of every option")
        << QStringLiteral("# 99-velkor.conf (generado por Zandor)\nnet.ipv4.tcp_window_scaling=1\nnet.ipv4.tcp_ecn=1\n") << false;
    QTest::newRow("every character a shell treats specially, and UTF-8")
        << QStringLiteral("a='b' \"c\" $HOME `id` $(id) \\ %s %1 ; | & * ? ~ ! #\n\tgráfica 💡\n") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("the rename fails: root's own file goes") << QStringLiteral("x=1\n") << true;
}

void TestRootScript::rootWritesExactlyTheTextWhole()
{
    QFETCH(QString, conf);
    QFETCH(bool, renameFails);
    const QString script = argumentsBashPasses(QStringLiteral("/usr/bin/pkexec"), installCommand(conf)).value(2);
    QVERIFY(!script.isEmpty());

    const QDir target(m_tmp.filePath(QStringLiteral("sysctl.d")));
    QVERIFY(QDir().mkpath(target.path()));
    const RootScriptRun run = runRootScript(script, target.path(), renameFails);
    QCOMPARE(run.output, QByteArray("reloaded\n"));

    const QString installed = target.filePath(QStringLiteral("99-velkor.conf"));
    if (renameFails) {
        QVERIFY(!QFileInfo::exists(installed));
    } else {
        QCOMPARE(readFile(installed), conf.toUtf8());
        QCOMPARE(modeOf(installed) & 07777, 0644u);
    }
    // Nothing of root's own is left behind, whole or not.
    QCOMPARE(target.entryList({QStringLiteral(".velkor.*")}, QDir::Files | QDir::Hidden), QStringList());
}

void TestRootScript::answerFolderOthersControlStopsRoot_data()
{
    // A shell command that sets up /run/velkor; what is there must stay as it was.
    QTest::addColumn<QString>("setUp");
    QTest::newRow("a link to a folder of root's") << "mkdir -m 0755 /run/elsewhere && ln -s /run/elsewhere /run/velkor";
    QTest::newRow("a link to nowhere") << "ln -s /run/elsewhere /run/velkor";
    QTest::newRow("a folder of a user's") << "mkdir -m 0755 /run/velkor && chown 61001 /run/velkor";
    QTest::newRow("a folder everyone can write, sticky") << "mkdir -m 1777 /run/velkor";
    QTest::newRow("a folder the group can write") << "mkdir -m 0775 /run/velkor";
    QTest::newRow("a folder of root's alone, mode 0700") << "mkdir -m 0700 /run/velkor";
    QTest::newRow("a file") << "echo 0 > /run/velkor";
}

void TestRootScript::answerFolderOthersControlStopsRoot()
{
    QFETCH(QString, setUp);
    QCOMPARE(QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-ec"), setUp}), 0);
    const QString before = PrivateNamespace::run(QStringLiteral("/usr/bin/ls"), {QStringLiteral("-ladn"), answerFolder,
                                                 QStringLiteral("/run/elsewhere")});
    const QString script = argumentsBashPasses(QStringLiteral("/usr/bin/pkexec"), installCommand(QStringLiteral("x=1\n"))).value(2);
    QVERIFY(!script.isEmpty());
    const QDir target(m_tmp.filePath(QStringLiteral("sysctl.d")));
    QVERIFY(QDir().mkpath(target.path()));

    const RootScriptRun run = runRootScript(script, target.path());
    // Root's stop by design, with its own line (on the error output).
    QCOMPARE(run.exitCode, RootScriptTexts::stopped);
    QCOMPARE(run.errors, QByteArray("Velkor: /run/velkor no es una carpeta de root con modo 0755; no se ha hecho nada.\n"));
    // Nothing else happened: no install, no reload, no answer anywhere.
    QCOMPARE(run.output, QByteArray());
    QCOMPARE(target.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
    QCOMPARE(PrivateNamespace::run(QStringLiteral("/usr/bin/ls"), {QStringLiteral("-ladn"), answerFolder,
                                   QStringLiteral("/run/elsewhere")}), before);
    for (const QString &folder : {answerFolder, QStringLiteral("/run/elsewhere")}) {
        if (QFileInfo(folder).isDir())
            QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System), QStringList());
    }
    QProcess::execute(QStringLiteral("/usr/bin/rm"), {QStringLiteral("-rf"), QStringLiteral("/run/elsewhere")});
}

void TestRootScript::answerNameTakenFailsRatherThanFollows()
{
    // Whoever knew the token in time (it is on pkexec's command line) and
    // could write there: a link to a file of root's alone at the answer's name.
    const QString command = installCommand(QStringLiteral("x=1\n"));
    const QString token = RootAnswers::tokenOf(command);
    QVERIFY(!token.isEmpty());
    const QString secret = QStringLiteral("/run/velkor-secret");
    QFile secretFile(secret);
    QVERIFY(secretFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(secretFile.write("secreto\n"), 8);
    secretFile.close();
    QVERIFY(secretFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(QDir().mkpath(answerFolder));
    QVERIFY(QFile::link(secret, answerFolder + QLatin1Char('/') + token));

    const QDir target(m_tmp.filePath(QStringLiteral("sysctl.d")));
    QVERIFY(QDir().mkpath(target.path()));
    const RootScriptRun run = runRootScript(argumentsBashPasses(QStringLiteral("/usr/bin/pkexec"), command).value(2), target.path());
    QCOMPARE(run.exitCode, RootScriptTexts::stopped);
    QVERIFY2(run.errors.endsWith("Velkor: la respuesta de root ya existía en /run/velkor; no se ha hecho nada.\n"), run.errors.constData());
    QCOMPARE(run.output, QByteArray());
    QCOMPARE(readFile(secret), QByteArray("secreto\n"));
    QCOMPARE(target.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
    QFile::remove(secret);
}

void TestRootScript::answersOfRunsLongOverGo()
{
    // Answers of other runs: one long over, one that may be being read now.
    QVERIFY(QDir().mkpath(answerFolder));
    QCOMPARE(QProcess::execute(QStringLiteral("/bin/sh"),
                               {QStringLiteral("-ec"), QStringLiteral("cd /run/velkor && echo 0 > old && touch -d '-11 minutes' old && "
                                                                      "echo 0 > recent && touch -d '-9 minutes' recent && "
                                                                      ": > lock && touch -d '-11 minutes' lock")}),
             0);
    const QString command = installCommand(QStringLiteral("x=1\n"));
    const QString token = RootAnswers::tokenOf(command);
    const QDir target(m_tmp.filePath(QStringLiteral("sysctl.d")));
    QVERIFY(QDir().mkpath(target.path()));

    // Root's umask leaves the answer readable all the same.
    const RootScriptRun run =
        runRootScript(argumentsBashPasses(QStringLiteral("/usr/bin/pkexec"), command).value(2), target.path(), false,
                      QStringLiteral("077"));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.output, QByteArray("reloaded\n"));
    // The lock stays, however old: another run may hold it right now.
    QStringList left = QDir(answerFolder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
    left.sort();
    QStringList expected{token, QStringLiteral("recent"), QStringLiteral("lock")};
    expected.sort();
    QCOMPARE(left, expected);
    QCOMPARE(modeOf(answerFolder), mode_t(S_IFDIR | 0755));
    QCOMPARE(modeOf(answerFolder + QLatin1Char('/') + token), mode_t(S_IFREG | 0644));
    QCOMPARE(readFile(answerFolder + QLatin1Char('/') + token), QByteArray("0\n"));
}

void TestRootScript::rootWaitsForTheLock()
{
    // Another of root's scripts holds the lock until the test lets it go.
    QVERIFY(QDir().mkpath(answerFolder));
    const QString held = m_tmp.filePath(QStringLiteral("held"));
    QProcess holder;
    holder.start(QStringLiteral("/usr/bin/flock"), {answerFolder + QStringLiteral("/lock"), QStringLiteral("/bin/sh"),
                                                    QStringLiteral("-c"), QStringLiteral("touch \"$0\" && exec cat"), held});
    QTRY_VERIFY(QFile::exists(held));

    const QString command = installCommand(QStringLiteral("x=1\n"));
    const QString answer = answerFolder + QLatin1Char('/') + RootAnswers::tokenOf(command);
    const QDir target(m_tmp.filePath(QStringLiteral("sysctl.d")));
    QVERIFY(QDir().mkpath(target.path()));
    QProcess bash;
    startRootScript(bash, argumentsBashPasses(QStringLiteral("/usr/bin/pkexec"), command).value(2), target.path());

    // It waits in flock, before its answer and its install.
    QTRY_VERIFY(hasChild(bash.processId(), QStringLiteral("flock")));
    QCOMPARE(bash.state(), QProcess::Running);
    QVERIFY(!QFile::exists(answer));
    QVERIFY(!QFile::exists(target.filePath(QStringLiteral("99-velkor.conf"))));

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(-1));
    const RootScriptRun run = finishRootScript(bash);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(answer), QByteArray("0\n"));
    QCOMPARE(readFile(target.filePath(QStringLiteral("99-velkor.conf"))), QByteArray("x=1\n"));
}

QTEST_GUILESS_MAIN(TestRootScript)
#include "tst_rootscript_e2e.moc"
