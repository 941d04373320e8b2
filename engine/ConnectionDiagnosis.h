#pragma once

#include "ConnectionJudge.h"
#include "DiagnosisReport.h"
#include "DiagnosisThresholds.h"
#include "SockDiag.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

#include <sys/types.h>
#include <unistd.h>

// "Diagnosticar conexiones…": watches this machine's established TCP
// connections over a window, on the event loop's timer so that the window
// stays responsive, then judges them and advises part by part. It needs no
// privileges, starts no process, sends nothing and writes nothing.
class ConnectionDiagnosis : public QObject
{
    Q_OBJECT

public:
    struct Setup
    {
        int windowMs = DiagnosisThresholds::defaultWindowMs;
        int sampleEveryMs = DiagnosisThresholds::sampleEveryMs;
        std::function<ConnectionSnapshot()> read = readConnections; // the kernel, or a test's fixture
        QString sysctlRoot = QStringLiteral("/proc/sys");           // where tcp_rmem and the rest are read
        BoxCaptions captions;
        uid_t ownUid = getuid();
    };

    explicit ConnectionDiagnosis(Setup setup, QObject *parent = nullptr);

    // Takes the first reading on the next turn of the event loop; the outcome
    // comes with finished(), once.
    void start();
    // Stops watching; finished() says that nothing was judged.
    void cancel();

signals:
    void progressed(int elapsedMs, int windowMs);
    void finished(const DiagnosisOutcome &outcome);

private:
    void takeSample();
    void finish(const DiagnosisOutcome &outcome);

    Setup m_setup;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QList<TimedSnapshot> m_samples;
    bool m_done = false;
};
