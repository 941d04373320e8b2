#pragma once

#include <QCheckBox>

#include <optional>

// A check box that tells whether its whole caption fits a box of a given
// size, where a check box overlapping it on the right leaves it room only up
// to the style's label spacing before that box.
class FittingCheckBox : public QCheckBox
{
public:
    FittingCheckBox(const QString &caption, QWidget *parent);

    // `neighbourLeft`: where the box on the right starts, from this box's left edge.
    bool captionFits(const QSize &size, std::optional<int> neighbourLeft) const;
};
