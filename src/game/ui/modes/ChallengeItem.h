#pragma once
// One entry of the challenge list: shows its view model and reports a click
// with the challenge's index, unless the challenge is locked.
//
// Template fields: "m_button", "m_bestTimeText", "m_timerDurationText",
// "m_unlockLevelText", "m_levelCountText", "m_challengeIndexText",
// "m_packageImage", "m_lockElement", "m_availableElement", "m_completedElement",
// "m_notification", "m_timerDurationTransform" ("@path"),
// "m_timerOffsetWithoutPackage", "m_levelCountOffsetWithoutPackage" ([x, y, z]).
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "game/ui/modes/ChallengeViewModel.h"

namespace engine {
class RectTransform;
class UiImage;
} // namespace engine
class ButtonController;
class HeaderController;

namespace UI {

class ChallengeItem : public engine::Component {
public:
    engine::Event<int> Clicked;

    ButtonController* m_button = nullptr;
    HeaderController* m_bestTimeText = nullptr;
    HeaderController* m_timerDurationText = nullptr;
    HeaderController* m_unlockLevelText = nullptr;
    HeaderController* m_levelCountText = nullptr;
    HeaderController* m_challengeIndexText = nullptr;
    engine::UiImage* m_packageImage = nullptr;
    engine::SceneObject* m_lockElement = nullptr;
    engine::SceneObject* m_availableElement = nullptr;
    engine::SceneObject* m_completedElement = nullptr;
    engine::SceneObject* m_notification = nullptr;
    engine::RectTransform* m_timerDurationTransform = nullptr;
    engine::Vec3 m_timerOffsetWithoutPackage{};
    engine::Vec3 m_levelCountOffsetWithoutPackage{};

    void Init();
    const ChallengeViewModel& ViewModel() const { return viewModel; }
    void SetViewModel(const ChallengeViewModel& value);
    void OnClicked();

    void VisitFields(engine::FieldVisitor& v) override;

private:
    ChallengeViewModel viewModel;
};

} // namespace UI
