#pragma once

#include <QString>

class Velkor1;

// What became of a script handed to root through pkexec.
struct RootRun
{
    QString output; // what the login shells printed, pkexec's complaints included
    bool rootRan = false;
};

// Runs `script` as root with pkexec in the user's login shell (through
// engine.RunRaw), or in a root login shell of its own when the engine already
// runs as root (engine.AlreadyRoot()), root first writing its user id into a file of its own in
// its answer folder, named by a random token of this run. Whether root ran is
// read from that file in `runFolder` (the answer folder, or a test's own)
// alone, never from what the shells printed.
RootRun runAsRoot(Velkor1 &engine, const QString &runFolder, const QString &script = QString());
