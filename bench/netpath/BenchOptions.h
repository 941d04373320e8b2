#pragma once

#include "NetBenchTexts.h"

#include <QList>
#include <QString>

class QCoreApplication;

// What the command line asks of a run.
struct BenchOptions
{
    bool quick = false;
    bool checksOnly = false; // the emulator's calibration and checks, no transfer
    int runs = 3;
    QList<NetBenchTexts::PathSpec> paths;
    QString outFolder;
    QString error; // why the command line cannot be run
};

BenchOptions parseOptions(const QCoreApplication &app);
