#include "AwakeProcessors.h"

#include <QtTest>

#include <cstdint>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

// The emulator's request that idle processors wait awake: the kernel's
// latency target is 0 µs while it lives, and what it was once it ends.
namespace {

// The latency target all requests together make, as the kernel reports it.
std::optional<std::int32_t> latencyTarget()
{
    const int fd = open("/dev/cpu_dma_latency", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::int32_t target = 0;
    const bool read4 = read(fd, &target, sizeof target) == sizeof target;
    close(fd);
    return read4 ? std::optional<std::int32_t>(target) : std::nullopt;
}

} // namespace

class TestAwakeProcessors : public QObject
{
    Q_OBJECT

private slots:
    void holdsNoLatencyWhileItLives();
};

void TestAwakeProcessors::holdsNoLatencyWhileItLives()
{
    const std::optional<std::int32_t> before = latencyTarget();
    if (!before || geteuid() != 0)
        QSKIP("the kernel's latency target cannot be read here (it needs root and /dev/cpu_dma_latency)");
    if (*before == 0)
        QSKIP("another program already holds idle processors awake, so this one's request cannot show");
    {
        const AwakeProcessors awake;
        QVERIFY(awake.held());
        QCOMPARE(latencyTarget(), std::optional<std::int32_t>(0));
    }
    QCOMPARE(latencyTarget(), before);
}

QTEST_APPLESS_MAIN(TestAwakeProcessors)

#include "tst_awakeprocessors.moc"
