/*
 * Tests ApplyConf on a RecordingVelkor1 engine. Each test installs a scripted responder through
 * apply(). The responder answers the marked mktemp call, puts root's would-be dd output into the
 * probe file a command names, and returns reload text for the install. The test then checks the
 * recorded commands, the temporary file written under TMPDIR, and the returned message. init
 * points TMPDIR at a fresh QTemporaryDir and sets USER to a fixed name; cleanup puts both back and
 * deletes probe files and everything under that folder. Some tests hand the recorded commands to a
 * real bash to see the arguments pkexec and sudo would receive, and one runs root's script itself
 * against a test folder.
 */
#include "PrivilegesMessage.h"
#include "RecordingVelkor1.h"
#include "ScopedEnvironmentVariable.h"
#include "ShellQuoting.h"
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

#include <cstdlib>
#include <unistd.h>

namespace {

// The responder returns this for any command containing base64, which only the install does, so it
// shows up in the result only when the install ran.
const QString reloadOutput = QStringLiteral("* Applying /etc/sysctl.d/99-velkor.conf ...\nnet.ipv4.tcp_ecn = 1\n");
// Prefix of every message returned when no temporary file can be made; the tests append the reason
// they expect.
const QString tempFileError = QStringLiteral("Error creando fichero temporal: ");
// pkexec and bash by their full paths: the user's PATH may find others first.
const QString probeCommand = QStringLiteral(
    "/usr/bin/pkexec /bin/bash -lc \"/usr/bin/id -u 2>/dev/null | /bin/dd of=%1 conv=notrunc,nocreat status=none 2>/dev/null\"");
// Root first answers in a probe file of its own (%1), keeps the record (%2),
// then writes the text the command carries (%3, base64) into a file of its
// own and renames it into place.
const QString installCommand = QStringLiteral(
    "/usr/bin/pkexec /bin/bash -lc \"/usr/bin/id -u 2>/dev/null | /bin/dd of=%1 conv=notrunc,nocreat status=none 2>/dev/null\n"
    "%2velkor_new=\\$(/usr/bin/mktemp /etc/sysctl.d/.velkor.XXXXXX) && "
    "{ printf %s '%3' | /usr/bin/base64 -d > \\\"\\$velkor_new\\\" && /usr/bin/chmod 0644 \\\"\\$velkor_new\\\" && "
    "/usr/bin/mv -f -T \\\"\\$velkor_new\\\" /etc/sysctl.d/99-velkor.conf || /usr/bin/rm -f -- \\\"\\$velkor_new\\\"; }\n"
    "/usr/sbin/sysctl --system 2>&1 | /usr/bin/grep -v 'permission denied on key'\"");
// Expected after reloadOutput in the root case: the recorded install runs nothing, so the system
// file is never written.
const QString notWritten = QStringLiteral("Atención: /etc/sysctl.d/99-velkor.conf no se ha escrito.\n");
// Root ran, yet no record is where Velkor reads it (nothing runs here).
const QString recordNotWritten = QStringLiteral(
    "No se pudo guardar el registro de valores anteriores (/nonexistent/velkor/valores-anteriores.conf): "
    "root no lo ha escrito. «Restaurar valores anteriores…» no tendrá valores de antes.\n");
// %1 is the temporary file. Tests take that path back out of a result with section(' ', -6, -6).
// Counting words from the end gives --system, /usr/sbin/sysctl, sudo, &&, the target and then the
// path, sixth from the end. That only holds while the path has no spaces, which is why the hostile
// folder test parses with bash instead.
const QString byHand = QStringLiteral("Si prefieres, ejecuta manualmente:\n"
                                      "  sudo install -m 0644 %1 /etc/sysctl.d/99-velkor.conf && sudo /usr/sbin/sysctl --system");
// \A and \z anchor the whole string, so only the template with exactly six letters or digits in
// place of XXXXXX matches, and nothing can trail after them.
const QRegularExpression probeName(QStringLiteral("\\A/tmp/velkor-probe\\.[A-Za-z0-9]{6}\\z"));
// The temporary file: the seconds, then a part made unique.
const QRegularExpression tempName(QStringLiteral("\\Avelkor_([1-9][0-9]*)_[A-Za-z0-9]{6}\\z"));
// The probe file that root's dd writes into, as the probe command names it.
const QRegularExpression probeTarget(QStringLiteral(" of=(\\S+) conv="));
// mktemp runs between two prints of a fresh marker.
const QRegularExpression markedMktemp(
    QStringLiteral("\\Aecho (velkor-[0-9a-f]+); mktemp /tmp/velkor-probe\\.XXXXXX; echo \\1\\z"));

// What the login shell prints around mktemp's own answer.
struct Profile
{
    // Printed before the first marker, as a login profile would print; `after` is printed after
    // the second marker, so the program has to find mktemp's path between the two markers and
    // ignore both.
    QString before;
    QString after;
};

// A probe file as mktemp makes it: fresh, empty, this user's own.
QString makeProbeFile()
{
    // mkstemp rewrites the six X's in place, so the template needs a writable buffer; data() on a
    // non-const QByteArray gives one.
    QByteArray path("/tmp/velkor-probe.XXXXXX");
    // mkstemp creates the file exclusively, empty and owned by this user, and returns -1 on
    // failure; callers then get an empty string and stop on QVERIFY.
    const int fd = mkstemp(path.data());
    if (fd < 0)
        return QString();
    // Only the descriptor is closed; the empty file stays for the program to find, and the caller
    // must add it to m_probeFiles for cleanup.
    close(fd);
    return QString::fromLatin1(path);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable or missing file yields a marker rather than empty bytes, so rows that expect
    // empty content, such as the "empty" ones, cannot pass because of a missing file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // QVERIFY and QCOMPARE return from this helper only; the calling test goes on after a failure
    // here, though the failure is still recorded.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// The arguments a real bash hands to `command` (a function that prints them)
// when it runs `script`.
QStringList argumentsBashPasses(const QString &command, const QString &script)
{
    // Runs the script with a shell function named after the command, so a call such as "sudo
    // install -m 0644 F T && sudo …" prints "install", "-m", "0644", F and T, each ending in NUL.
    // It then exits, so nothing after that call runs and nothing is executed for real.
    QProcess bash;
    // --norc keeps the user's bash start-up files from adding output or definitions to what is
    // parsed.
    bash.start(QStringLiteral("/bin/bash"),
               {QStringLiteral("--norc"), QStringLiteral("-c"),
                command + QStringLiteral("() { printf '%s\\0' \"$@\"; exit; }\n") + script});
    bash.waitForFinished(-1);
    // Splitting on NUL leaves one empty piece after the last terminator; with no output at all the
    // single empty piece goes too, and the list comes back empty.
    QStringList arguments = QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\0'));
    arguments.removeLast(); // after the last terminator
    return arguments;
}

} // namespace

// Each private slot is a QtTest case; a slot ending in _data fills the rows for the slot of the
// same name, which QtTest runs once per row with init and cleanup around each row.
class TestApplyConf : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every row: the variables it sets are what ApplyConf reads to choose a folder and
    // name the user.
    void init();
    void cleanup();

