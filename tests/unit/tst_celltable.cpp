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

} // namespace

class TestCellTable : public QObject
{
    Q_OBJECT

private slots:
    void ratiosCompareLikeWithLike_data();
    void ratiosCompareLikeWithLike();
    void noTunedServerRowWithoutItsCells();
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

QTEST_APPLESS_MAIN(TestCellTable)

#include "tst_celltable.moc"
