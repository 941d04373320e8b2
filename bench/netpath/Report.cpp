/*
 * Prints the results table and the goodput ratios, then writes both to a Markdown file in the
 * output folder and draws a plot beside it. The file is written before the plot, so a failed write
 * returns early and no plot is drawn.
 */
#include "Report.h"

#include "Print.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

QString report(const QList<Cell> &cells, const QString &folder, bool quick)
{
    const QString table = resultTable(cells);
    const QString ratios = ratioTable(cells);
    print(QStringLiteral(
        "\nGoodput is iperf3's, measured after slow start; \"of limit\" is its share of rate × MSS/MTU × "
        "(1 − loss); retransmissions are the sender's; RTT loaded is the median ping alongside; the "
        "limited times are shares of the sender's busy time (ss -tin).\n"));
    print(table);
    print(QStringLiteral("Goodput ratios (medians):\n"));
    print(ratios);

    QDir().mkpath(folder);
    const QString tablePath = QDir(folder).filePath(QStringLiteral("bench-net.md"));
    QFile tableFile(tablePath);
    const QByteArray tableBytes = (table + QLatin1Char('\n') + ratios).toUtf8();
    // Truncate so a rerun replaces the old table; a short write or a failed flush counts as a
    // failure.
    if (!tableFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || tableFile.write(tableBytes) != tableBytes.size()
        || !tableFile.flush())
        return QStringLiteral("Cannot write %1: %2").arg(tablePath, tableFile.errorString());
    const QString png = QDir(folder).absoluteFilePath(QStringLiteral("bench-net.png"));
    // The plot's title names the running kernel and marks quick runs.
    const QString plotError = drawPlot(cells, QDir(folder).absolutePath(), png,
        QStringLiteral("Velkor bench-net, kernel %1%2")
            .arg(QSysInfo::kernelVersion(), quick ? QStringLiteral(", QUICK") : QString()));
    if (plotError.isEmpty())
        print(QStringLiteral("Plot: ") + png);
    return plotError;
}
