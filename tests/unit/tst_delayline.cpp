#include "DelayLine.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

// The emulated path's delay line, on a simulated clock: what comes out, when,
// in which order, and what the queue and the random loss take away.
namespace {

constexpr std::int64_t ms = 1000000;
constexpr std::size_t mtu = 1500;

// A packet of `size` bytes whose first four bytes number it.
std::vector<unsigned char> numbered(std::uint32_t number, std::size_t size = mtu)
{
    std::vector<unsigned char> packet(size);
    for (int i = 0; i < 4; ++i)
        packet[i] = static_cast<unsigned char>(number >> (8 * i));
    return packet;
}

std::uint32_t numberOf(const std::vector<unsigned char> &packet)
{
    std::uint32_t number = 0;
    for (int i = 0; i < 4; ++i)
        number |= std::uint32_t(packet[i]) << (8 * i);
    return number;
}

DelayLine::Settings settings(std::uint64_t rate, std::size_t queue, std::int64_t delay, double loss = 0)
{
    DelayLine::Settings s;
    s.rateBitsPerSecond = rate;
    s.queueBytes = queue;
    s.delayNs = delay;
    s.loss = loss;
    s.seed = 7;
    return s;
}

} // namespace

class TestDelayLine : public QObject
{
    Q_OBJECT

private slots:
    void comesOutInOrderAfterTheDelay();
    void leavesAtTheLinkRate_data();
    void leavesAtTheLinkRate();
    void queueDropsWhatDoesNotFit();
    void queueFreesAsTheLinkSends();
    void losesTheSetShare_data();
    void losesTheSetShare();
    void sameSeedLosesTheSamePackets();
};

void TestDelayLine::comesOutInOrderAfterTheDelay()
{
    // A fast link, so each packet is due 20 ms after it came, plus 12 µs on the link.
    DelayLine line(settings(1000000000, 100 * mtu, 20 * ms));
    const std::int64_t linkNs = mtu * 8; // at 1 Gbit/s, one nanosecond a bit
    for (std::uint32_t i = 0; i < 50; ++i)
        QCOMPARE(line.offer(numbered(i), i * ms), DelayLine::Fate::Queued);

    std::uint32_t next = 0;
    for (std::uint32_t i = 0; i < 50; ++i) {
        const std::int64_t due = i * ms + linkNs + 20 * ms;
        QCOMPARE(line.nextDue(), std::optional<std::int64_t>(due));
        QVERIFY(line.takeDue(due - 1).empty());
        const std::vector<DelayLine::Delivery> out = line.takeDue(due);
        QCOMPARE(out.size(), std::size_t(1));
        QCOMPARE(out.front().dueNs, due);
        QCOMPARE(numberOf(out.front().packet), next++);
        QCOMPARE(out.front().packet.size(), mtu);
    }
    QVERIFY(!line.nextDue());
}

void TestDelayLine::leavesAtTheLinkRate_data()
{
    QTest::addColumn<quint64>("rate");
    QTest::addColumn<int>("size");
    QTest::newRow("100 Mbit/s, full packets") << quint64(100000000) << 1500;
    QTest::newRow("50 Mbit/s, full packets") << quint64(50000000) << 1500;
    // 52 bytes take 8320 ns at 50 Mbit/s: no rounding may build up.
    QTest::newRow("50 Mbit/s, bare ACKs") << quint64(50000000) << 52;
    // 1500 bytes take 1.2 ms plus a third of a nanosecond at 9999999 bit/s.
    QTest::newRow("an odd rate") << quint64(9999999) << 1500;
}

void TestDelayLine::leavesAtTheLinkRate()
{
    QFETCH(quint64, rate);
    QFETCH(int, size);
    const int count = 3000;
    DelayLine line(settings(rate, std::size_t(size) * count, 5 * ms));
    // All at once: the link alone spaces them.
    for (int i = 0; i < count; ++i)
        QCOMPARE(line.offer(numbered(i, size), 0), DelayLine::Fate::Queued);

    const std::vector<DelayLine::Delivery> out = line.takeDue(std::numeric_limits<std::int64_t>::max());
    QCOMPARE(out.size(), std::size_t(count));
    for (int i = 0; i < count; ++i) {
        // The exact time the link has sent i + 1 packets, rounded down.
        const auto bits = static_cast<unsigned __int128>(i + 1) * size * 8 * 1000000000;
        const auto expected = static_cast<std::int64_t>(bits / rate) + 5 * ms;
        QCOMPARE(out[i].dueNs, expected);
        QCOMPARE(numberOf(out[i].packet), std::uint32_t(i));
    }
}

