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
// engine.RunRaw), root first writing its user id into `probePath`, an empty
// file of the user's own. Whether root ran is read from that file alone, never
// from what the shells printed; the file is removed afterwards.
RootRun runAsRoot(Velkor1 &engine, const QString &probePath, const QString &script = QString());

// A new empty probe file of the program's own in /tmp, once /tmp is checked
// to be safe; an empty text and why, otherwise.
QString newProbeFile(QString *problem);
