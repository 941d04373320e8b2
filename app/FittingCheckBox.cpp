#include "FittingCheckBox.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

FittingCheckBox::FittingCheckBox(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent)
{
}

void FittingCheckBox::setRightNeighbour(const QWidget *neighbour)
{
    m_rightNeighbour = neighbour;
    update();
}

CaptionFit FittingCheckBox::fitFor(const QStyleOptionButton &option) const
{
    QRect room = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    if (m_rightNeighbour) {
        // The neighbour may have another parent: compare both in the window.
        const int neighbourLeft = m_rightNeighbour->mapTo(window(), QPoint()).x() - mapTo(window(), QPoint()).x();
        const int gap = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
        room.setRight(std::min(room.right(), neighbourLeft - gap - 1));
    }
    return fitCaption(text(), font(), room.size());
}

CaptionFit FittingCheckBox::drawnCaption() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return fitFor(option);
}

void FittingCheckBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const CaptionFit fit = fitFor(option);
    option.text = fit.text;
    option.fontMetrics = QFontMetrics(fit.font);
    painter.setFont(fit.font);
    painter.drawControl(QStyle::CE_CheckBox, option);
}
