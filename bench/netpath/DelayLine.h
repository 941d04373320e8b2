#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <vector>

// One direction of an emulated path, on a clock the caller gives (nanoseconds):
// a drop-tail queue of a set size in bytes in front of a link of a set rate,
// then random loss, then a fixed delay. It holds the bottleneck itself, so the
// devices it reads from and writes to never queue.
class DelayLine
{
public:
    struct Settings
    {
        std::uint64_t rateBitsPerSecond = 0; // counted in the bytes of each packet
        std::size_t queueBytes = 0;          // bytes waiting for or on the link
        std::int64_t delayNs = 0;            // after the link
        double loss = 0;                     // share of the packets that left the link
        std::uint64_t seed = 1;              // the same seed loses the same packets
    };

    enum class Fate { Queued, QueueFull, Lost };

    struct Delivery
    {
        std::int64_t dueNs;
        std::vector<unsigned char> packet;
    };

    explicit DelayLine(const Settings &settings);

    // Takes a packet that arrived at `nowNs`; times must not go back.
    Fate offer(std::vector<unsigned char> packet, std::int64_t nowNs);

    // When the oldest packet still held is due; nothing when none is held.
    std::optional<std::int64_t> nextDue() const;

    // The packets due at or before `nowNs`, in the order they came in.
    std::vector<Delivery> takeDue(std::int64_t nowNs);

    // Bytes in the queue or on the link at `nowNs`.
    std::size_t queuedBytes(std::int64_t nowNs);

private:
    struct OnLink
    {
        std::int64_t leavesNs; // when its last bit has left the link
        std::size_t bytes;
    };

    void dropDeparted(std::int64_t nowNs);
    std::int64_t linkTimeNs(std::size_t bytes);

    Settings m_settings;
    std::uint64_t m_lossThreshold;
    std::mt19937_64 m_random;
    std::deque<OnLink> m_onLink;
    std::size_t m_queued = 0;
    std::int64_t m_linkFreeNs = 0;
    std::uint64_t m_remainder = 0; // of the link times, in bit-nanoseconds, so no rounding adds up
    std::deque<Delivery> m_inFlight;
};
