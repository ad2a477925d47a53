#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiText.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/ads/AdBannerUiController.h"
#include "game/ui/ads/AdVideoUiController.h"
#include "tests/sdk/TalloTestSupport.h"

using uiworld::json;

namespace {

// Real seconds that pass only when the test says: the clock of a player's window.
class PlayerClock : public engine::Clock {
public:
    double now = 0;
    double Now() const override { return now; }
};

// The shipped ad screens over an SDK whose ads load at once.
struct AdScreensBase : ::testing::Test, uiworld::World {
    PlayerClock* player = nullptr; // set when the screens run on a player's clock
    explicit AdScreensBase(std::unique_ptr<PlayerClock> clock = nullptr)
        : World(std::unique_ptr<engine::Clock>(clock.get())), player(clock.release()) {}
    UI::AdVideoUiController* rewarded = nullptr;
    UI::AdVideoUiController* interstitial = nullptr;
    UI::AdBannerUiController* banner = nullptr;

    void Start(json settings = tallo_test::QuietSettings()) {
        ASSERT_TRUE(StartSdk(settings));
        rewarded = Screen<UI::AdVideoUiController>("ui/screens/AdRewarded.json");
        interstitial = Screen<UI::AdVideoUiController>("ui/screens/AdInterstitial.json");
        banner = Screen<UI::AdBannerUiController>("ui/screens/AdBanner.json");
    }
    template <typename T> T* Screen(const char* path) {
        auto* screen = engine::Template::Load(path)
                           ->Instantiate(engine.ActiveScene(), nullptr, &container)
                           ->GetComponent<T>();
        screen->Init();
        return screen;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Tallo::Step();
            if (player) player->now += 1.0 / 30;
            engine.StepVirtual();
        }
    }
    static bool Up(UI::BaseUiController& s) { return s.IsShowed() && s.m_canvasGroup->Alpha() > 0; }
};

struct AdScreens : AdScreensBase {};

struct PlayersAdScreens : AdScreensBase {
    PlayersAdScreens() : AdScreensBase(std::make_unique<PlayerClock>()) {}
};

} // namespace

TEST_F(AdScreens, ARewardedVideoCountsDownThenOffersTheCloseButton) {
    Start();
    bool closed = false, earned = false;
    Tallo::showRewarded("hint", [&](bool e) {
        closed = true;
        earned = e;
    });
    Frames(10);
    EXPECT_TRUE(Up(*rewarded));
    EXPECT_FALSE(interstitial->IsShowed());
    EXPECT_FALSE(data.CanDraw()); // nothing is drawn under a playing video
    EXPECT_EQ(rewarded->m_countdown->Text(), "Reward in 2 s");
    EXPECT_FALSE(rewarded->CanClose());
    EXPECT_FALSE(rewarded->m_closeButton->Visible());
    Frames(55); // past its two seconds: on the virtual clock it closes by itself
    EXPECT_TRUE(closed);
    EXPECT_TRUE(earned);
    EXPECT_FALSE(rewarded->IsShowed());
    EXPECT_TRUE(data.CanDraw());
}

TEST_F(AdScreens, AnInterstitialCanBeClosedOnceItsCloseButtonIsUp) {
    json settings = tallo_test::QuietSettings();
    settings["ads"]["interstitial"]["duration"] = 8;
    Start(settings);
    bool closed = false;
    ASSERT_TRUE(Tallo::showInterstitial("level_end", [&] { closed = true; }));
    Frames(3);
    EXPECT_TRUE(Up(*interstitial));
    EXPECT_FALSE(interstitial->m_closeButton->Visible());
    Frames(70); // past its two-second wait and the button's appearance
    ASSERT_TRUE(interstitial->CanClose());
    EXPECT_TRUE(interstitial->m_closeButton->Active());
    EXPECT_FALSE(closed);
    interstitial->m_closeButton->Click();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(interstitial->IsShowed());
}

TEST_F(AdScreens, TheBannerStripFollowsTheSdksBanner) {
    Start();
    Frames(2);
    EXPECT_TRUE(Tallo::isBannerVisible());
    EXPECT_TRUE(banner->IsShowed());
    Tallo::hideBanner();
    Frames(1);
    EXPECT_FALSE(banner->IsShowed());
    Tallo::showBanner();
    Frames(1);
    EXPECT_TRUE(banner->IsShowed());
    auto* text = banner->Object().Find("Strip/Text")->GetComponent<engine::UiText>();
    EXPECT_EQ(text->Text(), Tallo::getLocalizedString("tallo_banner_text"));
}

TEST_F(AdScreens, AVideoWithoutItsScreenStillClosesOnTime) {
    ASSERT_TRUE(StartSdk());
    rewarded = Screen<UI::AdVideoUiController>("ui/screens/AdRewarded.json");
    rewarded->Object().Destroy();
    Frames(1);
    bool closed = false;
    Tallo::showRewarded("hint", [&](bool) { closed = true; });
    Frames(70);
    EXPECT_TRUE(closed);
}

TEST_F(PlayersAdScreens, InAWindowAFinishedVideoWaitsForThePlayersClose) {
    Start();
    bool closed = false, earned = false;
    Tallo::showRewarded("hint", [&](bool e) {
        closed = true;
        earned = e;
    });
    Frames(120); // four seconds: two past its end
    EXPECT_FALSE(closed);
    EXPECT_TRUE(Up(*rewarded));
    EXPECT_FALSE(rewarded->m_countdown->Object().ActiveSelf());
    EXPECT_TRUE(rewarded->m_rewardReady->Object().ActiveSelf());
    ASSERT_TRUE(rewarded->m_closeButton->Active());
    rewarded->m_closeButton->Click();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(earned);
    Frames(10);
    EXPECT_FALSE(Up(*rewarded));
}

// A house video of the shipped length may be skipped after its delay; the player
// then goes without the reward, and is told so exactly once.
TEST_F(PlayersAdScreens, ARewardedVideoCanBeSkippedAfterItsDelayForfeitingTheReward) {
    json settings = tallo_test::QuietSettings();
    settings["ads"]["rewarded"]["duration"] = 15;
    settings["ads"]["rewarded"]["closableAfter"] = 5;
    Start(settings);
    auto* skip = rewarded->Object().Find("Panel/Skip")->GetComponent<ButtonController>();
    int calls = 0;
    bool earned = true;
    Tallo::showRewarded("hint", [&](bool e) {
        ++calls;
        earned = e;
    });
    Frames(140); // four and a half seconds
    EXPECT_TRUE(Up(*rewarded));
    EXPECT_FALSE(skip->Visible());
    EXPECT_FALSE(rewarded->m_closeButton->Visible());
    Frames(30); // past five seconds
    ASSERT_TRUE(rewarded->CanSkip());
    ASSERT_TRUE(skip->Active());
    EXPECT_FALSE(rewarded->m_closeButton->Visible()); // closing for the reward comes only at the end
    skip->Click();
    Frames(60);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(earned);
    EXPECT_FALSE(rewarded->IsShowed());
}
