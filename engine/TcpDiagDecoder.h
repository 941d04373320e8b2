#pragma once

#include "TcpDiagRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The binary of the kernel's socket diagnostics (NETLINK_SOCK_DIAG, inet_diag),
// decoded in this one place: the request for the established TCP connections
// of one address family, and the messages that answer it. Everything above
// reads named fields, never offsets.
namespace TcpDiagDecoder {

// A dump request for the established TCP connections of `family` (AF_INET or
// AF_INET6), asking for tcp_info, the socket's memory and its congestion control.
QByteArray dumpRequest(int family, std::uint32_t sequence);

// The fields of a tcp_info of any length that holds at least what Linux 4.10
// gave (the busy and limited times); nothing when it is shorter.
std::optional<TcpInfo> tcpInfo(QByteArrayView bytes);

// The socket's memory from INET_DIAG_SKMEMINFO's array; nothing when too short.
std::optional<SocketMemory> socketMemory(QByteArrayView bytes);

struct DumpPart
{
    QList<DiagRecord> records;
    bool done = false; // the dump's last message was in it
    QString error;     // the kernel's error, or a message that does not parse
};

// Decodes one datagram of a dump: a chain of netlink messages.
DumpPart decodeDump(QByteArrayView bytes);

} // namespace TcpDiagDecoder
