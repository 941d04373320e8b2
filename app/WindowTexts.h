#pragma once

#include <QString>
#include <QStringList>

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

// What txtDescripcion shows when the window opens.
inline const QString introduction = QStringList{
    QStringLiteral("Velkor es una herramienta gráfica  que permite consultar, generar y aplicar ajustes de red TCP/IP avanzados en sistemas Linux."),
    QString(),
    QStringLiteral("Está diseñada para optimizar el rendimiento de la red (latencia, congestión y número de conexiones) sin necesidad de editar archivos del sistema manualmente."),
    QString(),
    QStringLiteral("Diseñado para distribuciones basadas en Debian/MX/Ubuntu."),
    QString(),
    QStringLiteral("\U0001F4A1 Uso típico"),
    QString(),
    QStringLiteral("Ejecutar el programa."),
    QString(),
    QStringLiteral("Pulsar \u201CLeer estado\u201D para ver los valores actuales."),
    QString(),
    QStringLiteral("Marcar las optimizaciones deseadas."),
    QString(),
    QStringLiteral("Pulsar \u201CGenerar conf\u201D para revisar el contenido."),
    QString(),
    QStringLiteral("Finalmente, usar \u201CAplicar (root)\u201D para guardar y activar los cambios."),
    QString(),
    QString(),
    QStringLiteral("Pasa el ratón sobre una opción para ver su descripción."),
}.join(QLatin1Char('\n'));

// Shown in txtOutput when a command could not be run at all.
inline const QString commandFailed = QStringLiteral("Error: %1");

} // namespace WindowTexts
