/*
 * Presents an amount of coins and hands it to the data manager when the player collects.
 * CoinsRewarded opens it through the two-argument Show(), which holds the amount in coins;
 * Collect() raises the flight effect, and ApplyCoins() passes the amount to CollectReward() and
 * zeroes it. CoinsEndCollect then hides the screen.
 */
#include "game/ui/screens/HintsAddUiController.h"

#include "engine/Log.h"
#include "engine/Template.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/HeaderEvents.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/UiRefs.h"

DRAWFIX_REGISTER_COMPONENT(HintsAddUiController);

void HintsAddUiController::Init() {
    if (m_events) {
        // The cast picks the (int, bool) overload, since Show also names the base method that the
        // class brings in with its using line.
        m_events->CoinsRewarded.Subscribe(this, static_cast<void (HintsAddUiController::*)(int, bool)>(
                                                    &HintsAddUiController::Show));
        m_events->HeaderPanelEvents->CoinsEndCollect.Subscribe(this, &HintsAddUiController::Hide);
    }
    for (auto* button : {m_buttonCollectAndNext, m_buttonOnlyCollect}) {
        if (!button) continue;
        button->OnClicked.Subscribe(this, &HintsAddUiController::Collect);
        button->ShowHideButtonInstant(false);
    }
    SetInstantlyVisible(false);
}

void HintsAddUiController::Show(int addCoins, bool value) {
    BaseUiController::Show();
    if (m_hintCount) m_hintCount->SetTextFormat({addCoins});
    if (!m_configs || !m_configs->IsSoftCurrencyEnabled()) {
        engine::Log::Warning("Trying to give player currency in no-currency mode");
        return;
    }
    coins = addCoins;
    BaseUiController::Show();
    m_isCollectAndNext = value;
    ButtonController* shown = value ? m_buttonCollectAndNext : m_buttonOnlyCollect;
    ButtonController* other = value ? m_buttonOnlyCollect : m_buttonCollectAndNext;
    if (shown) shown->ShowHideButton(true);
    if (other) other->ShowHideButtonInstant(false);
    if (value) {
        shouldShowBackButton = false;
    } else {
        if (m_events) m_events->HeaderPanelEvents->BackButtonVisible.Raise(false);
        // Tells Collect() whether to bring the back button back. When challenges are not
        // available, this screen leaves it hidden.
        shouldShowBackButton = m_configs->CanChallenge();
    }
}

void HintsAddUiController::Collect() {
    // The flight has to be raised before ApplyCoins(), which sets coins to 0; in the other order
    // the effect would be given an amount of 0.
    if (m_events) m_events->HeaderPanelEvents->PlayCoinsFlightEffect.Raise(m_startCoinsFlyTransform, coins);
    ApplyCoins();
    if (shouldShowBackButton && m_events) m_events->HeaderPanelEvents->BackButtonVisible.Raise(true);
    auto* inUse = m_isCollectAndNext ? m_buttonCollectAndNext : m_buttonOnlyCollect;
    if (inUse) inUse->ShowHideButton(false);
}

void HintsAddUiController::ApplyCoins() {
    // Zero means that nothing is held, so OnDestroy() after a finished Collect() does not hand
    // over the same coins twice.
    if (coins == 0 || !m_data) return;
    m_data->CollectReward(coins); // stored when shown, announced now
    coins = 0;
}

void HintsAddUiController::Hide() {
    BaseUiController::Hide();
    // Raised at the hide rather than at the click, so in the collect-and-next form listeners hear
    // of it only once the screen is closing.
    if (m_isCollectAndNext && m_events) m_events->CoinsCollected.Raise();
}

void HintsAddUiController::OnDestroy() {
    // Coins shown but never collected are still the player's.
    ApplyCoins();
}

void HintsAddUiController::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    v("m_hintCount", m_hintCount)("m_buttonCollectAndNext", m_buttonCollectAndNext);
    v("m_buttonOnlyCollect", m_buttonOnlyCollect)("m_startCoinsFlyTransform", m_startCoinsFlyTransform);
}