    // Rows differ only in what root wrote and what the login shell printed, to show that the
    // verdict rests on the probe file's contents alone.
    void decidesOnWhatRootWroteIntoTheProbe_data();
    void decidesOnWhatRootWroteIntoTheProbe();
    void tempFileHoldsTheTextWithLfLineEnds_data();
    void tempFileHoldsTheTextWithLfLineEnds();
    void probeFileIsMktempsOnlyWhenItIsFreshAndOwn_data();
    void probeFileIsMktempsOnlyWhenItIsFreshAndOwn();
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
    void hostileTempFolderNeverReachesRoot();
    void rootWritesExactlyTheTextWhole_data();
    void rootWritesExactlyTheTextWhole();

private:
    // Runs ApplyConf with mktemp answering `mktempAnswer`. When the probe runs,
    // `probeAnswer` goes into the probe file as root's dd would write it (nothing
    // when unset: the rights were refused) and the login shell prints
    // `probeOutput`.
    QString apply(RecordingVelkor1 &engine, const QString &conf, const QString &mktempAnswer,
                  const std::optional<QByteArray> &probeAnswer, const QString &probeOutput = QString(),
                  const Profile &profile = {});
    // The one temporary file in the test's folder, named for a second from
    // `from` to `to`; empty when there is not exactly one such file.
    QString tempFileOf(qint64 from, qint64 to) const;

    // The folder that TMPDIR names for every row; cleanup empties and recreates it so that rows
    // never see each other's files.
    QTemporaryDir m_tmp;
    // Held in optionals so that init can emplace a fresh setter each row and cleanup can reset it;
    // by init's own comment, that reset puts back the value from before init.
    std::optional<ScopedEnvironmentVariable> m_tmpdirVariable;
    std::optional<ScopedEnvironmentVariable> m_userVariable;
    // Every probe path the responder saw or a test made; these live in /tmp outside m_tmp, so
    // cleanup has to remove them one by one.
    QStringList m_probeFiles;
};

void TestApplyConf::init()
{
    // A failed QTemporaryDir stops the row before TMPDIR is pointed at a path that does not exist.
    QVERIFY(m_tmp.isValid());
    // A test may change them further; cleanup() puts back what was there before init().
    m_tmpdirVariable.emplace("TMPDIR", QFile::encodeName(m_tmp.path()));
    // A fixed name lets expected privileges messages be built from a known user.
    m_userVariable.emplace("USER", "ana");
}

