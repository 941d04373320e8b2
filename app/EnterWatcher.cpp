#include "EnterWatcher.h"

#include <QEvent>
#include <QWidget>

namespace {

class EnterWatcher : public QObject
{
public:
    EnterWatcher(QWidget *widget, std::function<void()> handler)
        : QObject(widget)
        , m_handler(std::move(handler))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Enter)
            m_handler();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

} // namespace

void onMouseEnter(QWidget *widget, std::function<void()> handler)
{
    new EnterWatcher(widget, std::move(handler));
}
