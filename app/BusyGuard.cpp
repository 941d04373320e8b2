#include "BusyGuard.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// The window, its controls, its menus and their items: everything it owns.
bool belongsTo(const QObject *object, const QObject *window)
{
    for (; object; object = object->parent()) {
        if (object == window)
            return true;
    }
    return false;
}

} // namespace

BusyGuard::BusyGuard(QWidget *window, QObject *allowed)
    : m_window(window)
    , m_allowed(allowed)
{
    // With a part that still takes clicks, the pointer stays one that can click.
    QApplication::setOverrideCursor(allowed ? Qt::BusyCursor : Qt::WaitCursor);
    qApp->installEventFilter(this);
}

BusyGuard::~BusyGuard()
{
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
}

bool BusyGuard::eventFilter(QObject *watched, QEvent *event)
{
    // Shortcuts go to the menu items, which are no widgets, so every object
    // the window owns is watched, not only its widgets.
    if (!isUserInput(event->type()) || !belongsTo(watched, m_window) || (m_allowed && belongsTo(watched, m_allowed)))
        return false;
    event->ignore(); // a close request is refused, not carried out
    return true;
}
