#pragma once

#include <QString>

// Why a folder is not safe to hand to root; %1 is the folder or link.
namespace FolderTexts {

inline const QString notFound = QStringLiteral("la carpeta %1 no se puede usar: %2");
inline const QString notAFolder = QStringLiteral("%1 no es una carpeta");
inline const QString ownedByOther = QStringLiteral("la carpeta %1 pertenece a otro usuario (uid %2)");
inline const QString writableByOthers = QStringLiteral("otros usuarios pueden escribir en la carpeta %1");
inline const QString linkOwnedByOther = QStringLiteral("el enlace %1 pertenece a otro usuario (uid %2)");

} // namespace FolderTexts
