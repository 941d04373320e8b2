#include "SockDiag.h"

#include "DiagnosisTexts.h"
#include "TcpDiagDecoder.h"

#include <cerrno>
#include <cstring>

#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// The kernel answers a dump at once; a socket that stays silent this long
// means something is wrong, and the window must not wait for it.
constexpr int answerTimeoutSeconds = 2;
// Large enough for one datagram of a dump (the kernel fills about a page per message batch).
constexpr qsizetype datagramBytes = 64 * 1024;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

class NetlinkSocket
{
public:
    NetlinkSocket()
        : m_fd(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_SOCK_DIAG))
    {
    }
    ~NetlinkSocket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    NetlinkSocket(const NetlinkSocket &) = delete;
    NetlinkSocket &operator=(const NetlinkSocket &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Sends one dump request and collects its answer; an error text when it fails.
QString dump(int fd, int family, std::uint32_t sequence, QList<DiagRecord> *records)
{
    const QByteArray request = TcpDiagDecoder::dumpRequest(family, sequence);
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    if (sendto(fd, request.constData(), request.size(), 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel)
        != request.size())
        return DiagnosisTexts::noNetlink.arg(systemError());
    QByteArray buffer(datagramBytes, Qt::Uninitialized);
    for (;;) {
        const ssize_t received = recv(fd, buffer.data(), buffer.size(), 0);
        if (received < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK ? DiagnosisTexts::noAnswer
                                                            : DiagnosisTexts::noNetlink.arg(systemError());
        TcpDiagDecoder::DumpPart part = TcpDiagDecoder::decodeDump(QByteArrayView(buffer.constData(), received));
        *records << part.records;
        if (!part.error.isEmpty())
            return part.error;
        if (part.done)
            return QString();
    }
}

} // namespace

ConnectionSnapshot readConnections()
{
    ConnectionSnapshot snapshot;
    NetlinkSocket socket;
    if (socket.fd() < 0) {
        snapshot.error = DiagnosisTexts::noNetlink.arg(systemError());
        return snapshot;
    }
    const timeval timeout {answerTimeoutSeconds, 0};
    setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::uint32_t sequence = 1;
    for (const int family : {AF_INET, AF_INET6}) {
        snapshot.error = dump(socket.fd(), family, sequence++, &snapshot.records);
        if (!snapshot.error.isEmpty()) {
            snapshot.records.clear();
            return snapshot;
        }
    }
    return snapshot;
}
