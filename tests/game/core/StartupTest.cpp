/*
 * Runs the start-up scenes on the shipped assets and counts what they raise. The Loading scene has
 * to wait until Tallo is initialised and stepped; then the Game scene loads and OnGameStarted is
 * raised. Scenes load over frames, so the tests step the engine before they check anything.
 */
#include <gtest/gtest.h>

#include "game/core/AppManager.h"
#include "game/core/EventManager.h"
#include "sdk/Tallo.h"
#include "tests/game/GameWorld.h"

namespace {

struct Startup : ::testing::Test, GameWorld {
    Startup() : GameWorld(Options{.shippedAssets = true}) {}
    void SetUp() override {
        engine.RegisterScene("Loading", [](engine::Scene& s) { s.CreateObject("Loading").AddComponent<LoadingScene>(); });
        engine.RegisterScene("Game", [](engine::Scene& s) { s.CreateObject("LoadGame").AddComponent<LoadGame>(); });
    }
};

} // namespace

TEST_F(Startup, WaitsForTheSdkThenStartsTheGameOnceAndRaisesGameStartedOnce) {
    int started = 0, gameLoads = 0;
    auto& events = *ProjectContext::Installer().m_eventManager;
    engine::Trackable owner;
    events.OnGameStarted.Subscribe(owner, [&] { ++started; });
    // Registering the name again replaces the builder from SetUp, so that each build of the scene
    // is counted.
    engine.RegisterScene("Game", [&](engine::Scene& s) {
        ++gameLoads;
        s.CreateObject("LoadGame").AddComponent<LoadGame>();
    });
    engine.LoadSceneAsync("Loading");
    engine.RunFrames(5);
    EXPECT_EQ(gameLoads, 0); // the SDK was never started
    Tallo::init({});
    // The SDK steps before the engine in each round. The counts are read after all thirty, so a
    // second load or raise within them would fail.
    for (int i = 0; i < 30; ++i) {
        Tallo::Step();
        engine.StepVirtual();
    }
    EXPECT_EQ(gameLoads, 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(engine.ActiveScene().Name(), "Game");
    EXPECT_EQ(engine.ActiveScene().Find("LoadGame"), nullptr); // it removed itself
}

TEST_F(Startup, FocusNotificationRaisesGainedOrLost) {
    Tallo::init({});
    engine.LoadSceneAsync("Game");
    engine.StepVirtual();
    auto& events = *ProjectContext::Installer().m_eventManager;
    std::vector<std::string> log;
    engine::Trackable owner;
    events.FocusGained.Subscribe(owner, [&] { log.push_back("gained"); });
    events.FocusLost.Subscribe(owner, [&] { log.push_back("lost"); });
    engine.FocusChanged.Raise(false);
    engine.FocusChanged.Raise(true);
    EXPECT_EQ(log, (std::vector<std::string>{"lost", "gained"}));
}
