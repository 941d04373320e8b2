#pragma once

#include <QRect>
#include <QSize>

// Where the controls stand, in pixels of the window's content area. The check
// boxes inside the group box are placed relative to it: their window position
// minus the group box's top-left corner.
namespace WindowGeometry {

inline constexpr QSize contentSize(760, 736);
inline constexpr QSize minimumSize(64, 64);
inline constexpr QSize maximumSize(32000, 32000);

inline constexpr QRect lblInfo(20, 20, 720, 20);
inline constexpr QRect grpOpciones(190, 234, 539, 113);
inline constexpr QRect cbECN(210, 270, 320, 20);
inline constexpr QRect cbBacklog(210, 302, 320, 20);
inline constexpr QRect cbTimeouts(429, 270, 221, 20);
inline constexpr QRect cbBBR(429, 302, 221, 20);
inline constexpr QRect btnEstado(20, 234, 140, 27);
inline constexpr QRect btnGenerar(20, 273, 140, 32);
inline constexpr QRect btnAplicar(20, 317, 140, 30);
inline constexpr QRect lblRuta(20, 366, 720, 20);
inline constexpr QRect txtOutput(20, 398, 709, 318);
inline constexpr QRect txtDescripcion(20, 59, 547, 150);
inline constexpr QRect ImageViewer1(579, 59, 150, 150);

inline constexpr QRect insideGroup(const QRect &windowRect)
{
    return windowRect.translated(-grpOpciones.topLeft());
}

} // namespace WindowGeometry
