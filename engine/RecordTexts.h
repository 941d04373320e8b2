#pragma once

#include <QString>

// The record of the values from before Velkor's first change, and its messages.
namespace RecordTexts {

inline const QString folderName = QStringLiteral("velkor");
inline const QString fileName = QStringLiteral("valores-anteriores.conf");
// Taken before an install that is not yet known to have happened: it becomes
// the record once the install is seen, and is replaced at the next apply otherwise.
inline const QString pendingSuffix = QStringLiteral(".pendiente");
// Where the user's state folder is when XDG_STATE_HOME does not name one.
inline const QString defaultStateHome = QStringLiteral("/.local/state");

// The record's heading; %1 is the time, %2 the kernel release.
inline const QString heading = QStringLiteral(
    "# Valores de red anteriores al primer cambio de Velkor; \"Restaurar valores anteriores\u2026\" los repone.\n"
    "# Tomados el %1 en el kernel %2.\n");
inline const QString missingKeyLine = QStringLiteral("# %1: este kernel no tiene esta clave\n");
inline const QString notBeforeLine = QStringLiteral("# %1: sin valor anterior: %2 ya fijaba esta clave\n");
// The last line of every record: a file without it (cut short) is no record.
inline const QString closingLine = QStringLiteral("# fin");

// One line; %1 is the record, %2 the reason.
inline const QString cannotRecord = QStringLiteral(
    "No se pudo guardar el registro de valores anteriores (%1): %2. "
    "«Restaurar valores anteriores…» no tendrá valores de antes.");
inline const QString notOwnFile = QStringLiteral("%1 no es un fichero normal del usuario");

// Lines of a record that are not used, with the line's number.
inline const QString unusedLine = QStringLiteral("línea %1 ignorada (%2): %3");
inline const QString noAssignment = QStringLiteral("no es «clave=valor»");
inline const QString unknownKey = QStringLiteral("clave que Velkor no fija");
inline const QString badValue = QStringLiteral("valor que el kernel no muestra así");
inline const QString repeatedKey = QStringLiteral("clave repetida");
inline const QString tooLong = QStringLiteral("el registro es demasiado grande");
inline const QString unfinished = QStringLiteral("el registro está incompleto (le falta la última línea, «# fin»): no se usa");
// How much of an ignored line is shown.
inline constexpr qsizetype shownLineLength = 80;

} // namespace RecordTexts
