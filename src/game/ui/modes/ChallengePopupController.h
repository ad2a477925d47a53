#pragma once
// The popup over the start screen that announces the first unlocked challenge.
//
// Template fields (besides the screen's): "m_okButton".
#include "game/ui/BaseUiController.h"

class ButtonController;

namespace UI {

class ChallengePopupController : public BaseUiController {
public:
    ButtonController* m_okButton = nullptr;

    void Init() override;
    void Show() override;
    // Opens the start screen; no control of the popup calls it.
    void StartChallenge();

    void VisitFields(engine::FieldVisitor& v) override;
};

} // namespace UI
