#pragma once

#include "TcpDiagRecord.h"

#include <QList>
#include <QString>

// The established TCP connections of this machine's network namespace, IPv4
// and IPv6, every user's, read from the kernel's socket diagnostics. It needs
// no privileges, starts nothing and opens no file.
struct ConnectionSnapshot
{
    QList<DiagRecord> records;
    QString error; // why the kernel could not be asked; empty when it answered
};

ConnectionSnapshot readConnections();
