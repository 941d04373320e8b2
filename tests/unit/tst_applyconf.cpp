/*
 * Tests ApplyConf on a recording engine, which logs each command it is given and returns canned
 * output instead of running anything. ApplyConf writes the text with LF line ends to a temporary
 * file in TMPDIR named velkor_<seconds>_<six characters>, then runs a rights check through root.
 * Only when root's own answer file holds a lone 0 does it go on to the install job. apply()
 * connects the engine's respond hook to the test's answer folder, and tempFileOf finds the single
 * temporary file a run left behind. init sets TMPDIR and USER for each test; cleanup restores them
 * and empties both folders, which tempFileOf relies on.
 */
#include "PrivilegesMessage.h"
#include "RecordingVelkor1.h"
#include "RootAnswers.h"
#include "ScopedEnvironmentVariable.h"
#include "ShellQuoting.h"
#include "RootScript.h"
#include "ValueRecord.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <unistd.h>

namespace {

// Returned for any command that contains "base64"; when root ran, it appears verbatim in the
// result.
const QString reloadOutput = QStringLiteral("* Applying /etc/sysctl.d/99-velkor.conf ...\nnet.ipv4.tcp_ecn = 1\n");
// The start of every message about a temporary file that could not be made.
const QString tempFileError = QStringLiteral("Error creando fichero temporal: ");
// pkexec and bash by their full paths: the user's PATH may find others first.
// The script of root's, for the run's token (%1), then pkexec's status after
// the run's marker (%2).
QString rootCommand(RootJob job, const QString &token, const QString &marker, const QByteArray &text = QByteArray())
{
    // The script sits inside the double-quoted argument of bash -lc, so it goes through
    // escapeForDoubleQuotes. The echo after the semicolon runs outside pkexec and prints the
    // marker followed by pkexec's exit status.
    return QStringLiteral("/usr/bin/pkexec /bin/bash -lc \"") + escapeForDoubleQuotes(rootScript(job, token, text))
        + QStringLiteral("\"; echo ") + marker + QStringLiteral("$?");
}
const QString notWritten = QStringLiteral("Atención: /etc/sysctl.d/99-velkor.conf no se ha escrito.\n");
// Root ran, yet no record is where Velkor reads it (nothing runs here).
const QString recordNotWritten = QStringLiteral(
    "No se pudo guardar el registro de valores anteriores (/nonexistent/velkor/valores-anteriores.conf): "
    "root no lo ha escrito. «Restaurar valores anteriores…» no tendrá valores de antes.\n");
// %1 is filled with the temporary file's path; the path is the sixth space-separated word from the
// end.
const QString byHand = QStringLiteral("Si prefieres, ejecuta manualmente:\n"
                                      "  sudo install -m 0644 %1 /etc/sysctl.d/99-velkor.conf && sudo /usr/sbin/sysctl --system");
// The temporary file: the seconds, then a part made unique.
const QRegularExpression tempName(QStringLiteral("\\Avelkor_([1-9][0-9]*)_[A-Za-z0-9]{6}\\z"));

// A marker on failure makes a missing file fail a comparison instead of matching empty content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Truncates, so a name that already holds content is fully overwritten.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

} // namespace

class TestApplyConf : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void decidesOnRootsOwnAnswer_data();
    void decidesOnRootsOwnAnswer();
    void tempFileHoldsTheTextWithLfLineEnds_data();
    void tempFileHoldsTheTextWithLfLineEnds();
    void privilegesMessageNamesTheUser_data();
    void privilegesMessageNamesTheUser();
    void tempFileThatCannotBeWrittenRunsNothing();
    void namesTakenBeforeBlockNothing();
    void twoAppliesInOneSecondKeepTheirOwnFiles();
    void textOverTheLimitRunsNothing_data();
    void textOverTheLimitRunsNothing();
    void tempFolderOthersControlRunsNothing_data();
    void tempFolderOthersControlRunsNothing();
    void ownLinkToASafeFolderNamesTheFolderItself();

