/*
 * Checks the objects that name an effect and play it through the shared pool. A config holds a
 * name, a parent and a link to the pool; playing gives it a player, which it must forget as soon
 * as that player is stopped, faded or taken back. The later tests cover the wrappers around
 * configs: the component, the multi config and the index-based util. The last one covers a
 * transform that follows its former parent and needs no pool.
 */
#include <gtest/gtest.h>

#include "game/effects/pool/EffectConfig.h"
#include "game/effects/pool/MultiEffectConfig.h"
#include "game/effects/pool/ParticlePlayer.h"
#include "game/effects/pool/PlayerUtils.h"
#include "tests/game/effects/EffectsWorld.h"

using namespace PoolEffects;
using PoolConfig = PoolEffects::Configs::EffectConfig;
using effects_test::EffectsWorld;

namespace {

// A looping spark runs until somebody stops it.
std::string Spark(const std::string& name) {
    return R"({ "name": ")" + name + R"(", "components": [
        { "type": "ParticleSystem", "m_loop": true, "m_playOnAwake": false, "m_rateOverTime": 20 },
        { "type": "ParticlePlayer" } ] })";
}

struct EffectConfigs : ::testing::Test, EffectsWorld {
    engine::SceneObject* anchor = nullptr;
    EffectConfigs() {
        Effect("Spark", Spark("Spark"));
        Effect("SparkGold", Spark("SparkGold"));
        // The limit of 2 lets two Spark instances run side by side; a third play has to take one
        // back, and by PriorityType::Time that is the one played longest ago.
        table->Add(EffectProperty("Spark", "", GamePlace::Game, 2, PriorityType::Time));
        // The pool starts after the templates and the table entry are in place.
        StartPool();
        anchor = &engine.ActiveScene().CreateObject("Anchor");
        anchor->SetPosition({3, 4, 0});
    }
    PoolConfig Config(const std::string& name) {
        PoolConfig c(name, anchor);
        // A config without a manager refuses to play, so the helper links it before handing it
        // out.
        c.InitWithEffectManager(pool);
        return c;
    }
};

} // namespace

TEST_F(EffectConfigs, ASecondPlayStopsTheFirstEffect) {
    auto config = Config("Spark");
    auto* first = config.PlayEffect();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Object().Parent(), anchor);
    auto* second = config.PlayEffect();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first); // two instances: the first was stopped and parked, not reused while running
    EXPECT_FALSE(first->Object().ActiveSelf());
    EXPECT_EQ(config.CurrentEffectPlayer(), second);
    EXPECT_TRUE(config.IsPlaying());
}

TEST_F(EffectConfigs, AConfigForgetsAPlayerThePoolTakesBack) {
    auto a = Config("Spark"), b = Config("Spark"), c = Config("Spark");
    auto* taken = a.PlayEffect();
    // A frame between the plays gives them different start times, so it is clear which one is the
    // oldest.
    engine.StepVirtual();
    b.PlayEffect();
    engine.StepVirtual();
    c.PlayEffect(); // the pool is full: a's instance, played longest ago, is taken back
    EXPECT_EQ(c.CurrentEffectPlayer(), taken);
    // The same instance now serves c, so a must have dropped its pointer or it would control an
    // effect that is no longer its own.
    EXPECT_EQ(a.CurrentEffectPlayer(), nullptr);
    EXPECT_FALSE(a.IsPlaying());
    a.StopEffect(); // must not stop c's effect
    EXPECT_TRUE(c.IsPlaying());
}

TEST_F(EffectConfigs, AMovedConfigStillForgetsItsPlayer) {
    std::vector<PoolConfig> list;
    list.push_back(Config("Spark"));
    auto* player = list[0].PlayEffect();
    for (int i = 0; i < 20; ++i) list.push_back(Config("")); // reallocates: the configs move
    EXPECT_EQ(list[0].CurrentEffectPlayer(), player);
    // The player is stopped directly, not through its config, so the news of its end has to reach
    // the config at its new address in the list.
    player->Stop();
    EXPECT_EQ(list[0].CurrentEffectPlayer(), nullptr);
    PoolConfig copy = list[0];
    EXPECT_EQ(copy.m_effectName, "Spark");
    // The copy is made after the stop, so it takes over the name and there is no player to share.
    EXPECT_EQ(copy.CurrentEffectPlayer(), nullptr);
}

