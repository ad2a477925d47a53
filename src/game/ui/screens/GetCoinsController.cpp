#include "game/ui/screens/GetCoinsController.h"

#include "engine/Template.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/ui/ButtonController.h"
#include "game/ui/UiRefs.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(GetCoinsController);

void GetCoinsController::Init() {
    if (m_getButton) m_getButton->OnClicked.Subscribe(this, &GetCoinsController::OnGetClicked);
    if (m_closeButton) m_closeButton->OnClicked.Subscribe(this, &GetCoinsController::Hide);
    if (m_events) m_events->NotEnoughCoins.Subscribe(this, &GetCoinsController::Show);
    SetInstantlyVisible(false);
}

void GetCoinsController::Show() {
    BaseUiController::Show();
    for (auto* button : {m_getButton, m_closeButton})
        if (button) button->ShowHideButton(true);
}

void GetCoinsController::OnGetClicked() { OnCoinsRewarded(true); }

void GetCoinsController::OnCoinsRewarded(bool reward) {
    if (!reward) return;
    Hide();
    if (m_data) m_data->SetCoins(m_data->Coins() + GiftCoins);
}

void GetCoinsController::Deserialize(const nlohmann::json& j, engine::TemplateContext& ctx) {
    BaseUiController::Deserialize(j, ctx);
    m_closeButton = UI::ComponentField<ButtonController>(j, "m_closeButton", ctx);
    m_getButton = UI::ComponentField<ButtonController>(j, "m_getButton", ctx);
}

} // namespace UI
