#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

struct CtlRequest;
class Velkor1;

// The exit statuses of every command.
enum CtlExit {
    ExitInForce = 0, // done, and everything that can be set here is in force
    ExitDiffers = 1, // something differs, or the file is not installed
    ExitError = 2,   // bad arguments, no root, nothing installed, a failure
};

// What a command gives back: the text for standard output, notes for the
// error output, and the same as JSON.
struct CtlResult
{
    int exitStatus = ExitInForce;
    QString output;
    QStringList notes;
    QJsonObject json;
};

// Runs one command with `engine`, the same engine calls as the window's. Lets
// the engine's errors (a shell that could not start) through.
CtlResult runRequest(const CtlRequest &request, Velkor1 &engine);

// The result of an error before or instead of any command's work.
CtlResult errorResult(const QString &commandName, const QString &message);
