#pragma once

#include "SystemFiles.h"

#include <QString>

#include <optional>

// The tuning engine: every external program Velkor starts goes through here.
// An engine object holds no state; each button press uses a fresh one.
// The operations are virtual and call one another through the vtable, so a
// subclass can override RunCmdX and RunRaw and see every command that would run.
class Velkor1
{
public:
    virtual ~Velkor1() = default;

    // Runs `command` in a login bash with " 2>&1" appended; returns what it printed.
    virtual QString RunCmdX(const QString &command);
    // Alias of RunCmdX; the flag has no effect.
    virtual QString Sh(const QString &command, bool flag);
    // Whether the running kernel offers BBR, or its tcp_bbr module can be loaded.
    virtual bool IsBBRAvailableX();
    // The text of the sysctl drop-in file for the chosen options.
    virtual QString BuildConf(bool ecn, bool backlog, bool timeouts, bool bbr);
    // Kernel release and the current values of the network keys, one labelled line each.
    virtual QString GetStatus();
    // The whole apply: installs `conf` as the drop-in file through pkexec, root
    // first keeping the record of the values from before, and reloads all
    // settings. Returns what to show: root's output, then, when the file was
    // installed, the check of which of its values are in force; a first line
    // when the record could not be written; the way by hand when nothing was
    // installed.
    virtual QString ApplyConf(const QString &conf);
    // Runs `command` in a login bash unchanged; returns what it printed.
    virtual QString RunRaw(const QString &command);

    // Not an operation: where the engine reads the kernel's values, the
    // drop-in file and the record (the machine's own places), for the window
    // to read the same ones.
    virtual SystemFiles Files();
    // Not an operation: whether root's scripts run without pkexec, the engine
    // itself being root. The window always asks through pkexec, which asks
    // root for nothing.
    virtual bool AlreadyRoot();
    // Not an operation: the folder that ApplyConf keeps the way by hand's
    // file in, the user's temporary folder (TMPDIR, else /tmp).
    virtual QString TempFolder();

protected:
    // A setting of the running kernel, read by the program itself from Files().sysctlRoot.
    virtual std::optional<QString> KernelValue(const QString &key);
};
