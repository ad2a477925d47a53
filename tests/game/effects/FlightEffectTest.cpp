/*
 * Checks how FlightEffect pays out a coin reward through a burst of particles that fly to a target
 * object. Each test builds a flight with Make, launches it with Start and runs the engine's
 * virtual time, while the callbacks write shares, texts and their order into the fixture's
 * vectors. Make has to come before Start, because it creates the flight and sets its target. The
 * last test stands apart with its own engine and covers only the conversion of an object's
 * position to a world point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "game/effects/FlightEffect.h"

namespace {

struct Flight : ::testing::Test {
    engine::Engine engine;
    engine::SceneObject* target = nullptr;
    engine::ParticleSystem* system = nullptr;
    FlightEffect* flight = nullptr;
    std::vector<int> coins;
    std::vector<std::string> texts;
    std::vector<std::string> order; // "first", "coin", "end"

    // The camera and the target exist before any flight is made, since Make hands the target on to
    // it.
    Flight() {
        engine.ActiveScene().CreateObject("Main Camera").AddComponent<engine::Camera>().orthographicSize = 10;
        target = &engine.ActiveScene().CreateObject("Counter");
        target->SetPosition({4, 8, 0});
    }
    // A flight object whose burst gives this many coins.
    void Make(int particles, int capacity) {
        auto& o = engine.ActiveScene().CreateObject("FlyCoin");
        o.SetPosition({-2, -3, 0});
        system = &o.AddComponent<engine::ParticleSystem>();
        system->main.loop = false;
        system->main.duration = 0.1f;
        system->main.playOnAwake = false;
        // Far longer than any run here, so no particle dies of age; the count falls only through
        // the flight itself.
        system->main.lifetime = {100, 100};
        system->main.speed = {1, 2};
        system->main.maxParticles = capacity;
        // With no steady rate, the burst alone decides how many particles there are, limited by
        // the capacity.
        system->emission.rateOverTime = 0;
        system->emission.bursts = {{0, particles, 1, 0.01f}};
        flight = &o.AddComponent<FlightEffect>();
        flight->SetTargetTransform(target);
    }
    // The callbacks are passed in the order text, end, first arrival, share. All but the text also
    // leave a mark in order, so tests can check their sequence.
    void Start(int reward) {
        flight->MoveToward(
            reward, [this](const std::string& t) { texts.push_back(t); }, [this] { order.push_back("end"); },
            [this] { order.push_back("first"); },
            [this](int share) {
                coins.push_back(share);
                order.push_back("coin");
            });
    }
    int Count(const std::string& what) const { return static_cast<int>(std::count(order.begin(), order.end(), what)); }
};

} // namespace

// 7 coins over 3 particles give 7 / 3 = 2 per arrival, and the remainder of 1 is paid as a fourth
// share before the end callback.
TEST_F(Flight, SevenCoinsOnThreeParticlesArriveAsTwoTwoTwoAndTheRestAtTheEnd) {
    Make(3, 3);
    Start(7);
    EXPECT_TRUE(flight->IsPlaying());
    // The limit stops a flight that never ends from hanging the test, and the assert keeps the
    // later checks from judging half a flight.
    ASSERT_TRUE(engine.RunUntil([&] { return !flight->IsPlaying(); }, 600));
    EXPECT_EQ(coins, (std::vector<int>{2, 2, 2, 1}));
    EXPECT_EQ(Count("first"), 1);
    EXPECT_EQ(order[0], "coin");
    EXPECT_EQ(order[1], "first"); // right after the first arrival
    EXPECT_EQ(order.back(), "end");
    EXPECT_EQ(Count("end"), 1);
    EXPECT_EQ(system->ParticleCount(), 0);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "0");
}

TEST_F(Flight, CoinsWaitForTheDelayThenArriveOneByOne) {
    Make(10, 10);
    Start(10);
    engine.RunSeconds(0.25);
    EXPECT_TRUE(coins.empty());
    EXPECT_EQ(system->ParticleCount(), 10); // the burst is out, nothing flies yet
    // Holds one frame number for each check that finds new shares, so several arrivals between two
    // checks count once.
    std::vector<uint64_t> arrivalFrames;
    size_t seen = 0;
    engine.RunUntil(
        [&] {
            if (coins.size() > seen) {
                seen = coins.size();
                arrivalFrames.push_back(engine.Time().FrameCount());
            }
            return !flight->IsPlaying();
        },
        900);
    EXPECT_FALSE(flight->IsPlaying());
    // Each particle's flight length is drawn at random, so they do not all land together.
    EXPECT_GT(arrivalFrames.size(), 2u);
    // The sum is compared, not the list, so a closing share of 0 would make no difference.
    int total = 0;
    for (int c : coins) total += c;
    EXPECT_EQ(total, 10);
}

// The aim point is (4, 8 - 0.2794155), a little below the target at (4, 8). The same distance is
// measured at 0.4 s and at 0.6 s and has to shrink.
TEST_F(Flight, ParticlesEndAtTheTargetLoweredUnderIt) {
    Make(4, 4);
    Start(4);
    engine.RunSeconds(0.4);
    float before = engine::Vec2::Distance(system->Particles().front().position, {4, 8 - 0.2794155f});
    engine.RunSeconds(0.2);
    // Calling front() on an empty list is undefined, so a particle must still be in the air here.
    ASSERT_GT(system->ParticleCount(), 0);
    float after = engine::Vec2::Distance(system->Particles().front().position, {4, 8 - 0.2794155f});
    EXPECT_LT(after, before);
}

// The burst is empty, so nothing can arrive: "first" stays silent, a single share of 0 is reported
// and the end callback still runs.
TEST_F(Flight, NoLiveParticlesFinishesAtOnceWithOneEmptyShare) {
    Make(0, 5);
    Start(9);
    engine.RunSeconds(0.4);
    EXPECT_FALSE(flight->IsPlaying());
    EXPECT_EQ(coins, (std::vector<int>{0}));
    EXPECT_EQ(Count("first"), 0);
    EXPECT_EQ(Count("end"), 1);
}

TEST_F(Flight, EmptyCallbacksAreAllowedAndTheObjectCanRemoveItself) {
    Make(2, 2);
    flight->m_destroyOnEnd = true;
    // The token can be asked after the object is gone, when the flight pointer itself must not be
    // used.
    auto alive = flight->Object().AliveToken();
    flight->MoveToward(5, nullptr, nullptr, nullptr, nullptr);
    engine.RunSeconds(5);
    EXPECT_TRUE(alive.expired());
}

TEST_F(Flight, StopEffectsEndsTheFlightAndClearsTheCoins) {
    Make(3, 3);
    Start(3);
    engine.RunSeconds(0.5);
    flight->StopEffects();
    EXPECT_FALSE(flight->IsPlaying());
    EXPECT_EQ(system->ParticleCount(), 0);
    // Shares paid before the stop stand; the three seconds after it must add none, nor raise the
    // end callback.
    size_t paid = coins.size();
    engine.RunSeconds(3);
    EXPECT_EQ(coins.size(), paid);
    EXPECT_EQ(Count("end"), 0);
}

TEST(FlightPoint, UiObjectsAreTakenAtTheirScreenPointThroughTheCamera) {
    engine::Engine engine;
    auto& camera = engine.ActiveScene().CreateObject("Main Camera").AddComponent<engine::Camera>();
    camera.orthographicSize = 10;
    auto& world = engine.ActiveScene().CreateObject("World");
    world.SetPosition({2, 3, 0});
    EXPECT_EQ(FlightEffect::WorldPointOf(world), engine::Vec2(2, 3));
    auto& canvas = engine.ActiveScene().CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto* icon = canvas.CreateChild("Icon");
    // UI positions are in pixels. x = 540 is half of 1080 and so the camera's centre, 0; y = 1920
    // is the top edge, one orthographic size above the centre, 10.
    icon->SetPosition({540, 1920, 0}); // top middle of the 1080 x 1920 screen
    engine::Vec2 p = FlightEffect::WorldPointOf(*icon);
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, 10, 1e-4);
}
