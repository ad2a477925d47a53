#pragma once
// The screen after the last level of a game that ends: restart from the first
// level, or visit the game's two social pages (opened with the platform's safe
// link opener).
//
// Template fields (besides the screen's): "m_restartButton", "m_facebookButton",
// "m_instagramButton", "m_followLabel" ("@path"). A page whose address is empty has
// no button, and with neither page the call to follow them goes too.
#include "game/ui/BaseUiController.h"

class ButtonController;

namespace UI {

class ComingSoonUiController : public BaseUiController {
public:
    ButtonController* m_restartButton = nullptr;
    ButtonController* m_facebookButton = nullptr;
    engine::SceneObject* m_followLabel = nullptr; // the call to follow the pages; hidden with no page
    ButtonController* m_instagramButton = nullptr;

    void Init() override;
    void Show() override;
    void OnRestartClicked();
    void OnFacebookClicked();
    void OnInstagramClicked();

    void VisitFields(engine::FieldVisitor& v) override;

private:
    void OpenPage(const std::string& address);
};

} // namespace UI
