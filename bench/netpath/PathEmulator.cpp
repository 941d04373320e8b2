#include "PathEmulator.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <vector>

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// A packet read from a TUN device is at most this large.
constexpr std::size_t readBuffer = 65536;
// How long an idle direction sleeps before it looks again.
constexpr std::int64_t idleNs = 100000000;
constexpr int readBatch = 64;

timespec asTimespec(std::int64_t ns)
{
    return {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

// Timers of this thread fire when asked, not up to 50 µs later as by default,
// and the thread runs as soon as it wakes: the bottleneck must not wait behind
// whatever else the machine is doing, as a kernel's own queue would not. The
// real-time class is the thread's own; the machine's settings stay as they are.
bool exactTimers()
{
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    sched_param priority {};
    priority.sched_priority = 10;
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) == 0;
}

} // namespace

void PathEmulator::Lateness::add(std::int64_t ns)
{
    const std::size_t bin = std::min<std::size_t>(std::size_t(std::max<std::int64_t>(0, ns) / binNs), bins - 1);
    m_bins[bin].fetch_add(1, std::memory_order_relaxed);
}

void PathEmulator::Lateness::reset()
{
    for (auto &bin : m_bins)
        bin.store(0, std::memory_order_relaxed);
}

std::uint64_t PathEmulator::Lateness::count() const
{
    std::uint64_t total = 0;
    for (const auto &bin : m_bins)
        total += bin.load(std::memory_order_relaxed);
    return total;
}

std::int64_t PathEmulator::Lateness::quantileNs(double q) const
{
    const std::uint64_t total = count();
    if (total == 0)
        return 0;
    const auto wanted = static_cast<std::uint64_t>(q * double(total));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < bins; ++i) {
        seen += m_bins[i].load(std::memory_order_relaxed);
        if (seen > wanted || seen == total)
            return std::int64_t(i + 1) * binNs; // the bin's upper edge
    }
    return std::int64_t(bins) * binNs;
}

PathEmulator::PathEmulator(
    int dataIn, int dataOut, const DelayLine::Settings &data, const DelayLine::Settings &acks, std::int64_t wakeUpNs)
    : m_wakeUpNs(wakeUpNs)
    , m_stop(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , m_data(std::make_unique<Counters>())
    , m_acks(std::make_unique<Counters>())
{
    m_dataThread = std::thread(&PathEmulator::carry, this, dataIn, dataOut, DelayLine(data), std::ref(*m_data));
    m_ackThread = std::thread(&PathEmulator::carry, this, dataOut, dataIn, DelayLine(acks), std::ref(*m_acks));
}

PathEmulator::~PathEmulator()
{
    const std::uint64_t one = 1;
    (void)!write(m_stop, &one, sizeof one);
    m_dataThread.join();
    m_ackThread.join();
    close(m_stop);
}

void PathEmulator::resetLateness()
{
    m_data->lateness.reset();
    m_acks->lateness.reset();
}

std::uint64_t PathEmulator::writeErrors() const
{
    return m_data->writeErrors.load() + m_acks->writeErrors.load();
}

std::int64_t PathEmulator::monotonicNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

PathEmulator::WakeUp PathEmulator::measureWakeUp()
{
    const AwakeProcessors awake;
    WakeUp wakeUp {0, false, awake.held()};
    std::thread probe([&wakeUp] {
        wakeUp.realTime = exactTimers();
        const std::int64_t sleepNs = 300000;
        std::vector<std::int64_t> late;
        for (int i = 0; i < 301; ++i) {
            const std::int64_t before = monotonicNs();
            const timespec timeout = asTimespec(sleepNs);
            ppoll(nullptr, 0, &timeout, nullptr);
            late.push_back(monotonicNs() - before - sleepNs);
        }
        std::nth_element(late.begin(), late.begin() + late.size() / 2, late.end());
        wakeUp.ns = std::max<std::int64_t>(0, late[late.size() / 2]);
    });
    probe.join();
    return wakeUp;
}

void PathEmulator::carry(int in, int out, DelayLine line, Counters &counters)
{
    exactTimers();
    std::vector<unsigned char> buffer(readBuffer);
    pollfd watched[2] = {{in, POLLIN, 0}, {m_stop, POLLIN, 0}};
    for (;;) {
        const std::int64_t now = monotonicNs();
        for (DelayLine::Delivery &delivery : line.takeDue(now + m_wakeUpNs)) {
            // Taken before the write, which runs the receiving stack too.
            const std::int64_t handedOver = monotonicNs();
            if (write(out, delivery.packet.data(), delivery.packet.size()) < 0) {
                counters.writeErrors.fetch_add(1, std::memory_order_relaxed);
                continue;
            }
            counters.lateness.add(handedOver - delivery.dueNs);
            counters.deliveredBytes.fetch_add(delivery.packet.size(), std::memory_order_relaxed);
        }
        const std::optional<std::int64_t> due = line.nextDue();
        const std::int64_t waitNs = due ? std::max<std::int64_t>(0, *due - m_wakeUpNs - monotonicNs()) : idleNs;
        const timespec timeout = asTimespec(waitNs);
        if (ppoll(watched, 2, &timeout, nullptr) < 0 && errno != EINTR)
            return;
        if (watched[1].revents != 0)
            return;
        if ((watched[0].revents & POLLIN) == 0)
            continue;
        // A bounded batch, so that a flood coming in does not hold up what is due out.
        for (int batch = 0; batch < readBatch; ++batch) {
            const ssize_t size = read(in, buffer.data(), buffer.size());
            if (size <= 0)
                break;
            const std::int64_t arrived = monotonicNs();
            counters.offeredBytes.fetch_add(std::uint64_t(size), std::memory_order_relaxed);
            if (line.offer(std::vector<unsigned char>(buffer.begin(), buffer.begin() + size), arrived)
                == DelayLine::Fate::QueueFull)
                counters.queueDrops.fetch_add(1, std::memory_order_relaxed);
        }
    }
}
