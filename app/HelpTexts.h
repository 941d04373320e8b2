#pragma once

#include <QString>
#include <QStringList>

// What the help area txtDescripcion says: the opening text, and what it says
// about the control under the pointer.
namespace HelpTexts {

inline const QString cbECN = QStringLiteral("Activa ECN (Explicit Congestion Notification) para mejorar la gestión de congestión en TCP.");
inline const QString cbBacklog = QStringLiteral("Aumenta los buffers de red (somaxconn, backlog) para mejorar el rendimiento con muchas conexiones simultáneas.");
inline const QString cbTimeouts = QStringLiteral("Ajusta los tiempos de espera TCP para optimizar cierres y mantener conexiones activas.");
inline const QString cbBBR = QStringLiteral("Usa el algoritmo de congestión BBR si está disponible, mejorando la velocidad en redes de alta latencia.");
inline const QString btnEstado = QStringLiteral("Lee valores actuales (sysctl) y los muestra abajo. No modifica nada.");
inline const QString btnGenerar = QStringLiteral("Genera el texto de 99-velkor.conf según las opciones. No lo aplica.");
inline const QString btnAplicar = QStringLiteral("Escribe /etc/sysctl.d/99-velkor.conf y ejecuta sysctl --system (pkexec).");

// Sentences that the opening text and the long help text share.
inline const QString purposeLine = QStringLiteral("Está diseñada para optimizar el rendimiento de la red (latencia, congestión y número de conexiones) sin necesidad de editar archivos del sistema manualmente.");
inline const QString distributionsLine = QStringLiteral("Diseñado para distribuciones basadas en Debian/MX/Ubuntu.");
inline const QString usageHeading = QStringLiteral("\U0001F4A1 Uso típico");
inline const QString hoverHint = QStringLiteral("Pasa el ratón sobre una opción para ver su descripción.");

// What the help area shows when the window opens: the steps unnumbered, with
// two spaces after "gráfica".
inline const QString introduction = QStringList{
    QStringLiteral("Velkor es una herramienta gráfica  que permite consultar, generar y aplicar ajustes de red TCP/IP avanzados en sistemas Linux."),
    QString(),
    purposeLine,
    QString(),
    distributionsLine,
    QString(),
    usageHeading,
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
    hoverHint,
}.join(QLatin1Char('\n'));

// The long help text, shown over the help area itself and after the About box,
// is OverviewText, a heading line and SettingsReference.
inline const QString OverviewText = QStringList{
    QStringLiteral("Velkor es una herramienta gráfica que permite consultar, generar y aplicar ajustes de red TCP/IP avanzados en sistemas Linux."),
    QString(),
    purposeLine,
    QString(),
    distributionsLine,
    QString(),
    usageHeading,
    QString(),
    QStringLiteral("1. Ejecutar el programa."),
    QStringLiteral("2. Pulsar \u201CLeer estado\u201D para ver los valores actuales."),
    QStringLiteral("3. Marcar las optimizaciones deseadas."),
    QStringLiteral("4. Pulsar \u201CGenerar conf\u201D para revisar el contenido."),
    QStringLiteral("5. Finalmente, usar \u201CAplicar (root)\u201D para guardar y activar los cambios."),
    QString(),
    hoverHint,
}.join(QLatin1Char('\n'));

// The runs of spaces line the comments up and are part of the text.
inline const QString SettingsReference = QStringList{
    QStringLiteral("net.ipv4.tcp_window_scaling=1   # Escalado de ventana TCP: mejora rendimiento en redes rápidas"),
    QStringLiteral("net.core.rmem_max=16777216      # Máximo tamaño de buffer de recepción"),
    QStringLiteral("net.core.wmem_max=16777216      # Máximo tamaño de buffer de envío"),
    QStringLiteral("net.ipv4.tcp_rmem=4096 87380 16777216   # Buffers de recepción: min, por defecto, max"),
    QStringLiteral("net.ipv4.tcp_wmem=4096 65536 16777216   # Buffers de envío: min, por defecto, max"),
    QStringLiteral("net.ipv4.tcp_fastopen=3         # Activa TCP Fast Open (reduce latencia)"),
    QStringLiteral("net.ipv4.tcp_ecn=1              # Activa ECN (notificación de congestión sin pérdida de paquetes)"),
    QStringLiteral("net.core.netdev_max_backlog=5000 # Cola máxima de paquetes pendientes de procesar"),
    QStringLiteral("net.core.somaxconn=1024         # Máximo de conexiones pendientes por socket"),
    QStringLiteral("net.ipv4.tcp_fin_timeout=15     # Tiempo para liberar conexiones cerradas"),
    QStringLiteral("net.ipv4.tcp_keepalive_time=300 # Tiempo antes de enviar keepalive (en segundos)"),
}.join(QLatin1Char('\n'));

// Heading lines between the two blocks: hovering over the help area writes the
// file name alone, the About box writes it with one trailing space.
inline const QString hoverHeading = QStringLiteral("99-velkor.conf");
inline const QString aboutHeading = QStringLiteral("99-velkor.conf ");

} // namespace HelpTexts
