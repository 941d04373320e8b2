#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>

// How long one run of `way` takes, in milliseconds.
inline double timedMs(const std::function<QString()> &way)
{
    QElapsedTimer timer;
    timer.start();
    way();
    return timer.nsecsElapsed() / 1e6;
}
