#pragma once

#include "RootScript.h"

#include <QByteArray>
#include <QString>

class Velkor1;

// What became of a script handed to root through pkexec.
struct RootRun
{
    QString output; // what the login shells printed, pkexec's complaints included
    bool rootRan = false;
    // When root's script stopped by design before doing anything: its own line.
    QString stopLine;
    // What root's restore wrote beside its answer: the recorded values that the
    // kernel refused, one a line (the key, then sysctl's complaint).
    QByteArray refusals;
};

// Runs root's script for `job` as root with pkexec in the user's login shell
// (through engine.RunRaw), or in a root login shell of its own when the
// engine already runs as root (engine.AlreadyRoot()), root first writing its
// user id into a file of its own in its answer folder, named by a random token
// of this run. Whether root ran is read from that file in `runFolder` (the
// answer folder, or a test's own) alone, never from what the shells printed.
RootRun runAsRoot(Velkor1 &engine, const QString &runFolder, RootJob job, const QByteArray &text = QByteArray());
