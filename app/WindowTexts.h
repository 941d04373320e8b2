#pragma once

#include <QString>

#include "MakerInfo.h"

// Captions and fixed texts of the main window.
namespace WindowTexts {

inline const QString productName = QStringLiteral("Velkor");
inline const QString title = productName + QStringLiteral(" ") + MakerInfo::creditLine;

inline const QString lblInfo = QStringLiteral("Selecciona opciones y aplica. Se solicitarán privilegios (pkexec). ");
inline const QString grpOpciones = QStringLiteral("Opciones de tuning");
inline const QString cbECN = QStringLiteral("Habilitar ECN (tcp_ecn=1)");
inline const QString cbBacklog = QStringLiteral("Aumentar backlog y somaxconn");
inline const QString cbTimeouts = QStringLiteral("Ajustar timeouts TCP");
inline const QString cbBBR = QStringLiteral("Usar BBR si está disponible");
inline const QString btnEstado = QStringLiteral("Leer estado");
inline const QString btnGenerar = QStringLiteral("Generar conf");
inline const QString btnAplicar = QStringLiteral("Aplicar (root)");
inline const QString lblRuta = QStringLiteral("Destino (Linux): /etc/sysctl.d/99-velkor.conf");

// Shown in txtOutput when a command could not be run at all.
inline const QString commandFailed = QStringLiteral("Error: %1");

} // namespace WindowTexts
