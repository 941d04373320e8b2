#pragma once

#include <QRect>
#include <QSize>

#include <functional>

// The window's table of positions and sizes was made for Qt's default font.
// Where the desktop's font needs more room, all of them grow by one scale.
namespace LayoutScale {

// Scales are whole multiples of 1/steps.
inline constexpr int steps = 20;

// The smallest scale, 1 or larger, at which `fitsAt` holds.
qreal smallest(const std::function<bool(qreal)> &fitsAt);

// Each coordinate multiplied and rounded on its own.
QRect scaled(const QRect &rect, qreal scale);
QSize scaled(const QSize &size, qreal scale);

} // namespace LayoutScale
