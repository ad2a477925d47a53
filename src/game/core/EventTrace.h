#pragma once
// Writes every event raised on the bus as one JSON line, in raise order. The
// per-pixel and per-step events are folded into one line per frame with a count.
#include <cstdio>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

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
    static void SetContextProvider(ContextProvider provider);

private:
    template <typename... A>
    void Watch(engine::Event<A...>& event, const char* set, const char* name);
    void WatchCounted(engine::Event<engine::Vec2>& event, const char* set, const char* name);
    void WatchSet(void* gameEvents, const char* set);
    void Write(const char* set, const char* name, nlohmann::json args);
    void FlushCounts();

    FILE* m_file = nullptr;
    std::map<std::pair<std::string, std::string>, int> m_counts;
};
