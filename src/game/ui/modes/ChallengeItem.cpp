#include "game/ui/modes/ChallengeItem.h"

#include "engine/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/UiRefs.h"
#include "game/ui/modes/ModesUiRefs.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(ChallengeItem);

void ChallengeItem::Init() {
    if (m_button) m_button->OnClicked.Subscribe(this, &ChallengeItem::OnClicked);
}

void ChallengeItem::SetViewModel(const ChallengeViewModel& value) {
    viewModel = value;
    if (m_challengeIndexText) m_challengeIndexText->SetOnlyValue(value.Number());
    if (m_bestTimeText) m_bestTimeText->SetTextFormat({value.BestTime()});
    if (m_timerDurationText) m_timerDurationText->SetTextFormat({value.TimerDuration()});
    if (m_unlockLevelText) m_unlockLevelText->SetTextFormat({value.UnlockLevel()});
    if (m_levelCountText) m_levelCountText->SetTextFormat({value.LevelCount()});
    const auto state = value.CurrentState();
    UI::SetActive(m_lockElement, state == ChallengeViewModel::State::Locked);
    UI::SetActive(m_availableElement, state == ChallengeViewModel::State::Unlocked);
    UI::SetActive(m_completedElement, state == ChallengeViewModel::State::Completed);
    UI::SetActive(m_notification, value.HasNotification());
    if (m_packageImage) {
        m_packageImage->SetTexture(value.PackageImageEnabled() ? engine::Texture::FromAsset(value.Package()) : nullptr);
        m_packageImage->SetEnabled(value.PackageImageEnabled());
    }
    if (value.PackageImageEnabled()) return;
    // Without a package the labels take its room.
    if (m_timerDurationTransform) m_timerDurationTransform->SetAnchoredPosition(m_timerOffsetWithoutPackage.xy());
    if (auto* levelCount = m_levelCountText ? engine::RectTransform::Of(m_levelCountText->Object()) : nullptr)
        levelCount->SetAnchoredPosition(m_levelCountOffsetWithoutPackage.xy());
}

void ChallengeItem::OnClicked() {
    if (viewModel.CurrentState() != ChallengeViewModel::State::Locked) Clicked.Raise(viewModel.Index());
}

void ChallengeItem::Deserialize(const nlohmann::json& j, engine::TemplateContext& ctx) {
    m_button = ComponentField<ButtonController>(j, "m_button", ctx);
    m_bestTimeText = ComponentField<HeaderController>(j, "m_bestTimeText", ctx);
    m_timerDurationText = ComponentField<HeaderController>(j, "m_timerDurationText", ctx);
    m_unlockLevelText = ComponentField<HeaderController>(j, "m_unlockLevelText", ctx);
    m_levelCountText = ComponentField<HeaderController>(j, "m_levelCountText", ctx);
    m_challengeIndexText = ComponentField<HeaderController>(j, "m_challengeIndexText", ctx);
    m_packageImage = ComponentField<engine::UiImage>(j, "m_packageImage", ctx);
    m_lockElement = ObjectField(j, "m_lockElement", ctx);
    m_availableElement = ObjectField(j, "m_availableElement", ctx);
    m_completedElement = ObjectField(j, "m_completedElement", ctx);
    m_notification = ObjectField(j, "m_notification", ctx);
    m_timerDurationTransform = ComponentField<engine::RectTransform>(j, "m_timerDurationTransform", ctx);
    m_timerOffsetWithoutPackage = Vec3Field(j, "m_timerOffsetWithoutPackage");
    m_levelCountOffsetWithoutPackage = Vec3Field(j, "m_levelCountOffsetWithoutPackage");
}

} // namespace UI
