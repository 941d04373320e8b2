/*
 * Builds sock_diag dump requests for established TCP sockets and decodes the kernel's netlink
 * answers into DiagRecords. decodeDump walks the netlink messages of one datagram and hands each
 * SOCK_DIAG_BY_FAMILY payload to decodeMessage. decodeMessage reads the inet_diag_msg, then walks
 * its attributes, passing tcp_info to tcpInfo and memory figures to socketMemory. Every field is
 * copied out by readAt at an offset its caller has first checked against the size, so no kernel
 * struct is accessed in place. The returned DumpPart tells whether the dump ended, failed, or
 * needs another datagram.
 */
#include "TcpDiagDecoder.h"

#include "DiagnosisTexts.h"

#include <cstring>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace TcpDiagDecoder {

namespace {

// Offsets in struct tcp_info, which only ever grows at its end. The header of
// the machine that builds Velkor may be older or newer than the running
// kernel, so the fields are read at their fixed places, not through it.
namespace TcpInfoOffset {
constexpr qsizetype state = 0;
constexpr qsizetype rcvSsthresh = 64;
constexpr qsizetype rtt = 68;
constexpr qsizetype rcvRtt = 92;
constexpr qsizetype rcvSpace = 96;
constexpr qsizetype totalRetrans = 100;
constexpr qsizetype bytesAcked = 120;
constexpr qsizetype bytesReceived = 128;
constexpr qsizetype minRtt = 148;
constexpr qsizetype dataSegsOut = 156;
constexpr qsizetype deliveryRate = 160;
constexpr qsizetype busyTime = 168;
constexpr qsizetype rwndLimited = 176;
// The last read is this 8-byte field: 184 + 8 = 192, the value of needed.
constexpr qsizetype sndbufLimited = 184;
// Linux 4.10 ends here, after the limited times; 6.1 gives 232 bytes.
constexpr qsizetype needed = 192;
} // namespace TcpInfoOffset

// The kernel's number for the established state; the request asks for it as bit 1 << 1 of
// idiag_states.
constexpr int tcpEstablished = 1;

template<typename T>
T readAt(QByteArrayView bytes, qsizetype offset)
{
    // memcpy works at any alignment of the buffer; the caller must make sure that offset +
    // sizeof(T) lies within `bytes`.
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

std::uint32_t alignedLength(std::uint32_t length)
{
    // Netlink's 4-byte rounding: 5 gives 8, 8 stays 8, 0 stays 0.
    return (length + 3u) & ~3u;
}

// One inet_diag_msg with its attributes.
std::optional<DiagRecord> decodeMessage(QByteArrayView payload)
{
    if (payload.size() < qsizetype(sizeof(inet_diag_msg)))
        return std::nullopt;
    const auto message = readAt<inet_diag_msg>(payload, 0);
    DiagRecord record;
    record.family = message.idiag_family;
    // Both address arrays hold 16 bytes; IPv4 uses only the first 4. Addresses are kept in network
    // byte order.
    const int addressBytes = message.idiag_family == AF_INET6 ? 16 : 4;
    record.localAddress = QByteArray(reinterpret_cast<const char *>(message.id.idiag_src), addressBytes);
    record.remoteAddress = QByteArray(reinterpret_cast<const char *>(message.id.idiag_dst), addressBytes);
    // Ports arrive in network byte order and are turned to host order.
    record.localPort = ntohs(message.id.idiag_sport);
    record.remotePort = ntohs(message.id.idiag_dport);
    record.uid = message.idiag_uid;
    // idiag_cookie[1] is the high half: {0x5, 0x1} gives 0x100000005.
    record.cookie = (std::uint64_t(message.id.idiag_cookie[1]) << 32) | message.id.idiag_cookie[0];

    // Attributes begin after the message, rounded up to 4 bytes.
    qsizetype at = alignedLength(sizeof(inet_diag_msg));
    while (at + qsizetype(sizeof(nlattr)) <= payload.size()) {
        const auto attribute = readAt<nlattr>(payload, at);
        // One bad attribute length rejects the whole message; decodeDump then reports the answer
        // as malformed.
        if (attribute.nla_len < sizeof(nlattr) || at + attribute.nla_len > payload.size())
            return std::nullopt;
        const QByteArrayView data = payload.sliced(at + sizeof(nlattr), attribute.nla_len - sizeof(nlattr));
        // NLA_TYPE_MASK strips the flag bits from the type before matching.
        switch (attribute.nla_type & NLA_TYPE_MASK) {
        case INET_DIAG_INFO:
            record.info = tcpInfo(data);
            break;
        case INET_DIAG_SKMEMINFO:
            record.memory = socketMemory(data);
            break;
        case INET_DIAG_CONG:
            // The name ends at its NUL or at the attribute's end, whichever comes first.
            record.congestionControl = QString::fromLatin1(data.data(), qstrnlen(data.data(), data.size()));
            break;
        default:
            break;
        }
        at += alignedLength(attribute.nla_len);
    }
    return record;
}

} // namespace

QByteArray dumpRequest(int family, std::uint32_t sequence)
{
    // Header and request are laid out back to back and zero-initialised, so every field not set
    // below is 0.
    struct
    {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message {};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    // NLM_F_DUMP asks for every matching socket of the family, not for one socket.
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.header.nlmsg_seq = sequence;
    message.request.sdiag_family = std::uint8_t(family);
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = 1u << tcpEstablished;
    // Each extension bit is the attribute's number minus one.
    message.request.idiag_ext = (1u << (INET_DIAG_INFO - 1)) | (1u << (INET_DIAG_SKMEMINFO - 1))
        | (1u << (INET_DIAG_CONG - 1));
    return QByteArray(reinterpret_cast<const char *>(&message), sizeof message);
}

std::optional<TcpInfo> tcpInfo(QByteArrayView bytes)
{
    namespace O = TcpInfoOffset;
    // A tcp_info shorter than 192 bytes gives nothing, rather than a read past its end.
    if (bytes.size() < O::needed)
        return std::nullopt;
    TcpInfo info;
    info.state = readAt<std::uint8_t>(bytes, O::state);
    info.rcvSsthresh = readAt<std::uint32_t>(bytes, O::rcvSsthresh);
    info.rttUs = readAt<std::uint32_t>(bytes, O::rtt);
    info.rcvRttUs = readAt<std::uint32_t>(bytes, O::rcvRtt);
    info.rcvSpace = readAt<std::uint32_t>(bytes, O::rcvSpace);
    info.totalRetrans = readAt<std::uint32_t>(bytes, O::totalRetrans);
    info.bytesAcked = readAt<std::uint64_t>(bytes, O::bytesAcked);
    info.bytesReceived = readAt<std::uint64_t>(bytes, O::bytesReceived);
    info.minRttUs = readAt<std::uint32_t>(bytes, O::minRtt);
    info.dataSegsOut = readAt<std::uint32_t>(bytes, O::dataSegsOut);
    info.deliveryRate = readAt<std::uint64_t>(bytes, O::deliveryRate);
    info.busyTimeUs = readAt<std::uint64_t>(bytes, O::busyTime);
    info.rwndLimitedUs = readAt<std::uint64_t>(bytes, O::rwndLimited);
    info.sndbufLimitedUs = readAt<std::uint64_t>(bytes, O::sndbufLimited);
    return info;
}

std::optional<SocketMemory> socketMemory(QByteArrayView bytes)
{
    // The figures are an array of 32-bit values; it must reach at least the SNDBUF index.
    if (bytes.size() < qsizetype((SK_MEMINFO_SNDBUF + 1) * sizeof(std::uint32_t)))
        return std::nullopt;
    const auto field = [bytes](int index) { return readAt<std::uint32_t>(bytes, index * sizeof(std::uint32_t)); };
    return SocketMemory {field(SK_MEMINFO_RMEM_ALLOC), field(SK_MEMINFO_RCVBUF), field(SK_MEMINFO_SNDBUF)};
}

DumpPart decodeDump(QByteArrayView bytes)
{
    DumpPart part;
    qsizetype at = 0;
    while (at + qsizetype(sizeof(nlmsghdr)) <= bytes.size()) {
        const auto header = readAt<nlmsghdr>(bytes, at);
        // A length below the header, or past the datagram, makes the whole part malformed.
        if (header.nlmsg_len < sizeof(nlmsghdr) || at + header.nlmsg_len > bytes.size()) {
            part.error = DiagnosisTexts::malformedAnswer;
            return part;
        }
        const QByteArrayView payload = bytes.sliced(at + sizeof(nlmsghdr), header.nlmsg_len - sizeof(nlmsghdr));
        // DONE ends the dump; any bytes after it are not read.
        if (header.nlmsg_type == NLMSG_DONE) {
            part.done = true;
            return part;
        }
        if (header.nlmsg_type == NLMSG_ERROR) {
            // The error payload begins with a negated errno, which is turned back to positive; a
            // payload too short for it gives 0.
            const int error = payload.size() >= qsizetype(sizeof(int)) ? -readAt<int>(payload, 0) : 0;
            part.error = DiagnosisTexts::kernelRefused.arg(QString::fromLocal8Bit(std::strerror(error)));
            return part;
        }
        // Messages of any other type are skipped.
        if (header.nlmsg_type == SOCK_DIAG_BY_FAMILY) {
            const std::optional<DiagRecord> record = decodeMessage(payload);
            if (!record) {
                part.error = DiagnosisTexts::malformedAnswer;
                return part;
            }
            part.records << *record;
        }
        at += alignedLength(header.nlmsg_len);
    }
    // Leftover bytes too short for a header mark the datagram malformed; with no error and no
    // DONE, the caller receives again.
    if (at != bytes.size())
        part.error = DiagnosisTexts::malformedAnswer;
    return part;
}

} // namespace TcpDiagDecoder
