#pragma once

#include <QTextEdit>

// A text area that shows a focus ring while it has the keyboard focus, drawn
// by the area itself so that it shows under every style.
class TextArea : public QTextEdit
{
public:
    explicit TextArea(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
