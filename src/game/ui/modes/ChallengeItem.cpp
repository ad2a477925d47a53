/*
 * Fills one list entry from a view model and passes clicks on as a challenge index. SetViewModel
 * writes the texts, picks the element for the state and lays the labels out according to whether a
 * package is shown. It also keeps a copy of the model, which OnClicked later consults, so a click
 * is judged by the state on display. Every widget is optional and is skipped when the template
 * does not set it.
 */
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
    // The state has one value, so at most one of the three elements below is active, and setting
    // all three clears the one from an earlier model.
    const auto state = value.CurrentState();
    UI::SetActive(m_lockElement, state == ChallengeViewModel::State::Locked);
    UI::SetActive(m_availableElement, state == ChallengeViewModel::State::Unlocked);
    UI::SetActive(m_completedElement, state == ChallengeViewModel::State::Completed);
    UI::SetActive(m_notification, value.HasNotification());
    if (m_packageImage) {
        // A null texture when there is no package drops the picture of an earlier model, and the
        // asset is not looked up at all.
        m_packageImage->SetTexture(value.PackageImageEnabled() ? engine::Texture::FromAsset(value.Package()) : nullptr);
        m_packageImage->SetEnabled(value.PackageImageEnabled());
    }
    if (value.PackageImageEnabled()) return;
    // Without a package the labels take its room.
    if (m_timerDurationTransform) m_timerDurationTransform->SetAnchoredPosition(m_timerOffsetWithoutPackage.xy());
    // The transform belongs to the text's own object, so it is looked up only when that text
    // exists. Only x and y of the offset count: [10, -20, 5] places the label at (10, -20).
    if (auto* levelCount = m_levelCountText ? engine::RectTransform::Of(m_levelCountText->Object()) : nullptr)
        levelCount->SetAnchoredPosition(m_levelCountOffsetWithoutPackage.xy());
}

void ChallengeItem::OnClicked() {
    // The button stays subscribed for locked entries too, so the lock is enforced here. Listeners
    // get Index(), not the Number() shown on the label.
    if (viewModel.CurrentState() != ChallengeViewModel::State::Locked) Clicked.Raise(viewModel.Index());
}

void ChallengeItem::VisitFields(engine::FieldVisitor& v) {
    v("m_button", m_button)("m_bestTimeText", m_bestTimeText)("m_timerDurationText", m_timerDurationText);
    v("m_unlockLevelText", m_unlockLevelText)("m_levelCountText", m_levelCountText);
    v("m_challengeIndexText", m_challengeIndexText)("m_packageImage", m_packageImage);
    v("m_lockElement", m_lockElement)("m_availableElement", m_availableElement);
    v("m_completedElement", m_completedElement)("m_notification", m_notification);
    v("m_timerDurationTransform", m_timerDurationTransform);
    v("m_timerOffsetWithoutPackage", m_timerOffsetWithoutPackage);
    v("m_levelCountOffsetWithoutPackage", m_levelCountOffsetWithoutPackage);
}

} // namespace UI
