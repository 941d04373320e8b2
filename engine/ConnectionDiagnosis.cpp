/*
 * Drives one timed diagnosis. start() schedules a first reading, which checks that there is
 * something to watch and only then starts the repeating timer. Each later timeout appends a
 * TimedSnapshot and reports progress. The reading due at the window's end passes all samples to
 * judgeConnections and diagnosisReport. Every path ends in finish(), which stops the timer, drops
 * the samples and emits finished(); m_done makes later timeouts and cancel() do nothing.
 */
#include "ConnectionDiagnosis.h"

#include "DiagnosisTexts.h"
#include "KernelValues.h"

#include <algorithm>

ConnectionDiagnosis::ConnectionDiagnosis(Setup setup, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
{
    m_timer.setInterval(m_setup.sampleEveryMs);
    // A precise timer keeps the readings close to sampleEveryMs apart.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ConnectionDiagnosis::takeSample);
}

void ConnectionDiagnosis::start()
{
    m_clock.start();
    // The clock starts before the zero-delay shot, so the first sample's time is near 0 and the
    // window is measured from it.
    QTimer::singleShot(0, this, &ConnectionDiagnosis::takeSample);
}

void ConnectionDiagnosis::cancel()
{
    finish(diagnosisError(DiagnosisTexts::cancelled));
}

void ConnectionDiagnosis::takeSample()
{
    if (m_done)
        return;
    const qint64 elapsed = m_clock.elapsed();
    ConnectionSnapshot snapshot = m_setup.read();
    if (!snapshot.error.isEmpty()) {
        finish(diagnosisError(snapshot.error));
        return;
    }
    // Only the first reading decides whether watching makes sense. The timer starts after these
    // checks, so an empty first reading, or one without TCP figures, ends the diagnosis before any
    // timeout.
    if (m_samples.isEmpty()) {
        // Nothing to wait for: say so at once.
        if (snapshot.records.isEmpty()) {
            finish(diagnosisReport({}, {}, m_setup.captions, m_setup.windowMs));
            return;
        }
        const bool anyInfo = std::any_of(snapshot.records.cbegin(), snapshot.records.cend(),
                                         [](const DiagRecord &record) { return record.info.has_value(); });
        if (!anyInfo) {
            finish(diagnosisError(DiagnosisTexts::noTcpInfo));
            return;
        }
        m_timer.start();
    }
    m_samples << TimedSnapshot {elapsed, std::move(snapshot.records)};
    emit progressed(int(std::min<qint64>(elapsed, m_setup.windowMs)), m_setup.windowMs);
    // The last reading is the one due at the window's end, even when the timer fires a little early.
    if (elapsed + m_setup.sampleEveryMs / 2 < m_setup.windowMs)
        return;
    // This is reached on the reading due at the window's end. With a 10000 ms window and 1000 ms
    // sampling, a timeout at 9600 ms gives 9600 + 500 ≥ 10000 and ends the diagnosis, while one at
    // 8600 ms waits. The real elapsed time, not windowMs, goes into the report.
    const KernelTuning tuning = readKernelTuning(KernelValues(m_setup.sysctlRoot));
    const Judgement judgement = judgeConnections(m_samples, tuning.rmemMax, m_setup.ownUid);
    finish(diagnosisReport(judgement, tuning, m_setup.captions, int(elapsed)));
}

void ConnectionDiagnosis::finish(const DiagnosisOutcome &outcome)
{
    // A cancel() after the report, or a late call after stop(), returns here, so finished() is
    // emitted only once.
    if (m_done)
        return;
    m_done = true;
    m_timer.stop();
    m_samples.clear();
    emit finished(outcome);
}
