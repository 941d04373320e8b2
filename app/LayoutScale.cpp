#include "LayoutScale.h"

#include <QtMath>

namespace LayoutScale {

namespace {

// Every caption fits long before this; it only keeps a style that never
// reports room for one from hanging the window.
constexpr int largestMultiple = 20 * steps;

} // namespace

qreal smallest(const std::function<bool(qreal)> &fitsAt)
{
    int multiple = steps;
    while (multiple < largestMultiple && !fitsAt(qreal(multiple) / steps))
        ++multiple;
    return qreal(multiple) / steps;
}

QRect scaled(const QRect &rect, qreal scale)
{
    return QRect(qRound(rect.x() * scale), qRound(rect.y() * scale), qRound(rect.width() * scale),
                 qRound(rect.height() * scale));
}

QSize scaled(const QSize &size, qreal scale)
{
    return QSize(qRound(size.width() * scale), qRound(size.height() * scale));
}

} // namespace LayoutScale
