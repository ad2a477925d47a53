#pragma once
// The fold-out settings group: a burger button that turns while the group of
// toggles (sound, music, vibration), the consent withdrawal and the debug button
// slides open or shut.
//
// Template fields: "m_burgerButton", "m_vibroButton", "m_soundButton",
// "m_musicButton", "m_gdprButton", "m_debugButton" (ButtonController "@path"),
// "m_buttonGroup" (RectTransform "@path"; its pivot's y slides 0 closed, 1 open),
// "m_showDebugButton" (the debug button is there until the group is first used).
// The slide and turn come from the screen settings (UiConfig).
#include <memory>

#include "engine/SceneObject.h"
#include "game/core/PropertyAnimation.h"

namespace engine {
class RectTransform;
}
class ButtonController;
class DataManager;
class EventManager;
class UiConfig;

namespace UI::Elements {

class SettingsPanel : public engine::Component {
public:
    EventManager* m_eventManager = nullptr;
    DataManager* m_dataManager = nullptr;
    UiConfig* m_uiConfig = nullptr;
    ButtonController* m_burgerButton = nullptr;
    ButtonController* m_vibroButton = nullptr;
    ButtonController* m_soundButton = nullptr;
    ButtonController* m_musicButton = nullptr;
    ButtonController* m_gdprButton = nullptr;
    ButtonController* m_debugButton = nullptr;
    engine::RectTransform* m_buttonGroup = nullptr;
    bool m_showDebugButton = false;
    // Testers' runs (--debug) show the debug button in every panel, whatever its template says.
    static inline bool s_debugButtonForced = false;

    bool Opened() const { return opened; }
    bool DebugState() const { return debugState; }
    const Animations::PropertyAnimation* SlideAnimation() const { return slideAnimation.get(); }
    const Animations::PropertyAnimation* BurgerRotationAnimation() const {
        return burgerRotationAnimation.get();
    }

    void UpdateIcons();
    void ToggleSound();
    void ToggleMusic();
    void ToggleVibro();
    void ToggleDebug();
    void RevokeGDPR();
    void ToggleGroup();
    void InvertGroupAnimation();
    void UpdateGroupSlide(float slide);
    void UpdateBurgerRotation(float rotation);
    void Show();
    void Hide();

    // The panel a screen names at key: "@path" of one in the screen's template, or
    // a panel template (path or inline) made as the last child of the screen's root.
    static SettingsPanel* FromField(engine::FieldVisitor& v, const char* key);

    void Awake() override;
    void Start() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    // The group ends below its lowest shown button, keeping the authored margin: no
    // empty row where the consent button is left out.
    void FitGroupToButtons();

    bool opened = false;
    bool debugState = false;
    float m_groupFullHeight = -1; // as authored, with every button
    // Used when the screen settings lack the slide or the turn.
    Animations::AnimationConfig m_fallbackAnimation;
    std::unique_ptr<Animations::PropertyAnimation> slideAnimation;
    std::unique_ptr<Animations::PropertyAnimation> burgerRotationAnimation;
};

} // namespace UI::Elements
