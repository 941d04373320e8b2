/*
 * Computes contrast by linearising each channel, weighting them into luminance, and dividing the
 * lighter plus 0.05 by the darker plus 0.05.
 */
#include "Contrast.h"

#include <QtMath>

#include <algorithm>

namespace {

qreal linear(qreal channel)
{
    return channel <= 0.04045 ? channel / 12.92 : qPow((channel + 0.055) / 1.055, 2.4);
}

qreal luminance(const QColor &colour)
{
    // The conversion lets HSV or CMYK colours work too.
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

} // namespace

qreal contrastRatio(const QColor &first, const QColor &second)
{
    const qreal one = luminance(first);
    const qreal other = luminance(second);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}
