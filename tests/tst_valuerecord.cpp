/*
 * Tests the record of the kernel's values from before the first change: recordValuesBefore writes
 * a pending file next to the record path, confirmRecord moves it into place, and readRecord parses
 * a record back into entries plus one problem line per thing it refused. init gives every test a
 * fresh temporary home and a kernel fixture filled by fillKernel, and derives the record and
 * pending paths from that home, so no test sees another's files. The calls run in the order
 * recordValuesBefore, then confirmRecord. Once a record is confirmed it is kept through later
 * rounds, while a pending or unfinished one is replaced. The tests also cover the layout and modes
 * of the file, the 16384-byte limit, refusal of folders others can write and of links, and the
 * line-by-line checks readRecord applies.
 */
#include "ConfText.h"
#include "KernelFixture.h"
#include "ScopedEnvironmentVariable.h"
#include "ValueRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// The record of the values from before Velkor's first change: where it lives,
// what it holds, and what of a record reaches the restore.
namespace {

// A kernel with every key but the queueing discipline.
void fillKernel(const KernelFixture &kernel)
{
    // Raw values are written as the kernel shows them, with a final newline and tabs between
    // numbers; recordedValues expects the same values with single spaces and no newline.
    const QList<QPair<QString, QByteArray>> values = {
        {"net.ipv4.tcp_window_scaling", "1\n"}, {"net.core.rmem_max", "212992\n"},
        {"net.core.wmem_max", "212992\n"}, {"net.ipv4.tcp_rmem", "4096\t131072\t6291456\n"},
        {"net.ipv4.tcp_wmem", "4096\t16384\t4194304\n"}, {"net.ipv4.tcp_fastopen", "1\n"},
        {"net.ipv4.tcp_ecn", "2\n"}, {"net.core.netdev_max_backlog", "1000\n"},
        {"net.core.somaxconn", "4096\n"}, {"net.ipv4.tcp_fin_timeout", "60\n"},
        {"net.ipv4.tcp_keepalive_time", "7200\n"}, {"net.ipv4.tcp_congestion_control", "cubic\n"},
    };
    // Each pair becomes one key file of the fixture, holding the raw bytes as given.
    for (const auto &[key, raw] : values)
        kernel.setValue(key, raw);
}

// The body of a complete record after its two header lines: the 12 keys fillKernel sets, a comment
// line for the key this kernel lacks, and the closing "# fin" line that readRecord requires as the
// last line.
const QString recordedValues = QStringLiteral(
    "net.ipv4.tcp_window_scaling=1\n"
    "net.core.rmem_max=212992\n"
    "net.core.wmem_max=212992\n"
    "net.ipv4.tcp_rmem=4096 131072 6291456\n"
    "net.ipv4.tcp_wmem=4096 16384 4194304\n"
    "net.ipv4.tcp_fastopen=1\n"
    "net.ipv4.tcp_ecn=2\n"
    "net.core.netdev_max_backlog=1000\n"
    "net.core.somaxconn=4096\n"
    "net.ipv4.tcp_fin_timeout=60\n"
    "net.ipv4.tcp_keepalive_time=7200\n"
    "net.ipv4.tcp_congestion_control=cubic\n"
    "# net.core.default_qdisc: este kernel no tiene esta clave\n"
    "# fin\n");

// A marker text on failure makes a missing file fail a comparison visibly, instead of matching an
// expected empty string.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<unreadable>");
}

