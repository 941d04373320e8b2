#include "RecordingVelkor1.h"
#include "ScopedEnvironmentVariable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <cstdlib>
#include <unistd.h>

namespace {

const QString reloadOutput = QStringLiteral("* Applying /etc/sysctl.d/99-velkor.conf ...\nnet.ipv4.tcp_ecn = 1\n");
const QString probeCommand = QStringLiteral(
    "pkexec bash -lc \"/usr/bin/id -u 2>/dev/null | /bin/dd of=%1 conv=notrunc,nocreat status=none 2>/dev/null\"");
const QString installCommand = QStringLiteral(
    "pkexec bash -lc \"install -m 0644 %1 /etc/sysctl.d/99-velkor.conf\n"
    "/usr/sbin/sysctl --system 2>&1 | grep -v 'permission denied on key'\"");
const QRegularExpression probeName(QStringLiteral("\\A/tmp/velkor-probe\\.[A-Za-z0-9]{6}\\z"));

QString privilegesMessage(const QString &user, const QString &shellPath)
{
    return QStringLiteral("No se pudieron obtener privilegios de administrador.\n"
                          "\u2022 En el diálogo de autenticación escribe la contraseña de tu usuario (")
        + user
        + QStringLiteral("), no la de root.\n"
                         "\u2022 Comprueba que tu usuario pertenece a 'sudo' (ya lo está).\n"
                         "Si prefieres, ejecuta manualmente:\n"
                         "  sudo install -m 0644 ")
        + shellPath + QStringLiteral(" /etc/sysctl.d/99-velkor.conf && sudo /usr/sbin/sysctl --system");
}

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
    void hostileTempFolderIsQuotedForBothShells();

private:
    // Runs ApplyConf with mktemp answering `mktempAnswer` and the probe file reading `probeAnswer`.
    QString apply(RecordingVelkor1 &engine, const QString &conf, const QString &mktempAnswer, const QString &probeAnswer);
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
    // The recorded "rm -f" did not run: remove what the program made in /tmp.
    for (const QString &path : std::as_const(m_probeFiles))
        QFile::remove(path);
    m_probeFiles.clear();
    QDir(m_tmp.path()).removeRecursively();
    QDir().mkpath(m_tmp.path());
}

QString TestApplyConf::apply(RecordingVelkor1 &engine, const QString &conf, const QString &mktempAnswer,
                             const QString &probeAnswer)
{
    engine.answers = {mktempAnswer, QString(), probeAnswer, QString(), reloadOutput};
    const QString result = engine.ApplyConf(conf);
    if (engine.calls.size() >= 3)
        m_probeFiles << engine.calls[2].command.mid(QStringLiteral("cat ").size());
    return result;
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
    QTest::addColumn<QString>("probeAnswer");
    QTest::addColumn<bool>("root");
    QTest::newRow("0") << QStringLiteral("0") << true;
    QTest::newRow("0 and line end") << QStringLiteral("0\n") << true;
    QTest::newRow("0 among blanks") << QStringLiteral(" \t0 \n") << true;
    QTest::newRow("login profile text, then 0") << QStringLiteral("Bienvenida\n0\n") << true;
    QTest::newRow("two zeros") << QStringLiteral("00\n") << false;
    QTest::newRow("0 twice on one line") << QStringLiteral("0 0\n") << false;
    QTest::newRow("an error text") << QStringLiteral("cat: /tmp/velkor-probe.x: No such file or directory\n") << false;
    QTest::newRow("nothing") << QString() << false;
    QTest::newRow("a user id") << QStringLiteral("1000\n") << false;
}