private:
    // Runs ApplyConf. When root is asked, `answer` is written as root's answer
    // in the test's own answer folder, owned by `owner` (nothing when unset:
    // the rights were refused), and the login shell prints `output`.
    QString apply(RecordingVelkor1 &engine, const QString &conf, const std::optional<QByteArray> &answer,
                  const QString &output = QString(), uid_t owner = 0);
    // The one temporary file in the test's folder, named for a second from
    // `from` to `to`; empty when there is not exactly one such file.
    QString tempFileOf(qint64 from, qint64 to) const;

    // Lives as long as the test object, so cleanup must empty it between test functions.
    QTemporaryDir m_tmp;
    // Held in optionals so init can set the variables and cleanup can end them, putting back the
    // earlier values.
    std::optional<ScopedEnvironmentVariable> m_tmpdirVariable;
    std::optional<ScopedEnvironmentVariable> m_userVariable;
    QTemporaryDir m_answers; // root's answer folder, root's own when the test runs as root
};

// Every temporary file lands in m_tmp, and USER is fixed so the expected privileges message is
// known in advance.
void TestApplyConf::init()
{
    QVERIFY(m_tmp.isValid() && m_answers.isValid());
    // A test may change them further; cleanup() puts back what was there before init().
    m_tmpdirVariable.emplace("TMPDIR", QFile::encodeName(m_tmp.path()));
    m_userVariable.emplace("USER", "ana");
}

// The variables are restored first, then both folders are emptied and recreated, so the next test
// starts with no velkor_* file and no stale answer.
void TestApplyConf::cleanup()
{
    m_tmpdirVariable.reset();
    m_userVariable.reset();
    QDir(m_answers.path()).removeRecursively();
    QDir().mkpath(m_answers.path());
    QDir(m_tmp.path()).removeRecursively();
    QDir().mkpath(m_tmp.path());
}

QString TestApplyConf::apply(RecordingVelkor1 &engine, const QString &conf, const std::optional<QByteArray> &answer,
                             const QString &output, uid_t owner)
{
    // The engine looks for root's answers in the test's answer folder.
    engine.files.runFolder = m_answers.path();
    // Called for each command the engine gets. When an answer is given, it is written for that
    // command's run with the given owner; otherwise no answer file exists, which the engine treats
    // as refused rights.
    engine.respond = [&](const QString &command) {
        if (answer)
            RootAnswers::answer(m_answers.path(), command, *answer, owner);
        return command.contains(QStringLiteral("base64")) ? reloadOutput : output;
    };
    return engine.ApplyConf(conf);
}

// Empty when there are zero or several velkor_* files, when the name does not match, or when its
// seconds fall outside [from, to]. For example, with from 100 and to 101, velkor_101_a1B2c3 is
// accepted and velkor_99_a1B2c3 is not.
QString TestApplyConf::tempFileOf(qint64 from, qint64 to) const
{
    const QStringList files = QDir(m_tmp.path()).entryList({QStringLiteral("velkor_*")}, QDir::Files);
    if (files.size() != 1)
        return QString();
    const QRegularExpressionMatch name = tempName.match(files.first());
    if (!name.hasMatch() || name.captured(1).toLongLong() < from || name.captured(1).toLongLong() > to)
        return QString();
    return QDir(m_tmp.path()).filePath(files.first());
}

