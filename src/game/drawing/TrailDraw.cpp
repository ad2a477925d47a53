/*
 * Draws the line behind the finger and then plays out the verdict on it. Update drives the phases:
 * a press starts Drawing, the release leads to AwaitingVerdict, and the line events move on to
 * Rejected or Explaining, or clear the line at once. The feedback for those two phases runs as a
 * routine kept in m_feedback, which finishes with ClearLine and so returns to Idle. StopFeedback
 * cuts it short on a new press or a finished level. FixedUpdate reports the eased pen position to
 * the current event set.
 */
#include "game/drawing/TrailDraw.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Template.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/drawing/Drawable.h"
#include "game/drawing/GameManager.h"
#include "game/drawing/HintComponent.h"
#include "game/drawing/LevelComponent.h"

DRAWFIX_REGISTER_COMPONENT(TrailDraw);

using engine::Vec2;
using engine::Vec3;

namespace {
double GameNow() { return engine::Engine::Get().Time().GameTime(); }
engine::Color WithAlpha(engine::Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }
} // namespace

void TrailDraw::Start() {
    m_cam = engine::Camera::Main();
    m_trail = Object().GetComponent<engine::TrailRenderer>();
    if (m_trail) {
        m_trail->SetEnabled(false);
        m_startColor = m_trail->StartColor();
        m_endColor = m_trail->EndColor();
        // Until this is set, ClearLine leaves the colours alone instead of writing empty ones.
        m_colorsKnown = true;
    }
    if (!m_events) return;
    // Both sets are subscribed, so a change of mode needs no new subscription here.
    for (auto* set : {m_events->NormalGameEvents.get(), m_events->ChallengeGameEvents.get()}) {
        set->OnLineBad.Subscribe(this, &TrailDraw::OnLineBad);
        set->OnLineGood.Subscribe(this, &TrailDraw::OnLineGood);
        set->OnLevelFinished.Subscribe(this, &TrailDraw::StopFeedback);
    }
}

engine::Vec2 TrailDraw::FingerInWorld() const {
    auto screen = engine::Engine::Get().Input().Position();
    return m_cam ? m_cam->ScreenToWorld(screen) : screen;
}

void TrailDraw::Update() {
    auto& engine = engine::Engine::Get();
    auto& input = engine.Input();
    if (m_data && m_data->IsDrawing) {
        if (input.PressedThisFrame()) {
            StopFeedback(); // a new line ends what the last one was showing
            m_point = FingerInWorld();
            // The object jumps to the finger before the trail is cleared, so the new line has no
            // streak from where the last one ended.
            Object().SetPosition({m_point, 0});
            if (m_trail) {
                m_trail->Clear();
                m_trail->SetEmitting(true);
            }
            m_phase = Phase::Drawing;
        }
        if (input.Held()) {
            m_point = FingerInWorld();
            Vec3 p = Object().Position();
            Vec3 to{m_point, 0};
            // Eased per frame, not per second: with a step of 0.7 a gap of 1 unit shrinks to 0.3,
            // then to 0.09. The clamp prevents overshooting the finger.
            Object().SetPosition(p + (to - p) * engine::Clamp01(m_step));
            if (m_trail) m_trail->SetEnabled(true);
            if (m_effectTrail) m_effectTrail->Play();
        }
    }
    if (input.ReleasedThisFrame()) {
        if (m_effectTrail) {
            m_effectTrail->Stop();
            m_effectTrail->Clear();
        }
        // If the verdict came before this release was handled, the phase is already Rejected or
        // Explaining, and neither branch disturbs the feedback.
        if (m_phase == Phase::Drawing) {
            // The line stays as drawn until the judge has spoken (this frame or the next).
            m_phase = Phase::AwaitingVerdict;
            m_releasedFrame = engine.Time().FrameCount();
            if (m_trail) m_trail->SetEmitting(false);
        } else if (m_phase == Phase::Idle) {
            // No press started this line, but holding the finger may have switched the trail on.
            ClearLine();
        }
    }
    // Released in frame 100, the line still waits in frame 101 and is cleared in frame 102.
    if (m_phase == Phase::AwaitingVerdict && engine.Time().FrameCount() > m_releasedFrame + 1)
        ClearLine(); // no verdict came: the line had no stamp
}

void TrailDraw::FixedUpdate() {
    if (!m_data || !m_data->IsDrawing || !m_events || !m_events->CurrentGameEvents) return;
    // Sends the position of the trailing object, which lags behind m_point by the easing above.
    m_events->CurrentGameEvents->OnPenChange.Raise(Object().Position().xy());
}

// Leaves the trail ready for the next line: empty, hidden, emitting again, without marks and in
// its original colours, which the feedback may have replaced or faded.
void TrailDraw::ClearLine() {
    if (m_trail) {
        m_trail->Clear();
        m_trail->SetEnabled(false);
        m_trail->SetEmitting(true);
        m_trail->MarkPoints(nullptr, m_trail->MarkColor());
        if (m_colorsKnown) m_trail->SetColors(m_startColor, m_endColor);
    }
    m_phase = Phase::Idle;
}

void TrailDraw::StopFeedback() {
    // The routine has to stop before the line is cleared, or it would go on recolouring the trail
    // during the next line.
    if (m_feedback) StopRoutine(m_feedback);
    m_feedback = {};
    ShowMissedDots(false, false);
    ClearLine();
}

void TrailDraw::OnLineBad() {
    // Drawing is accepted too, since the verdict may arrive before Update has seen the release. In
    // the other phases there is no line left to judge.
    if (m_phase != Phase::AwaitingVerdict && m_phase != Phase::Drawing) return;
    if (m_trail) m_trail->SetEmitting(false);
    m_phase = Phase::Rejected;
    m_feedback = StartRoutine(Rejected());
}

