#pragma once

#include <QFont>
#include <QSize>
#include <QString>

// How a caption is drawn in the room it has: in `font` when it fits there,
// else in a smaller size of the same font (at most two points smaller, never
// below eight points), else in that smallest size cut short with "…".
struct CaptionFit
{
    QFont font;
    QString text;
};

CaptionFit fitCaption(const QString &caption, const QFont &font, const QSize &room);
