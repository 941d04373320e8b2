#pragma once

#include <QString>

struct RootRun;

// The message shown when root rights were not obtained. `pkexecOutput` is what
// the refused pkexec run printed; `tempShellPath` is the temporary file, quoted
// for the shell, for the way by hand.
QString noPrivilegesMessage(const QString &pkexecOutput, const QString &tempShellPath);

// Whether the group database, as polkit reads it, puts the user running this
// program in the administrators' group.
bool userIsAdministrator();

// pkexec's own line saying that it could not ask for a password at all (no
// polkit authority, no authentication agent), from `pkexecOutput`; empty when
// it asked.
QString pkexecCouldNotAsk(const QString &pkexecOutput);

// What to show when root did not run `run`: root's own line first when its
// script stopped by design, then the way by hand; otherwise the privileges
// message above.
QString notRunMessage(const RootRun &run, const QString &tempShellPath);
