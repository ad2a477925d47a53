#pragma once
// The game's button: a UI button with an animated appearance and disappearance
// through transition effects, clicks accepted only once it has fully appeared,
// an optional label whose look follows the interactivity, an optional on/off
// look through an animator ("IsDisable"), an optional hide-on-click, and the
// click sound request.
//
// Template fields: "m_button" ("@path"; default: the UiButton on this object),
// "m_config" (ButtonConfig asset; default "config/ButtonConfig.json"),
// "m_buttonText", "m_buttonBackEffect", "m_textEffect", "m_buttonAnimator"
// ("@path"), "m_buttonEffects" (array of "@path"), "m_isClickHide",
// "m_overrideActiveVisual", "m_overrideInactiveVisual" (TextVisualConfig assets),
// "m_clickSound" (false: no click sound, the event bus is not taken).
#include <memory>
#include <vector>

#include "engine/Event.h"
#include "engine/SceneObject.h"

namespace engine {
class Animator;
class TransitionEffect;
class UiButton;
} // namespace engine
class ButtonConfig;
class EventManager;
class HeaderController;
class LocalizationConfig;
class TextVisualConfig;

class ButtonController : public engine::Component {
public:
    engine::Event<> OnClicked;

    EventManager* m_eventManager = nullptr;
    engine::UiButton* m_button = nullptr;
    std::shared_ptr<ButtonConfig> m_config;
    HeaderController* m_buttonText = nullptr;
    std::vector<engine::TransitionEffect*> m_buttonEffects;
    engine::TransitionEffect* m_buttonBackEffect = nullptr;
    engine::TransitionEffect* m_textEffect = nullptr;
    bool m_isClickHide = false;
    engine::Animator* m_buttonAnimator = nullptr;
    std::shared_ptr<TextVisualConfig> m_overrideActiveVisual;
    std::shared_ptr<TextVisualConfig> m_overrideInactiveVisual;

    bool Visible() const;
    void SetVisible(bool visible);
    bool Active() const;
    void SetActive(bool value);

    void Click();
    void ShowHideButton(bool isShow);
    void ShowHideButtonInstant(bool isShow);
    // After an action that did not happen (a video not watched): the button is
    // offered again, shown with its animation, unless it is already up.
    void ComeBack();
    static void SetVisualEffect(engine::TransitionEffect* effect, float duration, bool isShow);
    void SetOnOffState(bool value);
    void SetTextValue(int value);
    void Localize(LocalizationConfig* localization);

    void Awake() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    engine::Coroutine SetInteractiveAfterAnim(bool isShow);
    bool EffectsAt(float target) const;
    // The last show or hide: a new one replaces it, so a hide still waiting for its
    // effects cannot make a button that came back invisible.
    engine::RoutineHandle m_afterAnim;
};
