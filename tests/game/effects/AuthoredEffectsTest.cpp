// The effect templates the game ships: they load from the real assets, play
// through the real pool settings, and a coin flight pays its whole reward.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Camera.h"
#include "engine/ConfigStore.h"
#include "engine/Engine.h"
#include "engine/RenderList.h"
#include "engine/Template.h"
#include "game/effects/EffectConfig.h"
#include "game/effects/FlightEffect.h"
#include "game/effects/pool/EffectManager.h"
#include "game/effects/pool/ParticlePlayer.h"
#include "tests/game/GameWorld.h"
#if DRAWFIX_HAVE_SDL
#include "engine/sdl/SdlOffscreen.h"
#endif

namespace {

// Base classes are built before members, so the GameWorld with the shipped assets exists by the
// time ProjectContext::Store() is asked for the store.
struct Authored : ::testing::Test, GameWorld {
    engine::ConfigStore& store = ProjectContext::Store();
    engine::Camera* camera = nullptr;
    Authored() : GameWorld(Options{.shippedAssets = true}) {
        camera = &engine.ActiveScene().CreateObject("Main Camera").AddComponent<engine::Camera>();
        // Half the view height is 10 units, so 1920 pixels cover 20 units, which gives the 96
        // pixels a unit used further down.
        camera->orthographicSize = 10;
    }
    // Follows the same path as the shipped data: the config names the template, and the template
    // is instantiated at the scene root with the container. The result is null when the template
    // does not load, so callers assert on it first.
    FlightEffect* Flight() {
        auto effects = store.Get<EffectConfig>("config/EffectConfig.json");
        auto flightTemplate = engine::Template::Load(effects->FlyCoinPrefab);
        if (!flightTemplate) return nullptr;
        return flightTemplate->Instantiate(engine.ActiveScene(), nullptr, &container)->GetComponent<FlightEffect>();
    }
    // Pixels of the coin's gold.
    static int GoldIn(const engine::Image& shot, engine::Rect area) {
        int n = 0;
        for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y)
            for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x) {
                auto c = shot.GetPixel(x, y);
                // The whole condition is a bool, so each matching pixel adds 1 and the others add
                // 0.
                n += c.r > 200 && c.g > 120 && c.g < 200 && c.b < 130;
            }
        return n;
    }
};

} // namespace

TEST_F(Authored, TheCoinFlightPaysTheWholeRewardAndRemovesItself) {
    auto* flight = Flight();
    ASSERT_NE(flight, nullptr);
    ASSERT_NE(flight->m_particleEffects, nullptr);
    EXPECT_NE(flight->m_particleEffects->GetTexture(), nullptr); // the coin picture
    auto& counter = engine.ActiveScene().CreateObject("Counter");
    counter.SetPosition({4, 9, 0});
    flight->SetTargetTransform(&counter);
    // The flight removes its own object at the end, so the token is taken now and watched instead
    // of the pointer, which must not be used after that.
    auto alive = flight->Object().AliveToken();
    int paid = 0, firsts = 0;
    // The last callback gets a share of the reward with each call, so the shares are summed; the
    // one before it must come a single time for the whole flight.
    flight->MoveToward(25, nullptr, nullptr, [&] { ++firsts; }, [&](int share) { paid += share; });
    // The limit is 300 frames, or 10 s; a flight that never ends fails here and does not hang the
    // test.
    ASSERT_TRUE(engine.RunUntil([&] { return alive.expired(); }, 30 * 10));
    EXPECT_EQ(paid, 25);
    EXPECT_EQ(firsts, 1);
}

TEST_F(Authored, WinParticlesPlayThroughThePoolSettingsAndEnd) {
    auto& pool = PoolEffects::EffectManager::CreateInScene(engine.ActiveScene(), container, store,
                                                           "config/PoolEffects.json");
    auto* player = pool.PlayEffect("WinParticles", PoolEffects::GamePlace::Game, nullptr, 0);
    ASSERT_NE(player, nullptr);
    auto* childs = dynamic_cast<PoolEffects::Player::Particle::ParticlePlayerChilds*>(player);
    ASSERT_NE(childs, nullptr);
    EXPECT_EQ(childs->m_particles.size(), 3u);
    engine.RunSeconds(0.5);
    EXPECT_TRUE(player->IsPlaying());
    // A pooled player is switched off at its end and not destroyed, so its pointer can still be
    // asked for its state here.
    ASSERT_TRUE(engine.RunUntil([&] { return !player->Object().ActiveSelf(); }, 30 * 5));
}

#if DRAWFIX_HAVE_SDL
TEST_F(Authored, CoinsAreDrawnWhereTheyFly) {
    engine::sdl::SdlOffscreen offscreen;
    ASSERT_TRUE(offscreen.Ok());
    auto* flight = Flight();
    ASSERT_NE(flight, nullptr);
    // Keeps the flight's object in the scene after its end, so the later picture does not depend
    // on when the flight finishes.
    flight->m_destroyOnEnd = false;
    flight->Object().SetPosition({-3, -4, 0});
    auto& counter = engine.ActiveScene().CreateObject("Counter");
    counter.SetPosition({4, 8.5f, 0});
    flight->SetTargetTransform(&counter);
    flight->MoveToward(12, nullptr, nullptr, nullptr, nullptr);
    // In screen pixels (96 a unit, origin at the screen's bottom-left): where the burst
    // happens, and the counter.
    const engine::Rect start{540 - 3 * 96 - 200, 960 - 4 * 96 - 200, 400, 400};
    // The counter at (4, 8.5) is at pixel (924, 1776), inside this area of x 774 to 1074 and y
    // 1528 to 1828. The start area is centred on the flight's own position, pixel (252, 576), and
    // the two do not overlap.
    const engine::Rect end{540 + 4 * 96 - 150, 960 + 8 * 96 - 200, 300, 300};
    const char* dir = std::getenv("DRAWFIX_EFFECT_SHOTS"); // set it to look at the frames
    struct Check {
        int frame;
        bool atStart, atEnd;
    };
    int frame = 0;
    // Each picture is checked in both areas: at frame 6 the gold may be at the start only, at
    // frame 33 at the counter only.
    for (Check c : {Check{6, true, false}, Check{33, false, true}}) {
        // The frame count carries over between checks, so the second one steps 27 more frames of
        // the same flight.
        for (; frame < c.frame; ++frame) engine.StepVirtual();
        auto list = engine::BuildRenderList(engine.ActiveScene(), {1080, 1920});
        auto shot = offscreen.Render(list);
        ASSERT_TRUE(shot);
        if (dir) shot->SavePng(std::string(dir) + "/coin-flight-" + std::to_string(frame) + ".png");
        // More than 200 gold pixels count as coins being there, so a few stray pixels do not.
        EXPECT_EQ(GoldIn(*shot, start) > 200, c.atStart) << "frame " << frame;
        EXPECT_EQ(GoldIn(*shot, end) > 200, c.atEnd) << "frame " << frame;
    }
}
#endif
