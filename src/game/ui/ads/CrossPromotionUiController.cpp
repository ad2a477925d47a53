/*
 * Shows a promotion panel whose close button does not hide it directly. The click goes to the SDK,
 * and the panel follows the visibility that the presenter passes to SetPanelVisible.
 */
#include "game/ui/ads/CrossPromotionUiController.h"

#include "engine/Template.h"
#include "game/ui/ButtonController.h"
#include "game/ui/UiRefs.h"
#include "game/ui/ads/AdScreensPresenter.h"
#include "sdk/Tallo.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(CrossPromotionUiController);

void CrossPromotionUiController::OnCloseClicked() { Tallo::hideCrossPromotion(); }

void CrossPromotionUiController::Init() {
    if (m_closeButton) {
        m_closeButton->OnClicked.Subscribe(this, &CrossPromotionUiController::OnCloseClicked);
        m_closeButton->ShowHideButtonInstant(true); // it comes and goes with the panel
    }
    SetInstantlyVisible(false);
    // Registering comes last: it applies the stored visibility, which the hiding above would
    // otherwise undo.
    AdScreensPresenter::Installed().Register(*this);
}

void CrossPromotionUiController::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    v("m_closeButton", m_closeButton);
}

} // namespace UI
