#pragma once

#include <QString>

#include <cstdio>

// One line of the bench's report, shown at once: a run takes minutes.
inline void print(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}
