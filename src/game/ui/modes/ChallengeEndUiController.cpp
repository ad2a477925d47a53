/*
 * Runs the end of a challenge, from the Won or Timeout event to the player's next step. Each
 * outcome starts a coroutine that waits a configured delay, switches the win or loss group on and
 * shows the screen. Because events and clicks can arrive during those waits, every ending and
 * every Hide bumps m_ending, and a coroutine whose number is out of date stops. Continue and give
 * up may pass through an interstitial before they return to the normal mode, while retry goes
 * through StartCurrentChallenge.
 */
#include "game/ui/modes/ChallengeEndUiController.h"

#include <algorithm>
#include <cmath>

#include "engine/ClipAnimation.h"
#include "engine/ui/Canvas.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/core/TimeChallengeEvents.h"
#include "game/economy/CoinsPool.h"
#include "game/modes/challenge/ChallengeConfig.h"
#include "game/modes/challenge/ChallengeSequence.h"
#include "game/publisher/TalloController.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/UiRefs.h"
#include "game/ui/modes/ChallengeStarts.h"
#include "game/ui/modes/ModesUiRefs.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(ChallengeEndUiController);

namespace {

const ChallengeConfig* MainChallengeConfig(const ConfigManager& configs) { return configs.m_challenge.get(); }

} // namespace

void ChallengeEndUiController::Init() {
    if (m_continueButton) m_continueButton->OnClicked.Subscribe(this, &ChallengeEndUiController::OnContinueClicked);
    if (m_retryButton) m_retryButton->OnClicked.Subscribe(this, &ChallengeEndUiController::OnRetryClicked);
    if (m_skipButton) m_skipButton->OnClicked.Subscribe(this, &ChallengeEndUiController::OnGiveUpClicked);
    m_events->ChallengeModeEvents->Won().Subscribe(this, &ChallengeEndUiController::ShowWin);
    m_events->ChallengeModeEvents->Timeout().Subscribe(this, &ChallengeEndUiController::ShowLoose);
    m_events->ChallengeGameEvents->EndedGameMode.Subscribe(this, &ChallengeEndUiController::Hide);
    hiddenBanner = false;
    SetInstantlyVisible(false);
}

void ChallengeEndUiController::ShowWin() {
    // Makes the waits of any earlier ending stale before the new sequence starts.
    ++m_ending;
    if (Object().ActiveInHierarchy()) Object().StartRoutine(WinSequence());
}

engine::Coroutine ChallengeEndUiController::WinSequence() {
    // Kept for comparison after the wait: if this is 3 and Hide raises m_ending to 4 meanwhile,
    // the sequence stops without showing the screen.
    const unsigned ending = m_ending;
    currentState = Outcome::Win;
    const int index = m_data->CurrentChallengeIndex();
    // Read before the mode manager saves this run's time.
    const float best = m_data->GetChallengeBestScore(index);
    // NaN marks a challenge that has no saved time yet.
    const bool firstWin = std::isnan(best);
    const auto* challenge = m_data->CurrentChallenge();
    // The run time is the limit less what is left on the timer: a limit of 120 with 45 left gives
    // 75. It is taken before the wait, together with the index and the best time, so all of them
    // describe the run just won.
    const float runTime = challenge ? challenge->Time() - m_data->ChallengeTimer() : 0;
    const auto* settings = MainChallengeConfig(*m_configs);
    co_await engine::RealSeconds{settings ? settings->WinUiDelay() : 0};
    if (ending != m_ending) co_return;
    SwitchWinLoseState(Outcome::Win);
    Show();
    if (m_continueButton) m_continueButton->ShowHideButton(true);
    if (m_checkmarkAnim) m_checkmarkAnim->Play();
    // The saved best may not include this run yet, so the smaller one is shown: a best of 80 and a
    // run of 75 give 75. A first win must skip std::min, which would return the NaN passed as its
    // first argument.
    if (m_bestTimeText) m_bestTimeText->SetTextFormat({firstWin ? runTime : std::min(best, runTime)});
    if (m_challengeNumberText) m_challengeNumberText->SetTextFormat({index + 1});
    // Later wins end here, so the package is handed out once per challenge, for the win that found
    // no saved time.
    if (!firstWin || !challenge) co_return;
    // Set before the event below, since the opening screen takes its skin from here.
    m_data->CurrentPackageSkin = challenge->m_packageSkin;
    const auto* pool = m_configs->ChallengeCoins();
    // The true makes the opening screen call the package's Show instead of ShowAvailable. Without
    // a coin pool the package pays 0.
    m_events->PackageRewarded.Raise(pool ? pool->PickRandom() : 0, true);
}

void ChallengeEndUiController::ShowLoose() {
    ++m_ending;
    currentState = Outcome::Loose;
    // The banner goes at once, before the delay of the loss screen. The flag stops a second loss
    // without a Hide in between from hiding it twice.
    if (!hiddenBanner && m_tallo) {
        m_tallo->HideBanner();
        hiddenBanner = true;
    }
    // Hidden without animation so that a button left over from an earlier loss does not show;
    // LooseSequence brings it back after its second wait.
    if (m_skipButton) m_skipButton->ShowHideButtonInstant(false);
    UI::SetActive(m_retryVideoIcon, !m_data->IsFreeChallenge(m_data->CurrentChallengeIndex()));
    if (Object().ActiveInHierarchy()) Object().StartRoutine(LooseSequence());
}

