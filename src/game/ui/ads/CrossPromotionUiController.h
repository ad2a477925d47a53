#pragma once
// The SDK's house cross-promotion panel, drawn on the home screen while the SDK
// says it shows: another game of the house with a close button, which takes the
// panel away until it is asked for again.
//
// Template fields (besides the screen's): "m_closeButton" (ButtonController).
#include "game/ui/BaseUiController.h"

class ButtonController;

namespace UI {

class CrossPromotionUiController : public BaseUiController {
public:
    ButtonController* m_closeButton = nullptr;

    void SetPanelVisible(bool visible) { SetShown(visible); }
    void OnCloseClicked();
    void Init() override;
    void VisitFields(engine::FieldVisitor& v) override;
};

} // namespace UI
