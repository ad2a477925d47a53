/*
 * Runs the offer of new levels from the first choice to the end of the loading bar. Unlocking asks
 * for a rewarded video; a watched one raises RewardWatched and then reaches Finish, either
 * directly or through the fake loading bar. Finish raises LoadAnimationDone, whose handler from
 * Init tells the game to go on. Declining takes another way out: it hides the screen and raises
 * only Declined.
 */
#include "game/ui/modes/OpenNewLevelsUiController.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/core/ConfigManager.h"
#include "game/core/EventManager.h"
#include "game/core/PropertyAnimation.h"
#include "game/levels/OpenNewLevelsConfig.h"
#include "game/publisher/TalloController.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/UiConfig.h"
#include "game/ui/UiRefs.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(OpenNewLevelsUiController);

OpenNewLevelsUiController::OpenNewLevelsUiController() = default;
// Defined here, where PropertyAnimation is a complete type; the header only forward declares it,
// and the unique_ptr needs the full type to delete it.
OpenNewLevelsUiController::~OpenNewLevelsUiController() = default;

void OpenNewLevelsUiController::Init() {
    if (m_unlockLevelsButton)
        m_unlockLevelsButton->OnClicked.Subscribe(this, &OpenNewLevelsUiController::OnUnlockLevelsClicked);
    if (m_declineButton) m_declineButton->OnClicked.Subscribe(this, &OpenNewLevelsUiController::OnDeclineClicked);
    // The end of the offer is what the new levels and the next level wait for.
    LoadAnimationDone.Subscribe(*this, [events = m_events] {
        events->OnNewLevelsLoaded.Raise();
        events->OnForkFinished.Raise();
    });
    const auto* settings = m_configs->m_openNewLevelsConfigs.get();
    // Without an animation in the settings progressAnimation stays null, and ShowProgress then
    // finishes at once.
    if (settings && settings->m_progressAnimation)
        progressAnimation = std::make_unique<Animations::PropertyAnimation>(
            &Object(), settings->m_progressAnimation.get(), [this](float progress) { SetLoadProgress(progress); });
    // The offer opens as soon as it is set up and waits for no event.
    Show();
}

void OpenNewLevelsUiController::Show() {
    BaseUiController::Show();
    // No back button over the offer; a back press that comes anyway turns it down.
    RegisterBackLogic(false);
    SetCanvasGroupValue(true, m_uiBeforeReward);
    SetCanvasGroupValue(false, m_uiLoading);
    if (m_unlockLevelsButton) m_unlockLevelsButton->ShowHideButton(true);
    if (m_declineButton) m_declineButton->ShowHideButton(true);
}

void OpenNewLevelsUiController::SetLevelsCount(int value) {
    if (m_levelCount) m_levelCount->SetTextFormat({value});
}

void OpenNewLevelsUiController::OnUnlockLevelsClicked() {
    if (!m_tallo) {
        // With no ad controller the tap is handled as an unwatched video, so the buttons come back
        // and the offer stays open.
        OnRewardWatched(false);
        return;
    }
    // One answer at a time: the decline comes back with the unlock if the video is not watched.
    if (m_declineButton) m_declineButton->ShowHideButton(false);
    // The answer may arrive after this screen is destroyed. The token is captured by value and
    // tested before anything touches this.
    m_tallo->ShowReward(TalloReward::BUYLEVEL, [this, alive = AliveToken()](bool watched) {
        if (!alive.expired()) OnRewardWatched(watched);
    }, 0);
}

void OpenNewLevelsUiController::OnRewardWatched(bool watched) {
    if (!watched) {
        // The buttons return only while the screen is still up; an answer arriving after it was
        // hidden must not bring them back.
        if (IsShowed() && m_unlockLevelsButton) m_unlockLevelsButton->ComeBack();
        if (IsShowed() && m_declineButton) m_declineButton->ComeBack();
        return;
    }
    RewardWatched.Raise();
    if (m_configs->m_ui && m_configs->m_ui->m_showFakeLoading) {
        ShowProgress();
        return;
    }
    Finish();
}

void OpenNewLevelsUiController::OnDeclineClicked() {
    // Back and the decline button both lead here, so a press on a screen already hidden raises no
    // second Declined.
    if (!IsShowed()) return;
    Hide();
    Declined.Raise();
}

void OpenNewLevelsUiController::ShowProgress() {
    SetCanvasGroupValue(false, m_uiBeforeReward);
    SetCanvasGroupValue(true, m_uiLoading);
    // Empties the bar before its group is seen running, so no earlier fill shows.
    SetLoadProgress(0);
    if (!progressAnimation) {
        Finish(); // no bar to run: go on at once
        return;
    }
    // The animation feeds SetLoadProgress through the callback given in Init, and its end leads to
    // Finish.
    progressAnimation->Start([this] { Finish(); });
}

void OpenNewLevelsUiController::SetLoadProgress(float progress) {
    if (m_progressBar) m_progressBar->SetFillAmount(progress);
}

void OpenNewLevelsUiController::Finish() {
    // The flow destroys this screen on the way; hide first.
    Hide();
    LoadAnimationDone.Raise();
}

void OpenNewLevelsUiController::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    v("m_unlockLevelsButton", m_unlockLevelsButton)("m_declineButton", m_declineButton);
    v("m_levelCount", m_levelCount)("m_uiBeforeReward", m_uiBeforeReward)("m_uiLoading", m_uiLoading);
    v("m_progressBar", m_progressBar);
}

} // namespace UI