// True only when the file opens and every byte is written; Truncate drops any earlier content.
bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// Lists the folder that holds path, hidden entries included, so no leftover file next to the
// record goes unseen.
QStringList folderEntries(const QString &path)
{
    return QDir(QFileInfo(path).path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
}

// lstat reports a link's own mode, not its target's. The mask keeps the permission bits along with
// setuid, setgid and sticky, so a regular file of mode 0100600 gives 0600; a missing path gives 0.
mode_t modeOf(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

class TestValueRecord : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void recordLivesInTheStateFolder_data();
    void recordLivesInTheStateFolder();
    void recordsEveryKeyWithWhenAndWhichKernel();
    void recordIsTheUsersAloneInAFolderOfTheirOwn();
    void aConfirmedRecordIsKept();
    void aPendingRecordIsReplacedAtTheNextApply();
    void anUnfinishedRecordIsNoRecord_data();
    void anUnfinishedRecordIsNoRecord();
    void aRecordOverTheLimitIsRefused_data();
    void aRecordOverTheLimitIsRefused();
    void keysOfAnInstalledFileAreNotBeforeValues();
    void unreadableInstalledFileLeavesNoValueAsBefore();
    void folderThatOthersCanWriteIsRefused();
    void linkInTheRecordsPlaceIsNotFollowed();
    void readsBackWhatItRecorded();
    void onlyVelkorsKeysWithKernelFormValuesAreRead_data();
    void onlyVelkorsKeysWithKernelFormValuesAreRead();
    void recordInAFolderOthersCanWriteIsNotRead();
    void noRecordIsNoProblem();

private:
    // Recreated by init for each test, so every test starts with no record and no pending file.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<KernelFixture> m_kernel;
    // Passed explicitly to every call, so the tests never touch the user's real state folder.
    QString m_record;
    // The record's path with ".pendiente" appended.
    QString m_pending; // where a record waits for its install to be seen
};

// Assigning new unique_ptrs deletes the previous test's home and kernel fixture.
void TestValueRecord::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_kernel = std::make_unique<KernelFixture>();
    QVERIFY(m_home->isValid() && m_kernel->isValid());
    fillKernel(*m_kernel);
    // Only the path is set here; the folders are not created, so recordValuesBefore must make them
    // itself (checked for mode 0700 later).
    m_record = m_home->filePath(QStringLiteral("state/velkor/valores-anteriores.conf"));
    m_pending = m_record + QStringLiteral(".pendiente");
}

// Three cases: an absolute XDG_STATE_HOME is used as given, while an empty or relative one falls
// back to HOME plus .local/state.
void TestValueRecord::recordLivesInTheStateFolder_data()
{
    QTest::addColumn<QByteArray>("stateHome");
    QTest::addColumn<QString>("expected");
    QTest::newRow("XDG_STATE_HOME set") << QByteArray("/srv/state") << "/srv/state/velkor/valores-anteriores.conf";
    QTest::newRow("XDG_STATE_HOME empty") << QByteArray() << "/home/ana/.local/state/velkor/valores-anteriores.conf";
    QTest::newRow("XDG_STATE_HOME relative, so ignored")
        << QByteArray("state") << "/home/ana/.local/state/velkor/valores-anteriores.conf";
}

void TestValueRecord::recordLivesInTheStateFolder()
{
    QFETCH(QByteArray, stateHome);
    QFETCH(QString, expected);
    // Both variables get their earlier values back when these objects leave scope, so each data
    // row stays independent.
    const ScopedEnvironmentVariable home("HOME", "/home/ana");
    const ScopedEnvironmentVariable state("XDG_STATE_HOME", stateHome);
    QCOMPARE(recordPath(), expected);
}

void TestValueRecord::recordsEveryKeyWithWhenAndWhichKernel()
{
    // An empty string means success. The values go only to the pending file at this point.
    QCOMPARE(recordValuesBefore(m_kernel->files(), m_record), QString());
    const QStringList lines = readText(m_pending).split(QLatin1Char('\n'));
    // Splitting on newlines gives 2 header lines, 13 body lines (12 values and one missing-key
    // comment), the "# fin" line, and one empty string after the final newline, so 17.
    QCOMPARE(lines.size(), 2 + 13 + 1 + 1);
    QVERIFY(lines[0].startsWith(QStringLiteral("# Valores de red anteriores al primer cambio de Velkor")));
    // Anchored at both ends: the timestamp and the kernel version are each one run of non-space
    // characters, and the line ends with a period.
    const QRegularExpression taken(QStringLiteral("\\A# Tomados el (\\S+) en el kernel (\\S+)\\.\\z"));
    const QRegularExpressionMatch match = taken.match(lines[1]);
    QVERIFY2(match.hasMatch(), qPrintable(lines[1]));
    const QDateTime when = QDateTime::fromString(match.captured(1), Qt::ISODate);
    QVERIFY(when.isValid());
    // The timestamp must be within ten minutes of now, which leaves room for a slow run.
    QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTime())) < 600);
    QCOMPARE(match.captured(2), QSysInfo::kernelVersion());
    // Joining lines from the third one again restores the newlines, including the last one
    // (through the trailing empty element), so this compares the exact body text.
    QCOMPARE(lines.mid(2).join(QLatin1Char('\n')), recordedValues);
}

