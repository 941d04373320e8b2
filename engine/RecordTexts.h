#pragma once

#include <QString>

// The record of the values from before Velkor's first change, and its messages.
namespace RecordTexts {

// The machine's record: root alone writes it, every user's Velkor reads it.
inline const QString machineFolder = QStringLiteral("/var/lib/velkor");
inline const QString fileName = QStringLiteral("valores-anteriores.conf");
inline const QString machineRecord = machineFolder + QLatin1Char('/') + fileName;

// Where Velkor 1.0.0 kept a record of each user's own, in the user's state
// folder ($XDG_STATE_HOME, else ~/.local/state). Such a record is never read.
inline const QString legacyFolder = QStringLiteral("velkor");
inline const QString defaultStateHome = QStringLiteral("/.local/state");

// The record's heading, in the record's bytes (printable ASCII); %s are the
// time and the kernel release, filled in by root.
inline const QString heading = QStringLiteral(
    "# Valores de red anteriores al primer cambio de Velkor; \"Restaurar valores anteriores...\" los repone.\n"
    "# Tomados el %s en el kernel %s.\n");
// %s is the key.
inline const QString missingKeyLine = QStringLiteral("# %s: este kernel no tiene esta clave\n");
// %s is the key, %1 the drop-in file.
inline const QString notBeforeLine = QStringLiteral("# %s: sin valor anterior: %1 ya fijaba esta clave\n");

// One line; %1 is the record, %2 the reason.
inline const QString cannotRecord = QStringLiteral(
    "No se pudo guardar el registro de valores anteriores (%1): %2. "
    "«Restaurar valores anteriores…» no tendrá valores de antes.");
inline const QString notWrittenByRoot = QStringLiteral("root no lo ha escrito");
inline const QString notRootsFolder = QStringLiteral("%1 no es una carpeta de root que solo root pueda cambiar");
inline const QString notRootsFile = QStringLiteral("%1 no es un fichero normal de root que solo root pueda cambiar");

// Why a record is not used: its first line against the grammar, with the line's number.
inline const QString notUsed = QStringLiteral("el registro no se usa: línea %1 (%2): %3");
inline const QString badBytes = QStringLiteral("carácter que Velkor no escribe");
inline const QString noAssignment = QStringLiteral("no es «clave=valor»");
inline const QString unknownKey = QStringLiteral("clave que Velkor no fija");
inline const QString badValue = QStringLiteral("valor que el kernel no muestra así");
inline const QString repeatedKey = QStringLiteral("clave repetida");
inline const QString tooLong = QStringLiteral("el registro es demasiado grande");
// Also when the closing line is there but is not exactly the last line, with its line feed.
inline const QString unfinished = QStringLiteral("el registro está incompleto (le falta la última línea, «# fin»): no se usa");
// How much of an ignored line is shown.
inline constexpr qsizetype shownLineLength = 80;

} // namespace RecordTexts
