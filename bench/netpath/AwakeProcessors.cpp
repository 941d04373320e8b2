/*
 * Opens the latency device, writes a 32-bit zero to it and keeps the descriptor open as long as
 * the object lives. If the open or the write fails, m_fd stays -1 and held() is false.
 */
#include "AwakeProcessors.h"

#include <cstdint>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char *latencyRequestDevice = "/dev/cpu_dma_latency";

} // namespace

AwakeProcessors::AwakeProcessors()
{
    const int fd = open(latencyRequestDevice, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    const std::int32_t noLatency = 0;
    // A short or failed write counts as refused, and the descriptor is closed again.
    if (write(fd, &noLatency, sizeof noLatency) != sizeof noLatency) {
        close(fd);
        return;
    }
    m_fd = fd;
}

AwakeProcessors::~AwakeProcessors()
{
    if (m_fd >= 0)
        close(m_fd);
}
