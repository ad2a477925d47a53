#include "game/ui/modes/ChallengePopupController.h"

#include "game/core/EventManager.h"
#include "game/ui/ButtonController.h"
#include "game/ui/UiRefs.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(ChallengePopupController);

void ChallengePopupController::Init() {
    if (m_okButton) m_okButton->OnClicked.Subscribe(*this, [this] { Hide(); });
    m_events->OfferedChallenge.Subscribe(this, &ChallengePopupController::Show);
    SetInstantlyVisible(false);
}

void ChallengePopupController::Show() {
    BaseUiController::Show();
    if (m_okButton) m_okButton->ShowHideButton(true);
}

void ChallengePopupController::StartChallenge() { m_events->ShowChallengeStart.Raise(); }

void ChallengePopupController::Deserialize(const nlohmann::json& j, engine::TemplateContext& ctx) {
    BaseUiController::Deserialize(j, ctx);
    m_okButton = ComponentField<ButtonController>(j, "m_okButton", ctx);
}

} // namespace UI
