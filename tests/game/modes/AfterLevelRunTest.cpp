// One headless run of the whole game with the remote switches from a file: the
// scripted player solves the first levels, and the trace shows a bonus level
// after its period, a challenge unlocked after its level and the package screen,
// with the stored level agreeing with the level played next after each of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameRunner.h"
#include "sdk/Tallo.h"
#include "tests/engine/TempDir.h"

namespace {

struct Traced {
    std::string event;
    nlohmann::json line;
};

std::vector<Traced> ReadTrace(const std::filesystem::path& path) {
    std::vector<Traced> trace;
    std::ifstream in(path);
    for (std::string text; std::getline(in, text);) {
        auto line = nlohmann::json::parse(text, nullptr, false);
        if (line.is_object()) trace.push_back({line.value("event", std::string()), line});
    }
    return trace;
}

// The level started last before position i, or nothing.
const nlohmann::json* LevelBefore(const std::vector<Traced>& trace, size_t i) {
    for (size_t k = i; k-- > 0;)
        if (trace[k].event == "OnLevelStarted") return &trace[k].line;
    return nullptr;
}

// The level started first after position i, or nothing.
const nlohmann::json* LevelAfter(const std::vector<Traced>& trace, size_t i) {
    for (size_t k = i + 1; k < trace.size(); ++k)
        if (trace[k].event == "OnLevelStarted") return &trace[k].line;
    return nullptr;
}

size_t Find(const std::vector<Traced>& trace, const std::string& event) {
    for (size_t i = 0; i < trace.size(); ++i)
        if (trace[i].event == event) return i;
    return trace.size();
}

bool IsBonus(const nlohmann::json& level) { return level.value("key", std::string()).rfind("bonus-", 0) == 0; }

} // namespace

TEST(AfterLevelRun, ChallengeBonusAndPackagesInOneRunWithAgreeingLevelNumbers) {
    const std::filesystem::path generated = DRAWFIX_BINARY_DIR "/generated";
    if (!std::filesystem::exists(generated / "levels/catalogue.json")) GTEST_SKIP() << "levels not compiled";
    TempDir dir;
    const auto remote = dir.Path() / "remote.json";
    std::ofstream(remote) << R"({"gameplay_challenge": 1, "gameplay_challenge_hide": 0,
                                 "gameplay_lamp": 1, "gameplay_bonusLevel": 1})";
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.levels = 14; // the bonus level and the challenge's levels count too
    o.frames = 40000;
    o.seed = 1;
    o.dataDir = (dir.Path() / "data").string();
    o.remoteConfig = remote.string();
    o.traceEvents = (dir.Path() / "trace.jsonl").string();
    o.assetsDir = DRAWFIX_SOURCE_DIR "/assets";
    o.generatedDir = generated.string();
    ASSERT_EQ(RunGame(o), 0);
    Tallo::Reset();
    const auto trace = ReadTrace(dir.Path() / "trace.jsonl");

    // The authored settings: a bonus level every 5 levels from 5, the first
    // challenge unlocked at 6, the package screen every 10 levels from 8.
    const size_t bonus = Find(trace, "BonusLevelStarted");
    ASSERT_LT(bonus, trace.size());
    EXPECT_EQ(LevelBefore(trace, bonus)->value("level", -1), 4); // shown as 5
    ASSERT_NE(LevelAfter(trace, bonus), nullptr);
    EXPECT_TRUE(IsBonus(*LevelAfter(trace, bonus)));

    const size_t challenge = Find(trace, "ChallengeUnlocked");
    ASSERT_LT(challenge, trace.size());
    EXPECT_EQ(LevelBefore(trace, challenge)->value("level", -1), 5); // shown as 6
    EXPECT_LT(Find(trace, "ShowChallengeStart"), trace.size());

    const size_t packs = Find(trace, "ShowPacks");
    ASSERT_LT(packs, trace.size());
    EXPECT_EQ(LevelBefore(trace, packs)->value("level", -1), 7); // shown as 8

    // Every normal level is the one after the last, stored as it is played:
    // nothing skipped or repeated around the bonus level, the unlock or the packages.
    int expected = 0;
    for (const auto& t : trace) {
        // The challenge played on the way has levels of its own.
        if (t.event != "OnLevelStarted" || IsBonus(t.line) || t.line.value("set", "") != "normal") continue;
        EXPECT_EQ(t.line.value("level", -1), expected) << t.line.dump();
        EXPECT_EQ(t.line.value("stored", -1), expected) << t.line.dump();
        ++expected;
    }
    EXPECT_GE(expected, 9);
}
