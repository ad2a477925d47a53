// Every offer paid by a rewarded video, pressed through its button, in every way
// a video can go unwatched: the screen stays as it was with its button back, and a
// second try that is watched goes on.
#include <gtest/gtest.h>

#include <functional>

#include "ModeScreensWorld.h"
#include "game/core/TimeChallengeEvents.h"
#include "game/ui/ButtonController.h"
#include "game/ui/modes/BonusLevelUiController.h"
#include "game/ui/modes/BonusPackageOpenUiController.h"
#include "game/ui/modes/BonusPackageUIController.h"
#include "game/ui/modes/ChallengeEndUiController.h"
#include "game/ui/modes/ChallengeStartUiController.h"
#include "game/ui/modes/OpenNewLevelsUiController.h"

using modes_screens::World;

namespace {

struct Outcome {
    const char* name;
    TalloAdFormatSettings video;
};

TalloAdFormatSettings Video() {
    return {true, 1.0, 0, 5.0, 2.0, false, 0};
}

std::vector<Outcome> Unwatched() {
    auto declined = Video(), noFill = Video(), cancelled = Video(), failed = Video();
    declined.skip = true;
    noFill.fillRate = 0; // the world's connection check answers offline
    cancelled.cancelAfter = 0.5;
    failed.failAfter = 0.5;
    return {{"declined", declined},
            {"no fill, offline", noFill},
            {"cancelled mid-video", cancelled},
            {"failed mid-video", failed}};
}

// One offer: brings its screen up with its video button and says whether it went on.
struct Offer {
    const char* name;
    std::function<ButtonController*(World&)> bringUp;
    std::function<bool(World&)> wentOn;
    std::function<bool(World&)> screenShown;
};

struct VideoOffers : ::testing::TestWithParam<int>, World {
    void SetUp() override { ASSERT_TRUE(ok); }
};

UI::OpenNewLevelsUiController* g_newLevels = nullptr;
UI::ChallengeStartUiController* g_start = nullptr;
UI::ChallengeEndUiController* g_end = nullptr;
UI::BonusLevelUiController* g_bonus = nullptr;

std::vector<Offer> Offers() {
    return {
        {"new levels",
         [](World& w) {
             g_newLevels = w.Screen<UI::OpenNewLevelsUiController>("ui/screens/OpenNewLevels.json");
             return g_newLevels ? g_newLevels->m_unlockLevelsButton : nullptr;
         },
         [](World& w) { return w.Saw("OnNewLevelsLoaded"); }, [](World&) { return g_newLevels->IsShowed(); }},
        {"challenge start",
         [](World& w) {
             World::AddChallenge(*w.challenges, 0, 60, 3);
             w.data.UseFreeChallenge(0);
             g_start = w.Screen<UI::ChallengeStartUiController>("ui/screens/ChallengeStart.json");
             if (!g_start) return static_cast<ButtonController*>(nullptr);
             w.events.ShowChallengeStart.Raise();
             return g_start->m_okButton;
         },
         [](World&) { return !g_start->IsShowed(); }, [](World&) { return g_start->IsShowed(); }},
        {"challenge retry",
         [](World& w) {
             World::AddChallenge(*w.challenges, 0, 60, 3);
             w.data.UseFreeChallenge(0);
             g_end = w.Screen<UI::ChallengeEndUiController>("ui/screens/ChallengeEnd.json");
             if (!g_end) return static_cast<ButtonController*>(nullptr);
             w.events.SwitchGameMode(GameMode::Challenge);
             w.events.ChallengeModeEvents->UpdateTimer(0);
             w.Seconds(1.5f);
             return g_end->m_retryButton;
         },
         [](World&) { return !g_end->IsShowed(); }, [](World&) { return g_end->IsShowed(); }},
        {"bonus gift",
         [](World& w) {
             g_bonus = w.Screen<UI::BonusLevelUiController>("ui/screens/BonusLevel.json");
             if (!g_bonus) return static_cast<ButtonController*>(nullptr);
             w.events.BonusLevelStarted.Raise();
             w.events.BonusWinButtonsOn.Raise();
             return g_bonus->m_openButton;
         },
         [](World& w) { return w.Saw("BonusRewarded"); }, [](World&) { return g_bonus->IsShowed(); }},
    };
}

} // namespace

