// The game run as the executable runs it, twice in one process (tests and the
// fuzz targets do that): nothing of the first run is reached by the second.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/GameRunner.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/headless/InputScript.h"
#include "sdk/Tallo.h"
#include "tests/engine/TempDir.h"

namespace {

// The run with o's options, then the trace it wrote.
std::string RunAndReadTrace(const Options& o) {
    EXPECT_EQ(RunGame(o), 0);
    Tallo::Reset();
    std::ifstream in(o.traceEvents);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(RunGame, AScriptAfterARunFindsNoLevelInsteadOfTheForgottenManagers) {
    TempDir dir;
    Options o;
    o.headless = true;
    o.frames = 30;
    o.dataDir = (dir.Path() / "data").string();
    o.assetsDir = DRAWFIX_SOURCE_DIR "/assets";
    o.generatedDir = DRAWFIX_BINARY_DIR "/generated";
    ASSERT_EQ(RunGame(o), 0);
    Tallo::Reset();
    engine::Log::SetEcho(false);
    engine::Log::Clear();

    std::string error;
    auto script = engine::headless::InputScript::Parse("drawhint\n", error);
    ASSERT_TRUE(script) << error;
    engine::Input input;
    script->Apply(input, {1080, 1920}, 0);
    EXPECT_TRUE(script->Finished());
    EXPECT_TRUE(engine::Log::Contains("drawhint: no level with hint dots is shown."));
}

// The script is read before the game starts; "drawhint" still finds the level being
// played when it runs: after the three tutorial levels, a bought hint's path is drawn
// and is good.
TEST(RunGame, AScriptDrawsTheHintPathOfTheLevelBeingPlayed) {
    TempDir dir;
    Options o;
    o.headless = true;
    o.dataDir = (dir.Path() / "data").string();
    o.assetsDir = DRAWFIX_SOURCE_DIR "/assets";
    o.generatedDir = DRAWFIX_BINARY_DIR "/generated";
    o.remoteConfig = (dir.Path() / "switches.json").string();
    std::ofstream(o.remoteConfig) << R"({"gameplay_lamp": 1, "gameplay_coins": 1, "gameplay_stars_enable": 1})";
    Options tutorial = o;
    tutorial.autoplay = true;
    tutorial.levels = 3;
    tutorial.frames = 8000;
    ASSERT_EQ(RunGame(tutorial), 0);
    Tallo::Reset();

    o.script = (dir.Path() / "hint.txt").string();
    std::ofstream(o.script) << "waitsec 5\nclick Play\nwaitsec 4\nclick Hint\nwaitsec 2\ndrawhint\nwaitsec 2\n";
    o.traceEvents = (dir.Path() / "trace.jsonl").string();
    o.frames = 600;
    const std::string trace = RunAndReadTrace(o);
    const auto asked = trace.find("\"event\":\"OnAskPointsHint\"");
    ASSERT_NE(asked, std::string::npos) << "no hint was bought";
    EXPECT_NE(trace.find("\"event\":\"OnLineGood\"", asked), std::string::npos);
}

// A designer's start on a given level: --level stores it before play starts; the trace names the
// level and a good line's stars.
TEST(RunGame, StartsOnTheGivenLevelAndTracesTheStarsOfAGoodLine) {
    TempDir dir;
    Options o;
    o.headless = true;
    o.dataDir = (dir.Path() / "data").string();
    o.assetsDir = DRAWFIX_SOURCE_DIR "/assets";
    o.generatedDir = DRAWFIX_BINARY_DIR "/generated";
    o.startLevel = 5;
    o.script = (dir.Path() / "draw.txt").string();
    std::ofstream(o.script) << "waitsec 5\nclick Play\nwaitsec 4\ndrawhint\nwaitsec 2\n";
    o.traceEvents = (dir.Path() / "trace.jsonl").string();
    o.frames = 600;
    const std::string trace = RunAndReadTrace(o);
    const auto started = trace.find("\"event\":\"OnLevelStarted\"");
    ASSERT_NE(started, std::string::npos) << trace;
    EXPECT_NE(trace.find("\"level\":4", started), std::string::npos) << trace.substr(started, 300);
    const auto good = trace.find("\"event\":\"OnLineGood\"", started);
    ASSERT_NE(good, std::string::npos) << "the hint path was not good";
    EXPECT_NE(trace.find("\"stars\":3", good), std::string::npos) << trace.substr(good, 300);
}