void TestDelayLine::queueDropsWhatDoesNotFit()
{
    // Room for ten full packets, counting the one on the link.
    DelayLine line(settings(12000000, 10 * mtu, 0)); // 1 ms a packet
    for (std::uint32_t i = 0; i < 10; ++i)
        QCOMPARE(line.offer(numbered(i), 0), DelayLine::Fate::Queued);
    QCOMPARE(line.queuedBytes(0), 10 * mtu);
    QCOMPARE(line.offer(numbered(10), 0), DelayLine::Fate::QueueFull);
    QCOMPARE(line.offer(numbered(11), 999999), DelayLine::Fate::QueueFull);
    // A smaller packet does not fit in no room either, and nothing it did changed the queue.
    QCOMPARE(line.offer(numbered(12, 40), 999999), DelayLine::Fate::QueueFull);
    QCOMPARE(line.queuedBytes(999999), 10 * mtu);

    const std::vector<DelayLine::Delivery> out = line.takeDue(std::numeric_limits<std::int64_t>::max());
    QCOMPARE(out.size(), std::size_t(10));
    QCOMPARE(numberOf(out.back().packet), std::uint32_t(9));
}

void TestDelayLine::queueFreesAsTheLinkSends()
{
    DelayLine line(settings(12000000, 10 * mtu, 50 * ms)); // 1 ms a packet
    for (std::uint32_t i = 0; i < 10; ++i)
        QCOMPARE(line.offer(numbered(i), 0), DelayLine::Fate::Queued);
    // Once the first has left the link, one more fits, and it queues behind the rest.
    QCOMPARE(line.queuedBytes(1 * ms), 9 * mtu);
    QCOMPARE(line.offer(numbered(10), 1 * ms), DelayLine::Fate::Queued);
    QCOMPARE(line.offer(numbered(11), 1 * ms), DelayLine::Fate::QueueFull);
    // The packets in the delay after the link take no room in the queue.
    QCOMPARE(line.queuedBytes(11 * ms), std::size_t(0));

    const std::vector<DelayLine::Delivery> out = line.takeDue(std::numeric_limits<std::int64_t>::max());
    QCOMPARE(out.size(), std::size_t(11));
    QCOMPARE(out.back().dueNs, 11 * ms + 50 * ms);
}

void TestDelayLine::losesTheSetShare_data()
{
    QTest::addColumn<double>("loss");
    QTest::newRow("none") << 0.0;
    QTest::newRow("1 %") << 0.01;
    QTest::newRow("5 %") << 0.05;
    QTest::newRow("all") << 1.0;
}

void TestDelayLine::losesTheSetShare()
{
    QFETCH(double, loss);
    const int count = 20000;
    DelayLine line(settings(1000000000, 100 * mtu, 1 * ms, loss));
    int lost = 0;
    for (int i = 0; i < count; ++i) {
        // Spaced so that the queue never fills: only the loss takes packets.
        const DelayLine::Fate fate = line.offer(numbered(i), std::int64_t(i) * 20000);
        QVERIFY(fate != DelayLine::Fate::QueueFull);
        lost += fate == DelayLine::Fate::Lost;
    }
    const std::vector<DelayLine::Delivery> out = line.takeDue(std::numeric_limits<std::int64_t>::max());
    QCOMPARE(int(out.size()), count - lost);
    // Four standard deviations of a fair draw; the seed is fixed, so this
    // cannot flake, yet a biased draw fails it.
    const double tolerance = 4 * std::sqrt(loss * (1 - loss) / count);
    QVERIFY2(std::abs(double(lost) / count - loss) <= tolerance,
        qPrintable(QStringLiteral("lost %1 of %2").arg(lost).arg(count)));
    // What survives still comes in order.
    for (std::size_t i = 1; i < out.size(); ++i)
        QVERIFY(numberOf(out[i - 1].packet) < numberOf(out[i].packet));
}

void TestDelayLine::sameSeedLosesTheSamePackets()
{
    // 1 ms a packet on the link; a packet offered every half millisecond.
    const auto fates = [](std::size_t queue) {
        DelayLine line(settings(12000000, queue, 0, 0.1));
        std::vector<DelayLine::Fate> result;
        for (int i = 0; i < 2000; ++i)
            result.push_back(line.offer(numbered(i), std::int64_t(i) * ms / 2));
        return result;
    };
    const std::vector<DelayLine::Fate> deep = fates(100000 * mtu);
    QVERIFY(deep == fates(100000 * mtu));
    QVERIFY(std::count(deep.begin(), deep.end(), DelayLine::Fate::Lost) > 100);

    // Room for one packet: every other one finds the queue full. Those take no
    // draw, so the loss falls on the packets that got in as it fell on the
    // first ones of the deep queue.
    const std::vector<DelayLine::Fate> shallow = fates(mtu);
    std::vector<DelayLine::Fate> gotIn;
    std::copy_if(shallow.begin(), shallow.end(), std::back_inserter(gotIn),
        [](DelayLine::Fate fate) { return fate != DelayLine::Fate::QueueFull; });
    QCOMPARE(gotIn.size(), std::size_t(1000));
    QVERIFY(std::equal(gotIn.begin(), gotIn.end(), deep.begin()));
}

QTEST_APPLESS_MAIN(TestDelayLine)

#include "tst_delayline.moc"