void TestValueRecord::recordIsTheUsersAloneInAFolderOfTheirOwn()
{
    QCOMPARE(recordValuesBefore(m_kernel->files(), m_record), QString());
    // The pending file is readable and writable only by its owner, and the folder
    // recordValuesBefore created is private to the owner.
    QCOMPARE(modeOf(m_pending), mode_t(0600));
    QCOMPARE(modeOf(QFileInfo(m_record).path()), mode_t(0700));
    // Written atomically: nothing but the pending record in its folder, then the record.
    QCOMPARE(folderEntries(m_record), QStringList{QStringLiteral("valores-anteriores.conf.pendiente")});
    // Confirming renames the pending file into the record, so only the record remains and it keeps
    // mode 0600.
    QCOMPARE(confirmRecord(m_record), QString());
    QCOMPARE(folderEntries(m_record), QStringList{QStringLiteral("valores-anteriores.conf")});
    QCOMPARE(modeOf(m_record), mode_t(0600));
}

// A later round with a changed kernel value must not alter a record that is already confirmed, and
// must leave no pending file behind.
void TestValueRecord::aConfirmedRecordIsKept()
{
    QCOMPARE(recordValuesBefore(m_kernel->files(), m_record), QString());
    QCOMPARE(confirmRecord(m_record), QString());
    const QString first = readText(m_record);
    m_kernel->setValue(QStringLiteral("net.core.somaxconn"), "1024\n");
    QCOMPARE(recordValuesBefore(m_kernel->files(), m_record), QString());
    QCOMPARE(confirmRecord(m_record), QString());
    QCOMPARE(readText(m_record), first);
    QCOMPARE(folderEntries(m_record), QStringList{QStringLiteral("valores-anteriores.conf")});
}

void TestValueRecord::aPendingRecordIsReplacedAtTheNextApply()
{
    // An apply whose install never happened leaves its values pending, not recorded.
    QCOMPARE(recordValuesBefore(m_kernel->files(), m_record), QString());
    // A pending file is not a record: readRecord still reports that none exists.
    QVERIFY(!readRecord(m_record).exists);
    // Meanwhile the administrator changes a value; the next apply takes it.
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_ecn"), "0\n");
    QCOMPARE(recordValuesBefore(m_kernel->files(), m_record), QString());
    // The second round rewrote the pending file with the value changed in between, instead of
    // keeping the first round's values.
    QVERIFY(readText(m_pending).contains(QStringLiteral("\nnet.ipv4.tcp_ecn=0\n")));
    QCOMPARE(confirmRecord(m_record), QString());
    const RecordContents contents = readRecord(m_record);
    // Stored values carry no trailing newline, unlike the kernel's raw form.
    QVERIFY(contents.values.contains(ConfEntry{QStringLiteral("net.ipv4.tcp_ecn"), QStringLiteral("0")}));
    QVERIFY(!QFileInfo::exists(m_pending));
}

// No row ends with "# fin" as its whole last line, so each one counts as cut short.
void TestValueRecord::anUnfinishedRecordIsNoRecord_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << QByteArray("# Valores de red\nnet.core.somaxconn=4096\nnet.ipv4.tcp_ecn=2\n");
    QTest::newRow("cut inside the closing line") << QByteArray("net.core.somaxconn=4096\n# fi");
    // The closing line must be the last line; values after it make the whole record unfinished.
    QTest::newRow("values after the closing line") << QByteArray("net.core.somaxconn=4096\n# fin\nnet.ipv4.tcp_ecn=2\n");
}

void TestValueRecord::anUnfinishedRecordIsNoRecord()
{
    QFETCH(QByteArray, text);
    QVERIFY(QDir().mkpath(QFileInfo(m_record).path()));
    QVERIFY(writeText(m_record, text));
    const RecordContents contents = readRecord(m_record);
    // The file exists but yields no values and exactly one problem, the same for every row.
    QVERIFY(contents.exists);
    QCOMPARE(contents.values, QList<ConfEntry>());
    QCOMPARE(contents.problems,
             QStringList{QStringLiteral("el registro está incompleto (le falta la última línea, «# fin»): no se usa")});

    // Never kept as the values from before: the next install seen replaces it.
    QCOMPARE(recordValuesBefore(m_kernel->files(), m_record), QString());
    QCOMPARE(confirmRecord(m_record), QString());
    // The first two lines hold a timestamp that changes between runs, so they are taken from the
    // file itself and only the body is compared to recordedValues.
    QCOMPARE(readText(m_record), readText(m_record).section(QLatin1Char('\n'), 0, 1) + QLatin1Char('\n') + recordedValues);
}

