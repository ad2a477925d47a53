#pragma once
// Writes every event raised on the bus as one JSON line, in raise order. The
// per-pixel and per-step events are folded into one line per frame with a count.
#include <cstdio>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"

class EventManager;

class EventTrace : public engine::Trackable {
public:
    // Extra fields for an event without payload (for example the level on OnLevelStarted).
    using ContextProvider = std::function<nlohmann::json(const std::string& event)>;

    EventTrace(EventManager& events, const std::string& path);
    ~EventTrace();
    bool Ok() const { return m_file != nullptr; }
    // False once a line could not be written (a full device).
    bool WritesOk() const { return m_writesOk; }
    // For the kill tests: the process kills itself (SIGKILL, as from outside) `frames`
    // frames after the nth raise of one of `events` (of `set`, or of any set when empty).
    void KillAfter(std::vector<std::string> events, std::string set, long long nth, long long frames);
    // Once a frame: carries out a kill that is due.
    void Tick();
    static void SetContextProvider(ContextProvider provider);

private:
    template <typename... A>
    void Watch(engine::Sink<A...> event, const char* set, const char* name);
    template <typename... A>
    void Watch(engine::Event<A...>& event, const char* set, const char* name) {
        Watch(engine::Sink(event), set, name);
    }
    void WatchCounted(engine::Event<engine::Vec2>& event, const char* set, const char* name);
    void WatchSet(void* gameEvents, const char* set);
    void Write(const char* set, const char* name, nlohmann::json args);
    void FlushCounts();

    FILE* m_file = nullptr;
    bool m_writesOk = true;
    std::vector<std::string> m_killEvents;
    std::string m_killSet;
    long long m_killNth = 0, m_killFrames = 0, m_killSeen = 0, m_killFrame = -1;
    std::map<std::pair<std::string, std::string>, int> m_counts;
};
