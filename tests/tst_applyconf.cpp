#include "PrivilegesMessage.h"
#include "RecordingVelkor1.h"
#include "ScopedEnvironmentVariable.h"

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

const QString reloadOutput = QStringLiteral("* Applying /etc/sysctl.d/99-velkor.conf ...\nnet.ipv4.tcp_ecn = 1\n");
const QString tempFileError = QStringLiteral("Error creando fichero temporal: ");
const QString probeCommand = QStringLiteral(
    "pkexec bash -lc \"/usr/bin/id -u 2>/dev/null | /bin/dd of=%1 conv=notrunc,nocreat status=none 2>/dev/null\"");
const QString installCommand = QStringLiteral(
    "pkexec bash -lc \"install -m 0644 %1 /etc/sysctl.d/99-velkor.conf\n"
    "/usr/sbin/sysctl --system 2>&1 | grep -v 'permission denied on key'\"");
const QRegularExpression probeName(QStringLiteral("\\A/tmp/velkor-probe\\.[A-Za-z0-9]{6}\\z"));
// The probe file that root's dd writes into, as the probe command names it.
const QRegularExpression probeTarget(QStringLiteral(" of=(\\S+) conv="));
// mktemp runs between two prints of a fresh marker.
const QRegularExpression markedMktemp(
    QStringLiteral("\\Aecho (velkor-[0-9a-f]+); mktemp /tmp/velkor-probe\\.XXXXXX; echo \\1\\z"));

// What the login shell prints around mktemp's own answer.
struct Profile
{
    QString before;
    QString after;
};

// A probe file as mktemp makes it: fresh, empty, this user's own.
QString makeProbeFile()
{
    QByteArray path("/tmp/velkor-probe.XXXXXX");
    const int fd = mkstemp(path.data());
    if (fd < 0)
        return QString();
    close(fd);
    return QString::fromLatin1(path);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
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

} // namespace

class TestApplyConf : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void decidesOnWhatRootWroteIntoTheProbe_data();
    void decidesOnWhatRootWroteIntoTheProbe();
    void tempFileHoldsTheTextWithLfLineEnds_data();
    void tempFileHoldsTheTextWithLfLineEnds();
    void probeFileIsMktempsOnlyWhenItIsFreshAndOwn_data();
    void probeFileIsMktempsOnlyWhenItIsFreshAndOwn();
    void privilegesMessageNamesTheUser_data();
    void privilegesMessageNamesTheUser();
    void tempFileThatCannotBeWrittenRunsNothing();
    void someoneElsesFileIsNeverWrittenThrough();
    void ownFileOfTheSameSecondIsReplaced();
    void tempFolderOthersControlRunsNothing_data();
    void tempFolderOthersControlRunsNothing();
    void ownLinkToASafeFolderNamesTheFolderItself();
    void hostileTempFolderReachesRootAsOneWord();

private:
    // Runs ApplyConf with mktemp answering `mktempAnswer`. When the probe runs,
    // `probeAnswer` goes into the probe file as root's dd would write it (nothing
    // when unset: the rights were refused) and the login shell prints
    // `probeOutput`.
    QString apply(RecordingVelkor1 &engine, const QString &conf, const QString &mktempAnswer,
                  const std::optional<QByteArray> &probeAnswer, const QString &probeOutput = QString(),
                  const Profile &profile = {});
    QString tempFileOf(qint64 from, qint64 to) const;

    QTemporaryDir m_tmp;
    std::optional<ScopedEnvironmentVariable> m_tmpdirVariable;
    std::optional<ScopedEnvironmentVariable> m_userVariable;
    QStringList m_probeFiles;
};

void TestApplyConf::init()
{
    QVERIFY(m_tmp.isValid());
    // A test may change them further; cleanup() puts back what was there before init().
    m_tmpdirVariable.emplace("TMPDIR", QFile::encodeName(m_tmp.path()));
    m_userVariable.emplace("USER", "ana");
}

void TestApplyConf::cleanup()
{
    m_tmpdirVariable.reset();
    m_userVariable.reset();
    for (const QString &path : std::as_const(m_probeFiles))
        QFile::remove(path);
    m_probeFiles.clear();
    QDir(m_tmp.path()).removeRecursively();
    QDir().mkpath(m_tmp.path());
}

