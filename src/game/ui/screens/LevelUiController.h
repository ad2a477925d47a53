#pragma once
// The overlay of a level in play: the level number, the hint button, an optional
// skip button and the rating stars' placeholder. The hint and skip buttons come
// up a while after a non-tutorial level starts.
//
// Template fields (besides the screen's): "m_levelNumber", "m_skipButton",
// "m_hintButton", "m_starsDummy" ("@path"), "m_hintAppearDelay" (seconds).
#include "game/ui/BaseUiController.h"

class ButtonController;
class HeaderController;
namespace UI::Elements {
class HintButtonController;
}

namespace UI {

class LevelUiController : public BaseUiController {
public:
    HeaderController* m_levelNumber = nullptr;
    ButtonController* m_skipButton = nullptr;
    Elements::HintButtonController* m_hintButton = nullptr;
    float m_hintAppearDelay = 0;
    engine::SceneObject* m_starsDummy = nullptr;
    bool rewardsEnabled = false;
    // Counts the waits for the buttons; a wait whose count is no longer current shows nothing.
    unsigned rewardsWait = 0;

    void Init() override;
    void Show() override;
    void OnClickBack() override;
    void UpdateLevelNumber();
    void EnableRewards();
    void DisableRewards();
    void OnSkipClicked();

    void VisitFields(engine::FieldVisitor& v) override;

private:
    void OnLevelStarted();
    void RewardsAppear();
    bool RatingVisible() const;
};

} // namespace UI
