/*
 * Turns the measured cells into Markdown tables and a gnuplot chart, with summarise behind every
 * output. resultTable prints one row a cell, and ratioTable compares settings b and c against a
 * and d for each path and tuned end. writePlotFiles writes a data file and a script, and drawPlot
 * runs gnuplot on them. Cells are looked up by path id, setting id and end through find. Paths
 * come out in the order their first cell has in the list.
 */
#include "CellTable.h"

#include "SelfCheck.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// Takes the vector by value, so sorting leaves the caller's data alone. An even count averages the
// middle two: 3, 5, 9, 10 gives 7. Callers here reach it only with at least one run.
double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

template<typename Get> double medianOver(const QList<TransferResult> &runs, Get get)
{
    std::vector<double> values;
    for (const TransferResult &run : runs)
        values.push_back(get(run));
    return medianOf(values);
}

QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString percent(double share)
{
    return QString::number(share * 100, 'f', 0) + QStringLiteral(" %");
}

// The cell of a setting at an end; stock at one end against a stock server
// is the cell with both ends stock.
const Cell *find(const QList<Cell> &cells, const QString &pathId, const QString &settingId, TunedEnd end)
{
    // Only Receiver and Sender may fall back to the both-stock cell; ReceiverOfTunedServer must
    // match exactly. The first cell that matches either way wins, so a Neither cell listed before
    // an exact one is returned instead.
    const bool stockServer = end == TunedEnd::Receiver || end == TunedEnd::Sender;
    for (const Cell &cell : cells) {
        if (cell.path.id == pathId && cell.settingId == settingId
            && (cell.end == end || (stockServer && cell.end == TunedEnd::Neither)))
            return &cell;
    }
    return nullptr;
}

// Median goodput of over divided by that of under, to two decimals: 90 over 60 gives 1.50. It
// gives a dash when either cell is absent or unmeasured, or when under has no goodput. The result
// is marked noisy if either side is.
QString ratio(const Cell *over, const Cell *under)
{
    if (!over || !under)
        return QStringLiteral("—");
    const CellSummary a = summarise(*over);
    const CellSummary b = summarise(*under);
    if (!a.measured || !b.measured || b.goodputMedian <= 0)
        return QStringLiteral("—");
    QString text = number(a.goodputMedian / b.goodputMedian, 2);
    if (a.noisy || b.noisy)
        text += QStringLiteral(" (noisy)");
    return text;
}

} // namespace

QString endName(TunedEnd end)
{
    switch (end) {
    case TunedEnd::Neither:
        return QStringLiteral("neither (both stock)");
    case TunedEnd::Receiver:
        return QStringLiteral("receiver (download)");
    case TunedEnd::Sender:
        return QStringLiteral("sender (upload)");
    case TunedEnd::ReceiverOfTunedServer:
        return QStringLiteral("receiver (download from a tuned server)");
    }
    return QString();
}

