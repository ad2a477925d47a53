/*
 * Checks the rating popup and the connection error popup from request to close. Each test raises
 * the event that asks for the popup, runs frames so the fade can finish, looks at what is shown,
 * presses a button and runs frames again until the popup is gone. A test keeps one popup instance
 * throughout, so repeated rounds also show that nothing is left over from the showing before.
 * Drawing in the game is expected to be blocked while a popup is up, which the tests read from
 * data.CanDraw().
 */
#include <gtest/gtest.h>

#include "StartScreensWorld.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/SocialConfig.h"
#include "game/ui/StarsBar.h"
#include "game/ui/screens/ConnectionErrorConfig.h"
#include "game/ui/screens/ConnectionErrorUiController.h"
#include "game/ui/screens/RateUsPopup.h"

using startscreens::World;

namespace {

// The popup is already requested when a test body starts, so waits are counted from construction.
// A constructor can't use ASSERT, hence the null guard here and the check that opens each test.
struct RatePopup : ::testing::Test, World {
    UI::RateUsPopup* popup = nullptr;
    RatePopup() {
        popup = Screen<UI::RateUsPopup>("ui/screens/RateUs.json");
        if (popup) events.ShowCustomRateUs.Raise();
    }
    // Stars are numbered from 1 and stored from 0, so Tap(5) presses index 4. A number outside 1
    // to 5 would index past the list.
    void Tap(int star) { popup->m_stars->m_stars[static_cast<size_t>(star - 1)]->button->OnClick.Raise(); }
};

} // namespace

TEST_F(RatePopup, TheRateButtonWorksOnlyOnceAStarIsChosen) {
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->m_stars->m_stars.size(), 5u);
    Frames(10);
    EXPECT_TRUE(Up(*popup));
    EXPECT_FALSE(data.CanDraw());
    EXPECT_FALSE(popup->m_rateButton->Active());
    EXPECT_TRUE(popup->m_rateButton->Visible()); // drawn, waiting for a star
    Tap(2);
    // No frame runs after the tap, so the button must become active at once, with its appearance
    // effects already complete.
    EXPECT_TRUE(Pressable(*popup->m_rateButton));
    EXPECT_EQ(popup->m_stars->Rating(), 2);
}

TEST_F(RatePopup, FourOrFiveStarsOpenTheStorePageAndEveryRatingCloses) {
    ASSERT_NE(popup, nullptr);
    const std::string store = "https://example.org/store";
    config.m_socialConfig->m_marketPage = store;
    // The limit lies between 3 and 4: three stars leave the opened list empty, four put the store
    // page in it exactly once. The list is cleared on each pass so that an address from an earlier
    // rating can't count for this one.
    for (int stars = 1; stars <= 5; ++stars) {
        SCOPED_TRACE(stars);
        platform.opened.clear();
        // On the first pass this repeats the constructor's request while the popup is up; on later
        // passes it reopens a closed popup.
        events.ShowCustomRateUs.Raise();
        Frames(10);
        EXPECT_FALSE(popup->m_rateButton->Active()); // the last rating is kept, yet asked again
        Tap(stars);
        EXPECT_EQ(popup->CanReview(), stars > 3);
        popup->m_rateButton->Click();
        // Checked before any frame runs, so the page has to be opened by the click and not at the
        // end of the fade.
        EXPECT_EQ(platform.opened, stars > 3 ? std::vector<std::string>{store} : std::vector<std::string>{});
        Frames(10);
        EXPECT_TRUE(Gone(*popup));
    }
}

TEST_F(RatePopup, WithNoStorePageAGoodRatingOnlyCloses) {
    ASSERT_NE(popup, nullptr);
    config.m_socialConfig->m_marketPage.clear();
    events.ShowCustomRateUs.Raise();
    Frames(10);
    Tap(5);
    popup->m_rateButton->Click();
    EXPECT_TRUE(platform.opened.empty());
    Frames(10);
    EXPECT_TRUE(Gone(*popup));
}

TEST_F(RatePopup, TheCloseButtonComesAfterThreeSecondsOnlyWhileTheSameShowingIsUp) {
    ASSERT_NE(popup, nullptr);
    auto* close = popup->m_closeButton;
    // Seconds counts 30 frames to a second: 2.8 s is 84 frames, just short of the three-second
    // wait, and 0.6 s more makes 102 frames, or 3.4 s, just past it.
    Seconds(2.8);
    EXPECT_FALSE(close->Visible());
    Seconds(0.6);
    EXPECT_TRUE(Pressable(*close));
    Seconds(0.5);
    close->Click();
    Frames(10);
    EXPECT_TRUE(Gone(*popup));

    // Hidden within the three seconds: the close button stays hidden, and a new
    // showing does not get it early from the old wait.
    events.ShowCustomRateUs.Raise();
    Seconds(1);
    popup->Hide();
    // By the end of this wait 1 + 2.5 = 3.5 s have passed since the request, so its three seconds
    // run out while the popup is hidden.
    Seconds(2.5);
    EXPECT_FALSE(close->Visible());
    events.ShowCustomRateUs.Raise();
    Seconds(1);
    EXPECT_FALSE(close->Visible());
    // The new showing counts from its own request: nothing after 1 s, the button after 3.5 s.
    Seconds(2.5);
    EXPECT_TRUE(close->Visible());
}

namespace {

struct ConnectionPopup : ::testing::Test, World {
    UI::ConnectionErrorUiController* popup = nullptr;
    ConnectionPopup() { popup = Screen<UI::ConnectionErrorUiController>("ui/screens/ConnectionError.json"); }

