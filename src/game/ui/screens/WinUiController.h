#pragma once
// The win screen after a good line: a checkmark that fades and scales in, the
// stars lit one by one, then the next-level button and, when the rating allows,
// the replay button (paid with a rewarded video while the replay count is below
// the remote limit). In the challenge mode it shows only the checkmark.
//
// Template fields (besides the screen's): "m_checkmarkShowAnimation",
// "m_checkmarkScaleShowAnimation", "m_checkmarkHideAnimation",
// "m_checkmarkScaleHideAnimation" (AnimationConfig assets or inline),
// "m_nextButton", "m_replayButton", "m_replayVideoIcon", "m_checkmark",
// "m_stars" (array of "@path" Animators), "m_starsDummy", "m_effectWin",
// "additionalStarsEffect" ("@path"), "m_checkmarkPos" ([x, y]),
// "m_starShowDelay" (seconds).
#include <memory>
#include <optional>
#include <vector>

#include "engine/Coroutine.h"
#include "engine/Math.h"
#include "game/core/PropertyAnimation.h"
#include "game/ui/BaseUiController.h"

namespace engine {
class Animator;
class UiImage;
} // namespace engine
namespace PoolEffects::Configs {
class EffectConfigComponent;
}
class ButtonController;

namespace UI {

class WinUiController : public BaseUiController {
public:
    static constexpr const char* Star_On_State = "IsOn";
    static constexpr const char* Star_Off_State = "IsOff";

    std::shared_ptr<Animations::AnimationConfig> m_checkmarkShowAnimation;
    std::shared_ptr<Animations::AnimationConfig> m_checkmarkScaleShowAnimation;
    std::shared_ptr<Animations::AnimationConfig> m_checkmarkHideAnimation;
    std::shared_ptr<Animations::AnimationConfig> m_checkmarkScaleHideAnimation;
    ButtonController* m_nextButton = nullptr;
    ButtonController* m_replayButton = nullptr;
    engine::UiImage* m_replayVideoIcon = nullptr;
    engine::UiImage* m_checkmark = nullptr;
    engine::Vec2 m_checkmarkPos{0, 0};
    engine::SceneObject* m_starsDummy = nullptr;
    std::vector<engine::Animator*> m_stars;
    float m_starShowDelay = 2.0f;
    PoolEffects::Configs::EffectConfigComponent* m_effectWin = nullptr;
    std::unique_ptr<Animations::PropertyAnimation> checkmarkShow;
    std::unique_ptr<Animations::PropertyAnimation> checkmarkScaleShow;
    std::unique_ptr<Animations::PropertyAnimation> checkmarkHide;
    std::unique_ptr<Animations::PropertyAnimation> checkmarkScaleHide;
    std::optional<int> replayLevelNumber;
    std::optional<int> nextLevelNumber;
    bool isConfettiEffect = true;
    engine::SceneObject* additionalStarsEffect = nullptr;

    // The next replay needs a rewarded video.
    bool IsReplayRewarded() const;

    void Init() override;
    void Hide() override;
    void SetCheckmarkAlpha(float alpha);
    void SetCheckmarkScale(float scale);
    void OnNormalGameLineGood();
    void ShowCheckmark();
    void ShowButton();
    bool CanReplay() const;
    void OnNextLevelClicked();
    void OnReplayClicked();
    void OnReplayRewarded(bool rewarded);
    void ShowOnlyCheckmark();
    void ShowBonusWin();
    void HideAnimated();
    void ResetStars();

    void VisitFields(engine::FieldVisitor& v) override;

private:
    engine::Coroutine ShowStars();
    std::unique_ptr<Animations::PropertyAnimation> MakeAnimation(
        const std::shared_ptr<Animations::AnimationConfig>& config, void (WinUiController::*setter)(float),
        float start, float end);
    bool RatingVisible() const;
    void HideButtons();
    engine::RoutineHandle m_starsRoutine;
};

} // namespace UI
