/*
 * Tests how readRecord, unwrittenRecord and legacyHomeRecord treat the record of values from
 * before Velkor's first change. The record is accepted only when the file and its folder pass the
 * owner, mode and type checks, it ends with "# fin", it is at most 16384 bytes, and each line is a
 * "#" comment or a known key with a kernel-form value. Otherwise exists stays true, no values are
 * returned and exactly one problem is named. init builds a fresh KernelFixture before every row,
 * so chown, chmod, rename and link changes never carry over. The last test points HOME and
 * XDG_STATE_HOME at a temporary directory and checks where an older record kept under the home is
 * looked for.
 */
#include "KernelFixture.h"
#include "ScopedEnvironmentVariable.h"
#include "ValueRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// The record of the values from before Velkor's first change as every user's
// Velkor reads it: only root's whole file in root's folder, and of that only
// Velkor's keys with values of the kernel's form. (Root's script that writes
// it runs in tst_record_e2e.)
class TestValueRecord : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void onlyRootsOwnRecordIsRead_data();
    void onlyRootsOwnRecordIsRead();
    void anUnfinishedRecordIsNoRecord_data();
    void anUnfinishedRecordIsNoRecord();
    void aRecordOverTheLimitIsRefused_data();
    void aRecordOverTheLimitIsRefused();
    void onlyVelkorsKeysWithKernelFormValuesAreRead_data();
    void onlyVelkorsKeysWithKernelFormValuesAreRead();
    void noRecordIsNoProblem();
    void anApplyTellsWhenTheRecordIsNotThere_data();
    void anApplyTellsWhenTheRecordIsNotThere();
    void anOldHomeRecordIsFoundWhereVelkorKeptIt_data();
    void anOldHomeRecordIsFoundWhereVelkorKeptIt();

private:
    // A new fixture for each row; its recordPath and the folder holding it are kept below.
    std::unique_ptr<KernelFixture> m_kernel;
    QString m_record;
    QString m_folder;
};

void TestValueRecord::init()
{
    m_kernel = std::make_unique<KernelFixture>();
    QVERIFY(m_kernel->isValid());
    m_record = m_kernel->recordPath();
    // The folder is derived from the record's path, so the folder rows act on the record's real
    // parent.
    m_folder = QFileInfo(m_record).path();
}

void TestValueRecord::onlyRootsOwnRecordIsRead_data()
{
    QTest::addColumn<QString>("change"); // what is done to root's whole record first
    QTest::addColumn<QString>("problem"); // empty: the record is read
    QTest::newRow("root's record, as root leaves it") << "" << "";
    // In the problem strings, %1 stands for the record path and %2 for the folder; the test fills
    // them in before comparing.
    QTest::newRow("the record belongs to another user") << "record owner" << "%1 no es un fichero normal de root que solo root pueda cambiar";
    // 65534 appears here because the owner rows only run as root, where "other" is always uid
    // 65534.
    QTest::newRow("the folder belongs to another user") << "folder owner" << "la carpeta %2 pertenece a otro usuario (uid 65534)";
    // The user who runs Velkor may own safe folders of their own, never root's.
    QTest::newRow("folder and record belong to the user who reads them") << "not root's" << "%2 no es una carpeta de root que solo root pueda cambiar";
    QTest::newRow("others may write the record") << "record mode" << "%1 no es un fichero normal de root que solo root pueda cambiar";
    QTest::newRow("others may write the folder") << "folder mode" << "otros usuarios pueden escribir en la carpeta %2";
    QTest::newRow("the record is a link to root's own record") << "record link" << "%1 no es un fichero normal de root que solo root pueda cambiar";
    QTest::newRow("the folder is a link to root's own folder") << "folder link" << "%2 no es una carpeta de root que solo root pueda cambiar";
    QTest::newRow("the record is a named pipe") << "record pipe" << "%1 no es un fichero normal de root que solo root pueda cambiar";
}