CellSummary summarise(const Cell &cell)
{
    CellSummary s;
    // A cell with no run keeps measured false and every number 0, which the table shows as not
    // measured and the plot as NaN.
    if (cell.runs.isEmpty())
        return s;
    s.measured = true;
    std::vector<double> goodputs;
    for (const TransferResult &run : cell.runs) {
        goodputs.push_back(run.goodputBitsPerSecond / 1e6);
        // A single run at or past the path's lateness bound marks the whole cell.
        s.lateEmulator = s.lateEmulator || run.latenessP99Ns >= latenessBoundNs(cell.path.rttMs);
    }
    s.goodputMedian = medianOf(goodputs);
    s.goodputMin = *std::min_element(goodputs.begin(), goodputs.end());
    s.goodputMax = *std::max_element(goodputs.begin(), goodputs.end());
    // Noisy when the spread exceeds a quarter of the median. Runs of 80, 100 and 110 Mbit/s spread
    // 30 over a median of 100, which is 0.30, so noisy.
    s.noisy = s.goodputMedian > 0 && (s.goodputMax - s.goodputMin) / s.goodputMedian > 0.25;
    // The first run's MSS stands for all runs.
    const int mss = cell.runs.front().mss;
    // The payload rate the path allows: the link rate scaled by MSS over MTU and by the packets
    // that survive loss. For example, 100 Mbit/s with loss 0.01 gives 99 × MSS/MTU Mbit/s.
    const double limit = cell.path.rateBitsPerSecond / 1e6 * mss / NetBenchTexts::mtu * (1 - cell.path.loss);
    // A zero limit gives a share of 0 rather than a division by zero.
    s.shareOfLimit = limit > 0 ? s.goodputMedian / limit : 0;
    s.retransmits = medianOver(cell.runs, [](const TransferResult &r) { return r.retransmits; });
    s.loadedRttMs = medianOver(cell.runs, [](const TransferResult &r) { return r.loadedRttMs; });
    s.windowLimited = medianOver(cell.runs, [](const TransferResult &r) { return r.windowLimitedShare; });
    s.sendBufferLimited = medianOver(cell.runs, [](const TransferResult &r) { return r.sendBufferShare; });
    s.congestionControl = cell.runs.front().congestionControl;
    // Each run that differs from the first appends its name, so runs of cubic, bbr, bbr give
    // cubic/bbr/bbr.
    for (const TransferResult &run : cell.runs) {
        if (run.congestionControl != s.congestionControl)
            s.congestionControl += QLatin1Char('/') + run.congestionControl;
    }
    return s;
}

QString resultTable(const QList<Cell> &cells)
{
    QString text;
    QTextStream out(&text);
    out << "| Path | Tuned end | Setting | CC | Goodput Mbit/s (min–max) | Of limit | Retrans. | RTT loaded ms | "
           "rwnd-/sndbuf-limited | Runs |\n";
    out << "| --- | --- | --- | --- | ---: | ---: | ---: | ---: | ---: | --- |\n";
    for (const Cell &cell : cells) {
        const CellSummary s = summarise(cell);
        out << "| " << cell.path.name << " | " << endName(cell.end) << " | (" << cell.settingId << ") "
            << cell.settingName << " | ";
        if (!s.measured) {
            // An unmeasured cell shows its errors joined by semicolons, with the remaining columns
            // left empty.
            out << "— | not measured: " << cell.errors.join(QStringLiteral("; ")) << " | | | | | |\n";
            continue;
        }
        QStringList flags;
        if (s.noisy)
            flags << QStringLiteral("**noisy**");
        if (s.lateEmulator)
            flags << QStringLiteral("**emulator late**");
        // Failed runs are counted beside the measured ones rather than hiding the row's numbers.
        if (!cell.errors.isEmpty())
            flags << QStringLiteral("%1 failed").arg(cell.errors.size());
        out << s.congestionControl << " | " << number(s.goodputMedian, 1) << " (" << number(s.goodputMin, 1) << "–"
            << number(s.goodputMax, 1) << ") | " << percent(s.shareOfLimit) << " | " << number(s.retransmits, 0)
            << " | " << number(s.loadedRttMs, 1) << " | " << percent(s.windowLimited) << " / "
            << percent(s.sendBufferLimited) << " | " << cell.runs.size()
            << (flags.isEmpty() ? QString() : QLatin1Char(' ') + flags.join(QStringLiteral(", "))) << " |\n";
    }
    return text;
}

QString ratioTable(const QList<Cell> &cells)
{
    QString text;
    QTextStream out(&text);
    out << "| Path | Tuned end | (b) ÷ (a) | (b) ÷ (d) | (c) ÷ (a) | (c) ÷ (d) |\n";
    out << "| --- | --- | ---: | ---: | ---: | ---: |\n";
    // Each path is handled once, at its first cell, whose name labels all of that path's rows.
    QStringList pathsSeen;
    for (const Cell &cell : cells) {
        if (pathsSeen.contains(cell.path.id))
            continue;
        pathsSeen << cell.path.id;
        for (TunedEnd end : {TunedEnd::Receiver, TunedEnd::Sender, TunedEnd::ReceiverOfTunedServer}) {
            const QString id = cell.path.id;
            // Tuned-server rows appear only for paths with a tuned-server (a) cell. Receiver and
            // sender rows always appear, with dashes where cells are absent, and their (a) is the
            // both-stock cell through find's fallback.
            if (end == TunedEnd::ReceiverOfTunedServer && !find(cells, id, QStringLiteral("a"), end))
                continue;
            const Cell *a = find(cells, id, QStringLiteral("a"), end);
            const Cell *b = find(cells, id, QStringLiteral("b"), end);
            const Cell *c = find(cells, id, QStringLiteral("c"), end);
            const Cell *d = find(cells, id, QStringLiteral("d"), end);
            out << "| " << cell.path.name << " | " << endName(end) << " | " << ratio(b, a) << " | " << ratio(b, d)
                << " | " << ratio(c, a) << " | " << ratio(c, d) << " |\n";
        }
    }
    return text;
}

