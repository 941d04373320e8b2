#pragma once

#include "Measure.h"
#include "NetBenchTexts.h"

#include <QList>
#include <QString>

// Which end of the path carries the setting; the other end is stock, but for
// a download from a tuned server, whose sending end is a large content server's.
enum class TunedEnd { Neither, Receiver, Sender, ReceiverOfTunedServer };

QString endName(TunedEnd end);

// Every run of one setting at one end on one path.
struct Cell
{
    NetBenchTexts::PathSpec path;
    QString settingId;
    QString settingName;
    TunedEnd end;
    QList<TransferResult> runs; // the measured ones
    QStringList errors;         // runs that could not be measured
};

// A cell summed up: the median of its runs, with min and max of the goodput.
struct CellSummary
{
    bool measured = false;
    double goodputMedian = 0, goodputMin = 0, goodputMax = 0; // Mbit/s
    double shareOfLimit = 0;                                  // of rate × MSS/MTU × (1 − loss)
    double retransmits = 0, loadedRttMs = 0, windowLimited = 0, sendBufferLimited = 0;
    bool noisy = false;        // runs differ by more than 25 %
    bool lateEmulator = false; // some run delivered later than the path's lateness bound
    QString congestionControl;
};

CellSummary summarise(const Cell &cell);

// The table and the ratios as Markdown.
QString resultTable(const QList<Cell> &cells);
QString ratioTable(const QList<Cell> &cells);

// The data for the plot, one line a path, and the gnuplot script that draws
// `png` from it, both written into `folder`; only the columns some cell measured.
struct PlotFiles
{
    QString script, data;
    QString error; // empty when both were written
};
PlotFiles writePlotFiles(const QList<Cell> &cells, const QString &folder, const QString &png, const QString &title);

// Writes the plot's files and runs gnuplot on them; its error, if any.
QString drawPlot(const QList<Cell> &cells, const QString &folder, const QString &png, const QString &title);
