/*
 * Checks whether this machine can run the bench, and reads the congestion controls a fresh
 * namespace offers. The checks go from cheapest to costliest, and whyNot returns the first thing
 * missing, so their order decides which reason is shown.
 */
#include "Readiness.h"

#include "NetBenchTexts.h"
#include "NetNamespace.h"
#include "Sysctl.h"

#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

QString whyNot()
{
    if (geteuid() != 0)
        return QStringLiteral("it needs root, to make network namespaces and TUN devices");
    // Opening the TUN device once proves it can be opened read-write; the descriptor is closed at
    // once.
    const int tun = open(NetBenchTexts::tunDevice, O_RDWR | O_CLOEXEC);
    if (tun < 0)
        return QStringLiteral("%1 cannot be opened").arg(QString::fromLatin1(NetBenchTexts::tunDevice));
    close(tun);
    QString error;
    if (!NetNamespace::create(&error))
        return QStringLiteral("no network namespace can be made (%1)").arg(error);
    for (const QString &program :
        {NetBenchTexts::ip, NetBenchTexts::iperf3, NetBenchTexts::ping, NetBenchTexts::ss, NetBenchTexts::gnuplot}) {
        if (!QFileInfo(program).isExecutable())
            return program + QStringLiteral(" is not installed");
    }
    return QString();
}

QString availableCongestionControls()
{
    QString error;
    const std::unique_ptr<NetNamespace> ns = NetNamespace::create(&error);
    // Empty both when no namespace can be made and when the namespace has no such key.
    return ns ? Sysctl::read(*ns, QStringLiteral("net.ipv4.tcp_available_congestion_control")).value_or(QString())
              : QString();
}
