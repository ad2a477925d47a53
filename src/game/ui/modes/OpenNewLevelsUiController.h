#pragma once
// The new-levels offer, made and destroyed by the after-level flow: a further
// batch of levels for a rewarded video, optionally followed by a short fake
// loading bar before the game goes on. A video not watched to the end leaves the
// offer as it was; the player may try again or decline it, and goes on without
// the new levels.
//
// Template fields (besides the screen's): "m_unlockLevelsButton", "m_declineButton", "m_levelCount",
// "m_uiBeforeReward", "m_uiLoading" ("@path" of canvas groups), "m_progressBar"
// ("@path" of a filled image).
#include <memory>

#include "engine/Event.h"
#include "game/levels/NewLevelsOffer.h"
#include "game/ui/BaseUiController.h"

namespace Animations {
class PropertyAnimation;
}
namespace engine {
class UiImage;
}
class ButtonController;
class HeaderController;

namespace UI {

class OpenNewLevelsUiController : public BaseUiController, public NewLevelsOffer {
public:
    engine::Event<> RewardWatched;
    engine::Event<> LoadAnimationDone;

    ButtonController* m_unlockLevelsButton = nullptr;
    ButtonController* m_declineButton = nullptr;
    HeaderController* m_levelCount = nullptr;
    engine::CanvasGroup* m_uiBeforeReward = nullptr;
    engine::CanvasGroup* m_uiLoading = nullptr;
    engine::UiImage* m_progressBar = nullptr;
    std::unique_ptr<Animations::PropertyAnimation> progressAnimation;

    OpenNewLevelsUiController();
    ~OpenNewLevelsUiController() override;

    void Init() override;
    void Show() override;
    void SetLevelsCount(int value) override;
    void OnUnlockLevelsClicked();
    void OnRewardWatched(bool watched);
    void OnDeclineClicked();
    void OnClickBack() override { OnDeclineClicked(); }
    void ShowProgress();
    void SetLoadProgress(float progress);
    void Finish();

    void VisitFields(engine::FieldVisitor& v) override;
};

} // namespace UI
