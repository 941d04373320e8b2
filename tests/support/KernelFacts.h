#pragma once

#include <QFile>
#include <QProcess>
#include <QString>

// What this machine's kernel offers, found without any shell, to check the
// program's own answers against.
namespace KernelFacts {

inline bool modprobeFinds(const QString &module)
{
    QProcess modprobe;
    modprobe.start(QStringLiteral("/sbin/modprobe"), {QStringLiteral("-n"), module});
    return modprobe.waitForFinished() && modprobe.exitStatus() == QProcess::NormalExit && modprobe.exitCode() == 0;
}

// Whether the kernel lists `name` among its congestion control algorithms.
inline bool kernelOffers(const QString &name)
{
    QFile list(QStringLiteral("/proc/sys/net/ipv4/tcp_available_congestion_control"));
    return list.open(QIODevice::ReadOnly)
        && QString::fromUtf8(list.readAll()).simplified().split(QLatin1Char(' ')).contains(name);
}

// Whether a file built with BBR ticked holds the BBR line, and the fq line.
inline bool bbrAvailable()
{
    return kernelOffers(QStringLiteral("bbr")) || modprobeFinds(QStringLiteral("tcp_bbr"));
}

inline bool fqAvailable()
{
    return bbrAvailable() && modprobeFinds(QStringLiteral("sch_fq"));
}

} // namespace KernelFacts
