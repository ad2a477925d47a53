#pragma once
// The home screen (only with the challenge mode): the draw button goes on with
// the level beneath, the challenge button opens the challenge menu (a badge on it
// while a free challenge waits), the settings panel, and the SDK's
// cross-promotion panel while it is up.
//
// Template fields (besides the screen's): "m_drawButton", "m_challengeButton"
// (ButtonController "@path"), "m_challengeNotification" ("@path" of the badge),
// "m_settingsPanel" (see SettingsPanel::FromField).
#include "game/ui/BaseUiController.h"

class ButtonController;

namespace UI {
namespace Elements {
class SettingsPanel;
}

class HomeUI : public BaseUiController {
public:
    // A returning player who has seen this many levels lands on the home screen.
    static constexpr int kHomeAtStartLevel = 15;

    ButtonController* m_drawButton = nullptr;
    ButtonController* m_challengeButton = nullptr;
    engine::SceneObject* m_challengeNotification = nullptr;
    Elements::SettingsPanel* m_settingsPanel = nullptr;

    void Init() override;
    void Show() override;
    void Hide() override;
    void RefreshNotification();
    void OnDrawClicked();
    void DrawAction();
    void OnChallengeClicked();
    void ChallengeAction();

    void VisitFields(engine::FieldVisitor& v) override;

private:
    void ShowHome() { Show(); }
};

} // namespace UI
