/*
 * Offers a rewarded video for an amount of coins drawn in advance. NotEnoughCoins opens the
 * screen, the video button asks for the reward, and OnHintRewarded() passes the amount on through
 * CoinsRewarded without changing the balance itself. It then hides the screen and draws the next
 * amount.
 */
#include "game/ui/screens/HintVideoUiController.h"

#include "engine/Template.h"
#include "game/core/ConfigManager.h"
#include "game/core/EventManager.h"
#include "game/economy/CoinsPool.h"
#include "game/publisher/TalloController.h"
#include "game/publisher/TalloPlacements.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/UiRefs.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(HintVideoUiController);

void HintVideoUiController::Init() {
    if (m_videoButton) m_videoButton->OnClicked.Subscribe(this, &HintVideoUiController::OnVideoClicked);
    if (m_backButton) m_backButton->OnClicked.Subscribe(this, &HintVideoUiController::Hide);
    if (m_events) m_events->NotEnoughCoins.Subscribe(this, &HintVideoUiController::Show);
    SetInstantlyVisible(false);
    PickCoinsAmount();
}

void HintVideoUiController::Show() {
    BaseUiController::Show();
    for (auto* button : {m_videoButton, m_backButton})
        if (button) button->ShowHideButton(true);
}

// The draw is kept in coinsAmount so that the sum on the label is the sum passed on later. Without
// a pool it is 0.
void HintVideoUiController::PickCoinsAmount() {
    auto* pool = m_configs ? m_configs->VideoCoins() : nullptr;
    coinsAmount = pool ? pool->PickRandom() : 0;
    if (m_coinsText) m_coinsText->SetTextFormat({coinsAmount});
}

void HintVideoUiController::OnVideoClicked() {
    if (!m_tallo) return;
    m_tallo->ShowReward(
        TalloReward::INDICE,
        [this, alive = AliveToken()](bool success) {
            if (!alive.expired()) OnHintRewarded(success);
        },
        0);
}

void HintVideoUiController::OnHintRewarded(bool success) {
    // A failed video leaves the screen open with the same amount on offer.
    if (!success) return;
    // The collect screen opens in its collect-only form.
    if (m_events) m_events->CoinsRewarded.Raise(coinsAmount, false);
    Hide();
    // Comes after the raise because it overwrites coinsAmount; drawing first would hand over a sum
    // other than the one offered.
    PickCoinsAmount();
}

void HintVideoUiController::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    v("m_videoButton", m_videoButton)("m_backButton", m_backButton)("m_coinsText", m_coinsText);
}

} // namespace UI
