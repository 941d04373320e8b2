/*
 * Spanish wording of the connection diagnosis: its errors, the progress dialog, the report lines
 * and the advice for each part of the file. Placeholders are %N, filled by QString::arg lowest
 * number first. Several advice lines quote bench figures that also ground the comments in
 * DiagnosisThresholds, so a changed measurement must be changed in both. A literal percent sign is
 * written as "%" followed by a space, which arg leaves as it is because only a % followed by
 * digits is a placeholder.
 */
#pragma once

#include <QString>

// The texts of "Diagnosticar conexiones…": the report, its advice part by
// part, its errors and the progress shown while the connections are watched.
// Figures quoted from the bench are those of docs/bench-net.md.
namespace DiagnosisTexts {

// Errors: one clear line each.
inline const QString noNetlink = QStringLiteral(
    "No se pudo preguntar al núcleo por las conexiones (netlink sock_diag): %1.");
inline const QString noAnswer = QStringLiteral(
    "El núcleo no respondió a la consulta de las conexiones (netlink sock_diag).");
// %1 is the kernel's own reason for refusing, placed before the closing full stop.
inline const QString kernelRefused = QStringLiteral("El núcleo rechazó la consulta de las conexiones: %1.");
inline const QString malformedAnswer = QStringLiteral(
    "La respuesta del núcleo sobre las conexiones no tiene la forma esperada.");
inline const QString noConnection = QStringLiteral(
    "No hay ninguna conexión TCP establecida en esta máquina: no hay nada que juzgar.");
inline const QString noTcpInfo = QStringLiteral(
    "Este núcleo no da las cifras de TCP (tcp_info) de sus conexiones: no se puede juzgar ninguna.");
inline const QString cancelled = QStringLiteral("Diagnóstico cancelado: no se juzgó ninguna conexión.");
// The remedy for an empty diagnosis: the traffic must last longer than the watch, so that enough
// bytes pass inside the window to be judged.
inline const QString whatToDo = QStringLiteral(
    "Inicie una descarga o un envío grande, que dure más que la observación, y vuelva a diagnosticar.");

// Progress.
inline const QString progressTitle = QStringLiteral("Diagnosticar conexiones");
// %1 is the seconds watched so far and %2 the whole watch, both in seconds.
inline const QString progressLabel = QStringLiteral("Observando las conexiones TCP de esta máquina (%1 de %2 s)…");
inline const QString progressCancel = QStringLiteral("Cancelar");

// The report.
inline const QString heading = QStringLiteral(
    "Diagnóstico de las conexiones TCP de esta máquina, observadas durante %1 s.");
// %1 counts those judged connections that belong to other users, so the sentence reads as a share
// of the judged ones.
inline const QString everyUser = QStringLiteral(
    "Incluye las conexiones de todos los usuarios de esta máquina (%1 de las juzgadas son de otros usuarios).");
inline const QString judgedHeading = QStringLiteral("Conexiones juzgadas (%1):");
// Seven placeholders in this order: the connection, its rate, the smoothed RTT, the smallest RTT,
// the retransmitted share, the congestion control and what limited it. %7 can hold several limit
// texts separated by limitJoin.
inline const QString sendingLine = QStringLiteral(
    "• %1, esta máquina envía: %2 Mbit/s, RTT %3 ms (mínimo %4 ms), %5 % retransmitido, control de "
    "congestión %6. Lo limita: %7.");
// This line has the same shape for a download. %5 is the receive buffer in MiB, and %6 is the
// share of the offered window that was filled per RTT, the figure that nearWindowShare bounds.
inline const QString receivingLine = QStringLiteral(
    "• %1, esta máquina recibe: %2 Mbit/s, RTT %3 ms (mínimo %4 ms), búfer de recepción %5 MiB, "
    "%6 % de lo que su ventana permite por RTT. Lo limita: %7.");
inline const QString unknownCongestion = QStringLiteral("desconocido");
// %1 counts the connections past the listed busiest ones.
inline const QString moreConnections = QStringLiteral("• Y %1 conexiones más, con menos tráfico.");
// %1, %2 and %4 count the three kinds of left-out connections. %3 is the floor in KiB under which
// a connection moved too little, passed in so that the text follows the threshold.
inline const QString leftOut = QStringLiteral(
    "Se dejan fuera %1 conexiones locales (loopback), %2 que movieron menos de %3 KiB (demasiado poco para "
    "juzgar) y %4 sin cifras de TCP.");
inline const QString notSeen = QStringLiteral(
    "El tráfico que no va por el TCP del núcleo no se ve aquí: QUIC (HTTP/3), que los navegadores usan para "
    "muchas descargas grandes, va por UDP.");
// %1 is the number of connections established during the watch, followed by the same three
// exclusions and the same floor as leftOut. It is used when every connection was excluded.
inline const QString nothingJudged = QStringLiteral(
    "No hay ninguna conexión que juzgar: de %1 conexiones TCP establecidas durante la observación, %2 son "
    "locales (loopback), %3 movieron menos de %4 KiB y %5 no tienen cifras de TCP.");

// What limited a connection.
inline const QString limitLoss = QStringLiteral("pérdidas en un camino largo");
// %1 is the ratio of the RTT under load to the smallest RTT, the factor that queueingRttFactor
// compares against.
inline const QString limitQueueing = QStringLiteral("la cola que crece en el camino (RTT bajo carga %1 veces el mínimo)");
// %1 is the percentage of busy time spent waiting for room in the send buffer.
inline const QString limitSendBuffer = QStringLiteral("el búfer de envío de esta máquina (%1 % del tiempo activo)");
// %1 is the percentage of busy time held back by the other end's window, the share that
// peerWindowLimitedShare bounds.
inline const QString limitPeerWindow = QStringLiteral(
    "la ventana de recepción del otro extremo (%1 % del tiempo activo)");
inline const QString limitReceiveBuffer = QStringLiteral("el búfer de recepción de esta máquina, en su máximo");
inline const QString limitSender = QStringLiteral("quien envía, que manda menos de lo que esta máquina aceptaría");
inline const QString limitPath = QStringLiteral("nada de esta máquina (el camino o el programa)");
// This separator joins the limits when a connection has more than one.
inline const QString limitJoin = QStringLiteral("; ");

// The advice, part by part.
inline const QString partsHeading = QStringLiteral("Parte por parte del fichero:");
// %1 is the caption of the matching check box, so the advice names the box as the window shows it.
// The other box names below work the same way.
inline const QString bbrName = QStringLiteral("BBR (cuarta casilla, «%1»)");
// %1 takes the filled-in bbrName. %2 counts the lossy long-path senders, %3 is the highest
// retransmitted share and %4 is the smallest RTT.
inline const QString bbrLoss = QStringLiteral(
    "%1: ayudaría a los envíos. %2 de las conexiones juzgadas envían con pérdidas en un camino largo (hasta "
    "%3 % retransmitido, RTT mínimo %4 ms). En el banco de pruebas, con 1 % de pérdida y 100 ms, BBR subió un "
    "envío de 1,4 a 90,7 Mbit/s.");
// %3 is the RTT under load in ms, %4 its ratio to the smallest RTT, and %5 the smallest RTT.
inline const QString bbrQueueing = QStringLiteral(
    "%1: mantendría baja la latencia de los envíos. %2 de las conexiones juzgadas llenan una cola: RTT bajo "
    "carga %3 ms, %4 veces el mínimo de %5 ms. En el banco de pruebas, en un acceso con una cola grande, BBR "
    "bajó el RTT bajo carga de 228 a 43 ms con la misma velocidad.");
// %2 is the congestion control now set for new connections, and %3 is how many judged connections
// use it.
inline const QString bbrInForce = QStringLiteral(
    "%1: ya en vigor: tcp_congestion_control = %2; %3 de las conexiones juzgadas lo usan.");
inline const QString bbrNoGain = QStringLiteral(
    "%1: no ayudaría a estas conexiones: ninguna envía con pérdidas en un camino largo ni llena una cola. "
    "En el camino largo sin pérdidas del banco de pruebas, BBR fue algo más lento que CUBIC con los mismos "
    "búferes (85,6 frente a 89,4 Mbit/s).");
// %1 is the tcp_wmem ceiling, in MiB, that the file would set.
inline const QString sendBuffersName = QStringLiteral(
    "Búferes de envío mayores (tcp_wmem hasta %1 MiB, en todo fichero de Velkor)");
// %3 is the largest share of busy time limited by the send buffer, and %4 is the current tcp_wmem
// ceiling in MiB.
inline const QString sendBuffersHelp = QStringLiteral(
    "%1: ayudarían a los envíos. %2 de las conexiones juzgadas pasan hasta el %3 % de su tiempo activo "
    "limitadas por el búfer de envío, y tcp_wmem llega ahora a %4 MiB. En el banco de pruebas, en el camino "
    "largo sin pérdidas, subieron un envío de 69,3 a 89,4 Mbit/s.");
inline const QString sendBuffersInForce = QStringLiteral("%1: ya en vigor: tcp_wmem llega a %2 MiB.");
inline const QString sendBuffersNoGain = QStringLiteral(
    "%1: no ayudarían a estas conexiones: ninguna envía limitada por su búfer de envío.");
inline const QString receiveBuffersName = QStringLiteral(
    "Búferes de recepción mayores (tcp_rmem hasta %1 MiB, en todo fichero de Velkor)");
// %3 is the buffer's maximum in MiB, %4 the RTT and %5 the share of the window filled per RTT.
inline const QString receiveBuffersHelp = QStringLiteral(
    "%1: ayudarían a las descargas. %2 de las conexiones juzgadas reciben con el búfer de recepción en su "
    "máximo (%3 MiB) con un RTT de %4 ms, y llegan al %5 % de lo que su ventana permite por RTT: solo una "
    "ventana mayor las haría más rápidas.");
inline const QString receiveBuffersInForce = QStringLiteral("%1: ya en vigor: tcp_rmem llega a %2 MiB.");
// This is given when the downloads are held back by the sender rather than by this machine's
// window, and it quotes the bench case where the larger buffers changed nothing.
inline const QString receiveBuffersSender = QStringLiteral(
    "%1: no ayudarían. %2 de las conexiones juzgadas reciben sin que la ventana de esta máquina las limite: "
    "la velocidad la decide quien envía (su control de congestión y su búfer de envío), y nada en esta "
    "máquina puede cambiarla. En el banco de pruebas, una descarga de un servidor normal en el camino largo "
    "fue igual de rápida con los búferes de Velkor (70,1 frente a 69,3 Mbit/s).");
inline const QString receiveBuffersNoGain = QStringLiteral(
    "%1: no ayudarían a estas conexiones: ninguna recibe limitada por su búfer de recepción.");
// This is the wording for a part whose gain the bench never measured, so no gain is claimed for
// it.
inline const QString notMeasured = QStringLiteral(
    "%1: el banco de pruebas no midió ninguna mejora para estas conexiones.");
inline const QString ecnName = QStringLiteral("ECN (primera casilla, «%1»)");
inline const QString backlogName = QStringLiteral("Backlogs (segunda casilla, «%1»)");
inline const QString timeoutsName = QStringLiteral("Tiempos de espera (tercera casilla, «%1»)");

// The last line, also what a screen reader announces.
inline const QString summaryBoxes = QStringLiteral("En resumen: ayudaría la casilla «%1».");
// Four closing lines follow, for the cases where a box and the buffers help, only the buffers
// help, nothing helps, or nothing was judged.
inline const QString summaryBoxesAndBuffers = QStringLiteral(
    "En resumen: ayudarían la casilla «%1» y los búferes mayores (de todo fichero de Velkor).");
inline const QString summaryBuffers = QStringLiteral(
    "En resumen: ninguna casilla ayudaría a estas conexiones; sí los búferes mayores (de todo fichero de Velkor).");
inline const QString summaryNothing = QStringLiteral("En resumen: ninguna casilla ayudaría a estas conexiones.");
inline const QString summaryNothingJudged = QStringLiteral(
    "En resumen: nada que juzgar; inicie una descarga o un envío grande y vuelva a diagnosticar.");

} // namespace DiagnosisTexts
