#pragma once

#include <QString>

// Texts of comparing settings with the running kernel.
namespace CompareTexts {

// One line per key: mark, key, the kernel's value now, the other side's value.
// The mark says what the other side's value does to the one now: nothing,
// raises it, lowers it, or changes it otherwise.
inline const QString sameMark = QStringLiteral("=");
inline const QString upMark = QStringLiteral("\u2191");
inline const QString downMark = QStringLiteral("\u2193");
inline const QString differentMark = QStringLiteral("\u2260");
inline const QString valueLine = QStringLiteral("%1 %2: ahora %3, %4 %5");
inline const QString keyMissing = QStringLiteral("este kernel no tiene esta clave");

// What the other side of a comparison is.
inline const QString fileSide = QStringLiteral("fichero");
inline const QString recordSide = QStringLiteral("antes");

// Compare: the first line.
inline const QString wouldChange = QStringLiteral("Valores que cambiarían: %1 de %2 (suben %3, bajan %4).");
inline const QString keysMissing = QStringLiteral(" Claves que este kernel no tiene: %1.");
inline const QString dropInSame = QStringLiteral(" %1 está instalado y contiene exactamente este texto.");
inline const QString dropInOther = QStringLiteral(" %1 está instalado, con otro texto.");
inline const QString dropInAbsent = QStringLiteral(" %1 no está instalado.");
inline const QString dropInUnreadable = QStringLiteral(" %1 existe, pero no se puede leer: %2.");
// Above the text that "Generar conf" shows, then a blank line.
inline const QString dropInNote = QStringLiteral("Atención: %1 existe, pero no se puede leer: %2.\n\n");

// After applying: the heading of the check of the installed values.
inline const QString inForce = QStringLiteral("Comprobación: valores del fichero en vigor: %1 de %2.");

} // namespace CompareTexts