engine::Coroutine ChallengeEndUiController::LooseSequence() {
    const unsigned ending = m_ending;
    const auto* settings = MainChallengeConfig(*m_configs);
    co_await engine::RealSeconds{settings ? settings->LooseUiDelay() : 0};
    if (ending != m_ending) co_return;
    SwitchWinLoseState(Outcome::Loose);
    Show();
    const auto* challenge = m_data->CurrentChallenge();
    if (m_progressText) m_progressText->SetProgressValue(m_data->ChallengeCompletedImages(),
                                                         challenge ? challenge->LevelCount() : 0);
    if (m_retryButton) m_retryButton->ShowHideButton(true);
    // This wait starts once the screen is up, so the two delays add: 1 second and then 2 put the
    // give-up button 3 seconds after the timeout.
    co_await engine::RealSeconds{settings ? settings->SkipDelay() : 0};
    // Checked again because the player may have retried or gone back during the second wait, and
    // Hide has then bumped the number.
    if (ending != m_ending) co_return;
    if (m_skipButton) m_skipButton->ShowHideButton(true);
}

void ChallengeEndUiController::Show() {
    BaseUiController::Show();
    RegisterBackLogic(m_configs->CanChallenge());
}

void ChallengeEndUiController::Hide() {
    // Pending waits of this ending must not show the screen again.
    ++m_ending;
    BaseUiController::Hide();
    if (hiddenBanner) {
        if (m_tallo) m_tallo->ShowBanner();
        hiddenBanner = false;
    }
}

// The action runs exactly once on the direct path, which is also taken when there is no ads
// facade, so a missing one cannot hold the player on this screen.
void ChallengeEndUiController::AfterInterstitial(int placementSwitch, const char* placement,
                                                 void (ChallengeEndUiController::*action)()) {
    if (placementSwitch == 0 || !m_tallo) {
        (this->*action)();
        return;
    }
    // The interstitial may close after this controller is destroyed, so the token is tested before
    // the action is called on it.
    m_tallo->ShowInterstitial(placement, [this, action, alive = AliveToken()] {
        if (!alive.expired()) (this->*action)();
    });
}

void ChallengeEndUiController::OnContinueClicked() {
    AfterInterstitial(ConfigManager::Remote().ad_place_challengeDone, TalloInterstitial::CHALLENGE_DONE,
                      &ChallengeEndUiController::ContinueAction);
}

void ChallengeEndUiController::ContinueAction() {
    m_events->SwitchGameMode(GameMode::Normal);
    Hide();
    if (!m_configs->IsChallengeAutoNext()) return;
    const int count = static_cast<int>(m_configs->ChallengeLevels().size());
    // Looks forward only, for the first challenge that is unlocked and not completed. With six
    // challenges and index 2 current, if 3 is completed and 4 is locked, 5 is chosen. If none
    // fits, the player simply stays in the normal mode.
    for (int next = m_data->CurrentChallengeIndex() + 1; next < count; ++next) {
        if (!m_data->IsChallengeUnlocked(next) || m_data->IsChallengeCompleted(next)) continue;
        // The start screen reads the current index when it shows, so it must be set before the
        // event.
        m_data->SetCurrentChallengeIndex(next);
        m_events->ShowChallengeStart.Raise();
        return;
    }
}

void ChallengeEndUiController::OnGiveUpClicked() {
    AfterInterstitial(ConfigManager::Remote().ad_place_challengeGiveUp, TalloInterstitial::CHALLENGE_GIVE_UP,
                      &ChallengeEndUiController::GiveUpAction);
}

void ChallengeEndUiController::GiveUpAction() {
    m_events->SwitchGameMode(GameMode::Normal);
    Hide();
}

void ChallengeEndUiController::OnRetryClicked() {
    // For a free start the callback runs before this call returns; for a video it comes later,
    // perhaps after the screen is gone, hence the token.
    StartCurrentChallenge(*m_data, m_tallo, [this, alive = AliveToken()](bool success) {
        if (!alive.expired()) OnRetryRewarded(success);
    });
}

void ChallengeEndUiController::OnRetryRewarded(bool success) {
    if (!success) {
        // A failed or refused video keeps the loss screen for another try. The button is brought
        // back only while the screen still shows, as the player may have left it meanwhile.
        if (IsShowed() && m_retryButton) m_retryButton->ComeBack();
        return;
    }
    m_events->SwitchGameMode(GameMode::Challenge);
    Hide();
}

void ChallengeEndUiController::OnClickBack() {
    m_events->ChallengeMenuShow.Raise();
    m_events->SwitchGameMode(GameMode::Normal);
    Hide();
}

// Sets both groups on every call, so switching one outcome on also switches off what the previous
// ending left visible.
void ChallengeEndUiController::SwitchWinLoseState(Outcome state) {
    SetCanvasGroupValue(state == Outcome::Loose, m_looseUiElement);
    SetCanvasGroupValue(state == Outcome::Win, m_winUiElement);
}

void ChallengeEndUiController::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    v("m_challengeNumberText", m_challengeNumberText)("m_bestTimeText", m_bestTimeText);
    v("m_progressText", m_progressText)("m_continueButton", m_continueButton)("m_retryButton", m_retryButton);
    v("m_skipButton", m_skipButton)("m_checkmarkAnim", m_checkmarkAnim)("m_retryVideoIcon", m_retryVideoIcon);
    v("m_winUiElement", m_winUiElement)("m_looseUiElement", m_looseUiElement);
}

} // namespace UI
