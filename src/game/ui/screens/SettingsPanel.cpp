/*
 * Drives the fold-out group with two property animations, one moving the group's pivot and one
 * turning the burger. ToggleGroup starts both; when the slide ends, InvertGroupAnimation swaps
 * their start and end values, so the same call runs the other way next time. The sound, music and
 * vibration buttons change the state in DataManager, and their icons follow the state-changed
 * events, not the clicks.
 */
#include "game/ui/screens/SettingsPanel.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/ui/ButtonController.h"
#include "game/ui/UiConfig.h"
#include "game/ui/UiRefs.h"
#include "sdk/Tallo.h"

namespace UI::Elements {

DRAWFIX_REGISTER_COMPONENT(SettingsPanel);

namespace {
// A missing button is passed over, so a template may leave out those it does not need.
void OnClick(ButtonController* button, SettingsPanel* panel, void (SettingsPanel::*handler)()) {
    if (button) button->OnClicked.Subscribe(panel, handler);
}
} // namespace

void SettingsPanel::Awake() {
    // The two fall back separately: a UiConfig with a slide but no burger rotation gives its own
    // slide and the fallback turn.
    const Animations::AnimationConfig* slide = &m_fallbackAnimation;
    const Animations::AnimationConfig* turn = &m_fallbackAnimation;
    if (m_uiConfig && m_uiConfig->m_settingsGroupSlide) slide = m_uiConfig->m_settingsGroupSlide.get();
    if (m_uiConfig && m_uiConfig->m_burgerRotation) turn = m_uiConfig->m_burgerRotation.get();
    slideAnimation = std::make_unique<Animations::PropertyAnimation>(
        &Object(), slide, [this](float v) { UpdateGroupSlide(v); });
    slideAnimation->StartValue = 0;
    slideAnimation->EndValue = 1;
    slideAnimation->SetProgress(0); // placed closed at once
    burgerRotationAnimation = std::make_unique<Animations::PropertyAnimation>(
        &Object(), turn, [this](float v) { UpdateBurgerRotation(v); });
    burgerRotationAnimation->StartValue = 0;
    // Without a UiConfig the turn goes from 0 to 0: the burger stays still while the group slides.
    burgerRotationAnimation->EndValue = m_uiConfig ? m_uiConfig->m_burgerMaxRotation : 0;

    OnClick(m_burgerButton, this, &SettingsPanel::ToggleGroup);
    OnClick(m_soundButton, this, &SettingsPanel::ToggleSound);
    OnClick(m_musicButton, this, &SettingsPanel::ToggleMusic);
    OnClick(m_vibroButton, this, &SettingsPanel::ToggleVibro);
    OnClick(m_debugButton, this, &SettingsPanel::ToggleDebug);
    OnClick(m_gdprButton, this, &SettingsPanel::RevokeGDPR);
    if (m_eventManager) {
        m_eventManager->SoundStateChanged.Subscribe(this, &SettingsPanel::UpdateIcons);
        m_eventManager->VibroStateChanged.Subscribe(this, &SettingsPanel::UpdateIcons);
        m_eventManager->MusicStateChanged.Subscribe(this, &SettingsPanel::UpdateIcons);
    }
    UpdateIcons();
}

// After the buttons' own creation, which leaves them unshown.
void SettingsPanel::Start() {
    // Buttons that are always there come up at once; the consent button waits for
    // the group to open and ask the SDK.
    for (auto* button : {m_burgerButton, m_soundButton, m_musicButton, m_vibroButton})
        if (button) button->ShowHideButtonInstant(true);
    if (m_gdprButton) m_gdprButton->ShowHideButtonInstant(false);
    if (m_debugButton) m_debugButton->ShowHideButtonInstant(m_showDebugButton || s_debugButtonForced);
    UpdateIcons();
}

// Reads all three states whichever event came, so one handler serves them all.
void SettingsPanel::UpdateIcons() {
    if (!m_dataManager) return;
    if (m_soundButton) m_soundButton->SetOnOffState(m_dataManager->IsSoundOn());
    if (m_vibroButton) m_vibroButton->SetOnOffState(m_dataManager->IsVibroOn());
    if (m_musicButton) m_musicButton->SetOnOffState(m_dataManager->IsMusicOn());
}

void SettingsPanel::ToggleSound() {
    // The icon is not touched here; UpdateIcons sets it on SoundStateChanged. Music and vibration
    // work the same way.
    if (m_dataManager) m_dataManager->SetIsSoundOn(!m_dataManager->IsSoundOn());
}

void SettingsPanel::ToggleMusic() {
    if (m_dataManager) m_dataManager->SetIsMusicOn(!m_dataManager->IsMusicOn());
}

void SettingsPanel::ToggleVibro() {
    if (m_dataManager) m_dataManager->SetIsVibroOn(!m_dataManager->IsVibroOn());
}

void SettingsPanel::ToggleDebug() {
    bool wasRequested = debugState;
    // Flipped before the event is raised, so a listener that asks DebugState gets the new value.
    debugState = !debugState;
    if (!m_eventManager) return;
    if (wasRequested)
        m_eventManager->DebugHideRequested.Raise();
    else
        m_eventManager->DebugShowRequested.Raise();
}

void SettingsPanel::RevokeGDPR() {
    Tallo::revokeGdprConsent();
    // Lasts until the next ToggleGroup, which asks the SDK again. The group's height is also
    // fitted only then.
    if (m_gdprButton) m_gdprButton->SetVisible(false);
}

void SettingsPanel::ToggleGroup() {
    burgerRotationAnimation->Start();
    // Only the slide carries a callback, because its end reverses both animations.
    slideAnimation->Start([this] { InvertGroupAnimation(); });
    if (m_debugButton) m_debugButton->SetVisible(false);
    if (m_gdprButton) {
        // The SDK's answer is optional, and no answer hides the button just as a "no" does. Asking
        // at each toggle lets a later answer count.
        auto applicable = Tallo::isGdprApplicable();
        m_gdprButton->ShowHideButtonInstant(applicable.has_value() && *applicable);
    }
    // Has to follow the consent button's update, since the height depends on which buttons are
    // shown.
    FitGroupToButtons();
}

void SettingsPanel::FitGroupToButtons() {
    if (!m_buttonGroup) return;
    // How far below the group's top a button ends (buttons hang from the top).
    auto bottomOf = [](const ButtonController* button) {
        const auto& rect = engine::RectTransform::Ensure(button->Object());
        // The pivot's y is measured from the button's lower edge. A button 100 high with pivot
        // 0.5, placed at y -80, ends at 80 + 50 = 130 below the top.
        return -rect.AnchoredPosition().y + rect.Size().y * rect.Pivot().y;
    };
    float lowestAll = 0, lowestShown = 0;
    for (auto* button : {m_soundButton, m_musicButton, m_vibroButton, m_gdprButton}) {
        if (!button) continue;
        // Hidden buttons count here as well: this is the depth for which the height was authored.
        lowestAll = std::max(lowestAll, bottomOf(button));
        // Shown as set, whether or not the panel itself is on screen now.
        const bool shown = button->m_button ? button->m_button->Object().ActiveSelf() : button->Object().ActiveSelf();
        if (shown) lowestShown = std::max(lowestShown, bottomOf(button));
    }
    auto size = m_buttonGroup->SizeDelta();
    // Taken once, at the first fitting, while the size is still the authored one. Later fittings
    // start from it again, so repeated toggles do not shrink the group step by step.
    if (m_groupFullHeight < 0) m_groupFullHeight = size.y;
    // No button reaches below the top, so there is nothing to measure by and the size stays.
    if (lowestAll <= 0) return;
    // With a full height of 500, the lowest button ending at 460 and the lowest shown one at 350,
    // the height becomes 500 - 110 = 390. The margin below the last button is 40 in both cases.
    size.y = m_groupFullHeight - (lowestAll - lowestShown);
    m_buttonGroup->SetSizeDelta(size);
}

void SettingsPanel::InvertGroupAnimation() {
    // After the first opening the slide's values are 1 and 0, so the next start closes the group;
    // after that they are 0 and 1 again.
    for (auto* animation : {slideAnimation.get(), burgerRotationAnimation.get()})
        std::swap(animation->StartValue, animation->EndValue);
    opened = !opened;
    // Hidden while the group slides; while debugging is allowed it comes back, so the
    // panel can always be opened, and an open one closed.
    if (m_debugButton && (m_showDebugButton || s_debugButtonForced)) m_debugButton->ShowHideButtonInstant(true);
}

void SettingsPanel::UpdateGroupSlide(float slide) {
    if (!m_buttonGroup) return;
    auto pivot = m_buttonGroup->Pivot();
    // The anchored position stays the same, so the pivot's change moves the rectangle itself: from
    // 0 to 1 a group 400 high comes down by 400, its whole height.
    pivot.y = slide;
    m_buttonGroup->SetPivot(pivot);
    // The buttons are placed against the group's rectangle, which the pivot has moved.
    std::vector<engine::RectTransform*> rects;
    m_buttonGroup->Object().GetComponentsInChildren(rects);
    for (auto* rect : rects)
        if (rect != m_buttonGroup) rect->Layout();
}

void SettingsPanel::UpdateBurgerRotation(float rotation) {
    if (m_burgerButton) m_burgerButton->Object().SetLocalRotation(rotation);
}

void SettingsPanel::Show() {
    // opened changes when a slide ends, not when it starts, so Show and Hide judge by the last
    // finished slide.
    if (!opened) ToggleGroup();
}

void SettingsPanel::Hide() {
    if (opened) ToggleGroup();
}

SettingsPanel* SettingsPanel::FromField(engine::FieldVisitor& v, const char* key) {
    // The raw JSON is examined because one key takes two forms: a string beginning with "@" points
    // to a panel already in the template, and anything else is read as a panel template to
    // instantiate.
    const engine::Json* field = v.Custom(key);
    if (!field || !v.Context()) return nullptr;
    if (field->is_string() && field->get<std::string>().starts_with("@")) {
        SettingsPanel* panel = nullptr;
        engine::FieldIO<SettingsPanel*>::Read(v, key, *field, panel);
        return panel;
    }
    std::shared_ptr<engine::Template> prefab;
    engine::FieldIO<std::shared_ptr<engine::Template>>::Read(v, key, *field, prefab);
    if (!prefab) return nullptr;
    auto& ctx = *v.Context();
    auto& root = ctx.Root();
    auto* panel =
        prefab->Instantiate(root.GetScene(), &root, ctx.GetContainer())->GetComponent<SettingsPanel>();
    if (!panel)
        engine::Log::Error("The settings panel template of '" + root.Name() + "' has no SettingsPanel.");
    // Null when the template carries no SettingsPanel, so callers have to check, as they do for an
    // absent field.
    return panel;
}

void SettingsPanel::VisitFields(engine::FieldVisitor& v) {
    // These fields have to be set before Awake, which subscribes to the event manager and the
    // buttons and picks the animations from the UiConfig.
    m_eventManager = v.Resolve<EventManager>();
    m_dataManager = v.Resolve<DataManager>();
    // Only borrowed: m_ui keeps the ownership, and the animations are given pointers to configs
    // inside it, so it has to outlive the panel.
    if (auto* configs = v.Resolve<ConfigManager>()) m_uiConfig = configs->m_ui.get();
    v("m_burgerButton", m_burgerButton)("m_vibroButton", m_vibroButton)("m_soundButton", m_soundButton);
    v("m_musicButton", m_musicButton)("m_gdprButton", m_gdprButton)("m_debugButton", m_debugButton);
    v("m_buttonGroup", m_buttonGroup)("m_showDebugButton", m_showDebugButton);
}

} // namespace UI::Elements
