#pragma once

#include "NetNamespace.h"

#include <QString>

// A TUN device made inside a namespace: raw IP packets, no header in front,
// read and written without blocking. The device lives while its descriptor is open.
class Tun
{
public:
    // Makes device `name` in `ns` with `address` and the other end at `peer`,
    // up, with a 1500-byte MTU; an invalid Tun, with `error` set, when that fails.
    Tun(const NetNamespace &ns, const QString &name, const QString &address, const QString &peer, QString *error);
    ~Tun();
    Tun(const Tun &) = delete;
    Tun &operator=(const Tun &) = delete;

    bool isValid() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};
