/*
 * Checks how the pooled effects manager creates, reuses, takes back and drops effect instances.
 * Tests add rows to the shared properties table, call Start, then play effects by name and look at
 * the groups and at each player's log. Rows have to be added before Start, because static ones are
 * prepared while the pool starts. Ending an effect takes two steps: the player clears its playing
 * flag, and a later tick of the manager returns the instance to the pool, so many tests step the
 * engine between a request and a check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Template.h"
#include "game/effects/pool/EffectManager.h"
#include "tests/game/effects/EffectsWorld.h"

using namespace PoolEffects;
namespace fs = std::filesystem;

// A player whose output ends when the test says so; it records what the pool asked of it.
class PoolTestPlayer : public Player::EffectPlayer {
public:
    // Calls in the order they came: "play", "stop", or "state" with the type's number and "on" or
    // "off", such as "state1off" for a muted sound.
    std::vector<std::string> log;
    void Play(engine::SceneObject* parent, engine::Vec3 pos, float rot) override {
        log.push_back("play");
        EffectPlayer::Play(parent, pos, rot);
    }
    void Stop() override {
        log.push_back("stop");
        EffectPlayer::Stop();
    }
    // Only records the call; unlike Play and Stop it does not pass it on to the base class.
    void SetState(EffectType et, bool state) override {
        log.push_back("state" + std::to_string(static_cast<int>(et)) + (state ? "on" : "off"));
    }
    // Stands for an effect that has run out. It changes the flag only; stopping and parking are
    // left to the manager's tick.
    void Finish() { SetIsPlaying(false); }
};
// The templates below name this component by its type string, so it has to be registered for them
// to be built.
DRAWFIX_REGISTER_COMPONENT(PoolTestPlayer);

namespace {

struct PoolFixture : ::testing::Test, effects_test::EffectsWorld {
    PoolEffects::EffectManager* manager = nullptr;

    // Three templates carry the test player, Bare has no player at all, and mini/Spark lies in the
    // folder that Start passes as the mini-game's.
    void SetUp() override {
        for (const char* name : {"Spark", "Ding", "Burst"})
            Effect(name,
                   std::string(R"({ "name": ")") + name + R"(", "components": [ { "type": "PoolTestPlayer" } ] })");
        Effect("Bare", R"({ "name": "Bare" })");
        Effect("mini/Spark", R"({ "components": [ { "type": "PoolTestPlayer" } ] })");
    }

    void Start() { manager = &StartPool("fx/mini/"); }
    void Row(const std::string& name, int max, PriorityType type, bool isStatic = false, int staticCount = 0) {
        EffectProperty p(name, "", GamePlace::Game, max, type);
        p.m_isStatic = isStatic;
        p.m_staticCount = staticCount;
        table->Add(p);
    }
    // The cast is sound because each template with a player uses PoolTestPlayer, and a null result
    // stays null.
    PoolTestPlayer* Play(const std::string& name, int priority = 0, engine::SceneObject* parent = nullptr) {
        return static_cast<PoolTestPlayer*>(manager->PlayEffect(name, GamePlace::Game, parent, priority));
    }
    // Also works for names without a row: asking for the group yields one with a max count of 0.
    PoolEffects::EffectManager::EffectsGroup& Group(const std::string& name) {
        return *manager->GetEffectsGroup(name, GamePlace::Game);
    }
    PoolTestPlayer* Instance(const std::string& name, int i) {
        return static_cast<PoolTestPlayer*>(Group(name).Effects[i].Player);
    }
};

} // namespace

// With both of the two allowed instances busy, a third request takes a, played one frame before b.
// It is stopped first, with its event raised once, and then played again.
TEST_F(PoolFixture, TimeRuleTakesBackTheInstancePlayedLongestAgo) {
    Row("Spark", 2, PriorityType::Time);
    Start();
    auto* a = Play("Spark");
    // Gives a and b different play times; without the step they would tie, which is the case of
    // the next test.
    engine.StepVirtual();
    auto* b = Play("Spark");
    engine.StepVirtual();
    ASSERT_EQ(Group("Spark").Effects.size(), 2u);
    EXPECT_EQ(a, Instance("Spark", 0));
    EXPECT_EQ(b, Instance("Spark", 1));
    int beforeStop = 0;
    engine::Trackable owner;
    a->EventBeforeStop.Subscribe(owner, [&](Player::EffectPlayer* p) { beforeStop += p == a; });
    auto* c = Play("Spark");
    EXPECT_EQ(c, a);
    EXPECT_EQ(beforeStop, 1);
    EXPECT_EQ(a->log.back(), "play");
    EXPECT_EQ(a->log[a->log.size() - 2], "stop");
    EXPECT_EQ(Group("Spark").Effects.size(), 2u); // no third instance
    EXPECT_EQ(Group("Spark").ActiveCount(), 2u);  // taken back, not listed twice
}

// The two play times are equal, so the choice falls on index 1, not on the first instance found.
TEST_F(PoolFixture, TimeRuleOnEqualTimesTakesTheLaterIndex) {
    Row("Spark", 2, PriorityType::Time);
    Start();
    Play("Spark");
    Play("Spark"); // same frame: both played at the same moment
    EXPECT_EQ(Play("Spark"), Instance("Spark", 1));
}

// The busy instances have priorities 5 and 1. The request has 0, lower than both, and is still
// served: it takes the one with 1, whose priority then becomes 0.
TEST_F(PoolFixture, PriorityRuleTakesBackTheLowestPriorityWhateverTheRequest) {
    Row("Ding", 2, PriorityType::Priority);
    Start();
    Play("Ding", 5);
    auto* low = Play("Ding", 1);
    auto* taken = Play("Ding", 0);
    EXPECT_EQ(taken, low);
    EXPECT_EQ(Group("Ding").Effects[1].Priority, 0);
    EXPECT_EQ(Group("Ding").Effects[0].Priority, 5);
}

// No distance is compared: with both instances busy, PriorityAndDist takes index 0.
TEST_F(PoolFixture, DistanceRulesTakeTheFirstInstance) {
    Row("Ding", 2, PriorityType::PriorityAndDist);
    Start();
    Play("Ding");
    Play("Ding");
    EXPECT_EQ(Play("Ding"), Instance("Ding", 0));
}

TEST_F(PoolFixture, StaticRowsArePreparedAtStartAndTheFreeWalkEndsOnTheLastFreeInstance) {
    Row("Spark", 3, PriorityType::Time, true, 0); // count 0 means the max count
    // Two of the five allowed instances are made up front.
    Row("Ding", 5, PriorityType::Time, true, 2);
    Start();
    ASSERT_EQ(Group("Spark").Effects.size(), 3u);
    // Prepared instances stay inactive until they are played.
    for (auto& e : Group("Spark").Effects) EXPECT_FALSE(e.Object->ActiveSelf());
    ASSERT_EQ(Group("Ding").Effects.size(), 2u);
    // Two free instances, index -1: the walk visits 0 then 1 and keeps 1.
    EXPECT_EQ(Group("Ding").LastUsedEffectIndex(), -1);
    EXPECT_EQ(Play("Ding"), Instance("Ding", 1));
    EXPECT_EQ(Group("Ding").LastUsedEffectIndex(), 1);
}

TEST_F(PoolFixture, AnUnknownNameWithoutTemplateNeverPlays) {
    Start();
    // Drops what the start may have logged, so the check below sees only the two requests.
    engine::Log::Clear();
    EXPECT_EQ(Play("Nowhere"), nullptr);
    EXPECT_EQ(Play("Nowhere"), nullptr);
    EXPECT_EQ(Group("Nowhere").EffectsProperties.MaxCount(), 0);
    EXPECT_TRUE(engine::Log::Entries().empty()); // a missing effect is not an error
    // A name without a row but with a template gets a private pool of one.
    auto* a = Play("Burst");
    ASSERT_NE(a, nullptr);
    // The private pool is full after one play, so the second request takes back the same instance.
    EXPECT_EQ(Play("Burst"), a);
    EXPECT_EQ(Group("Burst").Effects.size(), 1u);
}

// The first request logs the refusal and the second stays quiet, so an effect asked for often does
// not flood the log. No instance is left in the group.
TEST_F(PoolFixture, ATemplateWithoutPlayerIsRefusedOnce) {
    Row("Bare", 3, PriorityType::Time);
    Start();
    engine::Log::Clear();
    EXPECT_EQ(Play("Bare"), nullptr);
    EXPECT_EQ(Play("Bare"), nullptr);
    EXPECT_EQ(engine::Log::Entries().size(), 1u);
    EXPECT_TRUE(Group("Bare").Effects.empty());
}

TEST_F(PoolFixture, FinishedInstancesReturnOnTheNextTickUnlessPaused) {
    Row("Spark", 3, PriorityType::Time);
    Start();
    auto& parent = engine.ActiveScene().CreateObject("Dot");
    auto* a = Play("Spark", 0, &parent);
    EXPECT_EQ(a->Object().Parent(), &parent);
    EXPECT_TRUE(a->Object().ActiveSelf());
    a->Finish();
    // Finished but not ticked: not free, so a new request creates a second instance.
    auto* b = Play("Spark");
    EXPECT_NE(a, b);
    manager->OnApplicationPause(true);
    engine.StepVirtual();
    // Both still count as active: a has finished, but a paused manager does not collect it.
    EXPECT_EQ(Group("Spark").ActiveCount(), 2u);
    manager->OnApplicationPause(false);
    engine.StepVirtual();
    // Now a is stopped, deactivated and parked under the manager, while b plays on and is the one
    // left.
    EXPECT_EQ(Group("Spark").ActiveCount(), 1u);
    EXPECT_EQ(a->log.back(), "stop");
    EXPECT_FALSE(a->Object().ActiveSelf());
    EXPECT_EQ(a->Object().Parent(), &manager->Transform()); // parked
}

// The engine's pause notice (the window lost focus or was minimised) reaches the pool.
TEST_F(PoolFixture, TheApplicationPauseOfTheEngineHoldsFinishedInstancesUntilItResumes) {
    Row("Spark", 3, PriorityType::Time);
    Start();
    auto* a = Play("Spark");
    a->Finish();
    engine.SetApplicationPaused(true);
    engine.RunFrames(3);
    EXPECT_EQ(Group("Spark").ActiveCount(), 1u);
    engine.SetApplicationPaused(false);
    engine.StepVirtual();
    EXPECT_EQ(Group("Spark").ActiveCount(), 0u);
    EXPECT_EQ(a->log.back(), "stop");
}

// The row allows a single instance, so a dead one left in the list would block the name. Once it
// is dropped, the next request can build a new one.
TEST_F(PoolFixture, AnInstanceDestroyedWithItsParentLeavesThePool) {
    Row("Spark", 1, PriorityType::Time);
    Start();
    auto& parent = engine.ActiveScene().CreateObject("Dot");
    Play("Spark", 0, &parent);
    parent.Destroy();
    engine.StepVirtual(); // tick drops it; the frame's end destroys it
    EXPECT_TRUE(Group("Spark").Effects.empty());
    EXPECT_EQ(Group("Spark").ActiveCount(), 0u);
    auto* again = Play("Spark");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Group("Spark").Effects.size(), 1u);
}

TEST_F(PoolFixture, EffectStatesApplyToEveryInstanceAndToLaterPlays) {
    Row("Spark", 2, PriorityType::Time);
    Start();
    // Set before any instance exists, so the state must be stored and handed to the player at its
    // first play.
    manager->SetEffectsState(EffectType::Sound, false);
    auto* a = Play("Spark");
    // Every stored state is applied in type order, then the play.
    EXPECT_EQ(a->log, (std::vector<std::string>{"state0on", "state1off", "state2on", "play"}));
    // This time an instance is there already and gets the change at once, without a new play.
    manager->SetEffectsState(EffectType::Music, false);
    EXPECT_EQ(a->log.back(), "state2off");
}

TEST_F(PoolFixture, TakingBackByParentAndUnloading) {
    Row("Spark", 3, PriorityType::Time);
    Row("Ding", 3, PriorityType::Time);
    Start();
    auto& dot = engine.ActiveScene().CreateObject("Dot");
    auto* underDot = Play("Spark", 0, &dot);
    auto* rootOne = Play("Spark");
    auto* dingUnderDot = Play("Ding", 0, &dot);
    auto listed = manager->GetActiveEffectsByTag(&dot);
    // The list spans all groups, here Spark before Ding, and leaves out rootOne, which has no
    // parent.
    EXPECT_EQ(listed, (std::vector<Player::EffectPlayer*>{underDot, dingUnderDot}));
    auto stopped = manager->StopActiveEffectsByTag(&dot);
    EXPECT_EQ(stopped, listed);
    EXPECT_TRUE(manager->GetActiveEffectsByTag(&dot).empty());
    EXPECT_EQ(underDot->Object().Parent(), &manager->Transform());

    auto* again = Play("Spark", 0, &dot);
    manager->CollectAllChildActiveEffects(); // only instances with a parent
    EXPECT_EQ(again->log.back(), "stop");
    EXPECT_TRUE(rootOne->IsPlaying());
    manager->UnloadEffects();
    EXPECT_FALSE(rootOne->IsPlaying());
    EXPECT_EQ(Group("Spark").ActiveCount(), 0u);
    // There are two, not three, because the play after the stop reused the instance that underDot
    // had given back. Unloading stops effects but keeps their instances for later.
    EXPECT_EQ(Group("Spark").Effects.size(), 2u); // instances remain
}

// The template comes from the mini-game's folder, and without a row the pool holds one instance.
TEST_F(PoolFixture, SubGamePoolsAreDroppedByUnloadMinigame) {
    Start();
    auto* p = static_cast<PoolTestPlayer*>(manager->PlayEffect("Spark", GamePlace::SubGame, nullptr, 0));
    ASSERT_NE(p, nullptr);
    auto* group = manager->GetEffectsGroup("Spark", GamePlace::SubGame);
    ASSERT_EQ(group->Effects.size(), 1u);
    auto* object = group->Effects[0].Object.Get();
    manager->UnloadMinigame();
    // Read before the next step, since destroyed objects go at the end of a frame.
    EXPECT_TRUE(object->IsDestroyed());
    EXPECT_EQ(manager->CurrentEffectsProperties, nullptr);
    engine.StepVirtual(); // the emptied pool is no longer ticked
    // The group is fetched again because the pointer from before the unload may no longer be
    // valid.
    auto* fresh = manager->GetEffectsGroup("Spark", GamePlace::SubGame);
    EXPECT_TRUE(fresh->Effects.empty());
}
