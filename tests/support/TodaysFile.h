#pragma once

#include <QByteArray>

// The file with ECN, backlog and time-outs, exactly as Velkor always wrote it.
inline const QByteArray todaysFile = "# 99-velkor.conf (generado por Zandor)\n"
                              "net.ipv4.tcp_window_scaling=1\n"
                              "net.core.rmem_max=16777216\n"
                              "net.core.wmem_max=16777216\n"
                              "net.ipv4.tcp_rmem=4096 87380 16777216\n"
                              "net.ipv4.tcp_wmem=4096 65536 16777216\n"
                              "net.ipv4.tcp_fastopen=3\n"
                              "net.ipv4.tcp_ecn=1\n"
                              "net.core.netdev_max_backlog=5000\n"
                              "net.core.somaxconn=1024\n"
                              "net.ipv4.tcp_fin_timeout=15\n"
                              "net.ipv4.tcp_keepalive_time=300\n";
