#pragma once

// While it lives, this machine's idle processors wait for work awake instead
// of halting: a halted virtual processor resumes only when its host gets to
// it, which can be milliseconds, and an emulator thread woken on it delivers
// that late. It is a request of this process to the kernel's power
// management (a latency of 0 µs through /dev/cpu_dma_latency, as cyclictest
// makes), not a setting: the kernel drops it when the descriptor closes,
// however the process ends.
class AwakeProcessors
{
public:
    AwakeProcessors();
    ~AwakeProcessors();
    AwakeProcessors(const AwakeProcessors &) = delete;
    AwakeProcessors &operator=(const AwakeProcessors &) = delete;

    // Whether the kernel took the request; without it the emulator still
    // runs, and its checks show what the machine's wake-ups cost.
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
