#pragma once
// A short message over the level about the line just drawn: "Almost! Try again"
// after a bad line, and after a good line of fewer than three stars the reason
// (too far past the piece, or a part left out). It fades in, stays a moment and
// fades out; a new line's message replaces the old one.
//
// Template fields: "m_label" ("@path" of a HeaderController), "m_missKey",
// "m_overshootKey", "m_missedPartKey" (string keys), "m_showTime", "m_fadeTime"
// (seconds). The object's CanvasGroup carries the fade.
#include <string>

#include "engine/Coroutine.h"
#include "engine/SceneObject.h"

class EventManager;
class DataManager;
class HeaderController;
namespace engine {
class CanvasGroup;
}

namespace UI {

class LineMessage : public engine::Component {
public:
    HeaderController* m_label = nullptr;
    std::string m_missKey = "win_try_again";
    std::string m_overshootKey = "line_overshoot";
    std::string m_missedPartKey = "line_missed_part";
    float m_showTime = 1.4f;
    float m_fadeTime = 0.2f;

    // The key of the message shown now; empty when none is.
    const std::string& ShownKey() const { return m_shown; }
    void Show(const std::string& key);
    void HideNow();

    void Start() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    void OnLineBad();
    void OnLineGood();
    engine::Coroutine Present();
    engine::Coroutine Fade(float to);

    EventManager* m_events = nullptr;
    DataManager* m_data = nullptr;
    engine::CanvasGroup* m_group = nullptr;
    engine::RoutineHandle m_routine;
    std::string m_shown;
};

} // namespace UI