// The "root" column says whether the install job should follow the rights check. Only a lone 0,
// with blanks around it, in a file owned by uid 0 counts; the login shell's output never does.
void TestApplyConf::decidesOnRootsOwnAnswer_data()
{
    QTest::addColumn<std::optional<QByteArray>>("answer");
    QTest::addColumn<QString>("output");
    QTest::addColumn<uid_t>("owner");
    QTest::addColumn<bool>("root");
    const std::optional<QByteArray> refused;
    QTest::newRow("0") << std::optional<QByteArray>("0") << QString() << uid_t(0) << true;
    QTest::newRow("0 and line end") << std::optional<QByteArray>("0\n") << QString() << uid_t(0) << true;
    QTest::newRow("0 among blanks") << std::optional<QByteArray>(" \t0 \n") << QString() << uid_t(0) << true;
    QTest::newRow("0, the login shell printing a title without a line end")
        << std::optional<QByteArray>("0\n") << QStringLiteral("\033]0;ana\007") << uid_t(0) << true;
    QTest::newRow("0, the login shell printing words")
        << std::optional<QByteArray>("0\n") << QStringLiteral("bookworm look ok\n1\n") << uid_t(0) << true;
    QTest::newRow("refused, the login shell's last line 0") << refused << QStringLiteral("core file size:\n0\n") << uid_t(0) << false;
    QTest::newRow("refused, pkexec's error")
        << refused << QStringLiteral("Error executing command as another user: Not authorized\n") << uid_t(0) << false;
    QTest::newRow("two zeros") << std::optional<QByteArray>("00\n") << QString() << uid_t(0) << false;
    QTest::newRow("0 twice on one line") << std::optional<QByteArray>("0 0\n") << QString() << uid_t(0) << false;
    QTest::newRow("text before 0") << std::optional<QByteArray>("Bienvenida\n0\n") << QString() << uid_t(0) << false;
    QTest::newRow("a user id") << std::optional<QByteArray>("1000\n") << QString() << uid_t(0) << false;
    QTest::newRow("nothing written") << std::optional<QByteArray>("") << QString() << uid_t(0) << false;
    // The user's own programs cannot answer for root.
    QTest::newRow("0 in a file of a user's") << std::optional<QByteArray>("0\n") << QString() << uid_t(65534) << false;
}

void TestApplyConf::decidesOnRootsOwnAnswer()
{
    QFETCH(std::optional<QByteArray>, answer);
    QFETCH(QString, output);
    QFETCH(uid_t, owner);
    QFETCH(bool, root);
    // Making a root-owned answer, or one owned by another user, requires running as root; rows
    // that need either are skipped otherwise.
    if (geteuid() != 0 && (root || owner != geteuid()))
        QSKIP("answers of root's own, and of other users, need root to make");
    const QString conf = QStringLiteral("# 99-velkor.conf (generado por Zandor)\nnet.ipv4.tcp_ecn=1\n");

    RecordingVelkor1 engine;
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const QString result = apply(engine, conf, answer, output, owner);
    const QString tempFile = tempFileOf(before, QDateTime::currentSecsSinceEpoch());

    QStringList commands;
    QStringList tokens;
    // Every command must go through RunRaw. The tokens are pulled out of each command to build the
    // expected list.
    for (const auto &call : std::as_const(engine.calls)) {
        QCOMPARE(call.runner, QStringLiteral("RunRaw"));
        commands << call.command;
        tokens << RootAnswers::tokenOf(call.command);
    }
    // value() returns an empty string for a missing call, so a short list fails the comparison
    // instead of indexing out of range. The rights check always comes first, and the install
    // follows only when root answered.
    QStringList expected = {rootCommand(RootJob::Rights, tokens.value(0), RootAnswers::statusMarkerOf(commands.value(0)))};
    if (root)
        expected << rootCommand(RootJob::Install, tokens.value(1), RootAnswers::statusMarkerOf(commands.value(1)), conf.toUtf8());
    QCOMPARE(commands, expected);
    // Each run of root's has a token of its own: an answer never stands for another run.
    QVERIFY2(!tokens.value(0).isEmpty() && tokens.value(0) != tokens.value(1), qPrintable(tokens.join(QLatin1Char(' '))));
    // And a marker of its own for pkexec's status, which a profile cannot print.
    const QString firstMarker = RootAnswers::statusMarkerOf(commands.value(0));
    QVERIFY2(!firstMarker.isEmpty() && firstMarker != RootAnswers::statusMarkerOf(commands.value(1)), qPrintable(commands.join('\n')));

    // Nothing is installed here (the recorded install runs nothing): root ran,
    // so the rights are not blamed, and the way by hand stays open.
    QVERIFY(!tempFile.isEmpty());
    QCOMPARE(readFile(tempFile), conf.toUtf8());
    // When root ran, the result joins the missing-record notice, the reload output, the
    // not-written notice and the by-hand command; otherwise it is the privileges message for the
    // user and the temporary file.
    QCOMPARE(result, root ? recordNotWritten + reloadOutput + notWritten + byHand.arg(tempFile)
                          : privilegesMessage(QStringLiteral("ana"), tempFile));
}

