/*
 * Tells whether a check box's caption fits a given size, measured against the style's contents
 * rectangle and narrowed by a neighbour on the right.
 */
#include "FittingCheckBox.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

FittingCheckBox::FittingCheckBox(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent)
{
}

bool FittingCheckBox::captionFits(const QSize &size, std::optional<int> neighbourLeft) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(), size);
    QRect room = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    if (neighbourLeft) {
        const int gap = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
        // For example, a neighbour at 120 with a spacing of 4 leaves the right edge at 115, and
        // the min keeps the room from ever growing.
        room.setRight(std::min(room.right(), *neighbourLeft - gap - 1));
    }
    const QFontMetrics metrics(font(), this);
    return metrics.horizontalAdvance(text()) <= room.width() && metrics.height() <= room.height();
}