void TestApplyConf::cleanup()
{
    // The environment is put back before any files are removed.
    m_tmpdirVariable.reset();
    m_userVariable.reset();
    for (const QString &path : std::as_const(m_probeFiles))
        QFile::remove(path);
    m_probeFiles.clear();
    // removeRecursively deletes the folder itself as well, so it is made again at the same path
    // that the next init hands to TMPDIR.
    QDir(m_tmp.path()).removeRecursively();
    QDir().mkpath(m_tmp.path());
}

QString TestApplyConf::apply(RecordingVelkor1 &engine, const QString &conf, const QString &mktempAnswer,
                             const std::optional<QByteArray> &probeAnswer, const QString &probeOutput,
                             const Profile &profile)
{
    // The lambda captures the arguments by reference; every call it answers happens inside
    // ApplyConf, before this function returns.
    engine.respond = [&](const QString &command) {
        const QRegularExpressionMatch mktemp = markedMktemp.match(command);
        if (mktemp.hasMatch()) {
            // For marker velkor-1a2b and answer P\n, the reply is before + "velkor-1a2b\n" + "P\n"
            // + "velkor-1a2b\n" + after.
            const QString marker = mktemp.captured(1) + QLatin1Char('\n');
            return profile.before + marker + mktempAnswer + marker + profile.after;
        }
        // The rights probe, and the install, which answers in a probe file too.
        const QRegularExpressionMatch probe = probeTarget.match(command);
        if (probe.hasMatch()) {
            // Recorded even when nothing is written, so cleanup removes the file the program may
            // have made for the probe.
            m_probeFiles << probe.captured(1);
            // An unset answer stands for refused rights: root's dd never ran, so the file keeps
            // whatever it held.
            if (probeAnswer) {
                QFile file(probe.captured(1));
                if (file.open(QIODevice::ReadWrite)) // as dd's notrunc: no truncation, no creation
                    file.write(*probeAnswer);
            }
        }
        // What reaches this line is the rights probe or the install; only the install carries
        // base64, and the probe gets the login shell's printed text.
        return command.contains(QStringLiteral("base64")) ? reloadOutput : probeOutput;
    };
    return engine.ApplyConf(conf);
}

QString TestApplyConf::tempFileOf(qint64 from, qint64 to) const
{
    // Only names starting velkor_ count, and exactly one must exist; none or several give an empty
    // result, which callers check.
    const QStringList files = QDir(m_tmp.path()).entryList({QStringLiteral("velkor_*")}, QDir::Files);
    if (files.size() != 1)
        return QString();
    const QRegularExpressionMatch name = tempName.match(files.first());
    // The seconds part must lie between the times taken around the run; with from=100 and to=101,
    // velkor_101_Ab12Cd passes and velkor_99_Ab12Cd does not.
    if (!name.hasMatch() || name.captured(1).toLongLong() < from || name.captured(1).toLongLong() > to)
        return QString();
    return QDir(m_tmp.path()).filePath(files.first());
}

void TestApplyConf::decidesOnWhatRootWroteIntoTheProbe_data()
{
    // root is true only when the file holds a single 0 token with blanks around it, so "00", "0
    // 0", text before the 0, 1000 and an empty file are all refused.
    QTest::addColumn<std::optional<QByteArray>>("probeAnswer");
    QTest::addColumn<QString>("probeOutput");
    QTest::addColumn<bool>("root");
    // No value: the responder writes nothing, as when pkexec refused.
    const std::optional<QByteArray> refused;
    QTest::newRow("0") << std::optional<QByteArray>("0") << QString() << true;
    QTest::newRow("0 and line end") << std::optional<QByteArray>("0\n") << QString() << true;
    QTest::newRow("0 among blanks") << std::optional<QByteArray>(" \t0 \n") << QString() << true;
    QTest::newRow("0, the login shell printing a title without a line end")
        << std::optional<QByteArray>("0\n") << QStringLiteral("\033]0;ana\007") << true;
    QTest::newRow("0, the login shell printing words")
        << std::optional<QByteArray>("0\n") << QStringLiteral("bookworm look ok\n1\n") << true;
    // The shell's stdout ends in 0 here, yet root is false, because the decision reads the file
    // and never the printed output.
    QTest::newRow("refused, the login shell's last line 0") << refused << QStringLiteral("core file size:\n0\n") << false;
    QTest::newRow("refused, pkexec's error") << refused
                                             << QStringLiteral("Error executing command as another user: Not authorized\n")
                                             << false;
    QTest::newRow("two zeros") << std::optional<QByteArray>("00\n") << QString() << false;
    QTest::newRow("0 twice on one line") << std::optional<QByteArray>("0 0\n") << QString() << false;
    QTest::newRow("text before 0") << std::optional<QByteArray>("Bienvenida\n0\n") << QString() << false;
    QTest::newRow("a user id") << std::optional<QByteArray>("1000\n") << QString() << false;
    QTest::newRow("nothing written") << std::optional<QByteArray>("") << QString() << false;
}

