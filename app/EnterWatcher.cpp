/*
 * Attaches event filters to widgets. Each onMouseEnter or onTabFocus call creates an EventWatcher
 * owned by the widget, which calls its handler on matching events and lives as long as the widget.
 * Events are passed on unchanged.
 */
#include "EnterWatcher.h"

#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

namespace {

// Calls a handler for each event of the watched widget that `matches` picks.
class EventWatcher : public QObject
{
public:
    EventWatcher(QWidget *widget, std::function<bool(const QEvent *)> matches, std::function<void()> handler)
        : QObject(widget)
        , m_matches(std::move(matches))
        , m_handler(std::move(handler))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_matches(event))
            m_handler();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(const QEvent *)> m_matches;
    std::function<void()> m_handler;
};

bool isEnter(const QEvent *event)
{
    return event->type() == QEvent::Enter;
}

bool isTabFocus(const QEvent *event)
{
    if (event->type() != QEvent::FocusIn)
        return false;
    // The cast holds because only FocusIn events reach here.
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

} // namespace

void onMouseEnter(QWidget *widget, std::function<void()> handler)
{
    // Each call adds one more watcher, so registering twice runs the handler twice per event.
    new EventWatcher(widget, isEnter, std::move(handler));
}

void onTabFocus(QWidget *widget, std::function<void()> handler)
{
    new EventWatcher(widget, isTabFocus, std::move(handler));
}
