#pragma once

#include <QObject>

class QApplication;

// Watches every event of the application for the first paint event of a
// top-level window. That event starts the window's first frame; the report is
// queued behind it, so its time is taken once the window and all its controls
// have been painted and the frame handed to the platform. Then it tells the
// driver (see ProbeProtocol.h), waits for it and ends the event loop.
class FirstPaintReport : public QObject
{
public:
    explicit FirstPaintReport(QApplication &application);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report();

    bool m_seen = false;
};