void TestValueRecord::onlyRootsOwnRecordIsRead()
{
    QFETCH(QString, change);
    QFETCH(QString, problem);
    // A whole, valid record, so only the change made in each row can lead to a refusal.
    const QByteArray whole = "net.core.somaxconn=8192\n# fin\n";
    QVERIFY(m_kernel->writeRecord(whole));
    const QByteArray record = QFile::encodeName(m_record);
    const QByteArray folder = QFile::encodeName(m_folder);
    // Someone other than the record's owner (the test's user stands for root).
    const uid_t other = ::geteuid() == 0 ? 65534 : ::geteuid() + 1;
    // chown to another uid fails without root, so these rows are skipped rather than reported as
    // failures.
    if (change.endsWith(QStringLiteral(" owner")) && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    if (change == QStringLiteral("record owner"))
        QCOMPARE(::chown(record.constData(), other, gid_t(-1)), 0);
    else if (change == QStringLiteral("folder owner"))
        QCOMPARE(::chown(folder.constData(), other, gid_t(-1)), 0);
    else if (change == QStringLiteral("record mode"))
        QCOMPARE(::chmod(record.constData(), 0666), 0);
    else if (change == QStringLiteral("folder mode"))
        QCOMPARE(::chmod(folder.constData(), 0775), 0);
    else if (change == QStringLiteral("record link")) {
        // The record moves within its folder and a relative symlink takes its place, so the link
        // points at root's own file and is still refused.
        QVERIFY(QFile::rename(m_record, m_folder + QStringLiteral("/elsewhere")));
        QVERIFY(QFile::link(QStringLiteral("elsewhere"), m_record));
    } else if (change == QStringLiteral("folder link")) {
        // The folder moves inside the fixture's tree and an absolute symlink replaces it, so the
        // refusal comes from the link, not from where it leads.
        const QString real = m_kernel->path() + QStringLiteral("/var/lib/real");
        QVERIFY(QDir().rename(m_folder, real));
        QVERIFY(QFile::link(real, m_folder));
    } else if (change == QStringLiteral("record pipe")) {
        // A named pipe with the same owner and mode 0644 can only be refused for not being a
        // regular file.
        QVERIFY(QFile::remove(m_record));
        QCOMPARE(::mkfifo(record.constData(), 0644), 0);
    }

    SystemFiles files = m_kernel->files();
    // Nothing on disk changes for this row; the reader is told that root is another uid, so the
    // test user's own file and folder count as someone else's.
    if (change == QStringLiteral("not root's"))
        files.recordOwner = other;

    const RecordContents contents = readRecord(files);
    // Even a refused record exists, which keeps it apart from having no record at all.
    QVERIFY(contents.exists);
    if (problem.isEmpty()) {
        QVERIFY(contents.accepted);
        QCOMPARE(contents.values, (QList<ConfEntry>{{QStringLiteral("net.core.somaxconn"), QStringLiteral("8192")}}));
        QCOMPARE(contents.problems, QStringList());
    } else {
        QVERIFY(!contents.accepted);
        QCOMPARE(contents.values, QList<ConfEntry>());
        // Exactly one problem is expected, with the row's placeholders replaced by the real paths.
        QCOMPARE(contents.problems, QStringList{problem.replace(QStringLiteral("%1"), m_record).replace(QStringLiteral("%2"), m_folder)});
    }
}

void TestValueRecord::anUnfinishedRecordIsNoRecord_data()
{
    QTest::addColumn<QByteArray>("text");
    // An empty file also lacks "# fin", so it reads as incomplete rather than as absent.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << QByteArray("# Valores de red\nnet.core.somaxconn=4096\nnet.ipv4.tcp_ecn=2\n");
    QTest::newRow("cut inside the closing line") << QByteArray("net.core.somaxconn=4096\n# fi");
    // "# fin" has to be the last line; values after it make the record incomplete.
    QTest::newRow("values after the closing line") << QByteArray("net.core.somaxconn=4096\n# fin\nnet.ipv4.tcp_ecn=2\n");
}

void TestValueRecord::anUnfinishedRecordIsNoRecord()
{
    QFETCH(QByteArray, text);
    QVERIFY(m_kernel->writeRecord(text));
    const RecordContents contents = readRecord(m_kernel->files());
    QVERIFY(contents.exists);
    QCOMPARE(contents.values, QList<ConfEntry>());
    QCOMPARE(contents.problems,
             QStringList{QStringLiteral("el registro está incompleto (le falta la última línea, «# fin»): no se usa")});
    QVERIFY(!contents.accepted);
}

void TestValueRecord::aRecordOverTheLimitIsRefused_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("read");
    // Exactly 16384 bytes is still read, and one byte more is refused.
    QTest::newRow("16384 bytes") << 16384 << true;
    QTest::newRow("16385 bytes") << 16385 << false;
}