// The boundary case: a record of exactly 16384 bytes is read, and one byte more is refused whole.
void TestValueRecord::aRecordOverTheLimitIsRefused_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("read");
    QTest::newRow("16384 bytes") << 16384 << true;
    QTest::newRow("16385 bytes") << 16385 << false;
}

void TestValueRecord::aRecordOverTheLimitIsRefused()
{
    QFETCH(int, size);
    QFETCH(bool, read);
    const QByteArray ending = "net.core.somaxconn=4096\n# fin\n";
    // The ending is 24 + 6 = 30 bytes, so for 16384 the filler is 16384 − 30 − 1 = 16353 '#'
    // characters plus a newline. That makes one long comment line, which readRecord skips without
    // a problem.
    const QByteArray text = QByteArray(size - ending.size() - 1, '#') + '\n' + ending;
    QCOMPARE(text.size(), size);
    QVERIFY(QDir().mkpath(QFileInfo(m_record).path()));
    QVERIFY(writeText(m_record, text));
    const RecordContents contents = readRecord(m_record);
    QVERIFY(contents.exists);
    if (read) {
        QCOMPARE(contents.values, (QList<ConfEntry>{{QStringLiteral("net.core.somaxconn"), QStringLiteral("4096")}}));
        QCOMPARE(contents.problems, QStringList());
    } else {
        QCOMPARE(contents.values, QList<ConfEntry>());
        // Over the limit, even the valid line near the end is not read.
        QCOMPARE(contents.problems, QStringList{QStringLiteral("el registro es demasiado grande")});
    }
}

// Keys already set by an installed drop-in get no before value, because the kernel may already be
// showing the installed value.
void TestValueRecord::keysOfAnInstalledFileAreNotBeforeValues()
{
    // The drop-in sets two keys; only somaxconn is changed in the kernel, while tcp_ecn keeps the
    // fixture's 2. So the keys are left out because the file names them, not because the values
    // match.
    QVERIFY(m_kernel->installDropIn(ConfText::header + QStringLiteral("\nnet.core.somaxconn=1024\nnet.ipv4.tcp_ecn=1\n")));
    m_kernel->setValue(QStringLiteral("net.core.somaxconn"), "1024\n");
    QCOMPARE(recordValuesBefore(m_kernel->files(), m_record), QString());
    QCOMPARE(confirmRecord(m_record), QString());
    const QString text = readText(m_record);
    QVERIFY2(text.contains(QStringLiteral("\n# net.ipv4.tcp_ecn: sin valor anterior: ") + m_kernel->dropInPath()
                           + QStringLiteral(" ya fijaba esta clave\n")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("\n# net.core.somaxconn: sin valor anterior: ")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("\nnet.core.somaxconn=")));
    QVERIFY(!text.contains(QStringLiteral("\nnet.ipv4.tcp_ecn=")));
    // Of the 12 keys fillKernel sets, the two the drop-in names are left out, giving 10.
    QCOMPARE(readRecord(m_record).values.size(), 12 - 2);
}

void TestValueRecord::unreadableInstalledFileLeavesNoValueAsBefore()
{
    QVERIFY(QDir().mkdir(m_kernel->dropInPath())); // there, but no file to read
    // When the installed file cannot be read, its keys are unknown, so no key is recorded with a
    // before value.
    QCOMPARE(recordValuesBefore(m_kernel->files(), m_record), QString());
    QCOMPARE(confirmRecord(m_record), QString());
    QCOMPARE(readRecord(m_record).values, QList<ConfEntry>());
}

// The state folder two levels above the record is made writable by everyone; the check covers
// folders above the record's own.
void TestValueRecord::folderThatOthersCanWriteIsRefused()
{
    const QString state = m_home->filePath(QStringLiteral("state"));
    QVERIFY(QDir().mkpath(state));
    QVERIFY(::chmod(QFile::encodeName(state).constData(), 0777) == 0);
    // The whole explanation is one line that names the record, the folder at fault, and what it
    // means for restoring.
    const QString problem = recordValuesBefore(m_kernel->files(), m_record);
    // One line: why, and what it means for restoring.
    QCOMPARE(problem, QStringLiteral("No se pudo guardar el registro de valores anteriores (") + m_record
                          + QStringLiteral("): otros usuarios pueden escribir en la carpeta ") + state
                          + QStringLiteral(". «Restaurar valores anteriores…» no tendrá valores de antes."));
    // Refusing writes nothing: neither the record nor the pending file.
    QVERIFY(!QFileInfo::exists(m_record));
    QVERIFY(!QFileInfo::exists(m_pending));
}

