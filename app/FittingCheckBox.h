#pragma once

#include "CaptionFit.h"

#include <QCheckBox>
#include <QPointer>

class QStyleOptionButton;

// A check box whose caption stays inside the room it really has: its own
// height, and its width up to the left edge of a check box that overlaps it
// on the right. A caption too long for that room is drawn smaller, and cut
// short only when that is not enough (see fitCaption); its text stays whole.
class FittingCheckBox : public QCheckBox
{
public:
    FittingCheckBox(const QString &caption, QWidget *parent);

    // The check box that starts inside this one, on its right.
    void setRightNeighbour(const QWidget *neighbour);

    // The font and the text that the caption is drawn with now.
    CaptionFit drawnCaption() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CaptionFit fitFor(const QStyleOptionButton &option) const;

    QPointer<const QWidget> m_rightNeighbour;
};
