/*
 * Creates a TUN device inside a namespace and configures it there with ip. The descriptor is
 * opened on a thread inside the namespace, so the device belongs to that namespace. Only when that
 * succeeds are loopback, the point-to-point address and the MTU set, and any failing step closes
 * the descriptor, which leaves the object invalid.
 */
#include "Tun.h"

#include "NetBenchTexts.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <sys/ioctl.h>
#include <unistd.h>

Tun::Tun(const NetNamespace &ns, const QString &name, const QString &address, const QString &peer, QString *error)
{
    QString problem;
    const QByteArray deviceName = name.toLatin1();
    const bool entered = ns.inside(
        [&] {
            const int fd = open(NetBenchTexts::tunDevice, O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                problem = QStringLiteral("%1: %2").arg(
                    QString::fromLatin1(NetBenchTexts::tunDevice), QString::fromLocal8Bit(std::strerror(errno)));
                return;
            }
            // Zeroed first, so the name copied below, at most IFNAMSIZ − 1 bytes, stays
            // terminated.
            ifreq request {};
            request.ifr_flags = IFF_TUN | IFF_NO_PI;
            std::strncpy(request.ifr_name, deviceName.constData(), IFNAMSIZ - 1);
            if (ioctl(fd, TUNSETIFF, &request) != 0) {
                problem = QStringLiteral("TUNSETIFF: ") + QString::fromLocal8Bit(std::strerror(errno));
                close(fd);
                return;
            }
            m_fd = fd;
        },
        &problem);
    if (!entered || m_fd < 0) {
        *error = problem;
        return;
    }
    // Loopback is brought up first, then the address is paired with its peer, and then the MTU is
    // set and the device brought up in one step.
    const QList<QStringList> steps = {
        {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")},
        {QStringLiteral("addr"), QStringLiteral("add"), address, QStringLiteral("peer"), peer, QStringLiteral("dev"),
            name},
        {QStringLiteral("link"), QStringLiteral("set"), name, QStringLiteral("mtu"),
            QString::number(NetBenchTexts::mtu), QStringLiteral("up")},
    };
    for (const QStringList &step : steps) {
        QString output;
        if (!ns.run(NetBenchTexts::ip, step, &output)) {
            *error = QStringLiteral("ip %1: %2").arg(step.join(QLatin1Char(' ')), output.trimmed());
            // Closing the descriptor gives up the half-made device, and resetting it to -1 marks
            // this Tun invalid.
            close(m_fd);
            m_fd = -1;
            return;
        }
    }
}

Tun::~Tun()
{
    if (m_fd >= 0)
        close(m_fd);
}
