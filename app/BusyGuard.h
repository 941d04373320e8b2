#pragma once

#include <QObject>

class QWidget;

// While it lives, `window` shows a busy cursor and takes no input at all: the
// user's clicks, keys, shortcuts, menus, hover help and close requests are
// dropped (not queued for later), so one handler runs at a time; painting goes
// on. Only `allowed`, a part of the window such as a progress dialog with its
// Cancel button, still takes input.
class BusyGuard : public QObject
{
public:
    explicit BusyGuard(QWidget *window, QObject *allowed = nullptr);
    ~BusyGuard() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QObject *m_allowed;
};
