/*
 * Runs the win screen as a chain of event handlers. Init builds the checkmark animations and
 * subscribes to the events of both game modes. A good line in the normal mode stores the replay
 * and next level numbers and, unless it is a bonus level, starts the checkmark, whose fade ends by
 * bringing in the buttons. An accepted press writes the chosen number to the shared data and
 * raises OnHideLevel, the event HideAnimated listens to. Hide is the full reset and clears the
 * stored numbers, so a later press can pick no level.
 */
#include "game/ui/screens/WinUiController.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Template.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/effects/pool/EffectConfig.h"
#include "game/modes/bonus/BonusLevelConfigs.h"
#include "game/publisher/TalloController.h"
#include "game/publisher/TalloPlacements.h"
#include "game/ui/ButtonController.h"
#include "game/ui/UiRefs.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(WinUiController);

bool WinUiController::IsReplayRewarded() const {
    // With a limit of 2, the replays made at counts 0 and 1 need a video and the one at count 2 is
    // free. Without data or configs the answer is false, so the replay counts as free.
    return m_data && m_configs && m_data->ReplayCount < m_configs->RewardedReplayCount();
}

bool WinUiController::RatingVisible() const { return m_configs && m_configs->IsLevelRatingVisible(); }

// The setter is a member pointer, so one helper serves both alpha and scale. The config is passed
// on as a bare pointer: the fallback is static and outlives the animation, and a config from an
// asset is held by this object's shared_ptr field.
std::unique_ptr<Animations::PropertyAnimation> WinUiController::MakeAnimation(
    const std::shared_ptr<Animations::AnimationConfig>& config, void (WinUiController::*setter)(float), float start,
    float end) {
    static const Animations::AnimationConfig kInstant{};
    auto animation = std::make_unique<Animations::PropertyAnimation>(&Object(), config ? config.get() : &kInstant,
                                                                     [this, setter](float v) { (this->*setter)(v); });
    animation->StartValue = start;
    animation->EndValue = end;
    return animation;
}

void WinUiController::Init() {
    for (auto* button : {m_nextButton, m_replayButton}) {
        if (!button) continue;
        button->OnClicked.Subscribe(this, button == m_nextButton ? &WinUiController::OnNextLevelClicked
                                                                 : &WinUiController::OnReplayClicked);
        button->ShowHideButtonInstant(false);
    }
    if (m_checkmark) {
        if (auto* rect = engine::RectTransform::Of(m_checkmark->Object())) {
            // m_checkmarkPos is not a point: it holds two alternative heights, y for a visible
            // rating and x for a hidden one. With {40, 120} a visible rating puts the checkmark at
            // 120; its horizontal position is kept.
            float y = RatingVisible() ? m_checkmarkPos.y : m_checkmarkPos.x;
            rect->SetAnchoredPosition({rect->AnchoredPosition().x, y});
        }
    }
    if (m_starsDummy) m_starsDummy->SetActive(false);
    // The animations must exist before the game events are subscribed below, because
    // ShowCheckmark, ShowOnlyCheckmark and HideAnimated use them without a null check.
    checkmarkShow = MakeAnimation(m_checkmarkShowAnimation, &WinUiController::SetCheckmarkAlpha, 0, 1);
    checkmarkScaleShow = MakeAnimation(m_checkmarkScaleShowAnimation, &WinUiController::SetCheckmarkScale, 2, 1);
    checkmarkHide = MakeAnimation(m_checkmarkHideAnimation, &WinUiController::SetCheckmarkAlpha, 0, 0);
    checkmarkScaleHide = MakeAnimation(m_checkmarkScaleHideAnimation, &WinUiController::SetCheckmarkScale, 0, 0);
    checkmarkShow->SetProgress(0);
    if (m_checkmark) m_checkmark->SetEnabled(false);
    SetInstantlyVisible(false);
    if (!m_events) return;
    auto& normal = *m_events->NormalGameEvents;
    auto& challenge = *m_events->ChallengeGameEvents;
    normal.OnLineGood.Subscribe(this, &WinUiController::OnNormalGameLineGood);
    challenge.OnLineGood.Subscribe(this, &WinUiController::ShowOnlyCheckmark);
    // Hiding is wired alike for both modes: OnHideLevel gets the animated way out, the two ending
    // events the full reset. The challenge also resets when a level starts.
    for (auto* set : {&normal, &challenge}) {
        set->OnHideLevel.Subscribe(this, &WinUiController::HideAnimated);
        set->OnLevelFinished.Subscribe(this, &WinUiController::Hide);
        set->EndedGameMode.Subscribe(this, &WinUiController::Hide);
    }
    challenge.OnLevelStarted.Subscribe(this, &WinUiController::Hide);
}

