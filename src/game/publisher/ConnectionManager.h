#pragma once
// The connection check: on PingStarted, one ICMP echo to a fixed address, at most
// Ping_Timeout seconds, then exactly one of PingResolved (online) or PingFailed.
#include <functional>
#include <memory>
#include <string>

#include "engine/ConfigStore.h"
#include "engine/Container.h"
#include "engine/Coroutine.h"
#include "engine/Event.h"
#include "engine/SceneObject.h"

class EventManager;
namespace Animations {
class Routine;
}

class ConnectionManager : public engine::Trackable, public engine::Injectable {
public:
    // Runs the pings; private to the manager in spirit, reachable for tests.
    class ConnectionChecker : public engine::Component {
    public:
        ConnectionChecker();
        ~ConnectionChecker() override;
        void Awake() override;
        // (Re)starts the ping routine; a ping in progress stops without an answer.
        void Ping(const std::string& address, float timeout, std::function<void(bool)> callback);
        engine::Coroutine PingCoroutine(std::string address, float timeout, std::function<void(bool)> callback);

    private:
        std::unique_ptr<Animations::Routine> pingRoutine;
    };

    // A public resolver's address; a setting of the asset, which tests and scripts
    // point at 127.0.0.1 (the environment variable DRAWFIX_PING_ADDRESS overrides it).
    std::string Ping_Address = "1.1.1.1";
    static constexpr float Ping_Timeout = 1.5f;
    EventManager* m_events = nullptr;

    void VisitFields(engine::FieldVisitor& v);
    // Its references are the installed managers of the container.
    void Inject(engine::Container& c) override;
    void Init();
    void Ping();
    void OnPingFinished(bool success);
    ConnectionChecker* Checker() const { return connectionChecker; }

    // Whether text is an IPv4 address in dotted-decimal form.
    static bool IsIPv4(const std::string& text);

private:
    ConnectionChecker* connectionChecker = nullptr;
};