void TestValueRecord::aRecordOverTheLimitIsRefused()
{
    QFETCH(int, size);
    QFETCH(bool, read);
    const QByteArray ending = "net.core.somaxconn=4096\n# fin\n";
    // The ending is 30 bytes, so for 16384 the filler is 16384-30-1 = 16353 '#' characters plus a
    // newline, forming one long comment line ahead of the only value.
    const QByteArray text = QByteArray(size - ending.size() - 1, '#') + '\n' + ending;
    QCOMPARE(text.size(), size);
    QVERIFY(m_kernel->writeRecord(text));
    const RecordContents contents = readRecord(m_kernel->files());
    QVERIFY(contents.exists);
    if (read) {
        QCOMPARE(contents.values, (QList<ConfEntry>{{QStringLiteral("net.core.somaxconn"), QStringLiteral("4096")}}));
        QCOMPARE(contents.problems, QStringList());
    } else {
        QCOMPARE(contents.values, QList<ConfEntry>());
        // An oversized record is refused without its lines being checked.
        QCOMPARE(contents.problems, QStringList{QStringLiteral("el registro es demasiado grande")});
    }
}

void TestValueRecord::onlyVelkorsKeysWithKernelFormValuesAreRead_data()
{
    // Any line against the record's grammar and no value of it is used: the
    // first such line is named.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("values"); // key=value as read
    QTest::addColumn<QStringList>("problems");
    const QByteArray good = "net.core.somaxconn=4096\n";
    const QStringList goodValue{"net.core.somaxconn=4096"};
    // After .arg(n), the two-argument arg fills %2 with the reason and %3 with the line, e.g.
    // "línea 2 (no es «clave=valor»): ; another".
    const QString notUsed = QStringLiteral("el registro no se usa: línea %1 (%2): %3");
    const QString badValue = QStringLiteral("valor que el kernel no muestra así");
    const QString badBytes = QStringLiteral("carácter que Velkor no escribe");
    const QString noAssignment = QStringLiteral("no es «clave=valor»");
    const QString unknownKey = QStringLiteral("clave que Velkor no fija");

    QTest::newRow("comments pass silently") << good + "# a comment\n#\n" << goodValue << QStringList();
    // An empty line is not a comment, so it fails as not being key=value and shows empty text.
    QTest::newRow("a blank line") << good + "\n" << QStringList() << QStringList{notUsed.arg(2).arg(noAssignment, QString())};
    QTest::newRow("a comment of another kind")
        << good + "; another\n" << QStringList() << QStringList{notUsed.arg(2).arg(noAssignment, "; another")};
    // Each tab and the carriage return show as '?' in the quoted line, including the '?' at its
    // end.
    QTest::newRow("tabs and a carriage return between numbers")
        << QByteArray("net.ipv4.tcp_rmem=4096\t131072\t6291456\r\n") << QStringList()
        << QStringList{notUsed.arg(1).arg(badBytes, "net.ipv4.tcp_rmem=4096?131072?6291456?")};
    // With spaces around '=', the key no longer matches a known one, so the line fails as an
    // unknown key.
    QTest::newRow("blanks around the equals sign")
        << QByteArray("net.ipv4.tcp_rmem = 4096 131072 6291456\n") << QStringList()
        << QStringList{notUsed.arg(1).arg(unknownKey, "net.ipv4.tcp_rmem = 4096 131072 6291456")};
    QTest::newRow("two spaces between numbers")
        << QByteArray("net.ipv4.tcp_rmem=4096  131072 6291456\n") << QStringList()
        << QStringList{notUsed.arg(1).arg(badValue, "net.ipv4.tcp_rmem=4096  131072 6291456")};
    QTest::newRow("shell metacharacters in a value")
        << good + "net.ipv4.tcp_ecn=1; touch /tmp/owned\nnet.ipv4.tcp_fin_timeout=$(reboot)\n"
                  "net.ipv4.tcp_congestion_control=bbr`id`\nnet.core.default_qdisc='fq'\n"
        << QStringList() << QStringList{notUsed.arg(2).arg(badValue, "net.ipv4.tcp_ecn=1; touch /tmp/owned")};
    QTest::newRow("unknown keys")
        << "kernel.core_pattern=|/tmp/x\nnet.ipv4.ip_forward=1\n" + good << QStringList()
        << QStringList{notUsed.arg(1).arg(unknownKey, "kernel.core_pattern=|/tmp/x")};
    QTest::newRow("a value continued on the next line")
        << QByteArray("net.ipv4.tcp_ecn=1\nrm -rf /\n") << QStringList()
        << QStringList{notUsed.arg(2).arg(noAssignment, "rm -rf /")};
    QTest::newRow("a value with a carriage return inside")
        << QByteArray("net.ipv4.tcp_ecn=1\r2\n") << QStringList()
        << QStringList{notUsed.arg(1).arg(badBytes, "net.ipv4.tcp_ecn=1?2")};
    // Three bad lines, and only the first is named.
    QTest::newRow("numbers of the wrong count or sign")
        << QByteArray("net.ipv4.tcp_rmem=4096 131072\nnet.core.somaxconn=-1\nnet.ipv4.tcp_ecn=1 2\n") << QStringList()
        << QStringList{notUsed.arg(1).arg(badValue, "net.ipv4.tcp_rmem=4096 131072")};
    QTest::newRow("a sign") << QByteArray("net.core.somaxconn=-1\n") << QStringList()
                            << QStringList{notUsed.arg(1).arg(badValue, "net.core.somaxconn=-1")};
    // A 21-digit number is refused as a value.
    QTest::newRow("a number of 21 digits") << QByteArray("net.core.somaxconn=100000000000000000000\n") << QStringList()
                                           << QStringList{notUsed.arg(1).arg(badValue, "net.core.somaxconn=100000000000000000000")};
    QTest::newRow("a name where a number belongs")
        << QByteArray("net.core.somaxconn=cubic\n") << QStringList()
        << QStringList{notUsed.arg(1).arg(badValue, "net.core.somaxconn=cubic")};
    // Whether a value must be a number or a name depends on the key; default_qdisc takes a name.
    QTest::newRow("a number where a name belongs")
        << QByteArray("net.core.default_qdisc=12\n") << QStringList()
        << QStringList{notUsed.arg(1).arg(badValue, "net.core.default_qdisc=12")};
    QTest::newRow("names and numbers in their places")
        << QByteArray("net.core.default_qdisc=fq_codel\nnet.ipv4.tcp_rmem=4096 131072 6291456\n")
        << QStringList{"net.core.default_qdisc=fq_codel", "net.ipv4.tcp_rmem=4096 131072 6291456"} << QStringList();
    // A repeated key is refused even when both values are valid.
    QTest::newRow("a key given twice") << good + "net.core.somaxconn=128\n" << QStringList()
                                       << QStringList{notUsed.arg(2).arg("clave repetida", "net.core.somaxconn=128")};
    QTest::newRow("an empty value") << QByteArray("net.core.somaxconn=\n") << QStringList()
                                    << QStringList{notUsed.arg(1).arg(badValue, "net.core.somaxconn=")};
}

