/*
 * Shows a popup when OfferedChallenge is raised and closes it on the OK button, without starting
 * anything itself.
 */
#include "game/ui/modes/ChallengePopupController.h"

#include "game/core/EventManager.h"
#include "game/ui/ButtonController.h"
#include "game/ui/UiRefs.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(ChallengePopupController);

void ChallengePopupController::Init() {
    // OK only hides the popup; StartChallenge is a separate path that raises ShowChallengeStart.
    if (m_okButton) m_okButton->OnClicked.Subscribe(*this, [this] { Hide(); });
    m_events->OfferedChallenge.Subscribe(this, &ChallengePopupController::Show);
    SetInstantlyVisible(false);
}

void ChallengePopupController::Show() {
    BaseUiController::Show();
    if (m_okButton) m_okButton->ShowHideButton(true);
}

void ChallengePopupController::StartChallenge() { m_events->ShowChallengeStart.Raise(); }

void ChallengePopupController::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    v("m_okButton", m_okButton);
}

} // namespace UI
