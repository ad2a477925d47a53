#pragma once
// The logo screen while the first level loads: its bar goes on from where the
// loading scene's bar stopped (80 %), and when the level is ready it either goes
// at once or offers the play button. It destroys itself as the game proper starts.
// With no level to play it says so instead of a bar that never fills.
//
// Template fields (besides the screen's): "m_playButton" (ButtonController
// "@path"), "m_progressBar" (filled UiImage "@path"), "m_hideOnLoad",
// "m_showOnLoad" (CanvasGroup "@path"), "m_skipPlayButton" (default true),
// "m_bar" (the bar's object) and "m_statusText" (HeaderController) "@path".
#include <memory>

#include "game/ui/BaseUiController.h"

namespace engine {
class AsyncOperation;
class UiImage;
} // namespace engine
class ButtonController;
class HeaderController;

namespace UI {

class LogoUi : public BaseUiController {
public:
    ButtonController* m_playButton = nullptr;
    engine::UiImage* m_progressBar = nullptr;
    engine::CanvasGroup* m_hideOnLoad = nullptr;
    engine::CanvasGroup* m_showOnLoad = nullptr;
    bool m_skipPlayButton = true;
    engine::SceneObject* m_bar = nullptr;
    HeaderController* m_statusText = nullptr;
    static constexpr const char* NoLevelsKey = "no_levels";

    bool IsLoading() const { return isLoading; }

    void Init() override;
    void OnLevelLoadStarted(std::shared_ptr<engine::AsyncOperation> load);
    void OnLevelStarted();
    void OnPlayButtonClicked();
    // Once the game has started: an empty level sequence is said on screen instead of the bar.
    void SayWhenNothingToPlay();

    // Not the base's hook: the logo stays visible as authored.
    void Awake() override;
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    std::shared_ptr<engine::AsyncOperation> m_load;
    bool isLoading = false;
};

} // namespace UI
