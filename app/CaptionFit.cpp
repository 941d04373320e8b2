/*
 * Picks the font and text a caption is drawn with. It tries the given font, then half-point
 * smaller sizes down to a floor, and at that floor it elides the caption on the right.
 */
#include "CaptionFit.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

constexpr qreal largestShrink = 2.0; // points
constexpr qreal smallestSize = 8.0;  // points
constexpr qreal shrinkStep = 0.5;    // points

bool fits(const QString &caption, const QFont &font, const QSize &room)
{
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(caption) <= room.width() && metrics.height() <= room.height();
}

} // namespace

CaptionFit fitCaption(const QString &caption, const QFont &font, const QSize &room)
{
    if (fits(caption, font, room))
        return {font, caption};
    QFont smaller = font;
    const qreal size = font.pointSizeF();
    // A font given in pixels has no point size to shrink.
    if (size > 0) {
        // For example, 12 pt gives 10, 9 pt gives 8, and 7 pt gives 7, so the loop does not run
        // and a font under eight points never shrinks.
        const qreal smallest = std::max(size - largestShrink, std::min(size, smallestSize));
        // The 0.01 slack keeps rounding from skipping the last step.
        for (qreal step = size - shrinkStep; step >= smallest - 0.01; step -= shrinkStep) {
            smaller.setPointSizeF(step);
            if (fits(caption, smaller, room))
                return {smaller, caption};
        }
        smaller.setPointSizeF(smallest);
    }
    return {smaller, QFontMetrics(smaller).elidedText(caption, Qt::ElideRight, room.width())};
}
