#pragma once
// The start screen of the selected challenge: a free start, or a start for a
// rewarded video (the video icon shows which). Back returns to the menu.
//
// Template fields (besides the screen's): "m_okButton", "m_headerText",
// "m_descriptionText", "m_videoIcon" ("@path").
#include "game/ui/BaseUiController.h"

class ButtonController;
class HeaderController;

namespace UI {

class ChallengeStartUiController : public BaseUiController {
public:
    ButtonController* m_okButton = nullptr;
    HeaderController* m_headerText = nullptr;
    HeaderController* m_descriptionText = nullptr;
    engine::SceneObject* m_videoIcon = nullptr;

    void Init() override;
    void Show() override;
    void OnClickBack() override;
    void StartChallenge();
    void OnStartRewarded(bool success);

    void VisitFields(engine::FieldVisitor& v) override;
};

} // namespace UI
