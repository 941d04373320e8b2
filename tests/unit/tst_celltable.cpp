#include "CellTable.h"

#include <QtTest>

// The network bench's ratio table: each ratio compares cells of the same
// kind of transfer, a download from a tuned server with the same download
// from that server, never with one from a stock server.
namespace {

const NetBenchTexts::PathSpec longPath
    = {QStringLiteral("long"), QStringLiteral("long, clean"), 100000000, 350, 0, 1, true};
const NetBenchTexts::PathSpec shortPath
    = {QStringLiteral("shallow"), QStringLiteral("shallow access"), 50000000, 40, 0, 0.25};

Cell cell(const NetBenchTexts::PathSpec &path, const QString &setting, TunedEnd end, double mbits)
{
    TransferResult run;
    run.goodputBitsPerSecond = mbits * 1e6;
    run.loadedRttMs = path.rttMs + 5;
    run.mss = 1448;
    run.congestionControl = QStringLiteral("cubic");
    return Cell {path, setting, QStringLiteral("setting ") + setting, end, {run}, {}};
}

// Every setting at every end of `path`; a download from a tuned server only when asked.
QList<Cell> matrix(const NetBenchTexts::PathSpec &path, bool tunedServer)
{
    QList<Cell> cells = {cell(path, QStringLiteral("a"), TunedEnd::Neither, 70)};
    for (const QString &id : {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}) {
        cells << cell(path, id, TunedEnd::Receiver, 70) << cell(path, id, TunedEnd::Sender, 140);
        if (tunedServer)
            cells << cell(path, id, TunedEnd::ReceiverOfTunedServer, 100);
    }
    if (tunedServer)
        cells << cell(path, QStringLiteral("a"), TunedEnd::ReceiverOfTunedServer, 50);
    return cells;
}

// The ratio columns of the row of `path` and `end`; empty when there is no such row.
QStringList ratioRow(const QString &table, const NetBenchTexts::PathSpec &path, TunedEnd end)
{
    const QString start = QStringLiteral("| %1 | %2 |").arg(path.name, endName(end));
    for (const QString &line : table.split(QLatin1Char('\n'))) {
        if (line.startsWith(start))
            return line.mid(start.size()).split(QLatin1Char('|'), Qt::SkipEmptyParts).replaceInStrings(
                QRegularExpression(QStringLiteral("^\\s+|\\s+$")), QString());
    }
    return {};
}

// The plot's data rows, each cut into its columns of four numbers after the path's label.
QList<QList<QStringList>> plotColumns(const QString &dataPath)
{
    QFile file(dataPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QList<QStringList>> rows;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList numbers
            = line.mid(line.lastIndexOf(QLatin1Char('"')) + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QList<QStringList> columns;
        for (int i = 0; i + 4 <= numbers.size(); i += 4)
            columns << numbers.mid(i, 4);
        rows << columns;
    }
    return rows;
}

} // namespace

class TestCellTable : public QObject
{
    Q_OBJECT

private slots:
    void ratiosCompareLikeWithLike_data();
    void ratiosCompareLikeWithLike();
    void noTunedServerRowWithoutItsCells();
    void everyPlottedColumnHoldsAPoint_data();
    void everyPlottedColumnHoldsAPoint();
    void gnuplotDrawsIt_data();
    void gnuplotDrawsIt();
};

void TestCellTable::ratiosCompareLikeWithLike_data()
{
    QTest::addColumn<int>("end");
    QTest::addColumn<QStringList>("ratios"); // (b)÷(a), (b)÷(d), (c)÷(a), (c)÷(d)
    // Against a stock server, (a) is the cell with both ends stock (70).
    QTest::newRow("download from a stock server")
        << int(TunedEnd::Receiver) << QStringList {"1.00", "1.00", "1.00", "1.00"};
    QTest::newRow("upload to a stock server") << int(TunedEnd::Sender) << QStringList {"2.00", "1.00", "2.00", "1.00"};
    // From a tuned server, (a) is the stock receiver of that server (50).
    QTest::newRow("download from a tuned server")
        << int(TunedEnd::ReceiverOfTunedServer) << QStringList {"2.00", "1.00", "2.00", "1.00"};
}

void TestCellTable::ratiosCompareLikeWithLike()
{
    QFETCH(int, end);
    QFETCH(QStringList, ratios);
    const QString table = ratioTable(matrix(longPath, true));
    QCOMPARE(ratioRow(table, longPath, TunedEnd(end)), ratios);
}

void TestCellTable::noTunedServerRowWithoutItsCells()
{
    const QString table = ratioTable(matrix(longPath, true) + matrix(shortPath, false));
    QVERIFY(!ratioRow(table, longPath, TunedEnd::ReceiverOfTunedServer).isEmpty());
    QVERIFY(!ratioRow(table, shortPath, TunedEnd::Receiver).isEmpty());
    QVERIFY(ratioRow(table, shortPath, TunedEnd::ReceiverOfTunedServer).isEmpty());
}

// The run shapes a user can ask for: every path, a single path, a setting whose runs all failed.
static void runShapes()
{
    QTest::addColumn<QList<Cell>>("cells");
    QTest::addColumn<int>("columns");
    QTest::newRow("two paths, one with a tuned server") << matrix(longPath, true) + matrix(shortPath, false) << 9;
    QTest::newRow("one path without a tuned server") << matrix(shortPath, false) << 7;
    QList<Cell> failed = matrix(shortPath, false);
    for (Cell &cell : failed) {
        if (cell.settingId == QLatin1String("d") && cell.end == TunedEnd::Sender) {
            cell.runs.clear();
            cell.errors << QStringLiteral("iperf3 did not start");
        }
    }
    QTest::newRow("one setting's runs all failed") << failed << 6;
}

void TestCellTable::everyPlottedColumnHoldsAPoint_data()
{
    runShapes();
}

void TestCellTable::everyPlottedColumnHoldsAPoint()
{
    QFETCH(QList<Cell>, cells);
    QFETCH(int, columns);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const PlotFiles files = writePlotFiles(cells, folder.path(), folder.filePath(QStringLiteral("plot.png")),
        QStringLiteral("test"));
    QCOMPARE(files.error, QString());
    const QList<QList<QStringList>> rows = plotColumns(files.data);
    QVERIFY(!rows.isEmpty());
    QCOMPARE(rows.first().size(), columns);
    for (int column = 0; column < columns; ++column) {
        const bool hasPoint = std::any_of(rows.begin(), rows.end(),
            [column](const QList<QStringList> &row) { return row.value(column).value(0) != QLatin1String("NaN"); });
        QVERIFY2(hasPoint, qPrintable(QStringLiteral("column %1 has no point").arg(column + 1)));
    }
    QFile script(files.script);
    QVERIFY(script.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(script.readAll());
    // Each of the two plots names every column once, and no column beyond the data.
    QCOMPARE(text.count(QStringLiteral(" title '(")), 2 * columns);
    QVERIFY(!text.contains(QStringLiteral("using %1:").arg(2 + 4 * columns)));
}

void TestCellTable::gnuplotDrawsIt_data()
{
    runShapes();
}

void TestCellTable::gnuplotDrawsIt()
{
    QFETCH(QList<Cell>, cells);
    if (!QFileInfo(NetBenchTexts::gnuplot).isExecutable())
        QSKIP("gnuplot is not installed here; the network bench's own dependencies bring it");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString png = folder.filePath(QStringLiteral("plot.png"));
    QCOMPARE(drawPlot(cells, folder.path(), png, QStringLiteral("test")), QString());
    QVERIFY(QFileInfo(png).size() > 0);
}

QTEST_APPLESS_MAIN(TestCellTable)

#include "tst_celltable.moc"
