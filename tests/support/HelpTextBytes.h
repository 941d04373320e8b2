/*
 * Holds the expected help texts as raw UTF-8 bytes, spelled with hex escapes so the encoding of
 * the test source cannot change them. composed builds the long text from the overview, a heading
 * and the settings reference. The two headings differ only by a trailing space.
 */
#pragma once

#include <QByteArray>

// The help texts as the user must see them, byte for byte in UTF-8, written
// out here on their own so that a slip in the program's texts shows.
namespace HelpTextBytes {

// Where an escape is followed by a letter that is also a hex digit, the literal is split, as in
// "\xC3\xA1""fica". Without the split, the compiler would read \xA1f as one escape.
inline const QByteArray overview =
    "Velkor es una herramienta gr\xC3\xA1""fica que permite consultar, generar y aplicar ajustes de red TCP/IP avanzados en sistemas Linux.\n"
    "\n"
    "Est\xC3\xA1 dise\xC3\xB1""ada para optimizar el rendimiento de la red (latencia, congesti\xC3\xB3n y n\xC3\xBAmero de conexiones) sin necesidad de editar archivos del sistema manualmente.\n"
    "\n"
    "Dise\xC3\xB1""ado para distribuciones basadas en Debian/MX/Ubuntu.\n"
    "\n"
    "\xF0\x9F\x92\xA1 Uso t\xC3\xADpico\n"
    "\n"
    "1. Ejecutar el programa.\n"
    "2. Pulsar \xE2\x80\x9CLeer estado\xE2\x80\x9D para ver los valores actuales.\n"
    "3. Marcar las optimizaciones deseadas.\n"
    "4. Pulsar \xE2\x80\x9CGenerar conf\xE2\x80\x9D para revisar el contenido.\n"
    "5. Finalmente, usar \xE2\x80\x9C""Aplicar (root)\xE2\x80\x9D para guardar y activar los cambios.\n"
    "\n"
    "Pasa el rat\xC3\xB3n sobre una opci\xC3\xB3n para ver su descripci\xC3\xB3n.";

// Each line holds one setting, its value and then a trailing explanation. The last line has no
// newline, so composed ends without one.
inline const QByteArray settingsReference =
    "net.ipv4.tcp_window_scaling=1   # Escalado de ventana TCP: mejora rendimiento en redes r\xC3\xA1pidas\n"
    "net.core.rmem_max=16777216      # M\xC3\xA1ximo tama\xC3\xB1o de buffer de recepci\xC3\xB3n\n"
    "net.core.wmem_max=16777216      # M\xC3\xA1ximo tama\xC3\xB1o de buffer de env\xC3\xADo\n"
    "net.ipv4.tcp_rmem=4096 87380 16777216   # Buffers de recepci\xC3\xB3n: min, por defecto, max\n"
    "net.ipv4.tcp_wmem=4096 65536 16777216   # Buffers de env\xC3\xADo: min, por defecto, max\n"
    "net.ipv4.tcp_fastopen=3         # Activa TCP Fast Open (reduce latencia)\n"
    "net.ipv4.tcp_ecn=1              # Activa ECN (notificaci\xC3\xB3n de congesti\xC3\xB3n sin p\xC3\xA9rdida de paquetes)\n"
    "net.core.netdev_max_backlog=5000 # Cola m\xC3\xA1xima de paquetes pendientes de procesar\n"
    "net.core.somaxconn=1024         # M\xC3\xA1ximo de conexiones pendientes por socket\n"
    "net.ipv4.tcp_fin_timeout=15     # Tiempo para liberar conexiones cerradas\n"
    "net.ipv4.tcp_keepalive_time=300 # Tiempo antes de enviar keepalive (en segundos)";

// The long help text: an empty first line, the overview, `heading`, the reference.
inline QByteArray composed(const QByteArray &heading)
{
    // Parts are joined by single newlines. For example, with the hover heading the result is a
    // newline, the overview, a newline, the heading's 14 bytes, a newline and then the reference.
    return "\n" + overview + "\n" + heading + "\n" + settingsReference;
}

inline const QByteArray hoverHeading = "99-velkor.conf";
// The trailing space is part of the expected bytes, so the two composed texts differ by that one
// byte.
inline const QByteArray aboutHeading = "99-velkor.conf ";

// What entering each option and button writes.
inline const QByteArray ecnHelp = "Activa ECN (Explicit Congestion Notification) para mejorar la gesti\xC3\xB3n de congesti\xC3\xB3n en TCP.";
// Like the texts above, none of these ends in a newline, so a newline added by the program shows
// as a difference.
inline const QByteArray backlogHelp = "Aumenta los buffers de red (somaxconn, backlog) para mejorar el rendimiento con muchas conexiones simult\xC3\xA1neas.";
inline const QByteArray timeoutsHelp = "Ajusta los tiempos de espera TCP para optimizar cierres y mantener conexiones activas.";
inline const QByteArray bbrHelp = "Usa el algoritmo de congesti\xC3\xB3n BBR si est\xC3\xA1 disponible, mejorando la velocidad en redes de alta latencia.";
inline const QByteArray estadoHelp = "Lee valores actuales (sysctl) y los muestra abajo. No modifica nada.";
inline const QByteArray generarHelp = "Genera el texto de 99-velkor.conf seg\xC3\xBAn las opciones. No lo aplica.";
inline const QByteArray aplicarHelp = "Escribe /etc/sysctl.d/99-velkor.conf y ejecuta sysctl --system (pkexec).";

} // namespace HelpTextBytes
