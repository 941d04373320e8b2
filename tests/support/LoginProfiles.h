#pragma once

#include <QByteArray>
#include <QList>

// Login profiles as users have them: every command runs in a login shell, so
// whatever they print comes before (or glued to, or after) a command's output.
struct LoginProfile
{
    const char *name;
    QByteArray script; // the content of ~/.profile; empty for none
};

inline const QList<LoginProfile> loginProfiles = {
    {"no profile", QByteArray()},
    {"words with ok in them", "echo 'bookworm look ok'\n"},
    {"a terminal title without a line end", "printf '\\033]0;%s\\007' \"$USER\"\n"},
    {"last line 0, as ulimit -c prints", "echo 'core file size:'\necho 0\n"},
    {"a large output", "yes 'profile line ok 0' | head -n 20000\n"},
    {"ok printed on exit", "trap 'echo ok' EXIT\n"},
};
