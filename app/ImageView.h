#pragma once

#include <QLabel>

// Shows a picture and reports where the mouse button went down on it. With the
// keyboard focus it draws a focus ring, and Enter or Space report a press at
// its centre, so that the keyboard reaches what a click does. Screen readers
// see it as a button whose press action does the same.
class ImageView : public QLabel
{
    Q_OBJECT

public:
    explicit ImageView(QWidget *parent = nullptr);
    void setPicture(const QPixmap &picture);

    // A press at the centre, as the keyboard and screen readers give it.
    void pressAtCentre();

signals:
    void pressed(const QPoint &at);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
