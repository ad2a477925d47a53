/*
 * Drives a coin counter widget through stored balances and checks what its label reads, frame by
 * frame. Each test builds the widget with Make, changes the balance with data.SetCoins and moves
 * time on with virtual frames, so delays are counted in frames at 30 a second. A gain is shown
 * late and counted up, a loss is shown at once. A balance stored before Make is a starting value
 * and not a gain.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/ClipAnimation.h"
#include "game/economy/CoinsController.h"
#include "game/effects/AnimConfigPlayer.h"
#include "game/ui/HeaderController.h"
#include "tests/game/ui/UiWorld.h"

using uiworld::json;

namespace {

struct Counter : ::testing::Test, uiworld::World {
    CoinsController* coins = nullptr;

    // The lamp value goes in before the widget is built, so the widget finds it from its first
    // frame; 0 gives the case where the widget hides.
    void Make(int lamp = 1) {
        Remote(lamp, 0);
        json bump = {{"name", "Bump"}, {"length", 0.2}, {"tracks", json::array()}};
        coins = MakeWith<CoinsController>(
            {{"name", "Coins"},
             {"components",
              {{{"type", "RectTransform"}},
               {{"type", "ClipAnimation"}, {"clips", {bump}}},
               {{"type", "AnimConfigPlayer"}},
               {{"type", "CoinsController"}, {"m_text", "@Count"}, {"m_coinAnim", "@"}}}},
             {"children", {uiworld::LabelJson("Count", json::object(), {{"m_text", "0"}})}}});
    }
    std::string Shown() const { return coins->m_text->Text(); }
    // Frames until the label reads text, at most maxFrames.
    int FramesUntil(const std::string& text, int maxFrames) {
        // The text is checked before each step, so 0 means the label already reads it, and -1
        // means it was not seen within maxFrames checks.
        for (int f = 0; f < maxFrames; ++f) {
            if (Shown() == text) return f;
            engine.StepVirtual();
        }
        return -1;
    }
};

} // namespace

TEST_F(Counter, ShowsTheStoredBalanceWhenTheGameStarts) {
    data.SetCoins(120);
    Make();
    events.OnGameStarted.Raise();
    EXPECT_EQ(Shown(), "120");
}

TEST_F(Counter, AGainWaitsASecondThenCountsUpToTheNewBalance) {
    data.SetCoins(100); // stored before the widget exists: no count-up of its own
    Make();
    events.OnGameStarted.Raise();
    engine.StepVirtual();
    data.SetCoins(150);
    // 29 frames: just under a second of game time, the flight still on its way.
    for (int f = 0; f < 29; ++f) {
        engine.StepVirtual();
        ASSERT_EQ(Shown(), "100") << f;
    }
    std::set<std::string> seen;
    // These 14 frames bring the total to 43, about 1.43 s, which is past the 1 s delay and the 0.3
    // s count.
    for (int f = 0; f < 14; ++f) {
        engine.StepVirtual();
        seen.insert(Shown());
    }
    EXPECT_EQ(Shown(), "150");
    // Both end values are taken out, so what is left are numbers shown on the way.
    seen.erase("100");
    seen.erase("150");
    EXPECT_GE(seen.size(), 5u); // whole numbers in between
    for (const auto& s : seen) {
        int v = std::stoi(s);
        EXPECT_GT(v, 100);
        EXPECT_LT(v, 150);
    }
}

TEST_F(Counter, TheCountTakesTheCollectTimeAfterTheDelay) {
    Make();
    data.SetCoins(0);
    engine.StepVirtual();
    data.SetCoins(300);
    // 1.3 s are 39 frames, and the bounds below leave a little room for rounding. A timeout gives
    // -1 and fails the lower bound.
    int frames = FramesUntil("300", 200);
    // 1 s of delay and 0.3 s of counting at 30 frames a second.
    EXPECT_GE(frames, 38);
    EXPECT_LE(frames, 41);
}

TEST_F(Counter, SpendingShowsTheLowerBalanceAtOnce) {
    Make();
    data.SetCoins(100);
    data.SetCoins(75);
    // No frame has run since SetCoins, so the label must change inside that call.
    EXPECT_EQ(Shown(), "75");
}

TEST_F(Counter, TwoQuickGainsBothRunAndTheLabelEndsOnTheLaterBalance) {
    Make();
    data.SetCoins(100);
    engine.StepVirtual();
    data.SetCoins(150);
    // Ten frames are a third of a second, so the second gain arrives while the first still waits
    // out its delay.
    engine.RunFrames(10);
    data.SetCoins(200);
    engine.RunFrames(120);
    EXPECT_EQ(Shown(), "200");
}

TEST_F(Counter, WithoutTheEconomyTheWidgetHidesButStillFollowsTheBalance) {
    Make(0);
    engine.StepVirtual();
    EXPECT_FALSE(coins->Object().ActiveSelf());
    data.SetCoins(40);
    // The hidden widget takes a gain without delay or count-up, as no frame runs in between.
    EXPECT_EQ(Shown(), "40");
    events.OnGameStarted.Raise();
    EXPECT_EQ(Shown(), "40");
}

TEST_F(Counter, EachArrivingCoinBumpsTheWidget) {
    Make();
    engine.StepVirtual();
    auto* animation = coins->Object().GetComponent<engine::ClipAnimation>();
    EXPECT_FALSE(animation->IsPlaying());
    coins->CollectCoinsEffect(5);
    EXPECT_TRUE(animation->IsPlaying());
}
