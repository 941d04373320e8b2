#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// The network bench's fixed data: the programs it starts, the addresses of
// its two ends, the paths it emulates and the stock settings it measures against.
namespace NetBenchTexts {

inline constexpr const char *tunDevice = "/dev/net/tun";
inline const QString ip = QStringLiteral("/usr/sbin/ip");
inline const QString iperf3 = QStringLiteral("/usr/bin/iperf3");
inline const QString ping = QStringLiteral("/usr/bin/ping");
inline const QString ss = QStringLiteral("/usr/bin/ss");
inline const QString gnuplot = QStringLiteral("/usr/bin/gnuplot");

inline constexpr int mtu = 1500;
inline const QString senderDevice = QStringLiteral("vksend");
inline const QString receiverDevice = QStringLiteral("vkrecv");
inline const QString senderAddress = QStringLiteral("10.77.0.1");
inline const QString receiverAddress = QStringLiteral("10.77.0.2");
inline const QString iperfPort = QStringLiteral("5201");

// The same packets are lost on every run and for every setting.
inline constexpr std::uint64_t lossSeed = 20260101;

struct PathSpec
{
    QString id;   // as PATHS= names it
    QString name; // as the table shows it
    std::uint64_t rateBitsPerSecond;
    int rttMs;
    double loss;
    double queueBdp; // the bottleneck queue, in bandwidth-delay products
    // Downloads from a tuned server too: on paths that hold more than the
    // stock receive buffer lets the window reach, where the receiver is the limit.
    bool tunedServer = false;
};

inline const QList<PathSpec> paths = {
    {QStringLiteral("lossy"), QStringLiteral("long, lossy"), 100000000, 100, 0.01, 1},
    {QStringLiteral("long"), QStringLiteral("long, clean"), 100000000, 350, 0, 1, true},
    {QStringLiteral("lan"), QStringLiteral("LAN-like"), 100000000, 2, 0, 1},
    {QStringLiteral("bloated"), QStringLiteral("bloated access"), 50000000, 40, 0, 8},
    {QStringLiteral("shallow"), QStringLiteral("shallow access"), 50000000, 40, 0, 0.25},
    // A geostationary satellite: 7.5 MB in flight, above the stock 6 MiB receive maximum.
    {QStringLiteral("satellite"), QStringLiteral("geostationary satellite"), 100000000, 600, 0, 1, true},
};

// Debian's stock kernel, the baseline (a): CUBIC and these buffers.
inline const QString stockCongestionControl = QStringLiteral("cubic");
inline const QStringList stockLines = {
    QStringLiteral("net.ipv4.tcp_rmem=4096 131072 6291456"),
    QStringLiteral("net.ipv4.tcp_wmem=4096 16384 4194304"),
};
// Every namespace of the bench, so that no run learns from an earlier one.
inline const QString noMetricsSave = QStringLiteral("net.ipv4.tcp_no_metrics_save=1");

// The common two-line tweak (d).
inline const QString tweakQdiscLine = QStringLiteral("net.core.default_qdisc=fq");
inline const QString tweakBbrLine = QStringLiteral("net.ipv4.tcp_congestion_control=bbr");
// fq shows here when this kernel has it, built in or loaded; nothing is loaded to find out.
inline const QString fqModuleFolder = QStringLiteral("/sys/module/sch_fq");

// A large content server's sending end: BBR and 16 MiB buffers.
inline const QString tunedServerCongestionControl = QStringLiteral("bbr");
inline const QStringList tunedServerLines = {
    QStringLiteral("net.ipv4.tcp_congestion_control=bbr"),
    QStringLiteral("net.ipv4.tcp_rmem=4096 131072 16777216"),
    QStringLiteral("net.ipv4.tcp_wmem=4096 65536 16777216"),
};

// A throughput profile's receive buffers, compared with (c)'s rather than measured again.
inline const QString throughputProfileRmem = QStringLiteral("4096 131072 16777216");

inline const QString congestionControlKey = QStringLiteral("net.ipv4.tcp_congestion_control");
// What each namespace is shown to have had.
inline const QStringList shownKeys = {
    QStringLiteral("net.ipv4.tcp_congestion_control"),
    QStringLiteral("net.ipv4.tcp_rmem"),
    QStringLiteral("net.ipv4.tcp_wmem"),
    QStringLiteral("net.core.rmem_max"),
    QStringLiteral("net.core.wmem_max"),
    QStringLiteral("net.ipv4.tcp_ecn"),
    QStringLiteral("net.ipv4.tcp_fastopen"),
    QStringLiteral("net.core.somaxconn"),
    QStringLiteral("net.ipv4.tcp_no_metrics_save"),
};

} // namespace NetBenchTexts
