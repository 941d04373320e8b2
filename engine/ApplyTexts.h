#pragma once

#include <QString>

// Commands and messages of installing the drop-in file as root.
namespace ApplyTexts {

inline const QString destination = QStringLiteral("/etc/sysctl.d/99-velkor.conf");
inline const QString defaultTempFolder = QStringLiteral("/tmp");
inline const QString tempFilePrefix = QStringLiteral("velkor_");

inline const QString probeTemplate = QStringLiteral("/tmp/velkor-probe.XXXXXX");
inline const QString makeProbeFile = QStringLiteral("mktemp ") + probeTemplate;
// Root's user id, written into the user's existing probe file. dd opens it
// without creating it: a root shell's ">" on a file that someone else owns in
// the sticky /tmp is refused where fs.protected_regular is on (Debian's default).
inline const QString probeScript = QStringLiteral("/usr/bin/id -u 2>/dev/null | /bin/dd of=%1 conv=notrunc,nocreat status=none 2>/dev/null");
inline const QString probeFolder = QStringLiteral("/tmp");
inline const QString rootUserId = QStringLiteral("0");

// Reloads every sysctl file, leaving out the complaints about keys that root may
// not set here (in a container, say).
inline const QString reloadAll = QStringLiteral("/usr/sbin/sysctl --system 2>&1 | grep -v 'permission denied on key'");
inline const QString installScript = QStringLiteral("install -m 0644 %1 ") + destination + QStringLiteral("\n") + reloadAll;

// Runs a script as the command string of a root login bash.
inline const QString asRoot = QStringLiteral("pkexec bash -lc \"%1\"");

inline const QString lineEnd = QStringLiteral("\n");

inline const QString tempFileError = QStringLiteral("Error creando fichero temporal: ");
inline const QString probeFileError = QStringLiteral("Error creando fichero de comprobación: ");

// The five lines shown when root rights were not obtained; %1 is the user, %2 the temporary file.
inline const QString noPrivileges = QStringLiteral(
    "No se pudieron obtener privilegios de administrador.\n"
    "\u2022 En el diálogo de autenticación escribe la contraseña de tu usuario (%1), no la de root.\n"
    "\u2022 Comprueba que tu usuario pertenece a 'sudo' (ya lo está).\n"
    "Si prefieres, ejecuta manualmente:\n"
    "  sudo install -m 0644 %2 /etc/sysctl.d/99-velkor.conf && sudo /usr/sbin/sysctl --system");

} // namespace ApplyTexts
