#pragma once

#include <QColor>

// The colours the window fixes whatever the desktop's theme: the text areas'
// ground and the text of the text areas and the labels.
namespace WindowColours {

inline const QColor fixedBackground(0xFF, 0xFF, 0xFF);
inline const QColor fixedText(0x00, 0x00, 0x00);

} // namespace WindowColours
