// make bench-diag: what one reading of "Diagnosticar conexiones…" costs with
// thousands of established connections, against the bare netlink dump of the
// same connections in the same run. As root: the connections are made on the
// loopback of a network namespace of this run's own, which goes with it.
#include "ConnectionJudge.h"
#include "SockDiag.h"
#include "TcpDiagDecoder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <arpa/inet.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Each connection has two established ends, so the namespace holds 10000 such sockets.
constexpr int connections = 5000;
// Timed runs; with the warm-up the loop below runs 22 times, and an odd count gives median a
// single middle value.
constexpr int runs = 21;
constexpr std::uint16_t port = 47001;
// One reading a second over the default window: what a diagnosis holds at most.
constexpr int samplesHeld = 11;

// Flushes each line so it shows at once, even when stdout is a pipe.
void print(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Reads errno when called, so it must follow the failing call directly.
QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Brings up "lo" in the current network namespace by setting IFF_UP on its flags.
bool loopbackUp()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request {};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    // The comma expression ORs IFF_UP into the flags just read and then writes them back; the &&
    // chain stops at the first failing step.
    const bool up = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &request) == 0
        && (request.ifr_flags |= IFF_UP, ioctl(fd, SIOCSIFFLAGS, &request) == 0);
    if (fd >= 0)
        close(fd);
    return up;
}

// Both ends of `count` established loopback connections; their descriptors stay open.
bool makeConnections(int count, std::vector<int> *held, QString *error)
{
    // One address serves both bind and every connect.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Each connect is accepted right after it, so the backlog of 128 never holds more than one
    // pending connection.
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || listen(listener, 128) != 0) {
        *error = systemError("listen");
        return false;
    }
    // The listener goes into `held` as well, so main closes it with the rest.
    held->push_back(listener);
    for (int i = 0; i < count; ++i) {
        const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Stops at the first failure, with the reason in `error`.
        if (client < 0 || connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            *error = systemError("connect");
            return false;
        }
        held->push_back(client);
        const int server = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (server < 0) {
            *error = systemError("accept");
            return false;
        }
        held->push_back(server);
    }
    return true;
}

// The baseline: the same dump, received whole and not decoded. Its message count.
int bareDump()
{
    // One sock_diag netlink socket serves both families' dumps, the IPv4 dump first and then the
    // IPv6 one.
    const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    // 64 KiB per recv; a dump of thousands of sockets spans many datagrams.
    std::vector<char> buffer(64 * 1024);
    int messages = 0;
    for (const int family : {AF_INET, AF_INET6}) {
        const QByteArray request = TcpDiagDecoder::dumpRequest(family, 1);
        sockaddr_nl kernel {};
        kernel.nl_family = AF_NETLINK;
        sendto(fd, request.constData(), request.size(), 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel);
        // Receives until a datagram holds NLMSG_DONE or NLMSG_ERROR, or recv returns 0 or fails.
        for (bool done = false; !done;) {
            const ssize_t received = recv(fd, buffer.data(), buffer.size(), 0);
            if (received <= 0)
                break;
            int left = int(received);
            for (auto *header = reinterpret_cast<nlmsghdr *>(buffer.data()); NLMSG_OK(header, left);
                 header = NLMSG_NEXT(header, left)) {
                done = header->nlmsg_type == NLMSG_DONE || header->nlmsg_type == NLMSG_ERROR;
                // Counts only SOCK_DIAG_BY_FAMILY messages, one per socket in the dump.
                messages += header->nlmsg_type == SOCK_DIAG_BY_FAMILY;
            }
        }
    }
    close(fd);
    return messages;
}

// Takes a copy so the caller's list stays unsorted; for 21 values it returns index 10, the middle
// one.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// This process's current resident set in KiB: "VmRSS:  10240 kB" gives 10240; -1 when the line is
// missing.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (geteuid() != 0) {
        print(QStringLiteral("velkor_bench_diag needs root for a network namespace of its own: nothing measured."));
        return 0;
    }
    // After unshare this process lives in a fresh namespace, so the connections below exist only
    // there and vanish with it.
    if (unshare(CLONE_NEWNET) != 0 || !loopbackUp()) {
        print(QStringLiteral("No network namespace here (") + systemError("unshare") + QStringLiteral("): nothing measured."));
        return 0;
    }
    // 2 × 5000 + 64 = 10064 descriptors, enough for the 10001 that makeConnections holds (a client
    // and a server per connection, plus the listener).
    const rlimit files {rlim_t(2 * connections + 64), rlim_t(2 * connections + 64)};
    setrlimit(RLIMIT_NOFILE, &files);
    std::vector<int> held;
    QString error;
    if (!makeConnections(connections, &held, &error)) {
        print(QStringLiteral("Could not make the connections: ") + error);
        return 1;
    }

    QList<double> bareMs;
    QList<double> sampleMs;
    QList<double> ratios;
    int messages = 0;
    qsizetype records = 0;
    // Run 0 is the warm-up, so runs + 1 passes are made.
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Each pass times the bare dump first and then the decoded reading, in the same order
        // every time.
        messages = bareDump();
        const double bare = timer.nsecsElapsed() / 1e6;
        timer.restart();
        const ConnectionSnapshot snapshot = readConnections();
        const double sample = timer.nsecsElapsed() / 1e6;
        if (!snapshot.error.isEmpty()) {
            print(QStringLiteral("The reading failed: ") + snapshot.error);
            return 1;
        }
        // records and messages keep the last pass's counts for the report.
        records = snapshot.records.size();
        if (run == 0)
            continue; // a warm-up of each
        bareMs << bare;
        sampleMs << sample;
        // A per-run ratio: a 30 ms reading against a 10 ms dump gives 3.0.
        ratios << sample / bare;
    }

    // What a diagnosis of the default window holds, and judging it.
    const long before = residentKiB();
    QList<TimedSnapshot> window;
    for (int i = 0; i < samplesHeld; ++i)
        window << TimedSnapshot {i * 1000, readConnections().records};
    const long after = residentKiB();
    QElapsedTimer judged;
    judged.start();
    const Judgement judgement = judgeConnections(window, 6291456, 0);
    const double judgeMs = judged.nsecsElapsed() / 1e6;

    print(QStringLiteral("Kernel answered with %1 established connections (%2 in the bare dump); %3 runs after a warm-up.")
              .arg(records).arg(messages).arg(runs));
    print(QStringLiteral("  bare netlink dump        %1 ms (median)").arg(median(bareMs), 0, 'f', 2));
    print(QStringLiteral("  one reading, decoded     %1 ms (median)").arg(median(sampleMs), 0, 'f', 2));
    print(QStringLiteral("  ratio reading / bare     %1 (median of the runs' ratios)").arg(median(ratios), 0, 'f', 2));
    print(QStringLiteral("  %1 readings held         %2 MiB resident (%3 bytes a connection a reading)")
              .arg(samplesHeld)
              .arg((after - before) / 1024.0, 0, 'f', 1)
              .arg(double(after - before) * 1024 / (double(records) * samplesHeld), 0, 'f', 0));
    print(QStringLiteral("  judging them             %1 ms; %2 of %3 left out as loopback")
              .arg(judgeMs, 0, 'f', 1).arg(judgement.loopback).arg(judgement.seen));
    // Closes every descriptor in `held`, the connection ends and the listener.
    for (const int fd : held)
        close(fd);
    return 0;
}
