/*
 * Renders the comparisons as Markdown. It writes a header row and an alignment row, then one row
 * per Comparison. Each row holds both sides' medians with their names, the median ratio and, only
 * when a target is set, the target and whether it was met.
 */
#include "ResultTable.h"

#include <QStringList>

namespace {

// Fills both target columns of a row that has no target.
const QString noTarget = QStringLiteral("—");

QString cell(double value, const QString &unit)
{
    // One decimal: 12.345 with "ms" becomes "12.3 ms".
    return QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(unit);
}

QString tableRow(const QStringList &cells)
{
    return QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
}

} // namespace

QString resultTable(const QList<Comparison> &rows)
{
    QString table = tableRow({QStringLiteral("Measure"), QStringLiteral("Velkor side"), QStringLiteral("Baseline side"),
                              QStringLiteral("Ratio"), QStringLiteral("Target"), QStringLiteral("Met")});
    // "---:" right-aligns the numeric columns in Markdown.
    table += tableRow({QStringLiteral("---"), QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---:"),
                       QStringLiteral("---:"), QStringLiteral("---")});
    for (const Comparison &row : rows) {
        table += tableRow({
            row.measure,
            row.subjectName + QLatin1Char(' ') + cell(row.subjectMedian(), row.unit),
            row.baselineName + QLatin1Char(' ') + cell(row.baselineMedian(), row.unit),
            QString::number(row.ratioMedian(), 'f', 3),
            row.target ? QStringLiteral("≤ %1").arg(*row.target, 0, 'f', 2) : noTarget,
            row.target ? (row.targetMet() ? QStringLiteral("yes") : QStringLiteral("**no**")) : noTarget,
        });
    }
    return table;
}
