/*
 * Runs the home screen with its draw and challenge choices. A click may first go through an
 * interstitial; after it, DrawAction() just closes the screen, while ChallengeAction() also raises
 * ChallengeMenuShow. Show() and Hide() mirror each other: back button off and cross promotion on,
 * then the reverse. When challenges are not available, Init() stops before it subscribes to
 * anything, so ShowHome has no effect here.
 */
#include "game/ui/screens/HomeUI.h"

#include "engine/Template.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/HeaderEvents.h"
#include "game/modes/challenge/ChallengeSequence.h"
#include "game/publisher/TalloController.h"
#include "game/publisher/TalloPlacements.h"
#include "game/ui/ButtonController.h"
#include "game/ui/UiRefs.h"
#include "game/ui/screens/SettingsPanel.h"
#include "sdk/Tallo.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(HomeUI);

void HomeUI::Init() {
    if (!m_configs || !m_configs->CanChallenge()) return;
    if (m_drawButton) m_drawButton->OnClicked.Subscribe(this, &HomeUI::OnDrawClicked);
    if (m_challengeButton) m_challengeButton->OnClicked.Subscribe(this, &HomeUI::OnChallengeClicked);
    if (m_events) m_events->ShowHome.Subscribe(this, &HomeUI::ShowHome);
    SetInstantlyVisible(false);
    for (auto* button : {m_drawButton, m_challengeButton})
        if (button) button->ShowHideButtonInstant(true);
    // Decided once, at Init(): from kHomeAtStartLevel on, the home screen also opens when the game
    // has loaded. Below that level it waits for ShowHome.
    if (m_events && m_data && m_data->LevelShownNumber() >= kHomeAtStartLevel)
        m_events->OnGameLoaded.Subscribe(this, &HomeUI::ShowHome);
}

void HomeUI::Show() {
    BaseUiController::Show();
    // No back action here, and none is registered.
    if (m_events && m_events->HeaderPanelEvents) m_events->HeaderPanelEvents->BackButtonVisible.Raise(false);
    RefreshNotification();
    Tallo::showCrossPromotion();
}

void HomeUI::Hide() {
    BaseUiController::Hide();
    // ToggleGroup() flips the panel, so it is called only on an opened one; a closed panel would
    // open as the screen goes away.
    if (m_settingsPanel && m_settingsPanel->Opened()) m_settingsPanel->ToggleGroup();
    if (m_events && m_events->HeaderPanelEvents) m_events->HeaderPanelEvents->BackButtonVisible.Raise(true);
    Tallo::hideCrossPromotion();
}

// Stops at the first challenge that is both free and unlocked, since one is enough to light the
// mark. Without configs or data the mark is switched off.
void HomeUI::RefreshNotification() {
    if (!m_challengeNotification) return;
    bool waiting = false;
    if (m_configs && m_data) {
        int count = static_cast<int>(m_configs->ChallengeLevels().size());
        for (int i = 0; i < count && !waiting; ++i)
            waiting = m_data->HasFreeChallenge(i) && m_data->IsChallengeUnlocked(i);
    }
    m_challengeNotification->SetActive(waiting);
}

void HomeUI::OnDrawClicked() {
    // A remote value of 0 turns this ad off. The click then closes the screen at once, as it does
    // without an ad controller.
    if (ConfigManager::Remote().ad_place_draw == 0 || !m_tallo) {
        Hide();
        return;
    }
    auto alive = AliveToken();
    m_tallo->ShowInterstitial(TalloInterstitial::DRAW, [this, alive] {
        // The ad may end after this screen is gone, so the token is tested before this is used.
        if (!alive.expired()) DrawAction();
    });
}

void HomeUI::DrawAction() {
    Hide();
}

// Has its own remote value, so the challenge ad can be off while the draw ad is on.
void HomeUI::OnChallengeClicked() {
    if (ConfigManager::Remote().ad_place_challenge == 0 || !m_tallo) {
        ChallengeAction();
        return;
    }
    auto alive = AliveToken();
    m_tallo->ShowInterstitial(TalloInterstitial::CHALLENGE, [this, alive] {
        if (!alive.expired()) ChallengeAction();
    });
}

void HomeUI::ChallengeAction() {
    // Hide() raises BackButtonVisible with true, so it runs before the menu is announced;
    // afterwards it could override what the menu's handlers set.
    Hide();
    if (m_events) m_events->ChallengeMenuShow.Raise();
}

void HomeUI::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    v("m_drawButton", m_drawButton)("m_challengeButton", m_challengeButton);
    v("m_challengeNotification", m_challengeNotification);
    m_settingsPanel = Elements::SettingsPanel::FromField(v, "m_settingsPanel");
}

} // namespace UI
