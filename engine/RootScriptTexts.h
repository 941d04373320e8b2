#pragma once

#include "ApplyTexts.h"

#include <QString>

// How root's scripts are handed to root, and the lines they stop with.
namespace RootScriptTexts {

// Runs a script as the command string of a root login bash, then prints
// pkexec's exit status after a marker picked afresh for each run (%2), which
// a login profile cannot know. Both programs by their full paths: the user's
// PATH may find others first (~/bin, ~/.local/bin).
inline const QString asRoot = QStringLiteral("/usr/bin/pkexec /bin/bash -lc \"%1\"; echo %2$?");
// The same when the engine already runs as root: no password to ask.
inline const QString asRootAlready = QStringLiteral("/bin/bash -lc \"%1\"; echo %2$?");
inline const QString statusMarkerPrefix = QStringLiteral("velkor-estado-");
inline const QChar statusSeparator = QLatin1Char(':');

// The status a root script ends with when it stops by design, before doing
// anything, after printing one of the lines below; pkexec's own refusals are
// 126 and 127, bash's own failures 1, 2 and from 126 up.
inline constexpr int stopped = 90;
inline const QString answersNotRoots = QStringLiteral("Velkor: ") + ApplyTexts::answerFolder
    + QStringLiteral(" no es una carpeta de root con modo 0755; no se ha hecho nada.");
inline const QString lockNotTaken = QStringLiteral("Velkor: no se pudo tomar ") + ApplyTexts::lockFile
    + QStringLiteral("; no se ha hecho nada.");
inline const QString answerTaken = QStringLiteral("Velkor: la respuesta de root ya existía en ") + ApplyTexts::answerFolder
    + QStringLiteral("; no se ha hecho nada.");

// Beside root's answer, the restore names the recorded values the kernel
// refused, one a line: the key, a space, sysctl's complaint.
inline const QString refusedSuffix = QStringLiteral(".rechazados");

// The resources that hold root's scripts, as the build embeds them.
inline const QString preamble = QStringLiteral(":/root/preamble.sh");
inline const QString rights = QStringLiteral(":/root/rights.sh");
inline const QString record = QStringLiteral(":/root/record.sh");
inline const QString install = QStringLiteral(":/root/install.sh");
inline const QString restore = QStringLiteral(":/root/restore.sh");

// The first line of the values block: not every script uses every value.
inline const QString valuesHeading = QStringLiteral(
    "# shellcheck disable=SC2034 # the program's fixed values, the same for every script\n");

} // namespace RootScriptTexts