void TestValueRecord::onlyVelkorsKeysWithKernelFormValuesAreRead()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, values);
    QFETCH(QStringList, problems);
    // Every row gets the closing line, so completeness never decides the result here.
    QVERIFY(m_kernel->writeRecord(record + "# fin\n"));

    const RecordContents contents = readRecord(m_kernel->files());
    QVERIFY(contents.exists);
    QStringList read;
    // Entries are joined back into key=value form to compare with the row's list in order.
    for (const ConfEntry &entry : contents.values)
        read << entry.key + QLatin1Char('=') + entry.value;
    QCOMPARE(read, values);
    QCOMPARE(contents.problems, problems);
}

void TestValueRecord::noRecordIsNoProblem()
{
    const RecordContents contents = readRecord(m_kernel->files());
    // With no file, exists is false and nothing is reported, unlike a refused record.
    QVERIFY(!contents.exists);
    QCOMPARE(contents.values, QList<ConfEntry>());
    QCOMPARE(contents.problems, QStringList());
}

void TestValueRecord::anApplyTellsWhenTheRecordIsNotThere_data()
{
    QTest::addColumn<QByteArray>("record"); // empty: none
    QTest::addColumn<QString>("why");       // empty: nothing to tell
    QTest::newRow("root's whole record") << QByteArray("net.core.somaxconn=8192\n# fin\n") << QString();
    // A record of comments only, with no usable value, still counts as written.
    QTest::newRow("root's record of no usable value") << QByteArray("# net.core.somaxconn: este kernel no tiene esta clave\n# fin\n") << QString();
    QTest::newRow("no record") << QByteArray() << QStringLiteral("root no lo ha escrito");
    QTest::newRow("a record cut short") << QByteArray("net.core.somaxconn=8192\n")
                                        << QStringLiteral("el registro está incompleto (le falta la última línea, «# fin»): no se usa");
}