void TrailDraw::OnLineGood() {
    if (m_phase != Phase::AwaitingVerdict && m_phase != Phase::Drawing) return;
    // Without data the line counts as a full three stars and simply goes.
    int rating = m_data ? m_data->LineRating : 3;
    if (rating >= 3 || !m_judge || !m_trail) {
        ClearLine();
        return;
    }
    m_trail->SetEmitting(false);
    m_phase = Phase::Explaining;
    m_feedback = StartRoutine(Explained(rating));
}

engine::Coroutine TrailDraw::Rejected() {
    if (!m_trail) co_return;
    m_trail->SetColors(m_rejectColor, m_rejectColor);
    // A shake sideways that dies away, like a head shaken "no".
    Vec2 offset{};
    const double t0 = GameNow();
    for (double t = 0; t < m_shakeTime; t = GameNow() - t0) {
        float fall = 1 - static_cast<float>(t / m_shakeTime);
        Vec2 next{m_shakeAmplitude * fall * std::sin(static_cast<float>(t) * m_shakeFrequency * 6.2831853f), 0};
        // Translate shifts the points already drawn, so only the difference from the last offset
        // is applied. Halfway through the shake the swing is down to half the amplitude, 0.12 to
        // 0.06.
        m_trail->Translate(next - offset);
        offset = next;
        co_await engine::NextFrame{};
    }
    // Takes back the remaining offset, so the line rests exactly where it was drawn.
    m_trail->Translate(Vec2{} - offset);
    co_await engine::Seconds{m_rejectHoldTime};
    co_await FadeOut();
    ClearLine();
}

engine::Coroutine TrailDraw::Explained(int rating) {
    if (rating <= 1) {
        // One star: too much of the line lies away from the piece's path. The judge counts
        // every pixel of the brush, so a point of the line counts as away once its brush
        // reaches past the dots' circles; that part is singled out, and the path shown.
        auto level = m_data ? m_data->CurrentLevel() : LevelData{};
        float radius = level.LevelComponent ? level.LevelComponent->HintRadius() : 0.f;
        float pen = 0;
        // The ratio turns the brush size into world units: width 5, touch radius 20 and hint
        // radius 0.2 give 0.05, which leaves 0.15 for within. A zero touch radius skips the
        // division, and the full radius applies.
        if (m_judge->drawable && m_judge->hintTouchRadius > 0)
            pen = static_cast<float>(m_judge->drawable->Pen_Width) * radius / m_judge->hintTouchRadius;
        const float within = std::max(0.f, radius - pen);
        const auto dots = m_judge->hintPositionsForDebug;
        m_trail->MarkPoints(
            [&](Vec2 p) {
                // One dot near enough clears the point; squared lengths spare the root.
                for (Vec2 d : dots)
                    if ((p - d).SqrLength() <= within * within) return false;
                return true;
            },
            m_overshootColor);
        ShowMissedDots(true, true);
    } else {
        ShowMissedDots(true, false); // two stars: the dots of the part the line left out come back
    }
    co_await engine::Seconds{m_explainTime};
    // The dots hide in routines of their own, so they go while the line fades.
    ShowMissedDots(false, false);
    co_await FadeOut();
    ClearLine();
}

engine::Coroutine TrailDraw::FadeOut() {
    if (!m_trail) co_return;
    // The colours are read once, so each step scales the original alpha and not an already faded
    // one. A rejected line thus fades from the reject colour.
    const engine::Color start = m_trail->StartColor(), end = m_trail->EndColor(), mark = m_trail->MarkColor();
    const double t0 = GameNow();
    for (double t = 0; t < m_fadeTime; t = GameNow() - t0) {
        float a = 1 - static_cast<float>(t / m_fadeTime);
        m_trail->SetColors(WithAlpha(start, a), WithAlpha(end, a));
        m_trail->SetMarkColor(WithAlpha(mark, a));
        co_await engine::NextFrame{};
    }
}

void TrailDraw::ShowMissedDots(bool show, bool all) {
    if (!show) {
        // Only the dots shown from here are hidden again; a reference may be empty by now if its
        // level has gone.
        for (const auto& dot : m_shownDots)
            if (dot) dot->StartRoutine(dot->ShowHideHint(false));
        m_shownDots.clear();
        return;
    }
    if (!m_judge || !m_data) return;
    auto level = m_data->CurrentLevel();
    if (!level.LevelComponent) return;
    const auto& hints = level.LevelComponent->Hints();
    for (size_t i = 0; i < hints.size(); ++i) {
        // The index is shared with the judge, so the order of Hints() must match the order it
        // tracks touches in.
        if (!hints[i] || (!all && m_judge->IsHintTouched(i))) continue;
        hints[i]->StartRoutine(hints[i]->ShowHideHint(true));
        m_shownDots.push_back(hints[i]);
    }
}

void TrailDraw::VisitFields(engine::FieldVisitor& v) {
    v("m_step", m_step)("m_effectTrail", m_effectTrail)("m_rejectColor", m_rejectColor);
    v("m_shakeTime", m_shakeTime)("m_shakeAmplitude", m_shakeAmplitude)("m_shakeFrequency", m_shakeFrequency);
    v("m_rejectHoldTime", m_rejectHoldTime)("m_fadeTime", m_fadeTime)("m_overshootColor", m_overshootColor);
    v("m_explainTime", m_explainTime);
    m_events = v.Resolve<EventManager>();
    m_data = v.Resolve<DataManager>();
}
