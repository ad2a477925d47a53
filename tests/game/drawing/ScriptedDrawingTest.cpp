// The whole road of a line in a headless run: the application starts with the
// authored judge, a test level is put in place, a pointer script drags across
// it, and the event trace shows the line being finished and judged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Template.h"
#include "engine/headless/InputScript.h"
#include "engine/ui/Pointer.h"
#include "game/core/AppManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/EventTrace.h"
#include "game/core/GameEvents.h"
#include "game/drawing/GameManager.h"
#include "game/drawing/LevelComponent.h"
#include "game/effects/pool/EffectManager.h"
#include "game/levels/LevelManager.h"
#include "game/ui/screens/LogoUi.h"
#include "sdk/Tallo.h"
#include "tests/game/GameWorld.h"

namespace fs = std::filesystem;

namespace {

// A 10-unit level at the origin: red, green and blue thirds in a band across the
// middle of a 512 px mask, white above and below.
const char* kLevel = R"({
  "name": "Level test-band",
  "components": [ { "type": "LevelComponent", "m_hintRadius": 0.4, "m_mainRenderer": "@Picture",
                    "m_pieceRenderer": "@Piece", "m_targetRenderer": "@Target", "m_hintParent": "@Hints",
                    "m_hints": ["@Hints/Hint0", "@Hints/Hint1"] } ],
  "children": [
    { "name": "Picture", "components": [ { "type": "SpriteRenderer", "m_pixelsPerUnit": 51.2 } ] },
    { "name": "Piece", "components": [ { "type": "SpriteRenderer", "m_pixelsPerUnit": 51.2 } ] },
    { "name": "Target", "active": false, "components": [ { "type": "SpriteRenderer", "m_pixelsPerUnit": 51.2 } ] },
    { "name": "Hints", "children": [
      { "name": "Hint0", "position": [-2, 0, 0], "components": [ { "type": "HintComponent" } ] },
      { "name": "Hint1", "position": [2, 0, 0], "components": [ { "type": "HintComponent" } ] } ] } ]
})";

std::shared_ptr<const engine::Image> BandMask() {
    auto mask = std::make_shared<engine::Image>(512, 512, engine::Color32{255, 255, 255, 255});
    for (int y = 200; y < 312; ++y)
        for (int x = 0; x < 512; ++x)
            mask->SetPixel(x, y, x < 170 ? engine::Color32{255, 0, 0, 255}
                                 : x < 340 ? engine::Color32{0, 255, 0, 255}
                                           : engine::Color32{0, 0, 255, 255});
    return mask;
}

// A bad line in the white above the band, then a good one along the band.
// Screen: 1080 x 1920, 96 px per world unit, the level's centre at (540, 960).
const char* kScript = R"(
# a short stroke in the white above the band
down 300 1300
move 500 1300 6
up
wait 3
# across all three zones
down 100 960
move 980 960 20
up
wait 5
)";

} // namespace

TEST(ScriptedDrawing, ADragAcrossALevelIsFinishedThenJudgedInTheTrace) {
    GameWorld world(GameWorld::Options{.shippedAssets = true});
    auto& engine = world.engine;
    fs::path tracePath = fs::temp_directory_path() / ("drawing-trace-" + std::to_string(::getpid()) + ".jsonl");
    world.RegisterGameScene();
    auto& installer = ProjectContext::Installer();
    auto trace = std::make_unique<EventTrace>(*installer.m_eventManager, tracePath.string());
    ASSERT_TRUE(trace->Ok());
    Tallo::init({});
    engine.LoadSceneAsync("Game");
    engine.RunFrames(2);
    auto* events = installer.m_eventManager.get();
    auto* data = installer.m_dataManager.get();
    ASSERT_NE(engine.ActiveScene().Find("GameManager"), nullptr) << "the judge was not created at start-up";
    // The player leaves the logo first: until then it covers the picture and takes the pointer.
    if (auto* logo = engine.ActiveScene().Find("Logo"))
        if (auto* ui = logo->GetComponent<UI::LogoUi>()) ui->OnPlayButtonClicked();
    engine.RunFrames(1);

    // The level, as the level loader would put it in place.
    auto tmpl = engine::Template::FromJson(nlohmann::json::parse(kLevel), "");
    auto* instance = tmpl->Instantiate(engine.ActiveScene(), nullptr, &ProjectContext::Container());
    instance->Find("Target")->GetComponent<engine::SpriteRenderer>()->SetImage(BandMask());
    LevelData level = LevelUtils::ExtractLevelData(instance, nullptr);
    ASSERT_NE(level.LevelComponent, nullptr);
    level.LevelComponent->Init(events);
    data->SetCurrentLevel(level);
    events->CurrentGameEvents->OnLevelStarted.Raise();
    events->AllowDrawing.Raise();

    std::string error;
    auto script = engine::headless::InputScript::Parse(kScript, error);
    ASSERT_TRUE(script) << error;
    for (int frame = 0; frame < 200 && !script->Finished(); ++frame) {
        script->Apply(engine.Input(), engine.GetPlatform().ScreenSize(), engine.Time().UnscaledTime());
        engine.StepVirtual();
    }
    EXPECT_TRUE(script->Finished());
    // Most of the stroke runs far from the two hint dots: one star.
    EXPECT_EQ(data->LineRating, 1);
    EXPECT_EQ(level.hint.size(), 3u); // the cursor path: the holder and both dots
    trace.reset();

    std::vector<std::string> judged;
    size_t pixelLines = 0;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        std::string name = j["event"];
        if (name == "OnLineFinished" || name == "OnLineGood" || name == "OnLineBad") judged.push_back(name);
        if (name == "OnSetPixel") ++pixelLines;
    }
    fs::remove(tracePath);
    EXPECT_EQ(judged, (std::vector<std::string>{"OnLineFinished", "OnLineBad", "OnLineFinished", "OnLineGood"}));
    EXPECT_GT(pixelLines, 20u); // stamped on every frame of both drags
}
