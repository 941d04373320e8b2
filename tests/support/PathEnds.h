#pragma once

#include "NetBenchTexts.h"
#include "NetNamespace.h"
#include "Sysctl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QThread>

// The ends of the bench's emulated paths as the diagnosis tests use them.
namespace PathEnds {

// Debian's stock default. A namespace may take as its default only what the
// machine allows (reno and bbr on a kernel built with BBR as its default), so
// CUBIC is asked for per connection (iperf3 -C), as the bench does.
inline const QString stockCongestionControl = QStringLiteral("cubic");

// Waits until an iperf3 server listens in `ns`.
inline bool serverListens(const NetNamespace &ns)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        QString output;
        ns.run(NetBenchTexts::ss, {QStringLiteral("-ltnH")}, &output);
        if (output.contains(QLatin1Char(':') + NetBenchTexts::iperfPort))
            return true;
        QThread::msleep(20);
    }
    return false;
}

// The user's end's settings as the diagnosis reads them, in a folder laid out
// like /proc/sys that every user may read: its own buffers, the stock default.
inline bool writeUserSettings(const NetNamespace &user, const QString &root)
{
    const QFile::Permissions readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
        | QFile::ExeOther;
    QMap<QString, QString> values = {{QStringLiteral("net.ipv4.tcp_congestion_control"), stockCongestionControl}};
    for (const QString &key : {QStringLiteral("net.ipv4.tcp_rmem"), QStringLiteral("net.ipv4.tcp_wmem")})
        values.insert(key, Sysctl::read(user, key).value_or(QString()));
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString path = root + QLatin1Char('/') + QString(it.key()).replace(QLatin1Char('.'), QLatin1Char('/'));
        QFile file(path);
        if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly)
            || file.write(it.value().toUtf8() + '\n') <= 0)
            return false;
    }
    for (const QString &folder : {root, root + QStringLiteral("/net"), root + QStringLiteral("/net/ipv4")}) {
        if (!QFile::setPermissions(folder, readable))
            return false;
    }
    return true;
}

} // namespace PathEnds
