#pragma once
// The real game run headless by a benchmark: from a fresh data directory, with no
// remote switches, pinging only loopback, on a script of input commands.
#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameRunner.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/levels/LevelConfig.h"
#include "sdk/Tallo.h"
#include "../tests/engine/TempDir.h"

namespace bench {

inline void ForgetLoadedState() {
    Tallo::Reset();
    engine::Resources::Clear();
    Addressables::Reset();
    engine::Log::Clear();
}

// Options for one run in dir: its data folder is emptied first.
inline Options HeadlessGame(const TempDir& dir, const std::string& scriptText) {
    const auto script = dir.Path() / "script.txt";
    std::ofstream(script) << scriptText;
    const auto sdk = dir.Path() / "sdk.json";
    std::ofstream(sdk) << R"({"remoteSwitches": {"url": ""}, "ads": {"seed": 1}})";
    ::setenv("DRAWFIX_PING_ADDRESS", "127.0.0.1", 1);
    std::error_code ec;
    std::filesystem::remove_all(dir.Path() / "data", ec);
    Options o;
    o.headless = true;
    o.frames = 100000;
    o.script = script.string();
    o.dataDir = (dir.Path() / "data").string();
    o.sdkSettings = sdk.string();
    o.assetsDir = DRAWFIX_SOURCE_DIR "/assets";
    o.generatedDir = DRAWFIX_BINARY_DIR "/generated";
    return o;
}

} // namespace bench
