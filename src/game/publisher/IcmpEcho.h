#pragma once
// One ICMP echo request to an IPv4 address, sent and awaited on a thread of its
// own: an unprivileged datagram ICMP socket where the system allows one, a raw
// socket otherwise. Destroying the request cancels it at once.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

class IcmpEcho {
public:
    IcmpEcho(std::string address, double timeoutSeconds);
    ~IcmpEcho();
    IcmpEcho(const IcmpEcho&) = delete;
    IcmpEcho& operator=(const IcmpEcho&) = delete;

    bool Finished() const { return m_finished.load(std::memory_order_acquire); }
    // Once finished: the round trip in seconds, 0 when no valid reply came.
    double RoundTrip() const { return m_roundTrip; }
    // Once finished: why no reply came (empty after a reply).
    const std::string& Error() const { return m_error; }
    // Once finished: no ICMP socket could be opened at all.
    bool NoSocket() const { return m_noSocket; }

private:
    void Run();
    void Exchange(int sock, bool raw);

    std::string m_address;
    double m_timeout;
    int m_cancel = -1; // eventfd that wakes the thread to give up
    double m_roundTrip = 0;
    std::string m_error;
    bool m_noSocket = false;
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
#if DRAWFIX_NO_THREADS
    // In a browser: a request to the page's own origin instead (see web/).
    std::shared_ptr<struct OriginCheck> m_originCheck;
#endif
};

// Whether the device has any network besides loopback: an interface up and
// running with an address.
bool HasInternetReachability();
