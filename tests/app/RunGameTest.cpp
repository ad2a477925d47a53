// The game run as the executable runs it, twice in one process (tests and the
// fuzz targets do that): nothing of the first run is reached by the second.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameRunner.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/headless/InputScript.h"
#include "sdk/Tallo.h"
#include "tests/engine/TempDir.h"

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