void TestApplyConf::decidesOnWhatRootWroteIntoTheProbe()
{
    QFETCH(QString, probeAnswer);
    QFETCH(bool, root);
    const QString probe = makeProbeFile();
    QVERIFY(!probe.isEmpty());
    const QString conf = QStringLiteral("# 99-velkor.conf (generado por Zandor)\nnet.ipv4.tcp_ecn=1\n");

    RecordingVelkor1 engine;
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const QString result = apply(engine, conf, probe + QLatin1Char('\n'), probeAnswer);
    const QString tempFile = tempFileOf(before, QDateTime::currentSecsSinceEpoch());

    QStringList commands;
    for (const auto &call : std::as_const(engine.calls)) {
        QCOMPARE(call.runner, QStringLiteral("RunRaw"));
        commands << call.command;
    }
    QStringList expected = {QStringLiteral("mktemp /tmp/velkor-probe.XXXXXX"), probeCommand.arg(probe),
                            QStringLiteral("cat ") + probe, QStringLiteral("rm -f ") + probe};
    if (root) {
        QCOMPARE(engine.calls.size(), 5);
        const QString installed = engine.calls[4].command;
        const QString path = installed.section(QLatin1Char(' '), 6, 6);
        QVERIFY2(QFileInfo(path).fileName().startsWith(QStringLiteral("velkor_")), qPrintable(installed));
        expected << installCommand.arg(path);
        QCOMPARE(commands, expected);
        QCOMPARE(result, reloadOutput);
        QVERIFY2(tempFile.isEmpty(), "the temporary file is deleted after the install");
    } else {
        QCOMPARE(commands, expected);
        QVERIFY(!tempFile.isEmpty());
        QCOMPARE(result, privilegesMessage(QStringLiteral("ana"), tempFile));
        QCOMPARE(readFile(tempFile), conf.toUtf8()); // left for the manual command
    }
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
    apply(engine, conf, QString(), QStringLiteral("not root"));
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
    QTest::addColumn<QString>("mktempAnswer");
    QTest::addColumn<bool>("used");
    // Each row that uses mktemp's file gets one of its own; the test removes it.
    QTest::newRow("a fresh file") << makeProbeFile() + QLatin1Char('\n') << true;
    QTest::newRow("after login profile text") << QStringLiteral("Hola\n") + makeProbeFile() + QStringLiteral("\n") << true;
    QTest::newRow("nothing") << QString() << false;
    QTest::newRow("an error") << QStringLiteral("mktemp: failed to create file via template\n") << false;
    QTest::newRow("the old fixed name") << QStringLiteral("/tmp/velkor-probe-fallback\n") << false;
    QTest::newRow("right form, no such file") << QStringLiteral("/tmp/velkor-probe.Zz9Zz9\n") << false;
    QTest::newRow("a file outside the template") << QStringLiteral("/etc/passwd\n") << false;
    QTest::newRow("climbing out of /tmp") << QStringLiteral("/tmp/velkor-probe.a/../../etc/shadow\n") << false;
    const QString twice = makeProbeFile();
    m_probeFiles << twice;
    QTest::newRow("two paths on one line") << twice + QLatin1Char(' ') + twice + QLatin1Char('\n') << false;
}

