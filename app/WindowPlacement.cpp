/*
 * Computes where a window's frame must go to lie inside the screen's available area, and runs a
 * handler once a window is first exposed. fitOnScreen grows the needed size by a scroll bar for
 * each direction that must be cut, bounds it to the available size and clamps the frame's position
 * into the area. onFirstExposure leaves behind a watcher, owned by the window, that deletes itself
 * after queuing the handler.
 */
#include "WindowPlacement.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

WindowPlace fitOnScreen(const QRect &frame, const QSize &client, const QRect &available, const QSize &scrollBars)
{
    QSize needed = frame.size();
    bool cutHeight = false;
    bool cutWidth = false;
    // Twice: a scroll bar added for one direction can cut the other one.
    for (int pass = 0; pass < 2; ++pass) {
        if (!cutHeight && needed.height() > available.height()) {
            cutHeight = true;
            // A cut height needs a vertical bar, which takes width: an 800×1000 frame on a
            // 1200×900 area with 16-pixel bars needs 816 wide, which still fits.
            needed.rwidth() += scrollBars.width();
        }
        if (!cutWidth && needed.width() > available.width()) {
            cutWidth = true;
            needed.rheight() += scrollBars.height();
        }
    }
    const QSize size = needed.boundedTo(available.size());
    const auto start = [](int at, int first, int length, int room) {
        // After boundedTo, length never exceeds room, so the upper bound is never below first, as
        // std::clamp requires.
        return std::clamp(at, first, first + room - length);
    };
    WindowPlace place;
    place.framePosition = QPoint(start(frame.x(), available.x(), size.width(), available.width()),
                                 start(frame.y(), available.y(), size.height(), available.height()));
    // The client area shrinks or grows by exactly as much as the frame did.
    place.clientSize = client + size - frame.size();
    place.cut = cutHeight || cutWidth;
    return place;
}

namespace {

class ExposureWatcher : public QObject
{
public:
    ExposureWatcher(QWidget *window, std::function<void()> handler)
        : QObject(window)
        , m_window(window)
        , m_handler(std::move(handler))
    {
        m_window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The native window exists from the show event on; it is exposed later.
        if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle())
            m_window->windowHandle()->installEventFilter(this);
        // Only an expose that leaves the window visible counts, and both filters are removed so
        // that the handler runs just once.
        if (watched == m_window->windowHandle() && event->type() == QEvent::Expose
            && m_window->windowHandle()->isExposed()) {
            m_window->removeEventFilter(this);
            watched->removeEventFilter(this);
            // Moved and resized after the exposure has been handled, not inside it.
            QMetaObject::invokeMethod(m_window, m_handler, Qt::QueuedConnection);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    std::function<void()> m_handler;
};

} // namespace

void onFirstExposure(QWidget *window, std::function<void()> handler)
{
    new ExposureWatcher(window, std::move(handler));
}
