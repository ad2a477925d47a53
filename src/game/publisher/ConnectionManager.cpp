#include "game/publisher/ConnectionManager.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/core/EventManager.h"
#include "game/core/Routine.h"
#include "game/publisher/IcmpEcho.h"
#include "sdk/Tallo.h"

namespace {
constexpr const char* kAddressVariable = "DRAWFIX_PING_ADDRESS";
}

bool ConnectionManager::IsIPv4(const std::string& text) {
    in_addr parsed{};
    return ::inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

void ConnectionManager::VisitFields(engine::FieldVisitor& v) {
    v("m_events", m_events);
    std::string address = Ping_Address;
    v("Ping_Address", address);
    if (const char* env = std::getenv(kAddressVariable); env && *env) address = env;
    // Only a literal address: the check must not depend on name resolution.
    if (IsIPv4(address))
        Ping_Address = address;
    else
        engine::Log::Warning("The connection check's address is not a dotted IPv4 address; the default is kept.");
}

void ConnectionManager::Init() {
    auto& host = engine::Engine::Get().ActiveScene().CreateObject("Connection Checker");
    connectionChecker = &host.AddComponent<ConnectionChecker>();
    m_events->PingStarted.Subscribe(this, &ConnectionManager::Ping);
}

void ConnectionManager::Ping() {
    auto alive = AliveToken();
    connectionChecker->Ping(Ping_Address, Ping_Timeout, [this, alive](bool success) {
        if (!alive.expired()) OnPingFinished(success);
    });
}

void ConnectionManager::OnPingFinished(bool success) {
    if (success)
        m_events->PingResolved.Raise();
    else
        m_events->PingFailed.Raise();
}

// ---- Checker ----

ConnectionManager::ConnectionChecker::ConnectionChecker() = default;
ConnectionManager::ConnectionChecker::~ConnectionChecker() = default;

void ConnectionManager::ConnectionChecker::Awake() { pingRoutine = std::make_unique<Animations::Routine>(&Object()); }

void ConnectionManager::ConnectionChecker::Ping(const std::string& address, float timeout,
                                                std::function<void(bool)> callback) {
    if (!pingRoutine) Awake();
    pingRoutine->Start(PingCoroutine(address, timeout, std::move(callback)));
}

engine::Coroutine ConnectionManager::ConnectionChecker::PingCoroutine(std::string address, float timeout,
                                                                      std::function<void(bool)> callback) {
    // Real time bounds the check: on a virtual clock unscaled time is not real time,
    // and a paused game must not stall it either.
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(timeout));
    // The SDK's network settings may say how the connection is: nothing is sent then.
    const auto known = Tallo::knownConnection();
    auto echo = known ? nullptr : std::make_unique<IcmpEcho>(address, timeout);
    // The answer always comes in a later frame, so a check started again in the same
    // frame replaces this one even when the loopback reply is already back.
    co_await engine::NextFrame{};
    if (known) {
        callback(*known);
        co_return;
    }
    for (;;) {
        if (Clock::now() >= deadline) {
            echo.reset(); // cancels the request and releases its socket
            callback(false);
            co_return;
        }
        if (echo->Finished()) break;
        co_await engine::NextFrame{};
    }
    if (echo->NoSocket()) {
        static bool reported = false;
        if (!reported) engine::Log::Warning("The connection check cannot ping (" + echo->Error() +
                                            "); it answers from the network interfaces.");
        reported = true;
    }
    callback(echo->RoundTrip() > 0 || HasInternetReachability());
}

void ConnectionManager::Inject(engine::Container& c) {
    m_events = c.Resolve<EventManager>();
}