void TestApplyConf::decidesOnWhatRootWroteIntoTheProbe()
{
    QFETCH(std::optional<QByteArray>, probeAnswer);
    QFETCH(QString, probeOutput);
    QFETCH(bool, root);
    // Given to the engine as mktemp's answer, so the program uses this very file for the rights
    // probe.
    const QString probe = makeProbeFile();
    QVERIFY(!probe.isEmpty());
    m_probeFiles << probe;
    const QString conf = QStringLiteral("# 99-velkor.conf (generado por Zandor)\nnet.ipv4.tcp_ecn=1\n");

    RecordingVelkor1 engine;
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const QString result = apply(engine, conf, probe + QLatin1Char('\n'), probeAnswer, probeOutput);
    const QString tempFile = tempFileOf(before, QDateTime::currentSecsSinceEpoch());

    QStringList commands;
    // Every command goes through the RunRaw runner, mktemp included.
    for (const auto &call : std::as_const(engine.calls)) {
        QCOMPARE(call.runner, QStringLiteral("RunRaw"));
        commands << call.command;
    }
    // The first command is always the marked mktemp, whatever the row.
    QVERIFY2(markedMktemp.match(commands.value(0)).hasMatch(), qPrintable(commands.value(0)));
    // From the second command on: the probe naming this file, then, only with root, the install.
    QStringList expected = {probeCommand.arg(probe)};
    if (root) {
        // The install answers in a probe file of the program's own.
        const QString installProbe = probeTarget.match(commands.value(2)).captured(1);
        QVERIFY2(probeName.match(installProbe).hasMatch() && installProbe != probe, qPrintable(installProbe));
        QVERIFY2(!QFileInfo::exists(installProbe), "the program removes the probe file once it has read it");
        // The install command is built from that probe path, the record script escaped for double
        // quotes, and the text as UTF-8 in base64.
        expected << installCommand.arg(installProbe, escapeForDoubleQuotes(recordWritingScript()),
                                       QString::fromLatin1(conf.toUtf8().toBase64()));
    }
    QCOMPARE(commands.mid(1), expected);
    QVERIFY2(!QFileInfo::exists(probe), "the program removes the probe file once it has read it");

    // Nothing is installed here (the recorded install runs nothing): root ran,
    // so the rights are not blamed, and the way by hand stays open.
    QVERIFY(!tempFile.isEmpty());
    QCOMPARE(readFile(tempFile), conf.toUtf8());
    // Root ran, so the message reports that the record and the system file were not written and
    // offers the manual route; without root, it is privilegesMessage for the fixed user and the
    // temporary file.
    QCOMPARE(result, root ? recordNotWritten + reloadOutput + notWritten + byHand.arg(tempFile)
                          : privilegesMessage(QStringLiteral("ana"), tempFile));
}

