#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for.
struct CtlRequest
{
    enum class Command { Help, Status, Generate, Check, Apply, Restore };

    Command command = Command::Help;
    QString commandName;
    // The window's four boxes.
    bool ecn = false;
    bool backlog = false;
    bool timeouts = false;
    bool bbr = false;
    bool json = false;

    bool anyBox() const { return ecn || backlog || timeouts || bbr; }
};

// The request, or why the arguments make none; `json` is set as soon as
// --json is among them, so that even this error can be told in JSON.
struct ParsedArguments
{
    CtlRequest request;
    QString error; // empty when the arguments are good
};

// Parses the arguments after the program's name: one command, then its
// options, each at most once; --help anywhere asks for the help alone.
ParsedArguments parseArguments(const QStringList &arguments);
