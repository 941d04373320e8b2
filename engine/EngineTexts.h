#pragma once

#include <QString>
#include <QStringList>

// Fixed texts of the command runner and of status reading.
namespace EngineTexts {

inline const QString bashProgram = QStringLiteral("/bin/bash");
inline const QString bashLoginOption = QStringLiteral("-lc");

// RunCmdX merges the error output of the script's last command into its output.
inline const QString mergeErrorOutput = QStringLiteral(" 2>&1");

// A command whose answer decides something runs between two prints of a marker
// picked afresh for each run (%1), and only what it printed between them
// counts: a chatty login profile prints before the script (or an exit trap
// after it) without knowing the marker. A hostile profile could read it from
// $BASH_EXECUTION_STRING, but a profile like that owns the user's shell
// anyway; nothing that root does rests on these answers.
inline const QString markedCommand = QStringLiteral("echo %1; %2; echo %1");
inline const QString markerPrefix = QStringLiteral("velkor-");

// Why a system file is not read: something else than a regular file is at its place.
inline const QString notRegularFile = QStringLiteral(
    "no es un fichero normal (es un enlace, una carpeta, un FIFO o un dispositivo)");

inline const QString bashNotStarted = QStringLiteral("No se pudo iniciar /bin/bash: %1");
inline const QString bashCrashed = QStringLiteral("/bin/bash terminó de forma anómala. Salida capturada:\n%1");

// Status reading: one labelled line per value, all run in one login bash.
// The first line is the kernel release after this label.
inline const QString kernelLabel = QStringLiteral("Kernel: ");
inline const QStringList statusCommands = {
    QStringLiteral("uname -r | sed 's/^/") + kernelLabel + QStringLiteral("/'"),
    QStringLiteral("/sbin/sysctl -n net.ipv4.tcp_available_congestion_control | sed 's/^/CC disponibles: /'"),
    QStringLiteral("/sbin/sysctl -n net.ipv4.tcp_congestion_control | sed 's/^/CC activo: /'"),
    QStringLiteral("/sbin/sysctl -n net.core.default_qdisc | sed 's/^/qdisc por defecto: /'"),
    QStringLiteral("/sbin/sysctl -n net.ipv4.tcp_window_scaling | sed 's/^/tcp_window_scaling: /'"),
    QStringLiteral("/sbin/sysctl -n net.ipv4.tcp_ecn | sed 's/^/tcp_ecn: /'"),
    QStringLiteral("/sbin/sysctl -n net.ipv4.tcp_fastopen | sed 's/^/tcp_fastopen: /'"),
    QStringLiteral("/sbin/sysctl -n net.core.rmem_max | sed 's/^/rmem_max: /'"),
    QStringLiteral("/sbin/sysctl -n net.core.wmem_max | sed 's/^/wmem_max: /'"),
    QStringLiteral("/sbin/sysctl -n net.ipv4.tcp_rmem | sed 's/^/tcp_rmem: /'"),
    QStringLiteral("/sbin/sysctl -n net.ipv4.tcp_wmem | sed 's/^/tcp_wmem: /'"),
    QStringLiteral("/sbin/sysctl -n net.core.netdev_max_backlog | sed 's/^/netdev_max_backlog: /'"),
    QStringLiteral("/sbin/sysctl -n net.core.somaxconn | sed 's/^/somaxconn: /'"),
    QStringLiteral("/sbin/sysctl -n net.ipv4.tcp_fin_timeout | sed 's/^/tcp_fin_timeout: /'"),
    QStringLiteral("/sbin/sysctl -n net.ipv4.tcp_keepalive_time | sed 's/^/tcp_keepalive_time: /'"),
};
inline const QString statusSeparator = QStringLiteral(" ; ");

} // namespace EngineTexts
