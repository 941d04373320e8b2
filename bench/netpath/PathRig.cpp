/*
 * Builds one emulated path. It creates two fresh network namespaces, each given the common stock
 * sysctl lines plus its end's own. It then adds a TUN device in each, addressed to the other, and
 * a PathEmulator carrying packets between them through delay lines derived from the path spec and
 * calibration. make returns nothing at the first failure, with error set.
 */
#include "PathRig.h"

#include "Sysctl.h"

#include <algorithm>
#include <cmath>

namespace {

// Applies `lines` in `ns`, then reads back what it has.
PathRig::EndReport configure(const NetNamespace &ns, const QStringList &lines)
{
    PathRig::EndReport report;
    for (const QString &line : lines) {
        // The line splits at its first '=' only; the value keeps everything after it, such as
        // "4096 131072 6291456".
        const QString key = line.section(QLatin1Char('='), 0, 0);
        const Sysctl::Result result = Sysctl::write(ns, key, line.section(QLatin1Char('='), 1));
        // A failed write is recorded in its line, and configuring goes on.
        report.applied << line + QStringLiteral(": ") + Sysctl::describe(result);
    }
    // Reading after all writes shows what the namespace ended with.
    for (const QString &key : NetBenchTexts::shownKeys)
        report.had << key + QStringLiteral(" = ") + Sysctl::read(ns, key).value_or(QStringLiteral("(no such key)"));
    return report;
}

} // namespace

DelayLine::Settings PathRig::dataLine(const NetBenchTexts::PathSpec &path, const Calibration &calibration)
{
    DelayLine::Settings settings;
    settings.rateBitsPerSecond = path.rateBitsPerSecond;
    // For lossy, 100 Mbit/s over 100 ms gives 12,500,000 bytes/s × 0.1 s = 1,250,000 bytes, which
    // with queueBdp 1 is also the queue.
    const double bdpBytes = double(path.rateBitsPerSecond) / 8 * path.rttMs / 1000;
    settings.queueBytes = static_cast<std::size_t>(std::llround(bdpBytes * path.queueBdp));
    // Each direction carries half the round trip less the calibration's transit time, floored at
    // zero: 100 ms gives 50,000,000 ns minus transitNs.
    settings.delayNs = std::max<std::int64_t>(0, std::int64_t(path.rttMs) * 1000000 / 2 - calibration.transitNs);
    settings.loss = path.loss;
    settings.seed = NetBenchTexts::lossSeed;
    return settings;
}

DelayLine::Settings PathRig::ackLine(const NetBenchTexts::PathSpec &path, const Calibration &calibration)
{
    DelayLine::Settings settings = dataLine(path, calibration);
    // Acks get the same rate, queue and delay, but loss applies to the data direction only.
    settings.loss = 0;
    return settings;
}

std::unique_ptr<PathRig> PathRig::make(const NetBenchTexts::PathSpec &path, const QStringList &senderLines,
    const QStringList &receiverLines, const Calibration &calibration, QString *error)
{
    std::unique_ptr<PathRig> rig(new PathRig);
    rig->m_sender = NetNamespace::create(error);
    if (!rig->m_sender)
        return nullptr;
    rig->m_receiver = NetNamespace::create(error);
    if (!rig->m_receiver)
        return nullptr;
    // The end's own lines come after the stock ones, so a key set in both ends up with the end's
    // value.
    const QStringList common = QStringList {NetBenchTexts::noMetricsSave} + NetBenchTexts::stockLines;
    rig->m_senderReport = configure(*rig->m_sender, common + senderLines);
    rig->m_receiverReport = configure(*rig->m_receiver, common + receiverLines);

    rig->m_senderTun = std::make_unique<Tun>(*rig->m_sender, NetBenchTexts::senderDevice, NetBenchTexts::senderAddress,
        NetBenchTexts::receiverAddress, error);
    if (!rig->m_senderTun->isValid())
        return nullptr;
    rig->m_receiverTun = std::make_unique<Tun>(*rig->m_receiver, NetBenchTexts::receiverDevice,
        NetBenchTexts::receiverAddress, NetBenchTexts::senderAddress, error);
    if (!rig->m_receiverTun->isValid())
        return nullptr;
    // The sender's device is dataIn, so the data line carries sender to receiver and the ack line
    // the reverse.
    rig->m_emulator = std::make_unique<PathEmulator>(rig->m_senderTun->fd(), rig->m_receiverTun->fd(),
        dataLine(path, calibration), ackLine(path, calibration), calibration.wakeUpNs);
    return rig;
}