// CR LF and a lone CR each become LF. In "a\r\r\nb\n\rc" the \r followed by \r\n gives two LFs,
// and \n followed by \r gives two more. No byte-order mark is added, and empty text stays empty.
void TestApplyConf::tempFileHoldsTheTextWithLfLineEnds_data()
{
    QTest::addColumn<QString>("conf");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("LF") << QStringLiteral("a=1\nb=2\n") << QByteArray("a=1\nb=2\n");
    QTest::newRow("CR LF") << QStringLiteral("a=1\r\nb=2\r\n") << QByteArray("a=1\nb=2\n");
    QTest::newRow("lone CR") << QStringLiteral("a=1\rb=2\r") << QByteArray("a=1\nb=2\n");
    QTest::newRow("mixed, CR CR LF") << QStringLiteral("a\r\r\nb\n\rc") << QByteArray("a\n\nb\n\nc");
    QTest::newRow("no final line end") << QStringLiteral("a=1") << QByteArray("a=1");
    QTest::newRow("UTF-8, no byte-order mark") << QStringLiteral("# gráfica\n") << QByteArray("# gr\xC3\xA1""fica\n");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestApplyConf::tempFileHoldsTheTextWithLfLineEnds()
{
    QFETCH(QString, conf);
    QFETCH(QByteArray, expected);
    RecordingVelkor1 engine;
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    apply(engine, conf, std::nullopt);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    const QString tempFile = tempFileOf(before, after);
    QVERIFY(!tempFile.isEmpty());
    QCOMPARE(readFile(tempFile), expected);
    // The User flags reflect the current user's rights on the file, so they are masked off. What
    // remains must be owner read and write only, with nothing for the group or others.
    const QFileDevice::Permissions forEveryone =
        QFileInfo(tempFile).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    QCOMPARE(forEveryone, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The "with %2 in it" row needs the name to come out unchanged, which a second arg() pass over the
// message would alter.
void TestApplyConf::privilegesMessageNamesTheUser_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<bool>("set");
    QTest::newRow("set") << QByteArray("ana") << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("unset") << QByteArray() << false;
    QTest::newRow("with %2 in it") << QByteArray("a%2b") << true;
}

void TestApplyConf::privilegesMessageNamesTheUser()
{
    QFETCH(QByteArray, user);
    QFETCH(bool, set);
    // This overrides the value init set; cleanup still restores what was there before.
    if (set)
        qputenv("USER", user);
    else
        qunsetenv("USER");
    RecordingVelkor1 engine;
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    // "1000" is not a lone 0, so root is not taken to have run, and the result is the privileges
    // message.
    const QString result = apply(engine, QStringLiteral("x=1\n"), QByteArray("1000"));
    const QString tempFile = tempFileOf(before, QDateTime::currentSecsSinceEpoch());
    QCOMPARE(result, privilegesMessage(QString::fromUtf8(user), tempFile));
    // The privileges message spans exactly four line ends.
    QCOMPARE(result.count(QLatin1Char('\n')), 4);
}

// A TMPDIR that does not exist stops ApplyConf before any command, with the system's error text in
// the message.
void TestApplyConf::tempFileThatCannotBeWrittenRunsNothing()
{
    const QString missing = m_tmp.filePath(QStringLiteral("missing-folder"));
    qputenv("TMPDIR", QFile::encodeName(missing));
    RecordingVelkor1 engine;
    QCOMPARE(engine.ApplyConf(QStringLiteral("x=1\n")),
             tempFileError + QStringLiteral("la carpeta %1 no se puede usar: No such file or directory").arg(missing));
    QVERIFY(engine.calls.isEmpty());
}

void TestApplyConf::namesTakenBeforeBlockNothing()
{
    // Links and files planted at every name the seconds alone would give.
    const QString target = m_tmp.filePath(QStringLiteral("target"));
    writeFile(target, "untouched");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Covers 61 seconds, from now to 60 seconds on, so every name built from the seconds alone is
    // already taken during the run.
    for (qint64 second = now; second <= now + 60; ++second) {
        const QString name = m_tmp.filePath(QStringLiteral("velkor_") + QString::number(second));
        QVERIFY(QFile::link(target, name));
        writeFile(name + QStringLiteral("_"), "someone's");
    }

    RecordingVelkor1 engine;
    const QString result = apply(engine, QStringLiteral("x=1\n"), std::nullopt);
    // If the run lasted longer than the planted window, the test would not prove anything, so it
    // fails on that.
    QVERIFY2(QDateTime::currentSecsSinceEpoch() <= now + 60, "the run outlasted the names laid out for it");
    QCOMPARE(engine.calls.size(), 1); // the rights check
    // The temporary path is taken from where %1 sits in the by-hand line, the sixth word from the
    // end.
    const QString used = result.section(QLatin1Char(' '), -6, -6);
    QVERIFY2(tempName.match(QFileInfo(used).fileName()).hasMatch(), qPrintable(used));
    QCOMPARE(readFile(used), QByteArray("x=1\n"));
    // The planted link was not followed: its target keeps its content.
    QCOMPARE(readFile(target), QByteArray("untouched"));
}

void TestApplyConf::twoAppliesInOneSecondKeepTheirOwnFiles()
{
    // Until both ran in the same second (a few tries at the most).
    QString first;
    QString second;
    // At most five tries to get both applies to start and finish within one second, so that their
    // names share the same seconds.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const qint64 started = QDateTime::currentSecsSinceEpoch();
        RecordingVelkor1 one;
        RecordingVelkor1 two;
        first = apply(one, QStringLiteral("a=1\n"), std::nullopt).section(QLatin1Char(' '), -6, -6);
        second = apply(two, QStringLiteral("b=2\n"), std::nullopt).section(QLatin1Char(' '), -6, -6);
        if (QDateTime::currentSecsSinceEpoch() == started)
            break;
    }
    // Same seconds, different files: the six-character part keeps them apart.
    QVERIFY2(first != second, qPrintable(first));
    QCOMPARE(tempName.match(QFileInfo(first).fileName()).captured(1),
             tempName.match(QFileInfo(second).fileName()).captured(1));
    // Each way by hand names a file that still holds its own text.
    QCOMPARE(readFile(first), QByteArray("a=1\n"));
    QCOMPARE(readFile(second), QByteArray("b=2\n"));
}

void TestApplyConf::textOverTheLimitRunsNothing_data()
{
    QTest::addColumn<QString>("conf");
    QTest::addColumn<bool>("refused");
    const QString line = QStringLiteral("net.ipv4.tcp_ecn=1\n"); // 19 bytes
    // 16384 / 19 = 862 lines make 16378 bytes, and 6 '#' characters bring the total to exactly
    // 16384.
    const QString full = line.repeated(16384 / 19) + QString(16384 % 19, QLatin1Char('#'));
    QTest::newRow("16384 bytes") << full << false;
    QTest::newRow("16385 bytes") << full + QLatin1Char('#') << true;
    // The limit is in bytes of UTF-8, not in characters.
    QTest::newRow("16383 characters, 16384 bytes") << full.chopped(2) + QStringLiteral("á") << false;
    QTest::newRow("16384 characters, 16385 bytes") << full.chopped(1) + QStringLiteral("á") << true;
    // Adding a CR to each of the 862 lines goes over the limit as written, but the size is counted
    // after conversion to LF line ends.
    QTest::newRow("CR LF line ends, LF under the limit") << QString(full).replace(QStringLiteral("\n"), QStringLiteral("\r\n")) << false;
}

void TestApplyConf::textOverTheLimitRunsNothing()
{
    QFETCH(QString, conf);
    QFETCH(bool, refused);
    RecordingVelkor1 engine;
    const QString result = apply(engine, conf, std::nullopt);
    if (refused) {
        // Refused before anything runs or is written: no command, and an empty temporary folder.
        QCOMPARE(result, QStringLiteral("No se instala nada: el texto generado ocupa 16385 bytes y el máximo es 16384."));
        QVERIFY(engine.calls.isEmpty());
        QCOMPARE(QDir(m_tmp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    } else {
        // Accepted text reaches the rights check. With no answer given, that check ends in the
        // privileges message.
        QCOMPARE(engine.calls.size(), 1);
        QVERIFY2(result.startsWith(QStringLiteral("No se pudieron obtener privilegios")), qPrintable(result.left(200)));
    }
}

void TestApplyConf::tempFolderOthersControlRunsNothing_data()
{
    // Made in a folder of the test's own: a shell command that sets it up, the
    // folder TMPDIR names, the folder or link blamed, and the reason given.
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("blamed");
    QTest::addColumn<QString>("reason");
    const QString writable = QStringLiteral("otros usuarios pueden escribir en la carpeta %1");
    QTest::newRow("writable by the group") << "mkdir -m 0770 shared" << "shared" << "shared" << writable;
    QTest::newRow("writable by everyone, not sticky") << "mkdir -m 0777 shared" << "shared" << "shared" << writable;
    QTest::newRow("writable by everyone, sticky but not root's")
        << "as a user: mkdir -m 1777 shared" << "shared" << "shared" << writable;
    QTest::newRow("a folder above it writable by everyone")
        << "mkdir -m 0777 shared && mkdir -m 0700 shared/inner" << "shared/inner" << "shared" << writable;
    QTest::newRow("owned by another user")
        << "as root: mkdir shared && chown 65534 shared" << "shared" << "shared"
        << QStringLiteral("la carpeta %1 pertenece a otro usuario (uid 65534)");
    QTest::newRow("a link owned by another user")
        << "as root: mkdir shared && ln -s shared link && chown -h 65534 link" << "link" << "link"
        << QStringLiteral("el enlace %1 pertenece a otro usuario (uid 65534)");
}

void TestApplyConf::tempFolderOthersControlRunsNothing()
{
    QFETCH(QString, setUp);
    QFETCH(QString, folder);
    QFETCH(QString, blamed);
    QFETCH(QString, reason);
    // The "as root" and "as a user" prefixes mark setups that only work under one kind of user;
    // each is stripped before the command runs.
    const QString asRoot = QStringLiteral("as root: ");
    if (setUp.startsWith(asRoot)) {
        if (geteuid() != 0)
            QSKIP("handing a folder to another user needs root");
        setUp = setUp.mid(asRoot.size());
    }
    const QString asUser = QStringLiteral("as a user: ");
    if (setUp.startsWith(asUser)) {
        if (geteuid() == 0)
            QSKIP("made by root, a sticky folder is like /tmp");
        setUp = setUp.mid(asUser.size());
    }
    // The test's own folder is this user's, not writable by others, in root's sticky /tmp.
    const QDir base(QFileInfo(m_tmp.path()).canonicalFilePath());
    QProcess shell;
    shell.setWorkingDirectory(base.path());
    // With -e, the setup stops at its first failing command, and the exit code check below catches
    // it.
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-ec"), setUp});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitCode(), 0);
    qputenv("TMPDIR", QFile::encodeName(base.filePath(folder)));

    RecordingVelkor1 engine;
    QCOMPARE(engine.ApplyConf(QStringLiteral("x=1\n")), tempFileError + reason.arg(base.filePath(blamed)));
    QVERIFY2(engine.calls.isEmpty(), "nothing runs, as root or otherwise");
    // No temporary file was left in the refused folder.
    QCOMPARE(QDir(base.filePath(folder)).entryList({QStringLiteral("velkor_*")}, QDir::Files), QStringList());
}

void TestApplyConf::ownLinkToASafeFolderNamesTheFolderItself()
{
    const QString base = QFileInfo(m_tmp.path()).canonicalFilePath();
    QVERIFY(QDir(base).mkdir(QStringLiteral("real")));
    // A link that is the user's own, pointing to a folder that is also the user's own, is
    // accepted.
    QVERIFY(QFile::link(base + QStringLiteral("/real"), base + QStringLiteral("/link")));
    qputenv("TMPDIR", QFile::encodeName(base + QStringLiteral("/link")));
    RecordingVelkor1 engine;
    const QString result = apply(engine, QStringLiteral("x=1\n"), std::nullopt);
    // Root is given the folder itself, so that swapping the link later changes nothing.
    const QString used = result.section(QLatin1Char(' '), -6, -6);
    // The temporary file's folder is the resolved real folder, not the link.
    QCOMPARE(QFileInfo(used).absolutePath(), base + QStringLiteral("/real"));
    QCOMPARE(readFile(used), QByteArray("x=1\n"));
}

QTEST_GUILESS_MAIN(TestApplyConf)
#include "tst_applyconf.moc"
