#include "sdk/Tallo.h"

#include <nlohmann/json.hpp>

#include "engine/Assets.h"
#include "engine/Log.h"

namespace {

struct SdkState {
    TalloSettings settings;
    TalloGameConfig config;
    bool started = false;
    bool initialized = false;
    int step = 0;
};

SdkState& State() {
    static SdkState s;
    return s;
}

constexpr int kInitSteps = 3;

void LoadRemoteConfigFile(SdkState& s) {
    if (s.settings.remoteConfigFile.empty()) return;
    auto text = engine::ReadFile(s.settings.remoteConfigFile, 1 << 20);
    if (!text) {
        engine::Log::Error("Remote switches file '" + s.settings.remoteConfigFile + "' cannot be read; defaults kept.");
        return;
    }
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("Remote switches file '" + s.settings.remoteConfigFile + "' is not a JSON object; defaults kept.");
        return;
    }
    std::vector<std::string> rejected;
    s.config.Apply(doc, &rejected);
    for (const auto& name : rejected)
        engine::Log::Warning("Remote switch '" + name + "' has the wrong type; its previous value is kept.");
}

} // namespace

void Tallo::init(const TalloSettings& settings) {
    auto& s = State();
    s = SdkState{};
    s.settings = settings;
    s.started = true;
}

void Tallo::Step() {
    auto& s = State();
    if (!s.started || s.initialized) return;
    ++s.step;
    if (s.step == 1) LoadRemoteConfigFile(s);
    if (s.step >= kInitSteps) s.initialized = true;
}

bool Tallo::isInitialized() { return State().initialized; }

float Tallo::initializedProgress() {
    auto& s = State();
    return s.initialized ? 1.f : static_cast<float>(s.step) / kInitSteps;
}

const TalloGameConfig& Tallo::gameConfig() { return State().config; }

void Tallo::SetGameConfigForTesting(const TalloGameConfig& config) { State().config = config; }

void Tallo::Reset() { State() = SdkState{}; }