void TestApplyConf::probeFileIsMktempsOnlyWhenItIsFreshAndOwn()
{
    QFETCH(QString, mktempAnswer);
    QFETCH(bool, used);
    RecordingVelkor1 engine;
    apply(engine, QStringLiteral("x=1\n"), mktempAnswer, QString());
    QCOMPARE(engine.calls.size(), 4);
    const QString probe = engine.calls[2].command.mid(QStringLiteral("cat ").size());
    QCOMPARE(engine.calls[1].command, probeCommand.arg(probe));
    QCOMPARE(engine.calls[3].command, QStringLiteral("rm -f ") + probe);
    if (used) {
        QCOMPARE(probe, mktempAnswer.trimmed().section(QLatin1Char('\n'), -1));
    } else {
        // A unique file of the program's own, from the same template.
        QVERIFY2(probeName.match(probe).hasMatch(), qPrintable(probe));
        QVERIFY(!mktempAnswer.contains(probe));
        const QFileInfo info(probe);
        QVERIFY(info.isFile() && !info.isSymLink());
        QCOMPARE(info.ownerId(), uint(geteuid()));
        QCOMPARE(info.size(), 0);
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
    const QString result = apply(engine, QStringLiteral("x=1\n"), QString(), QStringLiteral("1000"));
    const QString tempFile = tempFileOf(before, QDateTime::currentSecsSinceEpoch());
    QCOMPARE(result, privilegesMessage(QString::fromUtf8(user), tempFile));
    QCOMPARE(result.count(QLatin1Char('\n')), 4);
}

void TestApplyConf::tempFileThatCannotBeWrittenRunsNothing()
{
    qputenv("TMPDIR", QFile::encodeName(m_tmp.filePath(QStringLiteral("missing-folder"))));
    RecordingVelkor1 engine;
    QCOMPARE(engine.ApplyConf(QStringLiteral("x=1\n")),
             QStringLiteral("Error creando fichero temporal: No such file or directory"));
    QVERIFY(engine.calls.isEmpty());
}

void TestApplyConf::someoneElsesFileIsNeverWrittenThrough()
{
    // Links planted at every name the next seconds could give.
    const QString target = m_tmp.filePath(QStringLiteral("target"));
    QFile targetFile(target);
    QVERIFY(targetFile.open(QIODevice::WriteOnly));
    targetFile.write("untouched");
    targetFile.close();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (qint64 second = now; second <= now + 3; ++second)
        QVERIFY(QFile::link(target, m_tmp.filePath(QStringLiteral("velkor_") + QString::number(second))));

    RecordingVelkor1 engine;
    QCOMPARE(engine.ApplyConf(QStringLiteral("x=1\n")), QStringLiteral("Error creando fichero temporal: File exists"));
    QVERIFY(engine.calls.isEmpty());
    QCOMPARE(readFile(target), QByteArray("untouched"));
}

void TestApplyConf::ownFileOfTheSameSecondIsReplaced()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (qint64 second = now; second <= now + 3; ++second) {
        QFile earlier(m_tmp.filePath(QStringLiteral("velkor_") + QString::number(second)));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier apply, longer than the new text\n");
    }
    RecordingVelkor1 engine;
    const QString result = apply(engine, QStringLiteral("x=1\n"), QString(), QString());
    const QString used = result.section(QLatin1Char(' '), -6, -6);
    QCOMPARE(readFile(used), QByteArray("x=1\n"));
}

void TestApplyConf::hostileTempFolderIsQuotedForBothShells()
{
    const QString folder = m_tmp.filePath(QStringLiteral("a b'c\"d$e`f;g\\h"));
    QVERIFY(QDir().mkpath(folder));
    qputenv("TMPDIR", QFile::encodeName(folder));
    RecordingVelkor1 engine;
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    apply(engine, QStringLiteral("x=1\n"), QString(), QStringLiteral("0"));
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    QString name;
    for (qint64 second = before; second <= after && name.isEmpty(); ++second) {
        const QString candidate = QStringLiteral("velkor_") + QString::number(second);
        if (engine.calls.value(4).command.contains(candidate))
            name = candidate;
    }
    QVERIFY(!name.isEmpty());
    // The root bash reads 'folder/name' as one word; the outer double quotes see it escaped.
    const QString singleQuoted = QStringLiteral("'") + m_tmp.path()
        + QStringLiteral("/a b'\\''c\"d$e`f;g\\h/") + name + QStringLiteral("'");
    QString escaped = singleQuoted;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""))
        .replace(QLatin1Char('$'), QStringLiteral("\\$"))
        .replace(QLatin1Char('`'), QStringLiteral("\\`"));
    QCOMPARE(engine.calls[4].command, installCommand.arg(escaped));
}

QTEST_GUILESS_MAIN(TestApplyConf)
#include "tst_applyconf.moc"
