#pragma once

#include <QObject>

class QWidget;

// While it lives, `window` shows a busy cursor and takes no input at all: the
// user's clicks, keys, shortcuts, menus, hover help and close requests are
// dropped (not queued for later), so one handler runs at a time; painting goes on.
class BusyGuard : public QObject
{
public:
    explicit BusyGuard(QWidget *window);
    ~BusyGuard() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
};
