/*
 * Reports the first paint of any top-level window to the bench driver on stdout, then blocks until
 * stdin ends and quits the event loop.
 */
#include "FirstPaintReport.h"

#include "ProbeProtocol.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

FirstPaintReport::FirstPaintReport(QApplication &application)
{
    application.installEventFilter(this);
}

bool FirstPaintReport::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isWindow()) {
        m_seen = true;
        QMetaObject::invokeMethod(this, &FirstPaintReport::report, Qt::QueuedConnection);
    }
    // Returning false lets every event through unchanged.
    return false;
}

void FirstPaintReport::report()
{
    const std::int64_t paintedAt = ProbeProtocol::monotonicNanoseconds();
    std::printf("%s %lld\n", ProbeProtocol::firstPaintTag, static_cast<long long>(paintedAt));
    std::fflush(stdout);
    // Stay alive, untouched, while the driver reads /proc/<pid>/status.
    char ignored;
    // Reads until end of input or an error, so the driver ends the wait by closing its end of
    // stdin.
    while (read(STDIN_FILENO, &ignored, 1) > 0) {
    }
    QCoreApplication::quit();
}
