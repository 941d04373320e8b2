#pragma once

#include "AwakeProcessors.h"
#include "DelayLine.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

// Both directions of an emulated path between two TUN devices, one thread
// each: what one device sends goes through a delay line and is written into
// the other. The devices' own queues stay empty, so the bottleneck is the
// line's, where TCP sees it.
class PathEmulator
{
public:
    // How late each packet came out after the time it was due; one handed on
    // early, to make up for the thread's own wake-up, counts as on time.
    class Lateness
    {
    public:
        void add(std::int64_t ns);
        void reset();
        std::uint64_t count() const;
        // The share `q` (0 to 1) of packets came out at most this many nanoseconds late.
        std::int64_t quantileNs(double q) const;

    private:
        static constexpr std::int64_t binNs = 2000;
        static constexpr std::size_t bins = 50000; // 100 ms; later ones go in the last
        std::array<std::atomic<std::uint32_t>, bins> m_bins {};
    };

    struct Counters
    {
        std::atomic<std::uint64_t> offeredBytes {0}; // read from the sending device
        std::atomic<std::uint64_t> deliveredBytes {0};
        std::atomic<std::uint64_t> queueDrops {0};
        std::atomic<std::uint64_t> writeErrors {0}; // packets the other device refused
        Lateness lateness;
    };

    // `dataIn` is the sender's device, `dataOut` the receiver's; `wakeUpNs`
    // is how late this machine's threads wake up, delivered that much early.
    PathEmulator(int dataIn, int dataOut, const DelayLine::Settings &data, const DelayLine::Settings &acks,
        std::int64_t wakeUpNs);
    ~PathEmulator();
    PathEmulator(const PathEmulator &) = delete;
    PathEmulator &operator=(const PathEmulator &) = delete;

    const Counters &dataCounters() const { return *m_data; }
    const Counters &ackCounters() const { return *m_acks; }
    void resetLateness();
    // Packets that either device refused to take, since the start.
    std::uint64_t writeErrors() const;

    // How late an emulator thread wakes up from a short timed sleep, the
    // median of many, measured afresh on every run; whether it could take
    // the real-time class, and whether idle processors were kept awake.
    struct WakeUp
    {
        std::int64_t ns;
        bool realTime;
        bool processorsAwake;
    };
    static WakeUp measureWakeUp();

    static std::int64_t monotonicNs();

private:
    void carry(int in, int out, DelayLine line, Counters &counters);

    AwakeProcessors m_awake;
    std::int64_t m_wakeUpNs;
    int m_stop;
    std::unique_ptr<Counters> m_data;
    std::unique_ptr<Counters> m_acks;
    std::thread m_dataThread;
    std::thread m_ackThread;
};
