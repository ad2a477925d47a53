/*
 * Gives a hint for coins or for a rewarded video, chosen at each click by the soft currency
 * setting. A paid hint and a finished video both end in OnHintGiven(), which asks the current game
 * mode for its hint points and disables the button. Init() wires the button and leaves it hidden
 * until Enable(). A good line, the end of a mode or a challenge timeout cancels the video reward.
 */
#include "game/ui/screens/HintButtonController.h"

#include "engine/Template.h"
#include "engine/ui/Graphic.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/economy/CoinsConfig.h"
#include "game/core/GameEvents.h"
#include "game/core/TimeChallengeEvents.h"
#include "game/publisher/TalloController.h"
#include "game/publisher/TalloPlacements.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/UiRefs.h"

namespace UI::Elements {

DRAWFIX_REGISTER_COMPONENT(HintButtonController);

void HintButtonController::Init() {
    button = Object().GetComponent<ButtonController>();
    // m_subscribed limits this to one click subscription however often Init() runs; with two, a
    // click could be charged twice.
    if (button && !m_subscribed) {
        button->OnClicked.Subscribe(this, &HintButtonController::OnClicked);
        m_subscribed = true;
    }
    int cost = m_configs && m_configs->coinsConfig ? m_configs->coinsConfig->m_hintCost : 0;
    if (hintCount) hintCount->SetTextFormat({cost});
    bool coins = m_configs && m_configs->IsSoftCurrencyEnabled();
    if (hintCount) hintCount->SetVisible(coins);
    if (videoIcon) videoIcon->Object().SetActive(!coins);
    // Worked out afresh from m_authoredContent on each Init(), so a default picked under one coin
    // setting does not outlive a change of that setting.
    activeContent = m_authoredContent;
    if (!activeContent) {
        if (coins && hintCount) activeContent = &hintCount->Object();
        if (!coins && videoIcon) activeContent = &videoIcon->Object();
    }
    if (loadingIndicator) loadingIndicator->SetActive(false);
    if (button) button->ShowHideButtonInstant(false);
    if (!m_events) return;
    for (auto* set : {m_events->NormalGameEvents.get(), m_events->ChallengeGameEvents.get()}) {
        set->OnLineGood.Subscribe(this, &HintButtonController::CancelReward);
        set->EndedGameMode.Subscribe(this, &HintButtonController::CancelReward);
    }
    m_events->ChallengeModeEvents->Timeout().Subscribe(this, &HintButtonController::CancelReward);
}

void HintButtonController::Enable() {
    if (button) button->ShowHideButton(true);
}

// Leaves an already hidden button alone, so the screen may call this after OnHintGiven() has done
// so.
void HintButtonController::Disable() {
    if (button && button->Visible()) button->ShowHideButton(false);
}

void HintButtonController::OnClicked() {
    if (m_configs && m_configs->IsSoftCurrencyEnabled())
        BuyHint();
    else
        RewardHint();
}

void HintButtonController::BuyHint() {
    if (!m_data || !m_configs || !m_configs->coinsConfig) return;
    // With 30 coins and a cost of 30, left is 0 and the hint is sold. With 29 it is -1:
    // NotEnoughCoins is raised and the balance stays untouched.
    int left = m_data->Coins() - m_configs->coinsConfig->m_hintCost;
    if (left < 0) {
        if (m_events) m_events->NotEnoughCoins.Raise();
        return;
    }
    m_data->SetCoins(left);
    // OnHintClicked depends on a rewarded video being available on the coin path too; the hint
    // itself is given either way.
    if (m_talloController && m_talloController->IsRewardedAvailable(TalloReward::INDICE) && m_events)
        m_events->CurrentGameEvents->OnHintClicked.Raise();
    OnHintGiven(true);
}

void HintButtonController::RewardHint() {
    SetLoading(true);
    if (!m_talloController) return;
    if (m_talloController->IsRewardedAvailable(TalloReward::INDICE) && m_events)
        m_events->CurrentGameEvents->OnHintClicked.Raise();
    // The callback may come after this button is gone with its screen.
    m_talloController->ShowReward(
        TalloReward::INDICE,
        [this, alive = AliveToken()](bool success) {
            // The token is tested before this is touched; once it has expired, the result is
            // dropped.
            if (!alive.expired()) OnHintGiven(success);
        },
        5);
}

// Loading ends whatever the result. A failure returns before Disable(), so the button stays up for
// another try.
void HintButtonController::OnHintGiven(bool success) {
    SetLoading(false);
    if (!success) return;
    if (m_events) m_events->CurrentGameEvents->OnAskPointsHint.Raise();
    Disable();
}

void HintButtonController::SetLoading(bool active) {
    if (loadingIndicator) loadingIndicator->SetActive(active);
    if (activeContent) activeContent->SetActive(!active);
}

// The indicator's own active flag is the loading state. Without an indicator this is false even
// while a video is pending.
bool HintButtonController::IsLoading() const { return loadingIndicator && loadingIndicator->ActiveSelf(); }

// May run with no reward pending, since a good line or a mode's end calls it regardless of how the
// hint was paid for.
void HintButtonController::CancelReward() {
    if (m_talloController) m_talloController->CancelReward(TalloReward::INDICE);
}

void HintButtonController::VisitFields(engine::FieldVisitor& v) {
    m_events = v.Resolve<EventManager>();
    m_data = v.Resolve<DataManager>();
    m_configs = v.Resolve<ConfigManager>();
    m_talloController = v.Resolve<TalloController>();
    v("m_activeContent", m_authoredContent)("m_videoIcon", videoIcon)("m_hintCount", hintCount);
    v("m_loadingIndicator", loadingIndicator);
}

} // namespace UI::Elements
