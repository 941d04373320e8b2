#pragma once

#include "SockDiag.h"

#include <netinet/in.h>

// What the kernel would answer for one established loopback connection that
// moves data: for driving the diagnosis in the window without the machine's
// own connections.
inline ConnectionSnapshot loopbackConnection()
{
    DiagRecord record;
    record.family = AF_INET;
    record.localAddress = record.remoteAddress = QByteArray::fromHex("7f000001");
    record.localPort = 52656;
    record.remotePort = 40123;
    record.cookie = 1;
    TcpInfo info;
    info.state = 1;
    info.bytesAcked = 300001;
    record.info = info;
    record.congestionControl = QStringLiteral("cubic");
    return {{record}, QString()};
}