TEST_F(EffectConfigs, PlayInPosPlaysAtTheParentWithoutParent) {
    auto config = Config("Spark");
    auto* player = config.PlayEffectInPos();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Object().Parent(), nullptr);
    // The anchor lends only its position: the effect starts at (3, 4, 0) but would not move along
    // with it.
    EXPECT_EQ(player->Object().Position(), engine::Vec3(3, 4, 0));
}

TEST_F(EffectConfigs, ASuffixNamesTheNextPlayAndTheSameSuffixChangesNothing) {
    auto config = Config("Spark");
    auto* plain = config.PlayEffect();
    config.SetSuffix("Gold");
    EXPECT_EQ(config.CurrentEffectPlayer(), plain); // the running effect is left alone
    auto* gold = config.PlayEffect();
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->Object().Name(), "SparkGold");
    // The suffix is added to the base name and not to the last result, so a repeat gives SparkGold
    // again and not SparkGoldGold.
    config.SetSuffix("Gold");
    EXPECT_EQ(config.m_suffixedName, "SparkGold");
    // An empty suffix leads back to the plain base name.
    config.SetSuffix("");
    EXPECT_EQ(config.PlayEffect()->Object().Name(), "Spark");
}

TEST_F(EffectConfigs, PlaysThatCannotBeServedLeaveNoPlayer) {
    // Three different reasons to fail: no name, a name without a template, and a valid name in a
    // config that was never linked to the pool.
    for (PoolConfig config : {Config(""), Config("Missing"), PoolConfig("Spark", anchor)}) {
        SCOPED_TRACE(config.m_effectName);
        EXPECT_EQ(config.PlayEffect(), nullptr);
        EXPECT_EQ(config.CurrentEffectPlayer(), nullptr);
        config.FadeEffect(); // nothing to fade
        config.StopEffect();
    }
}

TEST_F(EffectConfigs, AFadedEffectIsForgottenAndReturnedWhenItEnds) {
    auto config = Config("Spark");
    auto* player = config.PlayEffect();
    config.FadeEffect();
    // The config lets go at the start of the fade, not at its end; from here on the pool alone has
    // to take the instance back.
    EXPECT_EQ(config.CurrentEffectPlayer(), nullptr);
    EXPECT_TRUE(player->IsPlaying()); // its particles live on
    Seconds(2);
    EXPECT_EQ(Group("Spark").ActiveCount(), 0u);
    EXPECT_FALSE(player->Object().ActiveSelf());
}

TEST_F(EffectConfigs, ComponentFromATemplatePlaysUnderItsParent) {
    Write("things/holder.json", R"({ "name": "Holder", "components": [
        { "type": "EffectConfigComponent", "m_effect": { "m_effectName": "Spark", "m_parent": "@Socket" } } ],
        "children": [ { "name": "Socket", "position": [1, 2, 0] } ] })");
    auto holder = engine::Template::Load("things/holder.json");
    auto* root = holder->Instantiate(engine.ActiveScene(), nullptr, &container);
    auto* component = root->GetComponent<Configs::EffectConfigComponent>();
    ASSERT_NE(component, nullptr);
    auto* player = component->PlayInParent();
    ASSERT_NE(player, nullptr);
    // The "@Socket" in the template is resolved to the child of this new instance, so the effect
    // plays under that child and not under the root.
    EXPECT_EQ(player->Object().Parent(), root->Find("Socket"));
    component->SetEffectName("SparkGold"); // a new config under the component, with no manager yet
    EXPECT_EQ(component->PlayInParent(), nullptr);
    component->InitWithEffectManager(pool);
    auto* gold = component->PlayInParent();
    ASSERT_NE(gold, nullptr);
    // The new config did not keep the old parent, so the effect now plays under the component's
    // own object and not under Socket.
    EXPECT_EQ(gold->Object().Parent(), root);
}

