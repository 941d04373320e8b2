#include "ImageView.h"

#include <QMouseEvent>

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
