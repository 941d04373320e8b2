#pragma once

#include <QObject>

class QWidget;

// While it lives, `window` shows a busy cursor and the user's clicks, keys and
// close requests to it are dropped (not queued for later); painting goes on.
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