QString TestApplyConf::apply(RecordingVelkor1 &engine, const QString &conf, const QString &mktempAnswer,
                             const std::optional<QByteArray> &probeAnswer, const QString &probeOutput,
                             const Profile &profile)
{
    engine.respond = [&](const QString &command) {
        const QRegularExpressionMatch mktemp = markedMktemp.match(command);
        if (mktemp.hasMatch()) {
            const QString marker = mktemp.captured(1) + QLatin1Char('\n');
            return profile.before + marker + mktempAnswer + marker + profile.after;
        }
        const QRegularExpressionMatch probe = probeTarget.match(command);
        if (probe.hasMatch()) {
            m_probeFiles << probe.captured(1);
            if (probeAnswer) {
                QFile file(probe.captured(1));
                if (file.open(QIODevice::ReadWrite)) // as dd's notrunc: no truncation, no creation
                    file.write(*probeAnswer);
            }
            return probeOutput;
        }
        return reloadOutput;
    };
    return engine.ApplyConf(conf);
}

QString TestApplyConf::tempFileOf(qint64 from, qint64 to) const
{
    for (qint64 second = from; second <= to; ++second) {
        const QString path = QDir(m_tmp.path()).filePath(QStringLiteral("velkor_") + QString::number(second));
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

void TestApplyConf::decidesOnWhatRootWroteIntoTheProbe_data()
{
    QTest::addColumn<std::optional<QByteArray>>("probeAnswer");
    QTest::addColumn<QString>("probeOutput");
    QTest::addColumn<bool>("root");
    const std::optional<QByteArray> refused;
    QTest::newRow("0") << std::optional<QByteArray>("0") << QString() << true;
    QTest::newRow("0 and line end") << std::optional<QByteArray>("0\n") << QString() << true;
    QTest::newRow("0 among blanks") << std::optional<QByteArray>(" \t0 \n") << QString() << true;
    QTest::newRow("0, the login shell printing a title without a line end")
        << std::optional<QByteArray>("0\n") << QStringLiteral("\033]0;ana\007") << true;
    QTest::newRow("0, the login shell printing words")
        << std::optional<QByteArray>("0\n") << QStringLiteral("bookworm look ok\n1\n") << true;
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
    const QString probe = makeProbeFile();
    QVERIFY(!probe.isEmpty());
    m_probeFiles << probe;
    const QString conf = QStringLiteral("# 99-velkor.conf (generado por Zandor)\nnet.ipv4.tcp_ecn=1\n");

    RecordingVelkor1 engine;
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const QString result = apply(engine, conf, probe + QLatin1Char('\n'), probeAnswer, probeOutput);
    const QString tempFile = tempFileOf(before, QDateTime::currentSecsSinceEpoch());

    QStringList commands;
    for (const auto &call : std::as_const(engine.calls)) {
        QCOMPARE(call.runner, QStringLiteral("RunRaw"));
        commands << call.command;
    }
    QVERIFY2(markedMktemp.match(commands.value(0)).hasMatch(), qPrintable(commands.value(0)));
    QStringList expected = {probeCommand.arg(probe)};
    if (root)
        expected << installCommand.arg(tempFile);
    QCOMPARE(commands.mid(1), expected);
    QVERIFY2(!QFileInfo::exists(probe), "the program removes the probe file once it has read it");

    // Nothing is installed here (the recorded install runs nothing), so even
    // after the install command the way by hand stays open.
    QVERIFY(!tempFile.isEmpty());
    QCOMPARE(readFile(tempFile), conf.toUtf8());
    const QString message = privilegesMessage(QStringLiteral("ana"), tempFile);
    QCOMPARE(result, root ? reloadOutput + message : message);
}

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
    apply(engine, conf, QString(), std::nullopt);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    const QString tempFile = tempFileOf(before, after);
    QVERIFY(!tempFile.isEmpty());
    QVERIFY(QFileInfo(tempFile).fileName().contains(QRegularExpression(QStringLiteral("\\Avelkor_[1-9][0-9]*\\z"))));
    QCOMPARE(readFile(tempFile), expected);
    const QFileDevice::Permissions forEveryone =
        QFileInfo(tempFile).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    QCOMPARE(forEveryone, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestApplyConf::probeFileIsMktempsOnlyWhenItIsFreshAndOwn_data()
{
    QTest::addColumn<QString>("mktempAnswer"); // what mktemp itself prints
    QTest::addColumn<QString>("profileBefore");
    QTest::addColumn<QString>("profileAfter");
    QTest::addColumn<bool>("used");
    // Each row that uses mktemp's file gets one of its own; the program removes it.
    QTest::newRow("a fresh file") << makeProbeFile() + QLatin1Char('\n') << QString() << QString() << true;
    QTest::newRow("after login profile text")
        << makeProbeFile() + QLatin1Char('\n') << QStringLiteral("Hola\n") << QString() << true;
    QTest::newRow("after a terminal title without a line end")
        << makeProbeFile() + QLatin1Char('\n') << QStringLiteral("\033]0;ana\007") << QString() << true;
    QTest::newRow("before text printed on exit")
        << makeProbeFile() + QLatin1Char('\n') << QString() << QStringLiteral("ok\n") << true;
    QTest::newRow("nothing") << QString() << QString() << QString() << false;
    QTest::newRow("nothing, the profile printing a path")
        << QString() << QStringLiteral("/tmp/velkor-probe.Zz9Zz9\n") << QString() << false;
    QTest::newRow("an error") << QStringLiteral("mktemp: failed to create file via template\n") << QString() << QString() << false;
    QTest::newRow("the old fixed name") << QStringLiteral("/tmp/velkor-probe-fallback\n") << QString() << QString() << false;
    QTest::newRow("right form, no such file") << QStringLiteral("/tmp/velkor-probe.Zz9Zz9\n") << QString() << QString() << false;
    QTest::newRow("a file outside the template") << QStringLiteral("/etc/passwd\n") << QString() << QString() << false;
    QTest::newRow("climbing out of /tmp") << QStringLiteral("/tmp/velkor-probe.a/../../etc/shadow\n") << QString() << QString() << false;
    const QString twice = makeProbeFile();
    m_probeFiles << twice;
    QTest::newRow("two paths on one line") << twice + QLatin1Char(' ') + twice + QLatin1Char('\n') << QString() << QString() << false;
    // An earlier file that already holds root's answer would answer for root.
    const QString answered = makeProbeFile();
    m_probeFiles << answered;
    writeFile(answered, "0\n");
    QTest::newRow("a file that is not empty") << answered + QLatin1Char('\n') << QString() << QString() << false;
}

void TestApplyConf::probeFileIsMktempsOnlyWhenItIsFreshAndOwn()
{
    QFETCH(QString, mktempAnswer);
    QFETCH(QString, profileBefore);
    QFETCH(QString, profileAfter);
    QFETCH(bool, used);
    RecordingVelkor1 engine;
    apply(engine, QStringLiteral("x=1\n"), mktempAnswer, std::nullopt, QString(), {profileBefore, profileAfter});
    QCOMPARE(engine.calls.size(), 2);
    const QRegularExpressionMatch target = probeTarget.match(engine.calls[1].command);
    QVERIFY(target.hasMatch());
    const QString probe = target.captured(1);
    QCOMPARE(engine.calls[1].command, probeCommand.arg(probe));
    QVERIFY2(!QFileInfo::exists(probe), "the program removes the probe file once it has read it");
    if (used) {
        QCOMPARE(probe, mktempAnswer.trimmed());
    } else {
        // A unique file of the program's own, from the same template.
        QVERIFY2(probeName.match(probe).hasMatch(), qPrintable(probe));
        QVERIFY(!mktempAnswer.contains(probe));
    }
}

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
    if (set)
        qputenv("USER", user);
    else
        qunsetenv("USER");
    RecordingVelkor1 engine;
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const QString result = apply(engine, QStringLiteral("x=1\n"), QString(), QByteArray("1000"));
    const QString tempFile = tempFileOf(before, QDateTime::currentSecsSinceEpoch());
    QCOMPARE(result, privilegesMessage(QString::fromUtf8(user), tempFile));
    QCOMPARE(result.count(QLatin1Char('\n')), 4);
}

void TestApplyConf::tempFileThatCannotBeWrittenRunsNothing()
{
    const QString missing = m_tmp.filePath(QStringLiteral("missing-folder"));
    qputenv("TMPDIR", QFile::encodeName(missing));
    RecordingVelkor1 engine;
    QCOMPARE(engine.ApplyConf(QStringLiteral("x=1\n")),
             tempFileError + QStringLiteral("la carpeta %1 no se puede usar: No such file or directory").arg(missing));
    QVERIFY(engine.calls.isEmpty());
}

void TestApplyConf::someoneElsesFileIsNeverWrittenThrough()
{
    // Links planted at every name the next seconds could give.
    const QString target = m_tmp.filePath(QStringLiteral("target"));
    writeFile(target, "untouched");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (qint64 second = now; second <= now + 3; ++second)
        QVERIFY(QFile::link(target, m_tmp.filePath(QStringLiteral("velkor_") + QString::number(second))));

    RecordingVelkor1 engine;
    QCOMPARE(engine.ApplyConf(QStringLiteral("x=1\n")), tempFileError + QStringLiteral("File exists"));
    QVERIFY(engine.calls.isEmpty());
    QCOMPARE(readFile(target), QByteArray("untouched"));
}

void TestApplyConf::ownFileOfTheSameSecondIsReplaced()
{
    // Earlier files at every name the run could use: whatever second it runs
    // in, it meets one of them.
    const QByteArray earlier("an earlier apply, longer than the new text\n");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 last = now + 60;
    for (qint64 second = now; second <= last; ++second)
        writeFile(m_tmp.filePath(QStringLiteral("velkor_") + QString::number(second)), earlier);
    RecordingVelkor1 engine;
    const QString result = apply(engine, QStringLiteral("x=1\n"), QString(), std::nullopt);
    QVERIFY2(QDateTime::currentSecsSinceEpoch() <= last, "the run outlasted the files laid out for it");
    const QString used = result.section(QLatin1Char(' '), -6, -6);
    QCOMPARE(QFileInfo(used).absolutePath(), QFileInfo(m_tmp.path()).canonicalFilePath());
    QCOMPARE(readFile(used), QByteArray("x=1\n"));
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
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-ec"), setUp});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitCode(), 0);
    qputenv("TMPDIR", QFile::encodeName(base.filePath(folder)));

    RecordingVelkor1 engine;
    QCOMPARE(engine.ApplyConf(QStringLiteral("x=1\n")), tempFileError + reason.arg(base.filePath(blamed)));
    QVERIFY2(engine.calls.isEmpty(), "nothing runs, as root or otherwise");
    QCOMPARE(QDir(base.filePath(folder)).entryList({QStringLiteral("velkor_*")}, QDir::Files), QStringList());
}

void TestApplyConf::ownLinkToASafeFolderNamesTheFolderItself()
{
    const QString base = QFileInfo(m_tmp.path()).canonicalFilePath();
    QVERIFY(QDir(base).mkdir(QStringLiteral("real")));
    QVERIFY(QFile::link(base + QStringLiteral("/real"), base + QStringLiteral("/link")));
    qputenv("TMPDIR", QFile::encodeName(base + QStringLiteral("/link")));
    RecordingVelkor1 engine;
    const QString result = apply(engine, QStringLiteral("x=1\n"), QString(), std::nullopt);
    // Root is given the folder itself, so that swapping the link later changes nothing.
    const QString used = result.section(QLatin1Char(' '), -6, -6);
    QCOMPARE(QFileInfo(used).absolutePath(), base + QStringLiteral("/real"));
    QCOMPARE(readFile(used), QByteArray("x=1\n"));
}

void TestApplyConf::hostileTempFolderReachesRootAsOneWord()
{
    const QString folder = QFileInfo(m_tmp.path()).canonicalFilePath() + QStringLiteral("/a b'c\"d$e`f;g\\h\nj");
    QVERIFY(QDir().mkpath(folder));
    qputenv("TMPDIR", QFile::encodeName(folder));
    RecordingVelkor1 engine;
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    apply(engine, QStringLiteral("x=1\n"), QString(), QByteArray("0\n"));
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    QCOMPARE(engine.calls.size(), 3);
    QStringList names;
    for (qint64 second = before; second <= after; ++second)
        names << folder + QStringLiteral("/velkor_") + QString::number(second);

    // What a real bash makes of the recorded command: pkexec gets three
    // arguments, and the root bash hands install the path as one word.
    const QStringList pkexecArguments = argumentsBashPasses(QStringLiteral("pkexec"), engine.calls[2].command);
    QCOMPARE(pkexecArguments.size(), 3);
    QCOMPARE(pkexecArguments.mid(0, 2), (QStringList{QStringLiteral("bash"), QStringLiteral("-lc")}));
    const QStringList installArguments = argumentsBashPasses(QStringLiteral("install"), pkexecArguments[2]);
    QCOMPARE(installArguments.size(), 4);
    QCOMPARE(installArguments.mid(0, 2), (QStringList{QStringLiteral("-m"), QStringLiteral("0644")}));
    QVERIFY2(names.contains(installArguments[2]), qPrintable(installArguments[2]));
    QCOMPARE(installArguments[3], QStringLiteral("/etc/sysctl.d/99-velkor.conf"));
}

QTEST_GUILESS_MAIN(TestApplyConf)
#include "tst_applyconf.moc"