TEST_F(EffectConfigs, MultiConfigPlaysTheSelectedOneAndStopsThemAll) {
    Player::Utils::MultiEffectConfig multi;
    multi.m_effects.push_back(Config("Spark"));
    multi.m_effects.push_back(Config("SparkGold"));
    EXPECT_EQ(multi.CurrentEffectPlayer(), nullptr);
    // The selector gets the list by reference and returns a pointer into it, so the play is
    // recorded in the stored config and CurrentEffectPlayer can find it again.
    multi.SetEffectSelector([](std::vector<PoolConfig>& list) { return &list[1]; });
    auto* gold = multi.PlayEffect();
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->Object().Name(), "SparkGold");
    EXPECT_EQ(gold->Object().Parent(), anchor);
    EXPECT_EQ(multi.CurrentEffectPlayer(), gold);
    multi.SetEffectSelector(nullptr); // back to the random pick
    // Either effect may come up in a random pick, so the test asks only that each play is served.
    for (int i = 0; i < 10; ++i) ASSERT_NE(multi.PlayEffectInPos(), nullptr);
    multi.StopEffect();
    EXPECT_EQ(multi.CurrentEffectPlayer(), nullptr);
    Player::Utils::MultiEffectConfig empty;
    // With no configs there is nothing to select, so the play gives null.
    EXPECT_EQ(empty.PlayEffect(), nullptr);
}

TEST_F(EffectConfigs, EffectPlayerUtilPlaysByIndexAndRefusesOthers) {
    auto& util = anchor->AddComponent<Player::Utils::EffectPlayerUtil>();
    util.m_effectManager = pool;
    util.m_effects.push_back(Config("Spark"));
    util.PlayEffectInPos(0);
    util.PlayEffectInParent(0);
    // Both plays are running, but only one is found under the anchor as its tag, so this count is
    // 1 while the group's is 2.
    auto running = pool->GetActiveEffectsByTag(anchor);
    EXPECT_EQ(running.size(), 1u);
    EXPECT_EQ(Group("Spark").ActiveCount(), 2u);
    engine::Log::Clear();
    // The list has one entry, so index 3 must be logged and start nothing; the active count stays
    // at 2.
    util.PlayEffectInPos(3);
    EXPECT_TRUE(engine::Log::Contains("outside the effect list"));
    EXPECT_EQ(Group("Spark").ActiveCount(), 2u);
}

TEST(TransformFollow, FollowsItsFormerParentFromTheRootWhileEnabled) {
    engine::Engine engine;
    auto& leader = engine.ActiveScene().CreateObject("Leader");
    // The scale of 2 is there to be ignored: the follower must still have scale 1 at the end.
    leader.SetLocalScale({2, 2, 1});
    auto& follower = *leader.CreateChild("Follower");
    follower.SetLocalPosition({0, 0, 5});
    auto& follow = follower.AddComponent<Player::Utils::TransformFollow>();
    // Adding the component is enough to move the follower to the root, and it keeps the old parent
    // as the object to follow.
    EXPECT_EQ(follower.Parent(), nullptr);
    EXPECT_EQ(follow.m_currentTransform.Get(), &leader);
    leader.SetPosition({4, -1, 0});
    engine.StepVirtual();
    // The leader's (4, -1, 0) plus the follower's starting offset of (0, 0, 5).
    EXPECT_EQ(follower.Position(), engine::Vec3(4, -1, 5));
    EXPECT_EQ(follower.LocalScale().x, 1.f); // position only
    follower.SetActive(false);
    // Switching the follower off drops the link, so the leader can be destroyed while nobody
    // points at it, and switching it on again does not bring the link back.
    EXPECT_EQ(follow.m_currentTransform.Get(), nullptr);
    leader.Destroy();
    engine.StepVirtual();
    follower.SetActive(true);
    engine.StepVirtual(); // nothing left to follow
}
