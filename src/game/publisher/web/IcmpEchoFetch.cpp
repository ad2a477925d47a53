// In a browser no ICMP can be sent: the check asks the page's own origin for its
// headers and the browser for its online flag. The answer is looked at once a frame.
#include "game/publisher/IcmpEcho.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "engine/Engine.h"
#include "engine/web/Browser.h"
#include "engine/web/Fetch.h"

struct OriginCheck {
    explicit OriginCheck(double timeoutSeconds) : request(".", "HEAD", Milliseconds(timeoutSeconds), 1 << 20) {}
    static int Milliseconds(double seconds) {
        return seconds > 0 ? static_cast<int>(std::min(seconds, 3600.0) * 1000) + 1 : 1;
    }
    engine::web::Fetch request;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

namespace {

void PollOnNextFrame(std::weak_ptr<OriginCheck> weak, std::atomic<bool>* finished,
                     std::function<void(double, std::string)> done) {
    engine::Engine::Get().Post([weak, finished, done]() {
        auto check = weak.lock();
        if (!check) return; // the check was cancelled
        if (!check->request.Finished()) return PollOnNextFrame(weak, finished, done);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - check->start).count();
        done(check->request.Status() > 0 ? std::max(seconds, 1e-6) : 0.0,
             check->request.Status() > 0 ? std::string() : check->request.Error());
        finished->store(true, std::memory_order_release);
    });
}

} // namespace

IcmpEcho::IcmpEcho(std::string address, double timeoutSeconds)
    : m_address(std::move(address)), m_timeout(timeoutSeconds) {
    if (!engine::web::BrowserOnline()) {
        m_error = "the browser is offline";
        m_finished.store(true, std::memory_order_release);
        return;
    }
    m_originCheck = std::make_shared<OriginCheck>(m_timeout); // the check's own time-out, as with ICMP
    PollOnNextFrame(m_originCheck, &m_finished, [this](double roundTrip, std::string error) {
        m_roundTrip = roundTrip;
        m_error = std::move(error);
    });
}

IcmpEcho::~IcmpEcho() = default;

bool HasInternetReachability() { return engine::web::BrowserOnline(); }
