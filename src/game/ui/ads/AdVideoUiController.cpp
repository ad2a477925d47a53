/*
 * Drives a full-screen ad overlay from the ad's start time and length. Present copies the ad,
 * resets buttons and labels, shows the screen and runs Update once so the first picture is right.
 * Update then derives progress, countdown and buttons from the clock until Dismiss clears the ad.
 * The buttons only ask the SDK to close; the hiding comes back through the presenter.
 */
#include "game/ui/ads/AdVideoUiController.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Template.h"
#include "engine/ui/Graphic.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/UiRefs.h"
#include "game/ui/ads/AdScreensPresenter.h"
#include "sdk/Tallo.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(AdVideoUiController);

namespace {

double Now() {
    return engine::Engine::Get().Time().UnscaledTime();
}

} // namespace

void AdVideoUiController::Present(const TalloAdView& ad) {
    m_ad = ad;
    // The countdown cannot reach -1, so the first Update writes the label whatever the ad's
    // length.
    m_shownSeconds = -1;
    m_closeShown = false;
    m_skipShown = false;
    if (m_closeButton) m_closeButton->ShowHideButtonInstant(false);
    if (m_skipButton) m_skipButton->ShowHideButtonInstant(false);
    if (m_rewardReady) m_rewardReady->Object().SetActive(false);
    if (m_countdown) m_countdown->Object().SetActive(m_format == TalloAdFormat::Rewarded);
    Show();
    Update();
}

void AdVideoUiController::Dismiss() {
    // Clearing the ad first turns Update and OnClose into no-ops from here on.
    m_ad.reset();
    if (IsShowed()) Hide();
}

float AdVideoUiController::Remaining() const {
    if (!m_ad) return 0;
    // A 30 second ad started at 100 has 18 seconds left at 112, and 0 from 130 on.
    double left = m_ad->duration - (Now() - m_ad->startedAt);
    return left > 0 ? static_cast<float>(left) : 0.f;
}

void AdVideoUiController::Update() {
    if (!m_ad) return;
    float remaining = Remaining();
    float elapsed = static_cast<float>(m_ad->duration) - remaining;
    // An ad of zero length shows a full bar instead of dividing by zero.
    if (m_progress)
        m_progress->SetFillAmount(m_ad->duration > 0 ? elapsed / static_cast<float>(m_ad->duration) : 1.f);
    // Rounded up, so 4.2 seconds left reads 5 and 0 appears only when the ad is over. The label is
    // rewritten only when this number changes.
    int seconds = static_cast<int>(std::ceil(remaining));
    if (m_countdown && seconds != m_shownSeconds) {
        m_shownSeconds = seconds;
        m_countdown->SetTextFormat({seconds});
    }
    bool rewarded = m_format == TalloAdFormat::Rewarded;
    bool over = remaining <= 0;
    // A rewarded video may be skipped once its own delay has passed; the reward is then forfeited.
    bool skippable = rewarded && !over && m_ad->closableAfter > 0 && elapsed >= m_ad->closableAfter;
    // With no skip button the close button stands in for it, and marking it as shown keeps the
    // closable branch below from showing it again.
    if (skippable && !m_skipShown) {
        m_skipShown = true;
        if (m_skipButton)
            m_skipButton->ShowHideButton(true);
        else if (m_closeButton && !m_closeShown)
            m_closeShown = true, m_closeButton->ShowHideButton(true);
    }
    // The active countdown doubles as a flag, so the swap to the reward label happens once.
    if (rewarded && over && m_countdown && m_countdown->Object().ActiveSelf()) {
        m_countdown->Object().SetActive(false);
        if (m_rewardReady) m_rewardReady->Object().SetActive(true);
    }
    if (over && m_skipShown && m_skipButton && m_skipButton->Visible()) m_skipButton->ShowHideButtonInstant(false);
    // With a delay of 2, a 15 second interstitial can be closed from second 2, and a 1 second one
    // from second 1 because it is over. A rewarded video has to reach its end here.
    bool closable = over || (!rewarded && elapsed >= m_closeDelay);
    if (closable && !m_closeShown) {
        m_closeShown = true;
        if (m_closeButton) m_closeButton->ShowHideButton(true);
    }
}

void AdVideoUiController::OnClose() {
    // The SDK ends the ad and tells the presenter, which dismisses this screen.
    if (m_ad) Tallo::Ads().Close();
}

void AdVideoUiController::Init() {
    SetInstantlyVisible(false);
    AdScreensPresenter::Installed().Register(*this);
}

void AdVideoUiController::Awake() {
    BaseUiController::Awake();
    if (m_closeButton) {
        m_closeButton->OnClicked.Subscribe(this, &AdVideoUiController::OnClose);
        m_closeButton->ShowHideButtonInstant(false);
    }
    if (m_skipButton) {
        m_skipButton->OnClicked.Subscribe(this, &AdVideoUiController::OnClose);
        m_skipButton->ShowHideButtonInstant(false);
    }
}

void AdVideoUiController::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    v.Choice("m_format", m_format, {{"interstitial", TalloAdFormat::Interstitial}, {"rewarded", TalloAdFormat::Rewarded}});
    v("m_countdown", m_countdown)("m_rewardReady", m_rewardReady)("m_closeButton", m_closeButton);
    v("m_skipButton", m_skipButton)("m_progress", m_progress)("m_closeDelay", m_closeDelay);
}

} // namespace UI
