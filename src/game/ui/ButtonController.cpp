/*
 * Shows and hides a button by animating its transition effects, and passes on its clicks.
 * ShowHideButton starts the effects and then a single follow-up routine, which waits for
 * m_buttonEffects to arrive before it enables the button or deactivates its object.
 * ShowHideButtonInstant cancels that routine and sets the end state directly. The button effects
 * stand at 1 when shown and 0 when hidden; the text effect runs the other way round.
 */
#include "game/ui/ButtonController.h"

#include "engine/Animator.h"
#include "engine/Math.h"
#include "engine/Template.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TransitionEffect.h"
#include "game/core/EventManager.h"
#include "game/ui/ButtonConfig.h"
#include "game/ui/HeaderController.h"
#include "game/ui/LocalizationConfig.h"
#include "game/ui/TextVisualConfig.h"
#include "game/ui/UiRefs.h"

DRAWFIX_REGISTER_COMPONENT(ButtonController);

void ButtonConfig::VisitFields(engine::FieldVisitor& v) {
    v("TimeButtonShow", TimeButtonShow)("TimeButtonHide", TimeButtonHide);
}

bool ButtonController::Visible() const {
    return m_button && m_button->IsActiveAndEnabled();
}

void ButtonController::SetVisible(bool visible) {
    if (m_button) m_button->Object().SetActive(visible);
}

bool ButtonController::Active() const {
    return m_button && m_button->Interactable();
}

// Sets whether the button takes input and, when an override exists for that state, the look of its
// text. Whether the object is present is SetVisible's business.
void ButtonController::SetActive(bool value) {
    if (m_button) m_button->SetInteractable(value);
    if (!m_buttonText) return;
    const auto& look = value ? m_overrideActiveVisual : m_overrideInactiveVisual;
    if (look) m_buttonText->ChangeVisual(look, nullptr);
}

void ButtonController::Click() {
    // Hiding comes before the event, so a subscriber that shows the button again replaces the hide
    // instead of being overruled by it.
    if (m_isClickHide) ShowHideButton(false);
    if (m_eventManager) m_eventManager->UIClickSound.Raise();
    OnClicked.Raise();
}

// An effect already at 0 is not asked to hide again, though its duration is still updated.
void ButtonController::SetVisualEffect(engine::TransitionEffect* effect, float duration, bool isShow) {
    if (!effect) return;
    effect->SetDuration(duration);
    if (isShow)
        effect->Show(true);
    else if (effect->EffectFactor() > 0)
        effect->Hide(true);
}

void ButtonController::ShowHideButton(bool isShow) {
    if (!m_button || !m_config) return;
    if (isShow) {
        SetVisualEffect(m_buttonBackEffect, 0, false);
        SetVisible(true);
        for (auto* effect : m_buttonEffects)
            SetVisualEffect(effect, m_config->TimeButtonShow, true);
        SetVisualEffect(m_textEffect, m_config->TimeButtonShow, false);
    } else {
        // Input stops at the start of a hide but returns only at the end of a show, so the button
        // cannot be clicked halfway through either.
        SetActive(false);
        for (auto* effect : m_buttonEffects)
            SetVisualEffect(effect, m_config->TimeButtonHide, false);
        SetVisualEffect(m_buttonBackEffect, m_config->TimeButtonHide, false);
        SetVisualEffect(m_textEffect, m_config->TimeButtonHide, true);
    }
    // A hide's routine left waiting would see the effects still at 0 when a new show begins, and
    // would deactivate the button.
    if (m_afterAnim.Running()) m_button->Object().StopRoutine(m_afterAnim);
    // A hidden button's object is inactive and cannot run routines until shown again.
    if (m_button->Object().ActiveInHierarchy())
        m_afterAnim = m_button->Object().StartRoutine(SetInteractiveAfterAnim(isShow));
}