void WinUiController::SetCheckmarkAlpha(float alpha) {
    if (!m_checkmark) return;
    auto color = m_checkmark->GetColor();
    color.a = alpha;
    m_checkmark->SetColor(color);
}

void WinUiController::SetCheckmarkScale(float scale) {
    if (m_checkmark) m_checkmark->Object().SetLocalScale({scale, scale, scale});
}

void WinUiController::OnNormalGameLineGood() {
    if (!m_data) return;
    if (isConfettiEffect && m_effectWin) m_effectWin->PlayInParent();
    // On level 7 the replay number is 7 and the next one 8. Both are read before SetLevelNumber
    // stores the 8.
    replayLevelNumber = m_data->LevelNumber();
    nextLevelNumber = m_data->LevelNumber() + 1;
    // A bonus level is no step of the sequence: storing one more level here and taking
    // it back after would leave the skip on disk if the game died in between.
    if (m_configs && m_configs->m_saveProgressOnLineGood && !m_data->IsBonusLevelNow)
        m_data->SetLevelNumber(*nextLevelNumber);
    if (m_data->IsBonusLevelNow)
        ShowBonusWin();
    else
        ShowCheckmark();
}

void WinUiController::ShowCheckmark() {
    Show();
    if (m_checkmark) m_checkmark->SetEnabled(true);
    // The buttons wait for the end of the fade only. The stars run beside it on their own routine,
    // so the buttons may appear before the last star is lit.
    checkmarkShow->Start([this] { ShowButton(); });
    checkmarkScaleShow->Start();
    if (m_starsDummy) m_starsDummy->SetActive(RatingVisible());
    // A second good line restarts the stars; two routines at once would send triggers to the same
    // animators.
    if (m_starsRoutine.Running()) Object().StopRoutine(m_starsRoutine);
    m_starsRoutine = Object().StartRoutine(ShowStars());
}

void WinUiController::ResetStars() {
    for (auto* star : m_stars)
        star->SetTrigger(Star_Off_State);
}

// Each lit star waits for its own delay first. With a rating of 2, three stars and a delay of 2
// seconds, the first lights after 2 s, the second after 4 s, and the third gets the off trigger
// right after the second.
engine::Coroutine WinUiController::ShowStars() {
    ResetStars();
    for (size_t i = 0; i < m_stars.size(); ++i) {
        if (m_data && static_cast<int>(i) < m_data->LineRating) {
            co_await engine::Seconds{m_starShowDelay};
            m_stars[i]->SetTrigger(Star_On_State);
        } else {
            m_stars[i]->SetTrigger(Star_Off_State);
        }
    }
    co_await engine::NextFrame{};
}

void WinUiController::ShowButton() {
    if (m_nextButton) m_nextButton->ShowHideButton(true);
    if (!CanReplay() || !m_replayButton) return;
    if (!m_replayButton->Visible()) m_replayButton->ShowHideButton(true);
    // Set even if the button was already visible, so the icon follows the current replay count.
    if (m_replayVideoIcon) m_replayVideoIcon->Object().SetActive(IsReplayRewarded());
}

bool WinUiController::CanReplay() const {
    if (!m_configs || !m_data || !m_configs->IsReplayAvailable() || !RatingVisible()) return false;
    // A line rated below 3 can be retried; a full 3 gets the button only if the config asks for
    // it.
    return m_data->LineRating < 3 || m_configs->AlwaysShowReplay();
}

void WinUiController::OnNextLevelClicked() {
    // Only while a good line's numbers are held; a stray press afterwards would send the player to a made-up level.
    if (!m_data || !m_events || !nextLevelNumber) return;
    // Written before OnHideLevel is raised, so its listeners already find the level to open.
    m_data->NextLevelNumber = *nextLevelNumber;
    m_events->CurrentGameEvents->OnHideLevel.Raise();
    m_events->NextLevelSound.Raise();
    if (m_configs && m_configs->IsReplayAvailable() && RatingVisible()) {
        // The count belongs to the level being left: after two replays it returns to 0, and the
        // next level's first replay is measured against the full limit again.
        m_data->ReplayCount = 0;
        if (m_replayButton && m_replayButton->Visible()) m_replayButton->ShowHideButton(false);
    }
}

// Every way through ends in OnReplayRewarded: at once with true when no video is due, at once with
// false when there is no ad controller, otherwise with the result of the video.
void WinUiController::OnReplayClicked() {
    if (!IsReplayRewarded()) {
        OnReplayRewarded(true);
        return;
    }
    if (!m_tallo) {
        OnReplayRewarded(false);
        return;
    }
    // The answer may come after this controller is gone. The token expires with it, and the
    // callback then leaves the object alone.
    m_tallo->ShowReward(
        TalloReward::RESTART,
        [this, alive = AliveToken()](bool rewarded) {
            if (!alive.expired()) OnReplayRewarded(rewarded);
        },
        0);
}

