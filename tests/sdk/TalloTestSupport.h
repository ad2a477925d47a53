#pragma once
// Helpers for tests that start the real SDK: a private data directory, SDK
// settings written to a file, and the analytics file read back as JSON.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "sdk/Tallo.h"

#include "../engine/TempDir.h"

namespace tallo_test {

// A file in a test directory, and one written there.
inline std::string FileIn(const TempDir& dir, const std::string& name) { return (dir.Path() / name).string(); }
inline void WriteIn(const TempDir& dir, const std::string& name, const std::string& text) {
    std::ofstream(FileIn(dir, name)) << text;
}

// Sets an environment variable for the scope, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        m_had = std::getenv(name) != nullptr;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { m_had ? ::setenv(m_name.c_str(), m_old.c_str(), 1) : ::unsetenv(m_name.c_str()); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name, m_old;
    bool m_had = false;
};

// Ads that are ready at once and play for two seconds; nothing downloaded.
// Interstitials whenever one is loaded: for tests of what the game does around them.
inline nlohmann::json NoPacing() {
    return {{"interstitialFromLevel", 1}, {"interstitialGap", 0}, {"afterRewardedGap", 0}};
}

// Ads that load at once and play briefly, with no pacing.
inline nlohmann::json QuietSettings() {
    auto format = [](double duration) {
        return nlohmann::json{{"enabled", true}, {"fillRate", 1.0}, {"loadTime", 0.0}, {"duration", duration}};
    };
    return {{"ads",
             {{"seed", 7},
              {"rewarded", format(2)},
              {"interstitial", format(2)},
              {"banner", format(0)},
              {"pacing", NoPacing()}}}};
}

// Starts the SDK with the settings in dataDir and steps frames until it is ready.
inline bool StartSdk(engine::Engine& engine, const TempDir& dataDir, const nlohmann::json& settings,
                     TalloConfig config = {}, const std::string& remoteConfigFile = {}) {
    engine::Assets::SetRoots(DRAWFIX_SOURCE_DIR "/assets", DRAWFIX_BINARY_DIR "/generated");
    WriteIn(dataDir, "sdk_settings.json", settings.dump());
    TalloSettings host;
    host.dataDir = dataDir.Str();
    host.settingsFile = FileIn(dataDir, "sdk_settings.json");
    host.remoteConfigFile = remoteConfigFile;
    Tallo::init(config, host);
    for (int i = 0; i < 30 && !Tallo::isInitialized(); ++i) {
        Tallo::Step();
        engine.StepVirtual();
    }
    return Tallo::isInitialized();
}

// An engine, a data directory, and an SDK and a log that start empty and are emptied after.
struct SdkTest : ::testing::Test {
    engine::Engine engine;
    TempDir data;
    void SetUp() override {
        Tallo::Reset();
        engine::Log::Clear();
    }
    void TearDown() override { Tallo::Reset(); }
};

inline std::vector<nlohmann::json> ReadJsonLines(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
    return lines;
}

// The analytics lines with this name.
inline std::vector<nlohmann::json> Tracked(const std::string& name) {
    std::vector<nlohmann::json> found;
    for (auto& line : ReadJsonLines(Tallo::AnalyticsPath()))
        if (line.is_object() && line.value("name", "") == name) found.push_back(line);
    return found;
}

} // namespace tallo_test