void TestApplyConf::tempFileHoldsTheTextWithLfLineEnds_data()
{
    QTest::addColumn<QString>("conf");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("LF") << QStringLiteral("a=1\nb=2\n") << QByteArray("a=1\nb=2\n");
    // CR LF becomes LF; in the mixed row, "a\r\r\nb\n\rc" reads as a, lone CR, CR LF, b, LF, lone
    // CR, c, giving "a\n\nb\n\nc".
    QTest::newRow("CR LF") << QStringLiteral("a=1\r\nb=2\r\n") << QByteArray("a=1\nb=2\n");
    QTest::newRow("lone CR") << QStringLiteral("a=1\rb=2\r") << QByteArray("a=1\nb=2\n");
    QTest::newRow("mixed, CR CR LF") << QStringLiteral("a\r\r\nb\n\rc") << QByteArray("a\n\nb\n\nc");
    QTest::newRow("no final line end") << QStringLiteral("a=1") << QByteArray("a=1");
    QTest::newRow("UTF-8, no byte-order mark") << QStringLiteral("# gráfica\n") << QByteArray("# gr\xC3\xA1""fica\n");
    // An empty text still leaves one temporary file, and it is empty.
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestApplyConf::tempFileHoldsTheTextWithLfLineEnds()
{
    QFETCH(QString, conf);
    QFETCH(QByteArray, expected);
    RecordingVelkor1 engine;
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    // With no probe answer, root never writes, and only the temporary file matters here.
    apply(engine, conf, QString(), std::nullopt);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    const QString tempFile = tempFileOf(before, after);
    QVERIFY(!tempFile.isEmpty());
    QCOMPARE(readFile(tempFile), expected);
    // The User flags mirror this user's own access and are masked out; the Owner, Group and Other
    // flags that remain must be owner read and write alone, mode 0600.
    const QFileDevice::Permissions forEveryone =
        QFileInfo(tempFile).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    QCOMPARE(forEveryone, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestApplyConf::probeFileIsMktempsOnlyWhenItIsFreshAndOwn_data()
{
    // What mktemp itself prints; FRESH stands for a file made for the row as
    // mktemp makes one, ANSWERED for such a file that already holds "0\n".
    QTest::addColumn<QString>("mktempAnswer");
    // The profile texts wrap the markers, to show that they never reach the path.
    QTest::addColumn<QString>("profileBefore");
    QTest::addColumn<QString>("profileAfter");
    QTest::addColumn<bool>("used");
    // used is true only when the text between the markers is one existing, empty path of this
    // user's from the template.
    QTest::newRow("a fresh file") << QStringLiteral("FRESH\n") << QString() << QString() << true;
    QTest::newRow("after login profile text") << QStringLiteral("FRESH\n") << QStringLiteral("Hola\n") << QString() << true;
    QTest::newRow("after a terminal title without a line end")
        << QStringLiteral("FRESH\n") << QStringLiteral("\033]0;ana\007") << QString() << true;
    QTest::newRow("before text printed on exit") << QStringLiteral("FRESH\n") << QString() << QStringLiteral("ok\n") << true;
    QTest::newRow("nothing") << QString() << QString() << QString() << false;
    QTest::newRow("nothing, the profile printing a path")
        << QString() << QStringLiteral("/tmp/velkor-probe.Zz9Zz9\n") << QString() << false;
    QTest::newRow("an error") << QStringLiteral("mktemp: failed to create file via template\n") << QString() << QString() << false;
    QTest::newRow("the old fixed name") << QStringLiteral("/tmp/velkor-probe-fallback\n") << QString() << QString() << false;
    QTest::newRow("right form, no such file") << QStringLiteral("/tmp/velkor-probe.Zz9Zz9\n") << QString() << QString() << false;
    QTest::newRow("a file outside the template") << QStringLiteral("/etc/passwd\n") << QString() << QString() << false;
    QTest::newRow("climbing out of /tmp") << QStringLiteral("/tmp/velkor-probe.a/../../etc/shadow\n") << QString() << QString() << false;
    QTest::newRow("two paths on one line") << QStringLiteral("FRESH FRESH\n") << QString() << QString() << false;
    // An earlier file that already holds root's answer would answer for root.
    QTest::newRow("a file that is not empty") << QStringLiteral("ANSWERED\n") << QString() << QString() << false;
}

void TestApplyConf::probeFileIsMktempsOnlyWhenItIsFreshAndOwn()
{
    QFETCH(QString, mktempAnswer);
    QFETCH(QString, profileBefore);
    QFETCH(QString, profileAfter);
    QFETCH(bool, used);
    // The files are made here, for this row alone: made in the data function,
    // the clean-up after the first row would remove them all.
    const QString fresh = makeProbeFile();
    QVERIFY(!fresh.isEmpty());
    m_probeFiles << fresh;
    mktempAnswer.replace(QStringLiteral("FRESH"), fresh);
    // A second file that already holds "0\n", as if root had answered into it before.
    if (mktempAnswer.contains(QStringLiteral("ANSWERED"))) {
        const QString answered = makeProbeFile();
        QVERIFY(!answered.isEmpty());
        m_probeFiles << answered;
        writeFile(answered, "0\n");
        QCOMPARE(readFile(answered), QByteArray("0\n"));
        mktempAnswer.replace(QStringLiteral("ANSWERED"), answered);
    }

    RecordingVelkor1 engine;
    // Root writes nothing in any row, so the verdict must be refusal whichever file was used.
    const QString result =
        apply(engine, QStringLiteral("x=1\n"), mktempAnswer, std::nullopt, QString(), {profileBefore, profileAfter});
    // Only mktemp and the probe: without root's answer, the install is never sent.
    QCOMPARE(engine.calls.size(), 2);
    const QRegularExpressionMatch target = probeTarget.match(engine.calls[1].command);
    QVERIFY(target.hasMatch());
    const QString probe = target.captured(1);
    // The probe command matches its template exactly, with only the path filled in.
    QCOMPARE(engine.calls[1].command, probeCommand.arg(probe));
    QVERIFY2(!QFileInfo::exists(probe), "the program removes the probe file once it has read it");
    if (used) {
        // Used: the probe is exactly the path mktemp printed, without the line end.
        QCOMPARE(probe, mktempAnswer.trimmed());
    } else {
        // A unique file of the program's own, from the same template.
        QVERIFY2(probeName.match(probe).hasMatch(), qPrintable(probe));
        // Not used: the path must differ from anything mktemp's answer named, including text
        // outside the markers.
        QVERIFY(!mktempAnswer.contains(probe));
    }
    // Root wrote nothing: whatever was in a file before never answers for it.
    QVERIFY2(result.startsWith(QStringLiteral("No se pudieron obtener privilegios de administrador.\n")), qPrintable(result));
}

void TestApplyConf::privilegesMessageNamesTheUser_data()
{
    // One row puts %2 into the name; the result must still equal privilegesMessage's output for
    // that same name.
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
    // Unset and empty rows both expect privilegesMessage with an empty name, since fromUtf8 of an
    // empty QByteArray is empty.
    if (set)
        qputenv("USER", user);
    else
        qunsetenv("USER");
    RecordingVelkor1 engine;
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    // The probe answers 1000, a user id rather than root, so the privileges message follows.
    const QString result = apply(engine, QStringLiteral("x=1\n"), QString(), QByteArray("1000"));
    const QString tempFile = tempFileOf(before, QDateTime::currentSecsSinceEpoch());
    QCOMPARE(result, privilegesMessage(QString::fromUtf8(user), tempFile));
    // The message has exactly four line ends, whatever the name holds.
    QCOMPARE(result.count(QLatin1Char('\n')), 4);
}

void TestApplyConf::tempFileThatCannotBeWrittenRunsNothing()
{
    const QString missing = m_tmp.filePath(QStringLiteral("missing-folder"));
    // TMPDIR names a folder that does not exist, so the reason ends in the system's error text.
    qputenv("TMPDIR", QFile::encodeName(missing));
    RecordingVelkor1 engine;
    QCOMPARE(engine.ApplyConf(QStringLiteral("x=1\n")),
             tempFileError + QStringLiteral("la carpeta %1 no se puede usar: No such file or directory").arg(missing));
    // No command runs when the temporary file cannot be made.
    QVERIFY(engine.calls.isEmpty());
}

void TestApplyConf::namesTakenBeforeBlockNothing()
{
    // Links and files planted at every name the seconds alone would give.
    const QString target = m_tmp.filePath(QStringLiteral("target"));
    writeFile(target, "untouched");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Sixty-one seconds from now: a link to target at each velkor_<second> and a file at each
    // velkor_<second>_, so a name made from the seconds alone would hit one of them.
    for (qint64 second = now; second <= now + 60; ++second) {
        const QString name = m_tmp.filePath(QStringLiteral("velkor_") + QString::number(second));
        QVERIFY(QFile::link(target, name));
        writeFile(name + QStringLiteral("_"), "someone's");
    }

    RecordingVelkor1 engine;
    const QString result = apply(engine, QStringLiteral("x=1\n"), QString(), std::nullopt);
    // The planted names only cover the run if it ended within that window.
    QVERIFY2(QDateTime::currentSecsSinceEpoch() <= now + 60, "the run outlasted the names laid out for it");
    QCOMPARE(engine.calls.size(), 2); // mktemp, the rights probe
    const QString used = result.section(QLatin1Char(' '), -6, -6);
    // The file actually used has the random six-character part after the seconds.
    QVERIFY2(tempName.match(QFileInfo(used).fileName()).hasMatch(), qPrintable(used));
    QCOMPARE(readFile(used), QByteArray("x=1\n"));
    // The link's target is unchanged, so no planted link was followed.
    QCOMPARE(readFile(target), QByteArray("untouched"));
}

void TestApplyConf::twoAppliesInOneSecondKeepTheirOwnFiles()
{
    // Until both ran in the same second (a few tries at the most).
    QString first;
    QString second;
    // Up to five tries; the last try's paths are the ones checked below.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const qint64 started = QDateTime::currentSecsSinceEpoch();
        RecordingVelkor1 one;
        RecordingVelkor1 two;
        first = apply(one, QStringLiteral("a=1\n"), QString(), std::nullopt).section(QLatin1Char(' '), -6, -6);
        second = apply(two, QStringLiteral("b=2\n"), QString(), std::nullopt).section(QLatin1Char(' '), -6, -6);
        if (QDateTime::currentSecsSinceEpoch() == started)
            break;
    }
    // Same second, yet different paths, and the seconds parts compared next are equal.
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
    // 16384 / 19 is 862 lines, 16378 bytes, plus 16384 % 19, six '#', making exactly 16384 bytes.
    const QString full = line.repeated(16384 / 19) + QString(16384 % 19, QLatin1Char('#'));
    QTest::newRow("16384 bytes") << full << false;
    QTest::newRow("16385 bytes") << full + QLatin1Char('#') << true;
    // The limit is in bytes of UTF-8, not in characters.
    QTest::newRow("16383 characters, 16384 bytes") << full.chopped(2) + QStringLiteral("á") << false;
    QTest::newRow("16384 characters, 16385 bytes") << full.chopped(1) + QStringLiteral("á") << true;
    // The CR LF text is 17246 bytes before line ends become LF and 16384 after, so it passes: the
    // limit applies after conversion.
    QTest::newRow("CR LF line ends, LF under the limit") << QString(full).replace(QStringLiteral("\n"), QStringLiteral("\r\n")) << false;
}

void TestApplyConf::textOverTheLimitRunsNothing()
{
    QFETCH(QString, conf);
    QFETCH(bool, refused);
    RecordingVelkor1 engine;
    const QString result = apply(engine, conf, QString(), std::nullopt);
    if (refused) {
        QCOMPARE(result, QStringLiteral("No se instala nada: el texto generado ocupa 16385 bytes y el máximo es 16384."));
        QVERIFY(engine.calls.isEmpty());
        // A refused text leaves nothing in the folder, not even a temporary file.
        QCOMPARE(QDir(m_tmp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    } else {
        QCOMPARE(engine.calls.size(), 2);
        // Accepted texts reach the probe, and with no answer from root they end in the privileges
        // message.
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
    // folder is what TMPDIR names and blamed is what the message must name; they differ where a
    // folder above is at fault.
    QTest::newRow("writable by the group") << "mkdir -m 0770 shared" << "shared" << "shared" << writable;
    QTest::newRow("writable by everyone, not sticky") << "mkdir -m 0777 shared" << "shared" << "shared" << writable;
    // A sticky 1777 folder is blamed only when a user made it; made by root it resembles /tmp, so
    // that row is skipped under root.
    QTest::newRow("writable by everyone, sticky but not root's")
        << "as a user: mkdir -m 1777 shared" << "shared" << "shared" << writable;
    QTest::newRow("a folder above it writable by everyone")
        << "mkdir -m 0777 shared && mkdir -m 0700 shared/inner" << "shared/inner" << "shared" << writable;
    // Handing the folder or link to uid 65534 needs chown as root, so these rows are skipped
    // otherwise.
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
    const QString asRoot = QStringLiteral("as root: ");
    // The prefixes only choose whether to skip; they are stripped before the shell sees the
    // command.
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
    // -e stops at the first failing step, and the exit code check then fails the row before
    // ApplyConf runs.
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-ec"), setUp});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitCode(), 0);
    qputenv("TMPDIR", QFile::encodeName(base.filePath(folder)));

    RecordingVelkor1 engine;
    // The reason names the blamed folder or link by its full path.
    QCOMPARE(engine.ApplyConf(QStringLiteral("x=1\n")), tempFileError + reason.arg(base.filePath(blamed)));
    QVERIFY2(engine.calls.isEmpty(), "nothing runs, as root or otherwise");
    // No temporary file was made in the folder.
    QCOMPARE(QDir(base.filePath(folder)).entryList({QStringLiteral("velkor_*")}, QDir::Files), QStringList());
}

void TestApplyConf::ownLinkToASafeFolderNamesTheFolderItself()
{
    const QString base = QFileInfo(m_tmp.path()).canonicalFilePath();
    QVERIFY(QDir(base).mkdir(QStringLiteral("real")));
    // A link this user owns to a folder this user owns, which the program accepts.
    QVERIFY(QFile::link(base + QStringLiteral("/real"), base + QStringLiteral("/link")));
    qputenv("TMPDIR", QFile::encodeName(base + QStringLiteral("/link")));
    RecordingVelkor1 engine;
    const QString result = apply(engine, QStringLiteral("x=1\n"), QString(), std::nullopt);
    // Root is given the folder itself, so that swapping the link later changes nothing.
    const QString used = result.section(QLatin1Char(' '), -6, -6);
    // The temporary file sits in real, not under link.
    QCOMPARE(QFileInfo(used).absolutePath(), base + QStringLiteral("/real"));
    QCOMPARE(readFile(used), QByteArray("x=1\n"));
}

void TestApplyConf::hostileTempFolderNeverReachesRoot()
{
    // The folder's name holds a space, quotes, a dollar, a backquote, a semicolon, a backslash and
    // a newline.
    const QString folder = QFileInfo(m_tmp.path()).canonicalFilePath() + QStringLiteral("/a b'c\"d$e`f;g\\h\nj");
    QVERIFY(QDir().mkpath(folder));
    qputenv("TMPDIR", QFile::encodeName(folder));
    RecordingVelkor1 engine;
    // Root answers, so the install is recorded too: mktemp, the probe and the install, three
    // calls.
    const QString result = apply(engine, QStringLiteral("x=1\n"), QString(), QByteArray("0\n"));
    QCOMPARE(engine.calls.size(), 3);

    // What a real bash makes of the recorded command: pkexec gets three
    // arguments, and root's script never names the user's folder.
    const QStringList pkexecArguments = argumentsBashPasses(QStringLiteral("/usr/bin/pkexec"), engine.calls[2].command);
    // Exactly three arguments, so nothing in the command splits or adds words for pkexec.
    QCOMPARE(pkexecArguments.size(), 3);
    QCOMPARE(pkexecArguments.mid(0, 2), (QStringList{QStringLiteral("/bin/bash"), QStringLiteral("-lc")}));

    // The way by hand hands install the temporary file as one word.
    const QString manual = result.section(QStringLiteral("Si prefieres, ejecuta manualmente:\n"), 1).trimmed();
    const QStringList sudoArguments = argumentsBashPasses(QStringLiteral("sudo"), manual);
    // install, -m, 0644, the file and the target; the fake sudo exits at the first call, so the
    // second sudo is never reached.
    QCOMPARE(sudoArguments.size(), 5);
    QCOMPARE(sudoArguments.mid(0, 3), (QStringList{QStringLiteral("install"), QStringLiteral("-m"), QStringLiteral("0644")}));
    const QFileInfo tempFile(sudoArguments[3]);
    QCOMPARE(tempFile.path(), folder);
    QVERIFY2(tempName.match(tempFile.fileName()).hasMatch(), qPrintable(sudoArguments[3]));
    QCOMPARE(readFile(sudoArguments[3]), QByteArray("x=1\n"));
    QCOMPARE(sudoArguments[4], QStringLiteral("/etc/sysctl.d/99-velkor.conf"));

    const QString &rootScript = pkexecArguments[2];
    // The script carries the text itself, so neither the folder nor the temporary file's name
    // appears in it.
    QVERIFY2(!rootScript.contains(QStringLiteral("a b")) && !rootScript.contains(tempFile.fileName()), qPrintable(rootScript));
}

void TestApplyConf::rootWritesExactlyTheTextWhole_data()
{
    QTest::addColumn<QString>("conf");
    QTest::addColumn<bool>("renameFails");
    // The shell-special row checks that root writes the bytes exactly, not as a shell would read
    // them.
    QTest::newRow("the file of every option")
        << QStringLiteral("# 99-velkor.conf (generado por Zandor)\nnet.ipv4.tcp_window_scaling=1\nnet.ipv4.tcp_ecn=1\n") << false;
    QTest::newRow("every character a shell treats specially, and UTF-8")
        << QStringLiteral("a='b' \"c\" $HOME `id` $(id) \\ %s %1 ; | & * ? ~ ! #\n\tgráfica 💡\n") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("the rename fails: root's own file goes") << QStringLiteral("x=1\n") << true;
}

void TestApplyConf::rootWritesExactlyTheTextWhole()
{
    QFETCH(QString, conf);
    QFETCH(bool, renameFails);
    RecordingVelkor1 engine;
    // Root answers "0\n", so the third recorded call is the install.
    apply(engine, conf, QString(), QByteArray("0\n"));
    QCOMPARE(engine.calls.size(), 3);
    // The third argument pkexec would get is root's script, with bash's quoting already removed.
    QString script = argumentsBashPasses(QStringLiteral("/usr/bin/pkexec"), engine.calls[2].command).value(2);
    QVERIFY(!script.isEmpty());
    // The record's part names the machine's /var/lib/velkor, and runs only in
    // the private namespace (tst_record_e2e): here it is left out.
    QCOMPARE(script.count(recordWritingScript()), 1);
    script.remove(recordWritingScript());

    // Root's script in a real bash, the system's folder swapped for the test's:
    // the programs that name it stand in with the same arguments checked.
    const QDir target(m_tmp.filePath(QStringLiteral("sysctl.d")));
    QVERIFY(QDir().mkpath(target.path()));
    // Functions named with the programs' full paths shadow them. mktemp works only for the exact
    // system template, under TARGET; mv moves into TARGET only with the expected options and
    // target and with RENAME_FAILS empty, and otherwise returns false, so that "|| rm" runs.
    // sysctl just prints a word.
    const QString standIns = QStringLiteral(
        "/usr/bin/mktemp() { [ \"$*\" = /etc/sysctl.d/.velkor.XXXXXX ] && command mktemp \"$TARGET/.velkor.XXXXXX\"; }\n"
        "/usr/bin/mv() { [ \"$1 $2 $4\" = '-f -T /etc/sysctl.d/99-velkor.conf' ] && [ -z \"$RENAME_FAILS\" ] && "
        "command mv -f -T \"$3\" \"$TARGET/99-velkor.conf\"; }\n"
        "/usr/sbin/sysctl() { echo reloaded; }\n");
    QProcess bash;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TARGET"), target.path());
    if (renameFails)
        environment.insert(QStringLiteral("RENAME_FAILS"), QStringLiteral("1"));
    bash.setProcessEnvironment(environment);
    // --norc keeps the user's start-up files out; base64, chmod, rm and grep are the real
    // programs.
    bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("--norc"), QStringLiteral("-c"), standIns + script});
    QVERIFY(bash.waitForFinished(-1));
    // Only sysctl's word comes through grep; no other step prints on stdout.
    QCOMPARE(bash.readAllStandardOutput(), QByteArray("reloaded\n"));

    const QString installed = target.filePath(QStringLiteral("99-velkor.conf"));
    if (renameFails) {
        QVERIFY(!QFileInfo::exists(installed));
    } else {
        QCOMPARE(readFile(installed), conf.toUtf8());
        QCOMPARE(QFileInfo(installed).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    // Nothing of root's own is left behind, whole or not.
    QCOMPARE(target.entryList({QStringLiteral(".velkor.*")}, QDir::Files | QDir::Hidden), QStringList());
}

// Runs every slot without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestApplyConf)
#include "tst_applyconf.moc"
