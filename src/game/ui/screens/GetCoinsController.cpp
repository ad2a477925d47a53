/*
 * Answers a coin shortage with a gift that needs no video, once competing popups have gone.
 * NotEnoughCoins starts a routine that waits for CoveredByPopup() to turn false, compares the
 * balance with the hint cost and calls Show(). The get button leads to OnCoinsRewarded(), which
 * hides the screen and adds Gift(), the figure also used for the label. m_waiting holds this to
 * one routine at a time.
 */
#include "game/ui/screens/GetCoinsController.h"

#include "engine/Engine.h"
#include "engine/Template.h"
#include "engine/ui/Canvas.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/economy/CoinsConfig.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/UiRefs.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(GetCoinsController);

void GetCoinsController::Init() {
    if (m_getButton) m_getButton->OnClicked.Subscribe(this, &GetCoinsController::OnGetClicked);
    if (m_closeButton) m_closeButton->OnClicked.Subscribe(this, &GetCoinsController::Hide);
    if (m_events) m_events->NotEnoughCoins.Subscribe(this, &GetCoinsController::OnNotEnoughCoins);
    SetInstantlyVisible(false);
}

int GetCoinsController::Gift() const {
    return m_configs && m_configs->coinsConfig ? m_configs->coinsConfig->m_getCoinsGift : GiftCoins;
}

void GetCoinsController::OnNotEnoughCoins() {
    // A shortage raised while a routine waits or the offer is up is dropped, so two quick hint
    // clicks start one routine.
    if (m_waiting || IsShowed() || !Object().ActiveInHierarchy()) return;
    m_waiting = true;
    Object().StartRoutine(ShowWhenUncovered());
}

// Looks at the scene's root objects only and needs a canvas sorted strictly above this one. With
// this canvas at order 5, a blocking screen at 6 covers it and one at 5 does not.
bool GetCoinsController::CoveredByPopup() const {
    const auto* own = engine::Canvas::Of(Object());
    const int order = own ? own->SortingOrder() : 0;
    for (auto* root : Object().GetScene().Roots()) {
        auto* screen = root->GetComponent<BaseUiController>();
        if (!screen || screen == this || !screen->IsShowed() || !screen->m_blockDraw) continue;
        if (const auto* canvas = engine::Canvas::Of(*root); canvas && canvas->SortingOrder() > order) return true;
    }
    return false;
}

engine::Coroutine GetCoinsController::ShowWhenUncovered() {
    // The other answers to the same shortage open in this frame.
    co_await engine::NextFrame{};
    auto uncovered = [this] { return !CoveredByPopup(); };
    co_await engine::WaitUntil{uncovered};
    // Cleared before the balance check, so that the early exit also leaves the next shortage free
    // to start a routine.
    m_waiting = false;
    const int cost = m_configs && m_configs->coinsConfig ? m_configs->coinsConfig->m_hintCost : 0;
    // A video watched meanwhile may have paid for the hint.
    if (m_data && m_data->Coins() >= cost) co_return;
    Show();
}

void GetCoinsController::Show() {
    BaseUiController::Show();
    if (m_amountText) m_amountText->SetTextFormat({Gift()});
    for (auto* button : {m_getButton, m_closeButton})
        if (button) button->ShowHideButton(true);
}

void GetCoinsController::OnGetClicked() { OnCoinsRewarded(true); }

void GetCoinsController::OnCoinsRewarded(bool reward) {
    if (!reward) return;
    Hide();
    if (m_data) m_data->SetCoins(m_data->Coins() + Gift());
}

void GetCoinsController::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    v("m_closeButton", m_closeButton)("m_getButton", m_getButton)("m_amountText", m_amountText);
}

} // namespace UI
