#pragma once

#include <QString>

// What a screen reader says of the controls whose caption does not say it.
// The check boxes and buttons are named by their captions and described by
// their help texts (HelpTexts).
namespace AccessibleTexts {

inline const QString txtOutput = QStringLiteral("Salida");
inline const QString txtDescripcion = QStringLiteral("Ayuda");
inline const QString ImageViewer1 = QStringLiteral("Logotipo de Velkor");
inline const QString ImageViewer1Description = QStringLiteral("Abre el sitio web del autor en el navegador.");

// What is announced after "Generar conf": how many settings the file has.
inline const QString confSettings = QStringLiteral("Fichero generado con %1 ajustes.");

} // namespace AccessibleTexts
