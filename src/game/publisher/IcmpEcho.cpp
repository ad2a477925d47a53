/*
 * Sends one ICMP echo request from a worker thread and waits for the matching reply, the timeout
 * or a cancellation. The constructor starts the thread; Run opens a socket, lets Exchange fill in
 * the result members and sets the finished flag last, so the owner can poll without blocking. The
 * destructor wakes the thread through an eventfd and joins it. A separate function judges
 * connectivity from the network interfaces alone.
 */
#include "game/publisher/IcmpEcho.h"

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <poll.h>
#include <random>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <linux/icmp.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kPayload = 16;

// Sent and compared as raw bytes: the 8-byte header and the payload follow each other without
// padding, 24 bytes in all.
struct Packet {
    icmphdr header;
    std::array<unsigned char, kPayload> payload;
};

// Adds big-endian 16-bit words, folds the carries back in and returns the complement in network
// order. Words 0xFFFF and 0x0002 sum to 0x10001, fold to 0x0002 and give 0xFFFD. An odd last byte
// counts as the high half of a word. The packet's checksum field must still be zero when this
// runs.
uint16_t Checksum(const void* data, size_t length) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2) sum += static_cast<uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (length % 2) sum += static_cast<uint32_t>(bytes[length - 1] << 8);
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    return htons(static_cast<uint16_t>(~sum));
}

int OpenSocket(bool raw) {
    int type = (raw ? SOCK_RAW : SOCK_DGRAM) | SOCK_NONBLOCK | SOCK_CLOEXEC;
    return ::socket(AF_INET, type, IPPROTO_ICMP);
}

} // namespace

IcmpEcho::IcmpEcho(std::string address, double timeoutSeconds)
    : m_address(std::move(address)), m_timeout(timeoutSeconds) {
    // Created before the thread, which polls it. If this fails, poll ignores the negative
    // descriptor and the destructor waits until the exchange ends by itself.
    m_cancel = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_thread = std::thread([this] { Run(); });
}

IcmpEcho::~IcmpEcho() {
    if (m_cancel >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(m_cancel, &one, sizeof one);
    }
    // Joining comes before the close, so the thread never polls a closed descriptor or touches
    // destroyed members.
    if (m_thread.joinable()) m_thread.join();
    if (m_cancel >= 0) ::close(m_cancel);
}

void IcmpEcho::Run() {
    // Datagram ICMP needs no privilege where the ping group range allows it; raw needs CAP_NET_RAW.
    int sock = OpenSocket(false);
    bool raw = false;
    // Saved now because the raw attempt may overwrite errno, and the message names both causes.
    int datagramError = errno;
    if (sock < 0) {
        sock = OpenSocket(true);
        raw = true;
    }
    if (sock < 0) {
        m_noSocket = true;
        m_error = std::string("no ICMP socket (datagram: ") + std::strerror(datagramError) +
                  ", raw: " + std::strerror(errno) + ")";
    } else {
        Exchange(sock, raw);
        ::close(sock);
    }
    // Must stay the last write: the release order publishes the error and round trip to a reader
    // that acquires the flag.
    m_finished.store(true, std::memory_order_release);
}

// Run closes the socket, so each early return here needs no cleanup. The round trip is set only by
// a matching reply.
void IcmpEcho::Exchange(int sock, bool raw) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    if (::inet_pton(AF_INET, m_address.c_str(), &to.sin_addr) != 1) {
        m_error = "not a dotted IPv4 address";
        return;
    }
    if (raw) {
        // Only echo replies reach this socket, not every ICMP packet of the host.
        icmp_filter filter{~(1u << ICMP_ECHOREPLY)};
        ::setsockopt(sock, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
    }
    std::mt19937_64 random(std::random_device{}());
    Packet packet{};
    packet.header.type = ICMP_ECHO;
    packet.header.un.echo.id = static_cast<uint16_t>(random()); // the kernel sets its own on datagram sockets
    packet.header.un.echo.sequence = static_cast<uint16_t>(random());
    for (auto& b : packet.payload) b = static_cast<unsigned char>(random());
    packet.header.checksum = Checksum(&packet, sizeof packet);

    auto sent = Clock::now();
    auto deadline = sent + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_timeout));
    if (::sendto(sock, &packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
        m_error = std::strerror(errno);
        return;
    }
    std::array<unsigned char, 1500> buffer{};
    for (;;) {
        // Recomputed against the fixed deadline on every pass, so unrelated packets cannot prolong
        // the wait. Less than a millisecond left counts as timed out.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            m_error = "timed out";
            return;
        }
        pollfd fds[2] = {{sock, POLLIN, 0}, {m_cancel, POLLIN, 0}};
        int ready = ::poll(fds, 2, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        // Checked before the socket, so a cancellation wins over a reply that arrives at the same
        // moment.
        if (ready < 0 || (fds[1].revents & POLLIN)) {
            m_error = "cancelled";
            return;
        }
        if (!(fds[0].revents & POLLIN)) continue;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        ssize_t n = ::recvfrom(sock, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0) continue;
        size_t offset = 0;
        if (raw) {
            // Raw replies come with their IP header.
            if (static_cast<size_t>(n) < sizeof(iphdr)) continue;
            // The header length is given in 32-bit words: 5 means 20 bytes, and the packet must
            // then have at least 44.
            offset = static_cast<size_t>(reinterpret_cast<const iphdr*>(buffer.data())->ihl) * 4;
        }
        if (static_cast<size_t>(n) < offset + sizeof(Packet)) continue;
        Packet reply;
        std::memcpy(&reply, buffer.data() + offset, sizeof reply);
        // The random sequence and payload tell this reply from those to other pings. The id is
        // compared only on raw sockets, as the kernel replaces it on datagram ones.
        bool ours = reply.header.type == ICMP_ECHOREPLY && reply.header.code == 0 &&
                    reply.header.un.echo.sequence == packet.header.un.echo.sequence &&
                    reply.payload == packet.payload && (!raw || reply.header.un.echo.id == packet.header.un.echo.id) &&
                    from.sin_addr.s_addr == to.sin_addr.s_addr;
        if (!ours) continue;
        // The lower bound keeps a success above 0, which the connection check takes as the sign of
        // an answer.
        m_roundTrip = std::max(1e-9, std::chrono::duration<double>(Clock::now() - sent).count());
        return;
    }
}

// True once an interface other than loopback is up and running with an IPv4 or IPv6 address.
// Nothing is sent, so this shows a local link and not that a remote host answers.
bool HasInternetReachability() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool reachable = false;
    for (auto* a = list; a && !reachable; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_addr->sa_family != AF_INET && a->ifa_addr->sa_family != AF_INET6)) continue;
        unsigned flags = a->ifa_flags;
        reachable = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    ::freeifaddrs(list);
    return reachable;
}
