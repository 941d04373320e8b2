#pragma once

#include <QLabel>

// Shows a picture and reports where the mouse button went down on it.
class ImageView : public QLabel
{
    Q_OBJECT

public:
    explicit ImageView(QWidget *parent = nullptr);
    void setPicture(const QPixmap &picture);

signals:
    void pressed(const QPoint &at);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