// True for an empty list, so a button without effects does not wait for any animation.
bool ButtonController::EffectsAt(float target) const {
    for (auto* effect : m_buttonEffects)
        if (!engine::Approximately(effect->EffectFactor(), target)) return false;
    return true;
}

engine::Coroutine ButtonController::SetInteractiveAfterAnim(bool isShow) {
    if (!isShow && m_buttonAnimator) m_buttonAnimator->SetEnabled(false);
    float target = isShow ? 1.f : 0.f;
    auto done = [this, target] { return EffectsAt(target); };
    // Waits on the effect factors rather than on a timer; the back and text effects are not
    // watched.
    co_await engine::WaitUntil{done};
    if (isShow) {
        SetActive(true);
        if (m_buttonAnimator) m_buttonAnimator->SetEnabled(true);
    } else {
        // Comes last because this routine runs on the very object it deactivates.
        SetVisible(false);
    }
}

// Works without m_config, unlike the animated version, as no duration is needed.
void ButtonController::ShowHideButtonInstant(bool isShow) {
    if (m_button && m_afterAnim.Running()) m_button->Object().StopRoutine(m_afterAnim);
    if (isShow) {
        for (auto* effect : m_buttonEffects)
            effect->SetEffectFactor(1);
        if (m_buttonBackEffect) m_buttonBackEffect->SetEffectFactor(0);
        if (m_buttonAnimator) m_buttonAnimator->SetEnabled(true);
        if (m_textEffect) m_textEffect->SetEffectFactor(0);
        SetVisible(true);
        SetActive(true);
    } else {
        SetVisible(false);
        SetActive(false);
        for (auto* effect : m_buttonEffects)
            effect->SetEffectFactor(0);
        if (m_buttonBackEffect) m_buttonBackEffect->SetEffectFactor(0);
        if (m_buttonAnimator) m_buttonAnimator->SetEnabled(false);
        if (m_textEffect) m_textEffect->SetEffectFactor(1);
    }
}

void ButtonController::ComeBack() {
    // A button that is still fading out is visible but not active, so it is brought back too; one
    // fully up is left alone.
    if (!Visible() || !Active()) ShowHideButton(true);
}

void ButtonController::SetOnOffState(bool value) {
    // The animator flag has the opposite sense: on (true) sets IsDisable to false.
    if (m_buttonAnimator) m_buttonAnimator->SetBool("IsDisable", !value);
}

void ButtonController::SetTextValue(int value) {
    if (m_buttonText) m_buttonText->SetTextFormat({value});
}

void ButtonController::Localize(LocalizationConfig* localization) {
    if (m_buttonText) m_buttonText->Localize(localization);
}

void ButtonController::Awake() {
    // Clicks arrive through the inner button's event; Click then raises OnClicked for this
    // button's own subscribers.
    if (m_button) m_button->OnClick.Subscribe(this, &ButtonController::Click);
    for (auto* effect : m_buttonEffects)
        effect->SetEffectFactor(0);
}

void ButtonController::VisitFields(engine::FieldVisitor& v) {
    v.SetStore(&ProjectContext::Store());
    bool clickSound = true;
    v("m_clickSound", clickSound);
    // With m_clickSound false the event manager is not resolved here, and Click skips the sound
    // but still raises OnClicked.
    if (clickSound) m_eventManager = v.Resolve<EventManager>();
    v("m_button", m_button, engine::OrOwn{})("m_config", m_config);
    // The shared file is only a fallback for a button whose template brought no config.
    if (!m_config && !v.Custom("m_config")) m_config = ProjectContext::Store().Get<ButtonConfig>("config/ButtonConfig.json");
    v("m_buttonText", m_buttonText)("m_buttonEffects", m_buttonEffects);
    v("m_buttonBackEffect", m_buttonBackEffect);
    v("m_textEffect", m_textEffect)("m_buttonAnimator", m_buttonAnimator)("m_isClickHide", m_isClickHide);
    v("m_overrideActiveVisual", m_overrideActiveVisual)("m_overrideInactiveVisual", m_overrideInactiveVisual);
}
