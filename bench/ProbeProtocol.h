#pragma once

#include <cstdint>
#include <ctime>

// How a start-up probe and the bench driver talk. The probe writes one line,
// firstPaintTag, a blank and the CLOCK_MONOTONIC time in nanoseconds, once its
// window's first frame is painted; it then waits until its standard input is
// closed, so the driver can read its memory figures before it ends.
namespace ProbeProtocol {

inline constexpr char firstPaintTag[] = "first-paint";

// The one clock both sides read, so a time taken in the probe compares with
// one taken in the driver.
inline std::int64_t monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace ProbeProtocol