// A symbolic link at the record's place must be refused before anything is written, even though
// the round itself writes only the pending file.
void TestValueRecord::linkInTheRecordsPlaceIsNotFollowed()
{
    const QString target = m_home->filePath(QStringLiteral("elsewhere"));
    QVERIFY(writeText(target, "untouched\n"));
    QVERIFY(QDir().mkpath(QFileInfo(m_record).path()));
    QVERIFY(QFile::link(target, m_record));
    const QString problem = recordValuesBefore(m_kernel->files(), m_record);
    QVERIFY2(problem.contains(QStringLiteral("no es un fichero normal del usuario")), qPrintable(problem));
    // The link's target keeps its content, so the link was not followed when writing.
    QCOMPARE(readText(target), QStringLiteral("untouched\n"));
    // The link is not followed when reading either.
    QCOMPARE(readRecord(m_record).values, QList<ConfEntry>());
}

// Round trip: the entries read back, in order, rebuild the recorded body except for the
// missing-key comment and the closing line, which are not entries.
void TestValueRecord::readsBackWhatItRecorded()
{
    QCOMPARE(recordValuesBefore(m_kernel->files(), m_record), QString());
    QCOMPARE(confirmRecord(m_record), QString());
    const RecordContents contents = readRecord(m_record);
    QVERIFY(contents.exists);
    QCOMPARE(contents.problems, QStringList());
    QString asLines;
    for (const ConfEntry &entry : contents.values)
        asLines += entry.key + QLatin1Char('=') + entry.value + QLatin1Char('\n');
    QCOMPARE(asLines + QStringLiteral("# net.core.default_qdisc: este kernel no tiene esta clave\n# fin\n"), recordedValues);
}

// The expected values are written as key=value. Each problem names its line (counted from 1 at the
// row's first line), the reason, and the line's text.
void TestValueRecord::onlyVelkorsKeysWithKernelFormValuesAreRead_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("values"); // key=value as read
    QTest::addColumn<QStringList>("problems");
    const QByteArray good = "net.core.somaxconn=4096\n";
    const QStringList goodValue{"net.core.somaxconn=4096"};

    QTest::newRow("comments and blank lines pass silently")
        << good + "# a comment\n; another\n\n   \n" << goodValue << QStringList();
    // Spaces around '=' and runs of spaces or tabs between numbers become single spaces, and a
    // final carriage return is dropped.
    QTest::newRow("tabs and spaces between numbers") << QByteArray("net.ipv4.tcp_rmem = 4096\t131072   6291456\r\n")
                                                     << QStringList{"net.ipv4.tcp_rmem=4096 131072 6291456"} << QStringList();
    // Each value here differs from anything the kernel would show for its key, so the line is
    // ignored and its text is reported.
    QTest::newRow("shell metacharacters in a value")
        << good + "net.ipv4.tcp_ecn=1; touch /tmp/owned\nnet.ipv4.tcp_fin_timeout=$(reboot)\n"
                  "net.ipv4.tcp_congestion_control=bbr`id`\nnet.core.default_qdisc='fq'\n"
        << goodValue
        << QStringList{"línea 2 ignorada (valor que el kernel no muestra así): net.ipv4.tcp_ecn=1; touch /tmp/owned",
                       "línea 3 ignorada (valor que el kernel no muestra así): net.ipv4.tcp_fin_timeout=$(reboot)",
                       "línea 4 ignorada (valor que el kernel no muestra así): net.ipv4.tcp_congestion_control=bbr`id`",
                       "línea 5 ignorada (valor que el kernel no muestra así): net.core.default_qdisc='fq'"};
    QTest::newRow("unknown keys")
        << "kernel.core_pattern=|/tmp/x\nnet.ipv4.ip_forward=1\n" + good << goodValue
        << QStringList{"línea 1 ignorada (clave que Velkor no fija): kernel.core_pattern=|/tmp/x",
                       "línea 2 ignorada (clave que Velkor no fija): net.ipv4.ip_forward=1"};
    // A line without '=' is reported as not key=value; the line before it still counts alone.
    QTest::newRow("a value continued on the next line")
        << QByteArray("net.ipv4.tcp_ecn=1\nrm -rf /\n") << QStringList{"net.ipv4.tcp_ecn=1"}
        << QStringList{"línea 2 ignorada (no es «clave=valor»): rm -rf /"};
    // A carriage return inside the value rejects the line, unlike the final one in the
    // tabs-and-spaces row.
    QTest::newRow("a value with a carriage return inside")
        << QByteArray("net.ipv4.tcp_ecn=1\r2\n") << QStringList()
        << QStringList{"línea 1 ignorada (valor que el kernel no muestra así): net.ipv4.tcp_ecn=1\r2"};
    // tcp_rmem needs exactly three numbers, somaxconn a number without a sign, and tcp_ecn a
    // single number.
    QTest::newRow("numbers of the wrong count or sign")
        << QByteArray("net.ipv4.tcp_rmem=4096 131072\nnet.core.somaxconn=-1\nnet.ipv4.tcp_ecn=1 2\n") << QStringList()
        << QStringList{"línea 1 ignorada (valor que el kernel no muestra así): net.ipv4.tcp_rmem=4096 131072",
                       "línea 2 ignorada (valor que el kernel no muestra así): net.core.somaxconn=-1",
                       "línea 3 ignorada (valor que el kernel no muestra así): net.ipv4.tcp_ecn=1 2"};
    // default_qdisc takes a name, and a bare number is refused for it; fq_codel shows that
    // underscores are allowed.
    QTest::newRow("a name where a number belongs, and the other way round")
        << QByteArray("net.core.somaxconn=cubic\nnet.core.default_qdisc=12\nnet.core.default_qdisc=fq_codel\n")
        << QStringList{"net.core.default_qdisc=fq_codel"}
        << QStringList{"línea 1 ignorada (valor que el kernel no muestra así): net.core.somaxconn=cubic",
                       "línea 2 ignorada (valor que el kernel no muestra así): net.core.default_qdisc=12"};
    // The first occurrence of a key wins; later ones are reported as repeated.
    QTest::newRow("a key given twice") << good + "net.core.somaxconn=128\n" << goodValue
                                       << QStringList{"línea 2 ignorada (clave repetida): net.core.somaxconn=128"};
    // An empty value is rejected like any other value the kernel would not show.
    QTest::newRow("an empty value") << QByteArray("net.core.somaxconn=\n") << QStringList()
                                    << QStringList{"línea 1 ignorada (valor que el kernel no muestra así): net.core.somaxconn="};
}

