#pragma once

#include "TcpDiagDecoder.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <linux/tcp.h>

// A tcp_info as a kernel sends it, built from the fields the diagnosis reads,
// at the places the kernel's own header gives them. Linux 6.1 sends 232 bytes
// (up to tcpi_snd_wnd); a newer kernel more.
namespace TcpInfoBytes {

inline constexpr int linux6_1 = offsetof(tcp_info, tcpi_snd_wnd) + sizeof(__u32);
inline constexpr int linux6_18 = 280;

inline QByteArray encode(const TcpInfo &info, int length)
{
    // Written whole, then cut to what that kernel sends.
    QByteArray bytes(std::max(length, linux6_1), '\0');
    const auto put = [&bytes](std::size_t offset, const auto &value) {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
    };
    put(offsetof(tcp_info, tcpi_state), info.state);
    put(offsetof(tcp_info, tcpi_rcv_ssthresh), info.rcvSsthresh);
    put(offsetof(tcp_info, tcpi_rtt), info.rttUs);
    put(offsetof(tcp_info, tcpi_rcv_rtt), info.rcvRttUs);
    put(offsetof(tcp_info, tcpi_rcv_space), info.rcvSpace);
    put(offsetof(tcp_info, tcpi_total_retrans), info.totalRetrans);
    put(offsetof(tcp_info, tcpi_bytes_acked), info.bytesAcked);
    put(offsetof(tcp_info, tcpi_bytes_received), info.bytesReceived);
    put(offsetof(tcp_info, tcpi_min_rtt), info.minRttUs);
    put(offsetof(tcp_info, tcpi_data_segs_out), info.dataSegsOut);
    put(offsetof(tcp_info, tcpi_delivery_rate), info.deliveryRate);
    put(offsetof(tcp_info, tcpi_busy_time), info.busyTimeUs);
    put(offsetof(tcp_info, tcpi_rwnd_limited), info.rwndLimitedUs);
    put(offsetof(tcp_info, tcpi_sndbuf_limited), info.sndbufLimitedUs);
    bytes.truncate(length);
    return bytes;
}

// The fields as the diagnosis gets them from a kernel that sends `length` bytes.
inline std::optional<TcpInfo> asSent(const TcpInfo &info, int length)
{
    return TcpDiagDecoder::tcpInfo(encode(info, length));
}

} // namespace TcpInfoBytes
