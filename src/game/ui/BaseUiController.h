#pragma once
// The base of every screen, popup and panel: shown and hidden by fading its
// canvas group (with an optional show or hide clip), optionally blocking drawing
// while up, holding the four shared managers, and taking part in the back
// button protocol.
//
// Template fields: "m_canvasGroup", "m_anim" ("@path"; default: the one on the
// screen's root, absent when the key is null), "m_showPanelTime",
// "m_hidePanelTime" (seconds), "m_showPanelAnim", "m_hidePanelAnim" (clip names
// of m_anim), "m_blockDraw". The managers come from the project's container.
#include <functional>
#include <string>

#include "engine/SceneObject.h"

namespace engine {
class CanvasGroup;
class ClipAnimation;
} // namespace engine
class ConfigManager;
class DataManager;
class EventManager;
class TalloController;

namespace UI {

class BaseUiController : public engine::Component {
public:
    engine::CanvasGroup* m_canvasGroup = nullptr;
    float m_showPanelTime = 0.2f;
    float m_hidePanelTime = 0.1f;
    std::string m_showPanelAnim;
    std::string m_hidePanelAnim;
    engine::ClipAnimation* m_anim = nullptr;
    bool m_blockDraw = false;
    EventManager* m_events = nullptr;
    ConfigManager* m_configs = nullptr;
    DataManager* m_data = nullptr;
    TalloController* m_tallo = nullptr;

    bool IsShowed() const { return m_isShowed; }
    void SetIsShowed(bool value) { m_isShowed = value; }
    EventManager* Events() const { return m_events; }
    ConfigManager* Configs() const { return m_configs; }
    DataManager* Data() const { return m_data; }
    TalloController* Tallo() const { return m_tallo; }

    virtual void Show();
    virtual void Hide();
    // Shows or hides (animated), unless it already is as asked.
    void SetShown(bool shown) {
        if (shown == IsShowed()) return;
        if (shown)
            Show();
        else
            Hide();
    }
    virtual void OnClickBack() {}
    // Once, by the screen manager, right after the screen is created.
    virtual void Init() = 0;

    void SetInstantlyVisible(bool isShow);
    bool CanSetCanvasState(bool value);
    bool PlayAnimClip(bool isShow);
    static void SetCanvasGroupValue(bool value, engine::CanvasGroup* group);
    static void SwitchState(bool isTrue, engine::CanvasGroup* first, engine::CanvasGroup* second);

    // Creation hook: every screen starts hidden and inert. Overrides call it first.
    void Awake() override;
    void VisitFields(engine::FieldVisitor& v) override;

protected:
    // The back protocol, after the base Show: whether the top bar's back button is
    // to be visible here, then this screen's back logic (its OnClickBack).
    void RegisterBackLogic(bool backButtonVisible);
    engine::Coroutine AnimCanvasGroup(bool isShow);

private:
    void StartFade(bool isShow);
    bool m_isShowed = false;
    engine::RoutineHandle m_fade;
};

} // namespace UI
