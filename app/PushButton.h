#pragma once

#include <QPushButton>

// A push button that Enter and keypad Enter press as well as Space, without
// becoming the window's default button.
class PushButton : public QPushButton
{
public:
    PushButton(const QString &caption, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
