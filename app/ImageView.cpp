#include "ImageView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

ImageView::ImageView(QWidget *parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void ImageView::setPicture(const QPixmap &picture)
{
    setPixmap(picture);
}

void ImageView::mousePressEvent(QMouseEvent *event)
{
    emit pressed(event->position().toPoint());
    QLabel::mousePressEvent(event);
}

void ImageView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A key held down opens the site once, not once per repeat.
        if (!event->isAutoRepeat())
            emit pressed(rect().center());
        event->accept();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void ImageView::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // Drawn here, in the highlight colour, so that it shows under every style
    // and over the picture, which fills the view.
    QPainter painter(this);
    const int width = 2;
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), width));
    const qreal inset = width / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

void ImageView::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    update();
}

void ImageView::focusOutEvent(QFocusEvent *event)
{
    QLabel::focusOutEvent(event);
    update();
}
