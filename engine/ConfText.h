#pragma once

#include <QString>
#include <QStringList>

// The lines of the sysctl drop-in file and the kernel probes that guard the BBR group.
namespace ConfText {

inline const QString lineEnd = QStringLiteral("\n");

inline const QString header = QStringLiteral("# 99-velkor.conf (generado por Zandor)");
// Written into every file.
inline const QStringList baseLines = {
    QStringLiteral("net.ipv4.tcp_window_scaling=1"),
    QStringLiteral("net.core.rmem_max=16777216"),
    QStringLiteral("net.core.wmem_max=16777216"),
    QStringLiteral("net.ipv4.tcp_rmem=4096 87380 16777216"),
    QStringLiteral("net.ipv4.tcp_wmem=4096 65536 16777216"),
    QStringLiteral("net.ipv4.tcp_fastopen=3"),
};
inline const QStringList ecnLines = {QStringLiteral("net.ipv4.tcp_ecn=1")};
inline const QStringList backlogLines = {
    QStringLiteral("net.core.netdev_max_backlog=5000"),
    QStringLiteral("net.core.somaxconn=1024"),
};
inline const QStringList timeoutLines = {
    QStringLiteral("net.ipv4.tcp_fin_timeout=15"),
    QStringLiteral("net.ipv4.tcp_keepalive_time=300"),
};
// Keys whose number is an amount (a size, a count or a time), so that a larger
// number is more of it. Every other key's number or name picks a mode, where
// larger is neither more nor better (tcp_ecn 1 asks for ECN more often than 2).
inline const QStringList amountKeys = {
    QStringLiteral("net.core.rmem_max"),
    QStringLiteral("net.core.wmem_max"),
    QStringLiteral("net.ipv4.tcp_rmem"),
    QStringLiteral("net.ipv4.tcp_wmem"),
    QStringLiteral("net.core.netdev_max_backlog"),
    QStringLiteral("net.core.somaxconn"),
    QStringLiteral("net.ipv4.tcp_fin_timeout"),
    QStringLiteral("net.ipv4.tcp_keepalive_time"),
};

inline const QString bbrLine = QStringLiteral("net.ipv4.tcp_congestion_control=bbr");
inline const QString fqLine = QStringLiteral("net.core.default_qdisc=fq");

// A kernel that offers BBR lists it here, built in or already loaded; such a
// kernel may have no module tree for modprobe to look into.
inline const QString availableCongestionControl = QStringLiteral("net.ipv4.tcp_available_congestion_control");
inline const QString bbrName = QStringLiteral("bbr");

// Dry runs of modprobe: they load nothing and print "ok" when the module could
// be loaded. modprobe is named by its full path because an ordinary user's
// PATH on Debian lacks /sbin.
inline const QString bbrProbe = QStringLiteral("/sbin/modprobe -n tcp_bbr && echo ok || true");
inline const QString fqProbe = QStringLiteral("/sbin/modprobe -n sch_fq && echo ok || true");
inline const QString probeSuccess = QStringLiteral("ok");

} // namespace ConfText