void WinUiController::OnReplayRewarded(bool rewarded) {
    if (!rewarded) {
        // Still on the win screen with the same numbers: the replay is offered again.
        if (IsShowed() && replayLevelNumber && m_replayButton) m_replayButton->ComeBack();
        return;
    }
    if (!m_data || !m_events || !replayLevelNumber) return;
    m_data->NextLevelNumber = *replayLevelNumber;
    // Read before the count grows: a replay paid by a video skips the next interstitial.
    m_data->SkipInterstitial = IsReplayRewarded();
    m_data->IsRestarting = true;
    // With a limit of 1, the first replay saw a count of 0 and was paid by a video; the count is
    // now 1, so the next replay is free.
    m_data->ReplayCount += 1;
    // Raised once the level number and the flags are in place, as listeners may read them.
    m_events->CurrentGameEvents->OnHideLevel.Raise();
    if (m_nextButton) m_nextButton->ShowHideButton(false);
}

void WinUiController::ShowOnlyCheckmark() {
    Show();
    // With the checkmark turned off in the config the screen itself is still shown, without
    // checkmark or button.
    if (!m_configs || !m_configs->m_showCheckmarkOnChallenge) return;
    if (m_checkmark) m_checkmark->SetEnabled(true);
    // A challenge that advances by itself needs no next button.
    if (m_configs->m_isChallengeAutoProgress)
        checkmarkShow->Start();
    else
        checkmarkShow->Start([this] { ShowButton(); });
    checkmarkScaleShow->Start();
}

// A bonus win uses neither Show nor the checkmark. It only raises BonusWinButtonsOn after the
// configured delay, or after a delay of 0 when there are no bonus configs.
void WinUiController::ShowBonusWin() {
    float delay = m_configs && m_configs->m_bonusLevelConfigs ? m_configs->m_bonusLevelConfigs->m_openDelay : 0;
    engine::Engine::Get().Delay(*this, delay, [this] {
        if (m_events) m_events->BonusWinButtonsOn.Raise();
    });
}

void WinUiController::HideButtons() {
    if (m_nextButton && m_nextButton->Visible()) m_nextButton->ShowHideButton(false);
    if (m_replayButton && m_replayButton->Visible()) m_replayButton->ShowHideButton(false);
}

void WinUiController::HideAnimated() {
    checkmarkScaleHide->Start();
    checkmarkHide->Start();
    HideButtons();
    // The base version is called on purpose: this class's own Hide would also switch the checkmark
    // off and drop the level numbers at once.
    BaseUiController::Hide();
}

void WinUiController::Hide() {
    BaseUiController::Hide();
    if (m_effectWin) m_effectWin->FadeEffect();
    // Stops a fade still running, which would otherwise end in ShowButton on a hidden screen. The
    // null check covers a Hide that comes before Init.
    if (checkmarkShow) checkmarkShow->Cancel();
    if (m_checkmark) m_checkmark->SetEnabled(false);
    // Stopped before ResetStars, or a routine still waiting for its delay could light a star after
    // the reset.
    if (m_starsRoutine.Running()) Object().StopRoutine(m_starsRoutine);
    ResetStars();
    if (m_starsDummy) m_starsDummy->SetActive(false);
    if (m_nextButton && m_nextButton->Active() && m_nextButton->Visible()) m_nextButton->ShowHideButton(false);
    if (m_replayButton && m_replayButton->Visible()) m_replayButton->ShowHideButton(false);
    replayLevelNumber.reset();
    nextLevelNumber.reset();
}

void WinUiController::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    v("m_checkmarkShowAnimation", m_checkmarkShowAnimation);
    v("m_checkmarkScaleShowAnimation", m_checkmarkScaleShowAnimation);
    v("m_checkmarkHideAnimation", m_checkmarkHideAnimation);
    v("m_checkmarkScaleHideAnimation", m_checkmarkScaleHideAnimation);
    v("m_nextButton", m_nextButton)("m_replayButton", m_replayButton)("m_replayVideoIcon", m_replayVideoIcon);
    v("m_checkmark", m_checkmark)("m_stars", m_stars)("m_effectWin", m_effectWin);
    v("m_starsDummy", m_starsDummy);
    v("additionalStarsEffect", additionalStarsEffect)("m_checkmarkPos", m_checkmarkPos);
    v("m_starShowDelay", m_starShowDelay)("isConfettiEffect", isConfettiEffect);
}

} // namespace UI