void TestValueRecord::onlyVelkorsKeysWithKernelFormValuesAreRead()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, values);
    QFETCH(QStringList, problems);
    QVERIFY(QDir().mkpath(QFileInfo(m_record).path()));
    // Every row gets the closing line, so the records are complete and only the line checks decide
    // the result.
    QVERIFY(writeText(m_record, record + "# fin\n"));

    const RecordContents contents = readRecord(m_record);
    QVERIFY(contents.exists);
    QStringList read;
    for (const ConfEntry &entry : contents.values)
        read << entry.key + QLatin1Char('=') + entry.value;
    QCOMPARE(read, values);
    QCOMPARE(contents.problems, problems);
}

// A record in a folder that others can write still exists, but none of its values is used.
void TestValueRecord::recordInAFolderOthersCanWriteIsNotRead()
{
    QVERIFY(QDir().mkpath(QFileInfo(m_record).path()));
    QVERIFY(writeText(m_record, "net.core.somaxconn=4096\n# fin\n"));
    // The change happens after the record is written, so only the folder's mode differs from a
    // readable case.
    QVERIFY(::chmod(QFile::encodeName(QFileInfo(m_record).path()).constData(), 0777) == 0);
    const RecordContents contents = readRecord(m_record);
    QVERIFY(contents.exists);
    QCOMPARE(contents.values, QList<ConfEntry>());
    QCOMPARE(contents.problems.size(), 1);
    QVERIFY2(contents.problems.first().contains(QStringLiteral("otros usuarios pueden escribir")),
             qPrintable(contents.problems.first()));
}

// No file at all is the normal first state, with no problem to report.
void TestValueRecord::noRecordIsNoProblem()
{
    const RecordContents contents = readRecord(m_record);
    QVERIFY(!contents.exists);
    QCOMPARE(contents.values, QList<ConfEntry>());
    QCOMPARE(contents.problems, QStringList());
}

QTEST_GUILESS_MAIN(TestValueRecord)
#include "tst_valuerecord.moc"
