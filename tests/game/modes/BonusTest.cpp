/*
 * Checks when a bonus level or the package screen is due, which bonus level is loaded, and how the
 * gift on a bonus level opens. The rule tests put a World at a chosen level and then ask
 * ShouldUnlock or raise the events themselves, reading the outcome from the trace, the stored
 * level and the log. The Gift tests instead win a normal level first, so the bonus level arrives
 * through the fork and a real load. Switches and log messages are shared state, so tests set or
 * clear them before relying on them.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/Animator.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "game/core/GameEvents.h"
#include "game/drawing/LevelComponent.h"
#include "game/modes/bonus/BonusLevelLogic.h"
#include "game/modes/bonus/PeriodicRule.h"
#include "tests/game/modes/ModesWorld.h"

using modes_test::World;

// With first appearance 10, a period of 3 accepts 16 because 16 - 10 = 6 divides by 3, and refuses
// 17. Zero accepts 10 alone, and a negative period counts by its size, so -2 takes 12 but not 13.
// Level 9 with period -1 would pass a plain division test, so it proves the lower bound is checked
// too.
TEST(PeriodicRule, FirstAppearanceTenWithPeriodsFiveZeroAndMinusOne) {
    struct Case {
        int period, level;
        bool expected;
    } cases[] = {
        {5, 10, true},  {5, 15, true},  {5, 20, true},  {5, 9, false},  {5, 11, false},  {5, 14, false},
        {0, 10, true},  {0, 15, false}, {0, 9, false},  {-1, 10, true}, {-1, 11, true},  {-1, 57, true},
        {-1, 9, false}, {3, 16, true},  {3, 17, false}, {-2, 12, true}, {-2, 13, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QualifiesPeriodically(c.level, 10, c.period), c.expected) << "period " << c.period << " level " << c.level;
}

TEST(BonusRules, NothingIsOfferedWithoutCoinsOrWithoutBonusLevels) {
    World w;
    w.bonusSettings->firstBonusAppearance = 10;
    w.packSettings->firstPacksAppearance = 10;
    w.Init();
    // Level 10 is the first appearance of both features, so only the switches can refuse it. Each
    // feature needs both of them, and they change after Init, so the answer has to follow the
    // current values.
    for (auto [lamp, bonusLevel] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{0, 0}}) {
        TalloGameConfig remote;
        remote.gameplay_lamp = lamp;
        remote.gameplay_bonusLevel = bonusLevel;
        World::Remote(remote);
        EXPECT_FALSE(w.bonus.ShouldUnlock(10));
        EXPECT_FALSE(w.packs.ShouldUnlock(10));
    }
    World::Remote(World::AllOn());
    EXPECT_TRUE(w.bonus.ShouldUnlock(10));
    EXPECT_TRUE(w.packs.ShouldUnlock(10));
}

TEST(BonusRules, ConsecutiveAppearancesWalkThroughTheBonusLevels) {
    World w;
    w.bonusSettings->bonusLevelPeriod = 5;
    w.Init();
    // The expected index is the shown level divided by the period, modulo the three bonus levels:
    // 10 / 5 = 2, 15 / 5 = 3 wraps to 0, and 20 / 5 = 4 gives 1.
    for (auto [stored, index] : {std::pair{9, 2}, std::pair{14, 0}, std::pair{19, 1}}) {
        w.data.SetLevelNumber(stored);
        // Each round has to begin outside a bonus, whatever the round before left in the flag.
        w.data.IsBonusLevelNow = false;
        Level::ILevelConfig* loaded = nullptr;
        engine::Trackable listener;
        auto id = w.events.LoadBonusLevel.Subscribe(listener, [&](Level::ILevelConfig* c) { loaded = c; });
        w.events.BonusLevelUnlocked.Raise();
        // The handler holds a reference to this round's local variable, so it must be gone before
        // the round ends.
        w.events.LoadBonusLevel.Unsubscribe(id);
        EXPECT_EQ(w.bonus.CurrentBonusIndex(), index) << "stored " << stored;
        EXPECT_EQ(loaded, w.bonusSettings->m_bonusLevels[static_cast<size_t>(index)].get());
        EXPECT_EQ(w.data.LevelNumber(), stored + 1); // the bonus start moves past the finished level
    }
}

TEST(BonusRules, NoBonusLevelsToPlayGoesOnWithTheNextLevel) {
    World w;
    w.bonusSettings->m_bonusLevels.clear();
    w.Init();
    // The log keeps messages from earlier work, so it is emptied to make the check below speak for
    // this raise alone.
    engine::Log::Clear();
    w.events.BonusLevelUnlocked.Raise();
    EXPECT_EQ(w.trace, (std::vector<std::string>{"BonusLevelUnlocked", "OnForkFinished"}));
    EXPECT_FALSE(w.data.IsBonusLevelNow);
    EXPECT_TRUE(engine::Log::Contains("no bonus level"));
}

TEST(BonusRules, AfterABonusTheNextBonusQuestionIsNoButThePackageScreenCanStillCome) {
    World w;
    w.bonusSettings->firstBonusAppearance = 10;
    w.bonusSettings->bonusLevelPeriod = 1; // every number qualifies: only the flag says no
    w.packSettings->firstPacksAppearance = 10;
    World::Remote(World::AllOn());
    w.data.SetLevelNumber(9);
    w.Init();
    w.Enter();
    w.trace.clear();
    w.PlayNormal();
    // Both features are due at 10, and the bonus wins: the trace has no ShowPacks yet.
    EXPECT_EQ(w.trace, (std::vector<std::string>{"BonusLevelUnlocked", "BonusLevelStarted"}));
    w.GoodLine();
    w.trace.clear();
    w.FinishBonus();
    // The fork looks at level 10 again after the bonus. Packages with period 5 are due at 10 but
    // not at 11, so ShowPacks here shows which level was examined.
    EXPECT_EQ(w.trace, (std::vector<std::string>{"BonusLevelFinished", "ShowPacks"}));
    EXPECT_FALSE(w.bonus.BonusLevelDone()); // used up by that fork
    EXPECT_TRUE(w.bonus.ShouldUnlock(11));
}

// Neither event comes during a bonus. A stray finish leaves BonusLevelDone false, while the end of
// the normal mode sets it.
TEST(BonusRules, TheFlagIsClearedWhenTheBonusEndsWithoutOne) {
    World w;
    w.Init();
    w.events.BonusLevelFinished.Raise(); // e.g. a debug jump outside a bonus
    EXPECT_FALSE(w.bonus.BonusLevelDone());
    w.events.NormalGameEvents->EndedGameMode.Raise(); // leaving the normal mode outside a bonus
    EXPECT_TRUE(w.bonus.BonusLevelDone());
}

TEST(PackageSkins, ThreePackagesOnFourColoursComeFromThreeDifferentColours) {
    BonusPacksConfig config;
    for (int c = 0; c < 4; ++c) config.m_packSkins.push_back({10 + c, 20 + c}); // colour c: dots 1c, stripes 2c
    std::set<int> variants;
    // A fixed seed makes the 200 draws the same on every run.
    engine::Random::Seed(3);
    for (int run = 0; run < 200; ++run) {
        auto skins = config.PickSkins(3);
        ASSERT_EQ(skins.size(), 3u);
        std::set<int> colours;
        // The last digit is the colour and the first the variant: 23 is colour 3 in variant 2.
        for (int s : skins) {
            ASSERT_TRUE((s >= 10 && s < 14) || (s >= 20 && s < 24)) << s;
            colours.insert(s % 10);
            variants.insert(s / 10);
        }
        EXPECT_EQ(colours.size(), 3u);
    }
    EXPECT_EQ(variants, (std::set<int>{1, 2})); // both variants turn up
    // More packages than colours: as many as there are colours, with a warning.
    engine::Log::Clear();
    EXPECT_EQ(config.PickSkins(6).size(), 4u);
    EXPECT_TRUE(engine::Log::Contains("More packages than package colours"));
}

namespace {

struct Gift : ::testing::Test {
    World w;
    Level::BonusLevelLogic* logic = nullptr;
    engine::Animator* animator = nullptr;
    int opened = 0;
    // With the first appearance at 1, winning the first level of a fresh save already leads to a
    // bonus. A failed ASSERT here keeps the test body from running with null pointers.
    void SetUp() override {
        w.bonusSettings->firstBonusAppearance = 1;
        World::Remote(World::AllOn());
        w.Init();
        w.Enter();
        w.PlayNormal();
        ASSERT_TRUE(w.BonusOnScreen());
        logic = dynamic_cast<Level::BonusLevelLogic*>(w.data.CurrentLevel().SpecialLogic);
        ASSERT_NE(logic, nullptr);
        animator = logic->m_animator;
        ASSERT_NE(animator, nullptr);
        w.events.BonusOpened.Subscribe(w.owner, [this] { ++opened; });
    }
};

} // namespace

// The good line swaps the picture for a closed gift: SetAvailable turns true, but SetOpen has to
// wait for the reward.
TEST_F(Gift, GoodLineShowsTheClosedGiftInsteadOfThePicture) {
    EXPECT_FALSE(logic->m_animatedObject->ActiveSelf());
    EXPECT_FALSE(animator->GetBool("SetAvailable"));
    w.GoodLine();
    auto level = w.data.CurrentLevel();
    EXPECT_FALSE(level.LevelComponent->MainRenderer()->Enabled());
    EXPECT_FALSE(level.pieceImage->ActiveSelf());
    EXPECT_TRUE(logic->m_animatedObject->ActiveSelf());
    EXPECT_TRUE(animator->GetBool("SetAvailable"));
    EXPECT_FALSE(animator->GetBool("SetOpen"));
}

// The template opens in 1.5 seconds, so nothing is announced after 1.4, the event comes by 1.6,
// and three more seconds must not repeat it.
TEST_F(Gift, RewardOpensTheGiftAndAnnouncesTheEndOnce) {
    w.GoodLine();
    w.events.BonusRewarded.Raise();
    EXPECT_TRUE(animator->GetBool("SetOpen"));
    w.engine.RunSeconds(1.4);
    EXPECT_EQ(opened, 0);
    w.engine.RunSeconds(0.2);
    EXPECT_EQ(opened, 1);
    w.engine.RunSeconds(3);
    EXPECT_EQ(opened, 1);
}

// Disabling at 0.5 of 1.5 seconds announces the end early. Neither the remaining second nor
// enabling the logic again may announce it a second time.
TEST_F(Gift, DisablingDuringTheOpeningAnnouncesItAtOnceAndOnlyOnce) {
    w.GoodLine();
    w.events.BonusRewarded.Raise();
    w.engine.RunSeconds(0.5);
    logic->SetEnabled(false);
    EXPECT_EQ(opened, 1);
    w.engine.RunSeconds(3);
    EXPECT_EQ(opened, 1);
    logic->SetEnabled(true);
    w.engine.RunSeconds(3);
    EXPECT_EQ(opened, 1);
}

// The good line comes first so that the gift is closed and ready: a logic still listening would
// open it on the reward.
TEST_F(Gift, DestroyedLevelNoLongerListens) {
    w.GoodLine();
    w.FinishBonus();
    EXPECT_FALSE(w.data.IsBonusLevelNow);
    w.events.BonusRewarded.Raise(); // the level is gone: nothing opens
    w.engine.RunSeconds(3);
    EXPECT_EQ(opened, 0);
}
