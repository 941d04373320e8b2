#pragma once

#include "NetBenchTexts.h"
#include "NetNamespace.h"
#include "PathEmulator.h"
#include "Tun.h"

#include <QString>
#include <QStringList>

#include <memory>

// One emulated path, fresh: a sender and a receiver namespace, each with the
// stock settings and its own lines on top, joined through the emulator.
class PathRig
{
public:
    // The emulator's own latency on this machine, measured at the start of a
    // run: the lines deliver that much early, so the path has the set RTT.
    struct Calibration
    {
        std::int64_t wakeUpNs = 0;  // how late a sleeping emulator thread wakes
        std::int64_t transitNs = 0; // one direction's latency with no delay set
        bool realTime = false;        // the emulator's threads got the real-time class
        bool processorsAwake = false; // idle processors wait awake while it runs
    };

    // What was applied at one end and what its namespace then had.
    struct EndReport
    {
        QStringList applied; // "key=value: outcome", one for each line
        QStringList had;     // "key = value" as the namespace shows it
    };

    static std::unique_ptr<PathRig> make(const NetBenchTexts::PathSpec &path, const QStringList &senderLines,
        const QStringList &receiverLines, const Calibration &calibration, QString *error);

    const NetNamespace &sender() const { return *m_sender; }
    const NetNamespace &receiver() const { return *m_receiver; }
    PathEmulator &emulator() { return *m_emulator; }
    const EndReport &senderReport() const { return m_senderReport; }
    const EndReport &receiverReport() const { return m_receiverReport; }

    // The delay line's settings for the data direction and for the ACKs.
    static DelayLine::Settings dataLine(const NetBenchTexts::PathSpec &path, const Calibration &calibration);
    static DelayLine::Settings ackLine(const NetBenchTexts::PathSpec &path, const Calibration &calibration);

private:
    PathRig() = default;

    std::unique_ptr<NetNamespace> m_sender;
    std::unique_ptr<NetNamespace> m_receiver;
    std::unique_ptr<Tun> m_senderTun;
    std::unique_ptr<Tun> m_receiverTun;
    std::unique_ptr<PathEmulator> m_emulator;
    EndReport m_senderReport;
    EndReport m_receiverReport;
};
