#pragma once
// The shipped screen templates made over the real assets, with the installer's
// managers and the real SDK (ads ready at once, two seconds long) behind the ads
// facade. The scene goes before the managers.
#include <string>
#include <vector>

#include "../UiWorld.h"
#include "engine/Template.h"
#include "game/debug/ScreenButtons.h"
#include "game/economy/CoinsPool.h"
#include "game/publisher/TalloController.h"
#include "tests/sdk/TalloTestSupport.h"

namespace screensworld {

struct World : uiworld::World, engine::Trackable {
    std::vector<std::string> raised; // events the test listens to, in raise order

    World() {
        config.m_videoCoins = std::make_shared<CoinsPool>();
        config.m_videoCoins->m_pool = {CoinsPool::Entry{40, 1}};
        // The connection check is not there: every ping is answered online.
        events.PingStarted.Subscribe(*this, [this] { events.PingResolved.Raise(); });
    }
    // The scene goes before the listeners below.
    ~World() { ClearScene(); }
    // Every screen and the SDK go, for a table's next case.
    void NextCase() {
        ClearScene();
        Tallo::Reset();
    }
    // The switches first: screens read some of them when they are made.
    void Start(const TalloGameConfig& remote) {
        ASSERT_TRUE(StartSdk());
        Tallo::SetGameConfigForTesting(remote);
        tallo.Init();
    }
    // The framework's screen maker, failing the test when the screen is not there.
    template <typename T> T* Screen(const std::string& path) {
        auto* screen = uiworld::World::Screen<T>(path);
        EXPECT_TRUE(screen) << path;
        return screen;
    }
    void Listen(engine::Event<>& event, const std::string& name) {
        event.Subscribe(*this, [this, name] { raised.push_back(name); });
    }
    static void RewardedReady(bool ready) {
        Tallo::Ads().Configure(TalloAdFormat::Rewarded, {ready, 1.0, 0, 5.0, 2.0, false, 0});
    }
};

} // namespace screensworld
