#pragma once

// Run first thing in main(), before the application object exists.
//
// Qt reads and writes text as UTF-8 whatever the locale says, and Qt 6.5 and
// later switch a non-UTF-8 character type to C.UTF-8 on their own, warning
// about it on standard error at every start. Started with no locale at all,
// as a desktop launcher or a service with a bare environment may start it,
// the program makes that choice itself, quietly and on every Qt version: the
// character type becomes C.UTF-8 (set in the environment, so that the
// commands it runs get it too). A locale that the user did set is left as it
// is, even when it is not UTF-8: Qt's warning about it is meant for them.
void chooseUtf8WhenNoLocale();
