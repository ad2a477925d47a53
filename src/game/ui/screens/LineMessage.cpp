/*
 * Turns the line events of both game modes into one fading message. The handlers pick a string
 * key, Show puts it on the label and starts Present, and Present drives the canvas group's alpha
 * up, waits and brings it down. Show and HideNow stop the routine before they touch anything else,
 * so two fades do not write the alpha against each other.
 */
#include "game/ui/screens/LineMessage.h"

#include "engine/Engine.h"
#include "engine/Template.h"
#include "engine/ui/Canvas.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/ui/HeaderController.h"
#include "game/ui/UiRefs.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(LineMessage);

void LineMessage::Start() {
    // Looked up before HideNow, which makes the message invisible through this group.
    m_group = Object().GetComponent<engine::CanvasGroup>();
    HideNow();
    if (!m_events) return;
    for (auto* set : {m_events->NormalGameEvents.get(), m_events->ChallengeGameEvents.get()}) {
        set->OnLineBad.Subscribe(this, &LineMessage::OnLineBad);
        set->OnLineGood.Subscribe(this, &LineMessage::OnLineGood);
        set->OnLevelFinished.Subscribe(this, &LineMessage::HideNow);
        set->OnLevelStarted.Subscribe(this, &LineMessage::HideNow);
    }
}

void LineMessage::OnLineBad() {
    // A line ended by a screen over the level is no miss of the player's.
    if (m_data && !m_data->CanDraw()) return;
    Show(m_missKey);
}

void LineMessage::OnLineGood() {
    if (!m_data || m_data->IsBonusLevelNow) return;
    // Any other rating, such as 3, starts no message, and it does not take down one that is still
    // up.
    if (m_data->LineRating == 1)
        Show(m_overshootKey);
    else if (m_data->LineRating == 2)
        Show(m_missedPartKey);
}

void LineMessage::Show(const std::string& key) {
    // An empty key means no message for this case: the one on screen, if any, runs its course.
    if (key.empty()) return;
    if (m_routine) StopRoutine(m_routine);
    m_shown = key;
    if (m_label) m_label->ChangeHeader(key);
    m_routine = StartRoutine(Present());
}

void LineMessage::HideNow() {
    if (m_routine) StopRoutine(m_routine);
    m_routine = {};
    m_shown.clear();
    if (m_group) m_group->SetAlpha(0);
}

engine::Coroutine LineMessage::Fade(float to) {
    auto& time = engine::Engine::Get().Time();
    // Starting from the present alpha avoids a jump when one message replaces another. From 0.5
    // towards 1 with a fade of 0.2 s, the alpha is 0.75 after 0.1 s.
    const float from = m_group ? m_group->Alpha() : 0.f;
    const double t0 = time.GameTime();
    // With a fade time of 0 the body never runs, so nothing is divided by zero and the end value
    // is set at once.
    for (double t = 0; t < m_fadeTime; t = time.GameTime() - t0) {
        if (m_group) m_group->SetAlpha(from + (to - from) * static_cast<float>(t / m_fadeTime));
        co_await engine::NextFrame{};
    }
    // The last frame seldom falls on the exact end, so the target is set outright.
    if (m_group) m_group->SetAlpha(to);
}

engine::Coroutine LineMessage::Present() {
    co_await Fade(1);
    co_await engine::Seconds{m_showTime};
    co_await Fade(0);
    // Cleared only after the fade out, so ShownKey still names the message while it is
    // disappearing.
    m_shown.clear();
}

void LineMessage::VisitFields(engine::FieldVisitor& v) {
    v("m_label", m_label)("m_missKey", m_missKey)("m_overshootKey", m_overshootKey);
    v("m_missedPartKey", m_missedPartKey)("m_showTime", m_showTime)("m_fadeTime", m_fadeTime);
    m_events = v.Resolve<EventManager>();
    m_data = v.Resolve<DataManager>();
}

} // namespace UI
