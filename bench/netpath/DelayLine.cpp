/*
 * Emulates one direction of a path with two queues. m_onLink holds each packet's bytes until its
 * last bit leaves the rate-limited link, which sets the drop-tail limit. m_inFlight holds
 * surviving packets until they are due. Link exits never go back and the delay is fixed, so
 * m_inFlight stays in due order and its front is always the next due.
 */
#include "DelayLine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr std::uint64_t nsPerSecond = 1000000000;

// A packet is lost when a 64-bit draw is below this, so a share is exact to 2^-64.
std::uint64_t lossThreshold(double loss)
{
    if (loss <= 0)
        return 0;
    if (loss >= 1)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(std::ldexp(loss, 64));
}

} // namespace

DelayLine::DelayLine(const Settings &settings)
    : m_settings(settings)
    , m_lossThreshold(lossThreshold(settings.loss))
    , m_random(settings.seed)
{
}

DelayLine::Fate DelayLine::offer(std::vector<unsigned char> packet, std::int64_t nowNs)
{
    dropDeparted(nowNs);
    const std::size_t bytes = packet.size();
    if (m_queued + bytes > m_settings.queueBytes)
        return Fate::QueueFull;
    // A packet starts once it has arrived and the link is free. At 100 Mbit/s a 1500-byte packet
    // takes 120000 ns, so one arriving at 0 behind a link free at 50000 leaves at 170000.
    const std::int64_t leaves = std::max(nowNs, m_linkFreeNs) + linkTimeNs(bytes);
    m_linkFreeNs = leaves;
    m_onLink.push_back({leaves, bytes});
    m_queued += bytes;
    // Only packets that got onto the link draw, so the queue's drops do not
    // shift which packets the loss picks.
    if (m_lossThreshold != 0 && m_random() < m_lossThreshold)
        return Fate::Lost;
    m_inFlight.push_back({leaves + m_settings.delayNs, std::move(packet)});
    return Fate::Queued;
}

std::optional<std::int64_t> DelayLine::nextDue() const
{
    if (m_inFlight.empty())
        return std::nullopt;
    return m_inFlight.front().dueNs;
}

std::vector<DelayLine::Delivery> DelayLine::takeDue(std::int64_t nowNs)
{
    std::vector<Delivery> due;
    while (!m_inFlight.empty() && m_inFlight.front().dueNs <= nowNs) {
        due.push_back(std::move(m_inFlight.front()));
        m_inFlight.pop_front();
    }
    return due;
}

std::size_t DelayLine::queuedBytes(std::int64_t nowNs)
{
    dropDeparted(nowNs);
    return m_queued;
}

void DelayLine::dropDeparted(std::int64_t nowNs)
{
    while (!m_onLink.empty() && m_onLink.front().leavesNs <= nowNs) {
        m_queued -= m_onLink.front().bytes;
        m_onLink.pop_front();
    }
}

std::int64_t DelayLine::linkTimeNs(std::size_t bytes)
{
    const std::uint64_t bitNs = bytes * 8 * nsPerSecond + m_remainder;
    // Carries what the division leaves over. At 3 Gbit/s, one byte takes 2 ns with 2e9 left over,
    // and the next byte takes 3 ns: 5 ns for two.
    m_remainder = bitNs % m_settings.rateBitsPerSecond;
    return static_cast<std::int64_t>(bitNs / m_settings.rateBitsPerSecond);
}