TEST_P(VideoOffers, AnUnwatchedVideoLeavesTheOfferWithItsButtonBackAndAWatchedOneGoesOn) {
    const Offer offer = Offers()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(offer.name);
    ButtonController* button = offer.bringUp(*this);
    ASSERT_NE(button, nullptr);
    for (const auto& outcome : Unwatched()) {
        SCOPED_TRACE(outcome.name);
        Tallo::Ads().Configure(TalloAdFormat::Rewarded, outcome.video);
        Seconds(0.5f);
        ASSERT_TRUE(button->Visible() && button->Active()) << "not offered before the press";
        button->Click();
        Seconds(3.5f);
        EXPECT_FALSE(tallo.IsRewardAwaited());
        EXPECT_FALSE(offer.wentOn(*this));
        EXPECT_TRUE(offer.screenShown(*this));
        EXPECT_TRUE(button->Visible() && button->Active()) << "the button did not come back";
    }
    Tallo::Ads().Configure(TalloAdFormat::Rewarded, Video());
    Seconds(0.5f);
    button->Click();
    Seconds(3);
    EXPECT_TRUE(offer.wentOn(*this));
}

INSTANTIATE_TEST_SUITE_P(EveryOffer, VideoOffers, ::testing::Range(0, static_cast<int>(Offers().size())),
                         [](const auto& info) {
                             std::string name = Offers()[static_cast<size_t>(info.param)].name;
                             for (auto& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

// The new-levels offer can always be turned down, also after a video that was not
// watched: the screen goes, and the flow goes on without the new levels.
TEST(NewLevelsOfferDecline, TheDeclineButtonEndsTheOfferWithoutTheNewLevels) {
    World w;
    ASSERT_TRUE(w.ok);
    auto* offer = w.Screen<UI::OpenNewLevelsUiController>("ui/screens/OpenNewLevels.json");
    ASSERT_NE(offer, nullptr);
    ASSERT_NE(offer->m_declineButton, nullptr);
    int declined = 0;
    offer->Declined.Subscribe(w.owner, [&] { ++declined; });
    auto refused = Video();
    refused.skip = true;
    Tallo::Ads().Configure(TalloAdFormat::Rewarded, refused);
    w.Seconds(0.5f);
    offer->m_unlockLevelsButton->Click();
    EXPECT_FALSE(offer->m_declineButton->Visible() &&
                 offer->m_declineButton->Active()); // one answer at a time
    w.Seconds(3.5f);
    ASSERT_TRUE(offer->m_declineButton->Visible() && offer->m_declineButton->Active());
    offer->m_declineButton->Click();
    EXPECT_EQ(declined, 1);
    EXPECT_FALSE(offer->IsShowed());
    EXPECT_FALSE(w.Saw("OnNewLevelsLoaded"));
}

// Once a package is won the choice is made: a tap on another package while the
// opening screen comes up asks for no second video, and the decline does not fork
// a second time.
TEST(PackageChoice, AWonPackageTakesNoSecondChoice) {
    World w;
    ASSERT_TRUE(w.ok);
    auto* packs = w.Screen<UI::BonusPackageUIController>("ui/screens/BonusPackage.json");
    auto* opening = w.Screen<UI::BonusPackageOpenUiController>("ui/screens/BonusPackageOpen.json");
    ASSERT_NE(packs, nullptr);
    ASSERT_NE(opening, nullptr);
    w.events.ShowPacks.Raise();
    w.Seconds(3.5f);
    packs->OnPackClicked(packs->m_packages[0]);
    w.Seconds(2.5f); // the video, then the opening screen fades in
    ASSERT_TRUE(w.Saw("PackageRewarded 40"));
    const int videos = w.videos;
    packs->OnPackClicked(packs->m_packages[2]);
    packs->NoThanks();
    w.Seconds(3);
    EXPECT_EQ(w.videos, videos);
    EXPECT_FALSE(w.Saw("OnForkFinished"));
    EXPECT_TRUE(opening->IsShowed());
}
