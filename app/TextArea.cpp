#include "TextArea.h"

#include <QEvent>
#include <QPainter>

TextArea::TextArea(QWidget *parent)
    : QTextEdit(parent)
{
}

bool TextArea::event(QEvent *event)
{
    // The frame around the text is painted here (the text itself is the
    // viewport's), so the ring goes over the frame once it is drawn.
    const bool handled = QTextEdit::event(event);
    if (event->type() == QEvent::Paint && hasFocus()) {
        QPainter painter(this);
        const int width = qMax(frameWidth(), 1);
        painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), width));
        const qreal inset = width / 2.0;
        painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }
    return handled;
}

void TextArea::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    update();
}

void TextArea::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    update();
}