PlotFiles writePlotFiles(const QList<Cell> &cells, const QString &folder, const QString &png, const QString &title)
{
    // Returns before any file is created when no cell has a run.
    if (std::none_of(cells.begin(), cells.end(), [](const Cell &cell) { return !cell.runs.isEmpty(); }))
        return {QString(), QString(), QStringLiteral("No cell was measured, so there is no plot.")};
    // One row a path; a column pair (median, min, max) for each setting and end.
    struct Column
    {
        QString settingId;
        TunedEnd end;
        QString label;
    };
    const QList<Column> allColumns = {
        {QStringLiteral("a"), TunedEnd::Neither, QStringLiteral("(a) stock")},
        {QStringLiteral("b"), TunedEnd::Receiver, QStringLiteral("(b) all boxes, receiver")},
        {QStringLiteral("c"), TunedEnd::Receiver, QStringLiteral("(c) no box, receiver")},
        {QStringLiteral("d"), TunedEnd::Receiver, QStringLiteral("(d) BBR tweak, receiver")},
        {QStringLiteral("b"), TunedEnd::Sender, QStringLiteral("(b) all boxes, sender")},
        {QStringLiteral("c"), TunedEnd::Sender, QStringLiteral("(c) no box, sender")},
        {QStringLiteral("d"), TunedEnd::Sender, QStringLiteral("(d) BBR tweak, sender")},
        {QStringLiteral("a"), TunedEnd::ReceiverOfTunedServer, QStringLiteral("(a) stock, receiver of a tuned server")},
        {QStringLiteral("c"), TunedEnd::ReceiverOfTunedServer,
            QStringLiteral("(c) no box, receiver of a tuned server")},
    };
    // A run of a few paths may leave a whole column empty, and gnuplot refuses
    // a histogram column without a single point.
    QList<Column> columns;
    for (const Column &column : allColumns) {
        const bool hasData = std::any_of(cells.begin(), cells.end(), [&](const Cell &cell) {
            return cell.settingId == column.settingId && cell.end == column.end && !cell.runs.isEmpty();
        });
        if (hasData)
            columns << column;
    }
    // Both files have fixed names in the folder, so each call overwrites the last call's files.
    const QString dataPath = QDir(folder).filePath(QStringLiteral("bench-net.dat"));
    QFile data(dataPath);
    if (!data.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {QString(), QString(), QStringLiteral("cannot write ") + dataPath};
    QTextStream rows(&data);
    rows << "# path, then per column: goodput share of limit (median min max), loaded RTT ms\n";
    QStringList pathsSeen;
    for (const Cell &cell : cells) {
        if (pathsSeen.contains(cell.path.id))
            continue;
        pathsSeen << cell.path.id;
        // The label is double-quoted for gnuplot and holds a backslash-n, which gnuplot turns into
        // a line break. A 100000000 bit/s, 20 ms, 0.01 loss path reads as 100 Mbit/s 20 ms 1 % on
        // its second line.
        rows << '"' << cell.path.name
             << QStringLiteral("\\n%1 Mbit/s %2 ms %3 %")
                    .arg(cell.path.rateBitsPerSecond / 1000000)
                    .arg(cell.path.rttMs)
                    .arg(cell.path.loss * 100)
             << QStringLiteral(" q %1 BDP").arg(cell.path.queueBdp) << '"';
        for (const Column &column : columns) {
            const Cell *found = find(cells, cell.path.id, column.settingId, column.end);
            // A setting missing for this path is treated like an unmeasured cell.
            const CellSummary s = found ? summarise(*found) : CellSummary();
            if (!s.measured) {
                // Four NaN keep the layout fixed, so kept column i still starts at data column 2 +
                // 4i.
                rows << " NaN NaN NaN NaN";
                continue;
            }
            // Min and max get the same factor that turns the median into a share. A share of 0.9
            // at a median of 90 Mbit/s gives 0.01, so a min of 80 becomes 0.8.
            const double scale = s.goodputMedian > 0 ? s.shareOfLimit / s.goodputMedian : 0;
            rows << ' ' << s.shareOfLimit << ' ' << s.goodputMin * scale << ' ' << s.goodputMax * scale << ' '
                 << s.loadedRttMs;
        }
        rows << '\n';
    }
    rows.flush();
    data.close();

    QString script;
    QTextStream gp(&script);
    gp << "set terminal pngcairo size 1400,900 font 'DejaVu Sans,10'\n";
    gp << "set output '" << png << "'\n";
    gp << "set multiplot layout 2,1 title '" << title << "'\n";
    gp << "set bmargin 4\n";
    // With error bars, each series reads three data columns: the value, the low end and the high
    // end.
    gp << "set style data histogram\nset style histogram errorbars gap 2 lw 1\nset style fill solid 0.8 border -1\n";
    gp << "set key outside right top vertical\nset grid ytics\nset xtics noenhanced\n";
    // gnuplot has eight colours of its own; the ninth column would repeat the first.
    gp << "set linetype 9 lc rgb '#8b5a2b'\n";
    gp << "set ylabel 'goodput, share of the limit rate'\nset yrange [0:1.15]\n";
    gp << "plot ";
    for (int i = 0; i < columns.size(); ++i) {
        // Data column 1 is the label, then four per kept column: share, min, max and RTT. The
        // third kept column starts at 2 + 4 × 2 = 10.
        const int base = 2 + 4 * i;
        gp << (i ? ", " : "") << "'" << dataPath << "' using " << base << ":" << base + 1 << ":" << base + 2
           << (i ? "" : ":xtic(1)") << " title '" << columns[i].label << "'";
    }
    // The second panel draws only the RTT column of each series, without error bars, on a log axis
    // from 1 ms.
    gp << "\nset style histogram clustered gap 2\nset ylabel 'RTT under load, ms (log)'\nset logscale y\nset yrange "
          "[1:*]\n";
    gp << "plot ";
    for (int i = 0; i < columns.size(); ++i) {
        const int base = 2 + 4 * i;
        gp << (i ? ", " : "") << "'" << dataPath << "' using " << base + 3 << (i ? "" : ":xtic(1)") << " title '"
           << columns[i].label << "'";
    }
    gp << "\nunset multiplot\n";
    const QString scriptPath = QDir(folder).filePath(QStringLiteral("bench-net.gp"));
    QFile scriptFile(scriptPath);
    // A failed open or write returns an error, though the data file is already written by then.
    if (!scriptFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || scriptFile.write(script.toUtf8()) < 0)
        return {QString(), QString(), QStringLiteral("cannot write ") + scriptPath};
    scriptFile.close();
    return {scriptPath, dataPath, QString()};
}

QString drawPlot(const QList<Cell> &cells, const QString &folder, const QString &png, const QString &title)
{
    const PlotFiles files = writePlotFiles(cells, folder, png, title);
    if (!files.error.isEmpty())
        return files.error;
    QProcess gnuplot;
    // Merging the channels lets the error text include whatever gnuplot printed on either stream.
    gnuplot.setProcessChannelMode(QProcess::MergedChannels);
    gnuplot.start(NetBenchTexts::gnuplot, {files.script});
    // Not finishing within 60 s counts as failure, as does a nonzero exit code.
    if (!gnuplot.waitForFinished(60000) || gnuplot.exitCode() != 0)
        return QStringLiteral("gnuplot failed: ") + QString::fromLocal8Bit(gnuplot.readAll());
    return QString();
}
