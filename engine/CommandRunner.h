#pragma once

#include <QString>

#include <stdexcept>

// Raised when bash cannot be started or does not end normally: the command's
// output cannot be trusted then, so it is not passed off as a result.
class CommandError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Runs `script` as the command string of a login bash (/bin/bash -lc script),
// started directly so that every character of the script reaches bash unchanged.
// Standard input is empty; standard output and error output come back together,
// in the order written, decoded as UTF-8. Waits for the end without a time-out,
// and never returns before bash has ended, even when the application is asked
// to quit meanwhile; while it waits, the calling thread's event loop keeps
// running (so a window keeps repainting) until such a request comes. Throws
// CommandError when bash fails to start or crashes.
QString runLoginBash(const QString &script);
