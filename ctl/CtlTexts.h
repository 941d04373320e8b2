/*
 * Holds every fixed string of the command line, so the parser, the JSON and the messages share one
 * spelling of each. Commands and options are matched literally against the arguments, the JSON
 * keys name the fields scripts read, and texts with %1 or %2 are filled through QString::arg. The
 * usage text describes the commands and exit statuses, so it has to change along with them.
 */
#pragma once

#include <QString>
#include <QStringList>

// The command line's fixed texts: its commands and options (in English, as
// command lines have them), the keys of its JSON, and its messages (in
// Spanish, like the window).
namespace CtlTexts {

inline const QString programName = QStringLiteral("velkorctl");

// Commands.
inline const QString statusCommand = QStringLiteral("status");
// Matched exactly in CtlOptions' command table; a new spelling here is what users must type.
inline const QString generateCommand = QStringLiteral("generate");
inline const QString checkCommand = QStringLiteral("check");
inline const QString applyCommand = QStringLiteral("apply");
inline const QString restoreCommand = QStringLiteral("restore");

// Options: the window's four boxes, then the others.
inline const QString ecnOption = QStringLiteral("--ecn");
inline const QString backlogOption = QStringLiteral("--backlog");
inline const QString timeoutsOption = QStringLiteral("--timeouts");
inline const QString bbrOption = QStringLiteral("--bbr");
// Accepted with any command, and read before the command itself is parsed.
inline const QString jsonOption = QStringLiteral("--json");
// Either word, anywhere among the arguments, prints the usage and nothing else.
inline const QStringList helpOptions = {QStringLiteral("--help"), QStringLiteral("-h")};

// Keys of the JSON that every command prints with --json.
inline const QString commandKey = QStringLiteral("command");
inline const QString changedKey = QStringLiteral("changed");
// in_force, differences and not_settable are in every JSON object, the error object included, so
// scripts can read them whatever the command.
inline const QString inForceKey = QStringLiteral("in_force");
inline const QString differencesKey = QStringLiteral("differences");
inline const QString notSettableKey = QStringLiteral("not_settable");
inline const QString installedKey = QStringLiteral("installed");
inline const QString messageKey = QStringLiteral("message");
inline const QString errorKey = QStringLiteral("error");
inline const QString confKey = QStringLiteral("conf");
inline const QString bbrKey = QStringLiteral("bbr");
inline const QString kernelKey = QStringLiteral("kernel");
inline const QString valuesKey = QStringLiteral("values");
inline const QString keyKey = QStringLiteral("key");
// key, now and wanted name each difference's fields; now is null when the kernel has no value.
inline const QString nowKey = QStringLiteral("now");
inline const QString wantedKey = QStringLiteral("wanted");

// The kernel release, read like any setting.
inline const QString kernelReleaseKey = QStringLiteral("kernel.osrelease");
// Read by status besides the keys that Velkor's files can set.
inline const QString offeredCongestionControl = QStringLiteral("net.ipv4.tcp_available_congestion_control");

// The exit statuses listed here must match CtlExit's values 0, 1 and 2.
inline const QString usage = QStringLiteral(
    "Uso: velkorctl ORDEN [OPCIONES] [--json]\n"
    "\n"
    "Ajustes TCP/IP del kernel con el motor de Velkor, sin ventana.\n"
    "\n"
    "Órdenes:\n"
    "  status                 versión del kernel y los catorce valores, como «Leer estado»\n"
    "  generate [CASILLAS]    el fichero que «Generar conf» construye con esas casillas\n"
    "  check [CASILLAS]       compara ese fichero (sin casillas: el instalado) con lo que está en vigor\n"
    "  apply [CASILLAS]       (root) instala ese fichero y recarga los ajustes, como «Aplicar (root)»\n"
    "  restore                (root) borra el fichero y repone los valores de antes\n"
    "\n"
    "Casillas:\n"
    "  --ecn                  ECN\n"
    "  --backlog              colas mayores (netdev_max_backlog, somaxconn)\n"
    "  --timeouts             tiempos TCP más cortos\n"
    "  --bbr                  BBR con fq, si el kernel lo tiene\n"
    "\n"
    "  --json                 el resultado en JSON (changed, in_force, differences, not_settable)\n"
    "  --help                 esta ayuda\n"
    "\n"
    "Estado de salida: 0 hecho y todo en vigor; 1 algo difiere o el fichero no está instalado;\n"
    "2 error (opciones incorrectas, falta de root, nada instalado).\n");

// Errors of the command line itself; %1 is what was given.
inline const QString noCommand = QStringLiteral("Falta la orden.");
inline const QString unknownCommand = QStringLiteral("Orden desconocida: %1");
inline const QString unknownOption = QStringLiteral("Opción desconocida: %1");
// %1 is the command name and %2 the option, in the order parseArguments passes them.
inline const QString optionNotHere = QStringLiteral("La orden %1 no admite la opción %2.");
inline const QString repeatedOption = QStringLiteral("Opción repetida: %1");
inline const QString seeHelp = QStringLiteral("Consulta «velkorctl --help».");

// Both %1 take the command name from a single arg call.
inline const QString needsRoot = QStringLiteral(
    "«velkorctl %1» necesita root y no se ha cambiado nada. Ejecútalo como root, por ejemplo "
    "«sudo velkorctl %1», o con la escalada de privilegios de tu gestor de configuración (become en Ansible).");
inline const QString failed = QStringLiteral("Error: %1");

// Notes and outcomes.
inline const QString noBbr = QStringLiteral("Este kernel no ofrece BBR: el fichero se genera sin BBR ni fq.");
// %1 is the drop-in file's path.
inline const QString unchanged = QStringLiteral(
    "Nada que cambiar: %1 ya contiene este texto y sus valores están en vigor.");
inline const QString notInstalled = QStringLiteral("No se ha instalado nada: %1 no contiene el texto generado.");
inline const QString notInForce = QStringLiteral("Valores del fichero que no están en vigor: %1.");
// Joined with listSeparator, like the list of values not in force.
inline const QString notSettableHere = QStringLiteral(
    "Claves que este kernel no deja fijar aquí (ausentes o de solo lectura), que no cuentan: %1.");
inline const QString listSeparator = QStringLiteral(", ");
inline const QString restoreIncomplete = QStringLiteral("La restauración no se completó.");

} // namespace CtlTexts
