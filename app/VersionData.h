/*
 * Holds the version numbers and the text Velkor sets as the application version; description is
 * empty.
 */
#pragma once

#include <QString>

// Velkor's version data.
namespace VersionData {

inline constexpr int majorVersion = 1;
inline constexpr int minorVersion = 0;
inline constexpr int patchLevel = 0;
inline constexpr int stageCode = 0;
inline constexpr int nonReleaseVersion = 0;
inline const QString versionText = QStringLiteral("1");
inline const QString description;

} // namespace VersionData