void TestValueRecord::anApplyTellsWhenTheRecordIsNotThere()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, why);
    // An empty row value means no record file is written.
    if (!record.isEmpty())
        QVERIFY(m_kernel->writeRecord(record));
    // unwrittenRecord returns an empty string when there is nothing to tell, or else one sentence
    // naming the path and the reason.
    const QString told = unwrittenRecord(m_kernel->files());
    if (why.isEmpty())
        QCOMPARE(told, QString());
    else
        QCOMPARE(told, QStringLiteral("No se pudo guardar el registro de valores anteriores (") + m_record + QStringLiteral("): ")
                           + why + QStringLiteral(". «Restaurar valores anteriores…» no tendrá valores de antes."));
}

void TestValueRecord::anOldHomeRecordIsFoundWhereVelkorKeptIt_data()
{
    QTest::addColumn<QByteArray>("stateHome"); // %1: the fixture's home
    QTest::addColumn<QString>("kept");        // where Velkor 1.0.0 wrote it; empty: nowhere
    QTest::addColumn<QString>("found");       // empty: none found
    const QString inState = QStringLiteral("%1/state/velkor/valores-anteriores.conf");
    const QString inHome = QStringLiteral("%1/.local/state/velkor/valores-anteriores.conf");
    QTest::newRow("XDG_STATE_HOME set") << QByteArray("%1/state") << inState << inState;
    QTest::newRow("XDG_STATE_HOME unset") << QByteArray() << inHome << inHome;
    // A relative XDG_STATE_HOME is not used, so the lookup falls back to ~/.local/state.
    QTest::newRow("XDG_STATE_HOME relative, so ignored") << QByteArray("state") << inHome << inHome;
    // A record kept in the home before XDG_STATE_HOME was set is still found there.
    QTest::newRow("kept in the home before XDG_STATE_HOME was set") << QByteArray("%1/state") << inHome << inHome;
    QTest::newRow("no old record") << QByteArray("%1/state") << QString() << QString();
}

void TestValueRecord::anOldHomeRecordIsFoundWhereVelkorKeptIt()
{
    QFETCH(QByteArray, stateHome);
    QFETCH(QString, kept);
    QFETCH(QString, found);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const ScopedEnvironmentVariable homeVariable("HOME", QFile::encodeName(home.path()));
    // %1 in the row becomes the temporary home, so absolute rows point inside it.
    const ScopedEnvironmentVariable stateVariable("XDG_STATE_HOME", stateHome.replace("%1", QFile::encodeName(home.path())));
    if (!kept.isEmpty()) {
        // The old record's parent folders are created first, then a small record is written where
        // the row says it was kept.
        QVERIFY(QDir().mkpath(QFileInfo(kept.arg(home.path())).path()));
        QFile old(kept.arg(home.path()));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("net.core.somaxconn=128\n# fin\n") > 0);
    }
    // The path expected is the full path inside the temporary home, or an empty string when
    // nothing should be found.
    QCOMPARE(legacyHomeRecord(), found.isEmpty() ? QString() : found.arg(home.path()));
}

QTEST_GUILESS_MAIN(TestValueRecord)
#include "tst_valuerecord.moc"
