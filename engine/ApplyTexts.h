#pragma once

#include <QString>
#include <QStringList>

// Commands and messages of installing the drop-in file as root.
namespace ApplyTexts {

inline const QString destination = QStringLiteral("/etc/sysctl.d/99-velkor.conf");
inline const QString defaultTempFolder = QStringLiteral("/tmp");
// The temporary file's name: the seconds for the user's eye, then a part that
// mkstemp makes unique.
inline const QString tempFileTemplate = QStringLiteral("velkor_%1_XXXXXX");

// Root's answers: one file per run, in a folder that root alone can write.
inline const QString answerFolder = QStringLiteral("/run/velkor");
// Held by every root script for as long as it runs, so that two of them (the
// window, the command line, two runs of a configuration manager) never
// interleave. Its name is no token's: tokens are hex digits alone.
inline const QString lockFile = answerFolder + QStringLiteral("/lock");
inline const QString rootUserId = QStringLiteral("0");

// Longer texts are refused before anything runs: the command carries the text,
// and the kernel limits one argument to 128 KiB.
inline constexpr qsizetype longestText = 16 * 1024;

inline const QString lineEnd = QStringLiteral("\n");

inline const QString tempFileError = QStringLiteral("Error creando fichero temporal: ");
inline const QString textTooLong = QStringLiteral(
    "No se instala nada: el texto generado ocupa %1 bytes y el máximo es %2.");

// Root ran the install, but the file is not what Velkor built (a line of its own
// after root's output), then the way by hand.
inline const QString notTheBuiltText = QStringLiteral(
    "Atención: /etc/sysctl.d/99-velkor.conf se ha escrito, pero no contiene el texto generado.");
inline const QString notWritten = QStringLiteral(
    "Atención: /etc/sysctl.d/99-velkor.conf no se ha escrito.");

// The way by hand, the last two lines of the message below; %1 is the temporary file.
inline const QString byHand = QStringLiteral(
    "Si prefieres, ejecuta manualmente:\n"
    "  sudo install -m 0644 %1 /etc/sysctl.d/99-velkor.conf && sudo /usr/sbin/sysctl --system");
// The five lines shown when root rights were not obtained; %1 is the user, %2
// whether the user is in the group (one of the two below), then the way by hand.
inline const QString noPrivileges = QStringLiteral(
    "No se pudieron obtener privilegios de administrador.\n"
    "\u2022 En el diálogo de autenticación escribe la contraseña de tu usuario (%1), no la de root.\n"
    "\u2022 Comprueba que tu usuario pertenece a 'sudo' (%2).\n");
inline constexpr char administratorsGroup[] = "sudo";
inline const QString isAdministrator = QStringLiteral("ya lo está");
inline const QString isNotAdministrator = QStringLiteral("no lo está");

// How pkexec's own lines begin when it could not ask for a password at all:
// no polkit authority to ask, or no authentication agent to show a dialog.
inline const QStringList pkexecCouldNotAsk = {
    QStringLiteral("Error getting authority"),
    QStringLiteral("Error creating textual authentication agent"),
    QStringLiteral("No authentication agent found"),
};
// The line put before the five lines then; %1 is pkexec's own line.
inline const QString couldNotAsk = QStringLiteral("No se pudo pedir la contraseña; pkexec dice: %1");

} // namespace ApplyTexts
