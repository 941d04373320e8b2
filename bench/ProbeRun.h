#pragma once

#include <QByteArray>
#include <QString>

struct ProbeResult
{
    double startupMs;   // from just before the spawn to the end of the first frame
    double peakMiB;     // VmHWM of the probe right after its first frame
};

// Starts one start-up probe (see ProbeProtocol.h) on the Qt platform `qpaName`,
// with its error output appended to `errorLog`, and takes its figures.
// Throws std::runtime_error when the probe cannot start, reports nothing or
// does not end cleanly.
ProbeResult runProbe(const QString &program, const QByteArray &qpaName, const QString &errorLog);
