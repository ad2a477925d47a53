#pragma once
// The panel over a running challenge: the countdown with its bar, tint and clock
// hand, the solved levels, the prize still to win and the hint button. Back
// leaves the challenge for the menu.
//
// Template fields (besides the screen's): "m_hintButton", "m_stageProgressText",
// "m_timerCounter", "m_timerElement", "m_timerBar", "m_packagePreview",
// "m_stageProgressBar", "m_progressBack", "m_clockArrow" ("@path"),
// "m_hintAppearDelay" (seconds), "m_startProgressColor", "m_middleProgressColor",
// "m_endProgressColor" ([r, g, b, a]).
#include "engine/Math.h"
#include "game/ui/BaseUiController.h"
#include "game/ui/modes/HintRewards.h"

namespace engine {
class UiImage;
}
class HeaderController;

namespace UI {

class ChallengeUiController : public BaseUiController {
public:
    HeaderController* m_stageProgressText = nullptr;
    HeaderController* m_timerCounter = nullptr;
    engine::CanvasGroup* m_timerElement = nullptr;
    engine::UiImage* m_timerBar = nullptr;
    engine::UiImage* m_packagePreview = nullptr;
    engine::UiImage* m_stageProgressBar = nullptr;
    engine::UiImage* m_progressBack = nullptr;
    engine::Color m_startProgressColor = engine::Color::White();
    engine::Color m_middleProgressColor = engine::Color::White();
    engine::Color m_endProgressColor = engine::Color::White();
    engine::SceneObject* m_clockArrow = nullptr;
    float totalTime = 0;

    void Init() override;
    void Show() override;
    void OnClickBack() override;
    void ShowTimer(float time);
    void UpdateTimer(float time);
    void RefreshProgress();
    void EnableRewards();
    void DisableRewards();
    bool RewardsEnabled() const { return rewards.Enabled(); }

    // The tint at share a of the time left, and the clock hand's angle in degrees.
    static engine::Color ProgressColor(float a, engine::Color start, engine::Color middle, engine::Color end);
    static float ClockAngle(float a);

    void VisitFields(engine::FieldVisitor& v) override;

private:
    void Exit();
    HintRewards rewards;
};

} // namespace UI