    // Pointers to members name the event, config, content and buttons of one variant, so the same
    // checks can run for both. They are applied to the test's own events, UI config and popup.
    struct Variant {
        const char* name;
        engine::Event<> EventManager::*request;
        std::shared_ptr<ConnectionErrorConfig> UiConfig::*config;
        engine::SceneObject* UI::ConnectionErrorUiController::*content;
        ButtonController* UI::ConnectionErrorUiController::*ok;
        ButtonController* UI::ConnectionErrorUiController::*close;
    };
    static constexpr Variant kNone{"no connection",
                                   &EventManager::ShowNoConnectionPopUp,
                                   &UiConfig::m_noConnectionError,
                                   &UI::ConnectionErrorUiController::m_noConnection,
                                   &UI::ConnectionErrorUiController::m_okButtonNoConnection,
                                   &UI::ConnectionErrorUiController::m_closeNoConnection};
    static constexpr Variant kBad{"bad connection",
                                  &EventManager::ShowBadConnectionPopUp,
                                  &UiConfig::m_badConnectionError,
                                  &UI::ConnectionErrorUiController::m_badConnection,
                                  &UI::ConnectionErrorUiController::m_okButtonBadConnection,
                                  &UI::ConnectionErrorUiController::m_closeBadConnection};

    // Compares the popup with the config entry of the given variant. The entry is dereferenced
    // straight away, so it must be loaded before this is called.
    void ExpectShowing(const Variant& v) {
        const auto& c = *((*config.m_ui).*v.config);
        EXPECT_TRUE(popup->IsShown());
        EXPECT_TRUE((popup->*v.content)->ActiveSelf());
        EXPECT_EQ(popup->m_header->Text(), Tallo::getLocalizedString(c.HeaderText()));
        EXPECT_EQ(popup->m_text->Text(), Tallo::getLocalizedString(c.Text()));
        ASSERT_NE(c.Icon(), nullptr);
        ASSERT_NE(popup->m_icon->GetTexture(), nullptr);
        // Compares addresses: the texture must hold the config's own image object, not an equal
        // copy.
        EXPECT_EQ(&popup->m_icon->GetTexture()->GetImage(), c.Icon().get());
        // Alpha is left out, so the background may differ from the config in opacity.
        auto tint = popup->m_okButtonBackground->GetColor();
        EXPECT_EQ(tint.r, c.OkButtonColor().r);
        EXPECT_EQ(tint.g, c.OkButtonColor().g);
        EXPECT_EQ(tint.b, c.OkButtonColor().b);
    }
};

} // namespace

TEST_F(ConnectionPopup, EachVariantShowsItsOwnTextsIconTintAndContentAndClosesByEitherButton) {
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->m_noConnection->ActiveSelf());
    EXPECT_FALSE(popup->m_badConnection->ActiveSelf());
    ASSERT_NE(config.m_ui->m_noConnectionError, nullptr);
    ASSERT_NE(config.m_ui->m_badConnectionError, nullptr);
    // If both headers were the same, the header check could not tell one variant from the other.
    EXPECT_NE(config.m_ui->m_noConnectionError->HeaderText(),
              config.m_ui->m_badConnectionError->HeaderText());
    // The first variant comes again at the end, so the switch is tested in both directions. With
    // two buttons each, that makes six rounds on one popup.
    for (const Variant* v : {&kNone, &kBad, &kNone}) {
        for (auto button : {v->ok, v->close}) {
            SCOPED_TRACE(v->name);
            (events.*v->request).Raise();
            Frames(10);
            EXPECT_TRUE(Up(*popup));
            EXPECT_FALSE(data.CanDraw());
            ExpectShowing(*v);
            EXPECT_TRUE(Pressable(*(popup->*v->ok)));
            EXPECT_TRUE(Pressable(*(popup->*v->close)));
            (popup->*button)->Click();
            Frames(10);
            EXPECT_TRUE(Gone(*popup));
            // The content must be switched off on closing, or it would still be there when the
            // other variant is shown next.
            EXPECT_FALSE((popup->*v->content)->ActiveSelf());
            EXPECT_TRUE(data.CanDraw());
        }
    }
}

TEST_F(ConnectionPopup, ASecondRequestWhileUpDoesNotFadeItInAgain) {
    ASSERT_NE(popup, nullptr);
    events.ShowNoConnectionPopUp.Raise();
    Frames(10);
    ASSERT_EQ(popup->m_canvasGroup->Alpha(), 1.f);
    events.ShowNoConnectionPopUp.Raise();
    Frames(1);
    // A fade started again would leave alpha below 1 after a single frame.
    EXPECT_EQ(popup->m_canvasGroup->Alpha(), 1.f);
    // A bad-connection request on top takes its looks and shows its content as well.
    events.ShowBadConnectionPopUp.Raise();
    Frames(1);
    EXPECT_EQ(popup->m_canvasGroup->Alpha(), 1.f);
    ExpectShowing(kBad);
    EXPECT_TRUE(popup->m_noConnection->ActiveSelf());
    // Hiding through the first variant closes the whole popup, although the second was requested
    // last.
    popup->HideNoConnection();
    Frames(10);
    EXPECT_TRUE(Gone(*popup));
    popup->HideBadConnection(); // hiding again changes nothing
    Frames(1);
    EXPECT_TRUE(Gone(*popup));
    // Three requests were raised and drawing is free again after the popup closes, so the block
    // must not add up per request.
    EXPECT_TRUE(data.CanDraw());
}
