#pragma once
// The visible line: a trail with a particle effect that follows the finger while
// drawing is allowed, and the source of the pen position for the hint dots.
// It follows the finger everywhere, whatever the drawing area or a block says.
//
// When the finger lifts, the line stays until the verdict: a bad line turns the
// "wrong" colour, shakes and fades, so a miss is seen and not only heard; a good
// line of fewer than three stars stays a while to show why (one star: the part
// away from the piece in the overshoot colour, with the path's dots; two stars:
// the dots the line missed shown again); a
// three-star line goes at once, for the piece takes its place.
#include "engine/Camera.h"
#include "engine/Coroutine.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/TrailRenderer.h"

class EventManager;
class DataManager;
class GameManager;
class HintComponent;

class TrailDraw : public engine::Component {
public:
    EventManager* m_events = nullptr;
    DataManager* m_data = nullptr;
    GameManager* m_judge = nullptr; // set by the judge that made this trail
    engine::ParticleSystem* m_effectTrail = nullptr;
    engine::TrailRenderer* m_trail = nullptr;
    engine::Camera* m_cam = nullptr;
    engine::Vec2 m_point{}; // last finger position, world units
    float m_step = 0.7f;    // share of the way to the finger covered per frame

    engine::Color m_rejectColor{0.86f, 0.16f, 0.2f, 1};
    float m_shakeTime = 0.35f;      // seconds
    float m_shakeAmplitude = 0.12f; // world units
    float m_shakeFrequency = 14;    // swings per second
    float m_rejectHoldTime = 0.35f; // seconds in the wrong colour after the shake
    float m_fadeTime = 0.45f;       // seconds
    engine::Color m_overshootColor{1.f, 0.5f, 0.05f, 1};
    float m_explainTime = 2.2f; // seconds a line of fewer than three stars stays to show why

    // What the line is doing now.
    enum class Phase { Idle, Drawing, AwaitingVerdict, Rejected, Explaining };
    Phase CurrentPhase() const { return m_phase; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    // "m_effectTrail": reference to an object with a particle system; "m_step"; the
    // look of a miss and of an explained line ("m_rejectColor", "m_shakeTime",
    // "m_shakeAmplitude", "m_shakeFrequency", "m_rejectHoldTime", "m_fadeTime",
    // "m_overshootColor", "m_explainTime").
    void VisitFields(engine::FieldVisitor& v) override;

private:
    engine::Vec2 FingerInWorld() const;
    void OnLineBad();
    void OnLineGood();
    void ClearLine();
    void StopFeedback();
    engine::Coroutine Rejected();
    engine::Coroutine Explained(int rating);
    engine::Coroutine FadeOut();
    // Shows or hides the hint dots the judge found untouched (all of them: the whole path).
    void ShowMissedDots(bool show, bool all);

    Phase m_phase = Phase::Idle;
    uint64_t m_releasedFrame = 0;
    engine::RoutineHandle m_feedback;
    engine::Color m_startColor{}, m_endColor{};
    bool m_colorsKnown = false;
    std::vector<engine::Ref<HintComponent>> m_shownDots;
};
