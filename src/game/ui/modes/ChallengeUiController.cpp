/*
 * Keeps the panel over a running challenge in step with the game by listening to events. Init
 * subscribes to two event groups: game mode events show or hide the panel and switch the hint
 * offer, while challenge timer events feed the countdown and the solved count. ShowTimer stores
 * the full duration that UpdateTimer later divides by, so the start event has to come before the
 * updates for the bar, tint and clock hand to move. Leaving through back may show an interstitial
 * first, then opens the menu and returns to the normal mode.
 */
#include "game/ui/modes/ChallengeUiController.h"

#include <algorithm>

#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/core/TimeChallengeEvents.h"
#include "game/modes/bonus/PackagesConfig.h"
#include "game/modes/challenge/ChallengeSequence.h"
#include "game/publisher/TalloController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/UiRefs.h"
#include "game/ui/modes/ModesUiRefs.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(ChallengeUiController);

namespace {

// Mixes all four channels linearly, alpha included. Clamping t keeps the result between the two
// colors even when the caller's share runs past 0 or 1.
engine::Color Blend(engine::Color from, engine::Color to, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

} // namespace

void ChallengeUiController::Init() {
    rewards.button.Init();
    auto& game = *m_events->ChallengeGameEvents;
    game.OnLevelStarted.Subscribe(this, &ChallengeUiController::EnableRewards);
    game.OnLineGood.Subscribe(this, &ChallengeUiController::DisableRewards);
    game.BeforeLevelFinished.Subscribe(this, &ChallengeUiController::DisableRewards);
    game.EnteredGameMode.Subscribe(this, &ChallengeUiController::Show);
    game.EndedGameMode.Subscribe(*this, [this] { Hide(); });
    auto& timer = *m_events->ChallengeModeEvents;
    timer.ChallengeCompletedImagesChanged().Subscribe(this, &ChallengeUiController::RefreshProgress);
    timer.TimerStarted().Subscribe(this, &ChallengeUiController::ShowTimer);
    timer.TimerUpdated().Subscribe(this, &ChallengeUiController::UpdateTimer);
    timer.Won().Subscribe(*this, [this] { Hide(); });
    SetInstantlyVisible(false);
    // The countdown has its own canvas group, hidden until the timer's start event reaches
    // ShowTimer, so the panel can be up without it.
    SetCanvasGroupValue(false, m_timerElement);
}

void ChallengeUiController::Show() {
    BaseUiController::Show();
    RegisterBackLogic(true);
    if (!m_packagePreview) return;
    const auto* challenge = m_data->CurrentChallenge();
    const auto* packages = m_configs->Package();
    // With no current challenge the skin is -1, which fails the range check below just like an
    // index past the end of the skins.
    const int skin = challenge ? challenge->m_packageSkin : -1;
    const bool known = packages && skin >= 0 && skin < packages->SkinCount();
    // The texture changes only for a valid skin index; otherwise the image is disabled further
    // down, so an old picture does not show.
    if (known) m_packagePreview->SetTexture(engine::Texture::FromAsset(packages->Skins()[size_t(skin)].Full()));
    // The prize shows until it has been won.
    m_packagePreview->SetEnabled(known && m_configs->IsSoftCurrencyEnabled() &&
                                 !m_data->IsChallengeCompleted(m_data->CurrentChallengeIndex()));
}

void ChallengeUiController::ShowTimer(float time) {
    totalTime = time;
    SetCanvasGroupValue(true, m_timerElement);
}

engine::Color ChallengeUiController::ProgressColor(float a, engine::Color start, engine::Color middle,
                                                   engine::Color end) {
    return a > 0.5f ? Blend(middle, start, (a - 0.5f) * 2) : Blend(end, middle, a * 2);
}

// The clamp holds the hand within its turn: with 0.75 of the time left the angle is -180 + 360 *
// 0.25 = -90.
float ChallengeUiController::ClockAngle(float a) {
    // One full turn over the challenge: -180 degrees at the start, 180 at the end.
    return -180.f + 360.f * std::clamp(1 - a, 0.f, 1.f);
}

void ChallengeUiController::UpdateTimer(float time) {
    // Until a positive duration is stored the share is 0, which avoids dividing by zero. With 45
    // of 60 seconds left it is 0.75.
    const float a = totalTime > 0 ? time / totalTime : 0;
    if (m_timerBar) m_timerBar->SetFillAmount(a);
    if (m_timerCounter) m_timerCounter->SetOnlyValue(time);
    if (m_progressBack)
        m_progressBack->SetColor(ProgressColor(a, m_startProgressColor, m_middleProgressColor, m_endProgressColor));
    if (m_clockArrow) m_clockArrow->SetLocalRotation(ClockAngle(a));
}

void ChallengeUiController::RefreshProgress() {
    const auto* challenge = m_data->CurrentChallenge();
    const int count = challenge ? challenge->LevelCount() : 0;
    const int solved = m_data->ChallengeCompletedImages();
    // The casts keep the fraction, so 3 of 4 solved fills 0.75; a challenge with no levels gives
    // an empty bar.
    if (m_stageProgressBar) m_stageProgressBar->SetFillAmount(count > 0 ? float(solved) / float(count) : 0);
    if (m_stageProgressText) m_stageProgressText->SetProgressValue(solved, count);
}

void ChallengeUiController::EnableRewards() { rewards.Enable(Object(), *m_data); }

void ChallengeUiController::DisableRewards() { rewards.Disable(); }

void ChallengeUiController::OnClickBack() {
    if (m_tallo && ConfigManager::Remote().ad_place_challengeBack != 0)
        m_tallo->ShowInterstitial(TalloInterstitial::CHALLENGE_BACK);
    // Runs right after the ad request and does not depend on its outcome, so the player leaves
    // even when no ad was asked for.
    Exit();
}

void ChallengeUiController::Exit() {
    m_events->ChallengeMenuShow.Raise();
    m_events->SwitchGameMode(GameMode::Normal);
}

void ChallengeUiController::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    rewards.button.Read(v, "m_hintButton");
    // The delay is stored in the rewards helper, which does the waiting, and not in this class.
    v("m_hintAppearDelay", rewards.appearDelay)("m_stageProgressText", m_stageProgressText);
    v("m_timerCounter", m_timerCounter);
    v("m_timerElement", m_timerElement)("m_timerBar", m_timerBar)("m_packagePreview", m_packagePreview);
    v("m_stageProgressBar", m_stageProgressBar)("m_progressBack", m_progressBack);
    v("m_clockArrow", m_clockArrow);
    v("m_startProgressColor", m_startProgressColor)("m_middleProgressColor", m_middleProgressColor);
    v("m_endProgressColor", m_endProgressColor);
}

} // namespace UI
