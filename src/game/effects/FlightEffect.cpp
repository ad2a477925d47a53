/*
 * Flies the particles of a burst to a target and pays a reward out in shares as they arrive.
 * MoveToward plays the particle system and starts the Move routine, which waits, takes the
 * particles over and then moves them itself, writing them back each frame. At the end it pays the
 * remainder, clears the system and calls the end callback. StopEffects cuts the routine short, and
 * callbacks still due are then not made.
 */
#include "game/effects/FlightEffect.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Template.h"
#include "engine/ui/Canvas.h"

DRAWFIX_REGISTER_COMPONENT(FlightEffect);

using engine::Vec2;

namespace {

// The counter's arrow sits a little below the middle of its icon.
constexpr float kTargetDrop = 0.2794155f;

// Gives back the target itself on the last step instead of passing it, so a caller can test for
// arrival with an exact comparison. From (0, 0) to (3, 4) with a step of 2 the length is 5 and the
// result (1.2, 1.6). The zero check avoids dividing by a length of 0.
Vec2 MoveTowards(Vec2 from, Vec2 to, float maxDelta) {
    Vec2 d = to - from;
    float len = d.Length();
    if (len <= maxDelta || len == 0) return to;
    return from + d / len * maxDelta;
}

float MoveTowards(float from, float to, float maxDelta) {
    if (std::abs(to - from) <= maxDelta) return to;
    return from + (to > from ? maxDelta : -maxDelta);
}

} // namespace

void FlightEffect::Awake() {
    if (!m_particleEffects) m_particleEffects = Object().GetComponent<engine::ParticleSystem>();
}

Vec2 FlightEffect::WorldPointOf(const engine::SceneObject& object) {
    Vec2 p = object.Position().xy();
    auto* camera = engine::Camera::Main();
    // UI positions are screen pixels.
    if (camera && engine::Canvas::Of(object)) return camera->ScreenToWorld(p);
    return p;
}

void FlightEffect::PlaceAt(const engine::SceneObject& start) {
    // Only x and y come from the start object; the flight keeps its own z.
    Object().SetPosition({WorldPointOf(start), Object().Position().z});
}

Vec2 FlightEffect::TargetPoint(float drop) const {
    // Without a target the particles gather at the flight object's own place.
    Vec2 target = m_targetTransform ? WorldPointOf(*m_targetTransform) : Object().Position().xy();
    target.y -= drop;
    // Particles simulated in local space hold positions relative to the system's object, so the
    // target is converted to match. The drop is in world units and so has to be taken off before
    // that.
    if (m_particleEffects && !m_particleEffects->main.worldSpace)
        target = m_particleEffects->Object().InverseTransformPoint(target);
    return target;
}

void FlightEffect::MoveToward(int reward, TextCallback callbackString, std::function<void()> endCallBack,
                              std::function<void()> callBackFirstCompleted, CoinCallback callBackReturnCoin) {
    if (m_particleEffects) m_particleEffects->Play();
    // A new flight replaces a running one, whose end callback is then not called.
    if (m_corEffects.Running()) StopRoutine(m_corEffects);
    // The callbacks are moved into the routine's own parameter and live as long as the routine
    // does, so the caller need not keep them.
    m_corEffects = StartRoutine(Move(reward, {std::move(callbackString), std::move(endCallBack),
                                              std::move(callBackFirstCompleted), std::move(callBackReturnCoin)}));
}

void FlightEffect::StopEffects() {
    if (m_particleEffects) {
        m_particleEffects->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    }
    if (m_corEffects) StopRoutine(m_corEffects);
    m_isPlaying = false;
}

// Deactivating the object ends its routines, and with them the flight.
void FlightEffect::OnDisable() { m_isPlaying = false; }

engine::Coroutine FlightEffect::Move(int reward, Callbacks cb) {
    m_isPlaying = true;
    co_await engine::Seconds{m_delayFlying};

    auto& time = engine::Engine::Get().Time();
    const int maxParticles = m_particleEffects ? std::max(m_particleEffects->main.maxParticles, 0) : 0;
    m_particles.assign(static_cast<size_t>(maxParticles), {});
    const int n = m_particleEffects ? m_particleEffects->GetParticles(m_particles) : 0;
    // With a reward of 25 and 10 particles each arrival pays 2 and the remainder of 5 is paid at
    // the end. The checks on n avoid dividing by zero.
    const int remainder = n > 0 ? reward % n : 0;
    const int share = n > 0 ? reward / n : 0;
    // The counter steps towards 0 by the reward spread over the system's capacity.
    const float counterStep = maxParticles > 0 ? static_cast<float>(reward) / static_cast<float>(maxParticles) : 0.f;
    int counter = reward;
    int numComplete = 0;
    bool firstPending = true;
    // The defaults give a start factor of 2 / 3, about 0.67. A coefficient of 0 means top speed at
    // once.
    float speed = m_coeffStartSpeedMove != 0 ? m_moveMaxSpeed / m_coeffStartSpeedMove : m_moveMaxSpeed;
    std::vector<bool> arrived(static_cast<size_t>(n), false);
    std::vector<float> flightDistance(static_cast<size_t>(n));
    Vec2 goal = TargetPoint(0);
    // The random factor spreads the arrivals: this value also scales the speed in the loop below,
    // so of two particles equally far away the one with 0.6 takes longer than the one with 1.
    for (int i = 0; i < n; ++i)
        flightDistance[i] = Vec2::Distance(m_particles[i].position, goal) * engine::Random::RangeInclusive(0.6f, 1.f);

    auto stepCounter = [&] {
        // The cast drops the fraction, so a step can be larger than counterStep: a reward of 25
        // over a capacity of 10 steps by 2.5 and shows 22, 19, 16. It runs once per frame, not per
        // arrival, so the text and the payments go at their own pace.
        counter = static_cast<int>(MoveTowards(static_cast<float>(counter), 0.f, std::abs(counterStep)));
        if (cb.text) cb.text(std::to_string(counter));
    };

    while (numComplete < n) {
        // Worked out again each frame, so particles in flight follow a target that moves.
        Vec2 target = TargetPoint(kTargetDrop);
        float dt = time.DeltaTime();
        speed = engine::Lerp(speed, m_moveMaxSpeed, m_lerpSpeedStartToMax * dt);
        for (int i = 0; i < n; ++i) {
            auto& p = m_particles[i];
            // An arrival is noticed in the frame after the step that landed on the target. The
            // arrived flag keeps a particle resting there from being counted and paid again.
            if (p.position == target) {
                p.age = p.lifetime; // gone
                if (!arrived[i]) {
                    arrived[i] = true;
                    ++numComplete;
                    if (cb.returnCoin) cb.returnCoin(share);
                    if (firstPending) {
                        firstPending = false;
                        if (cb.firstCompleted) cb.firstCompleted();
                    }
                }
                continue;
            }
            // Clears the particle's own velocity, so that the step below decides where it goes.
            p.velocity = {};
            p.position = MoveTowards(p.position, target, flightDistance[i] * speed * dt);
            float remaining = Vec2::Distance(p.position, target);
            // Progress is 1 on arrival, so the size curve is read at its end there.
            float progress = flightDistance[i] > 0 ? 1.f - remaining / flightDistance[i] : 1.f;
            p.size = m_curveSize.Evaluate(progress);
        }
        if (m_particleEffects) m_particleEffects->SetParticles(m_particles, n);
        stepCounter();
        co_await engine::NextFrame{};
    }

    while (counter != 0 && counterStep != 0) stepCounter();
    // Called even when the remainder is 0, so the receiver has to accept a payment of 0 coins.
    if (cb.returnCoin) cb.returnCoin(remainder);
    if (m_particleEffects) m_particleEffects->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    if (cb.end) cb.end();
    // Cleared after the end callback, so IsPlaying still returns true while that callback runs.
    m_isPlaying = false;
    // Comes last because the routine belongs to the object it destroys.
    if (m_destroyOnEnd) Object().Destroy();
}

void FlightEffect::VisitFields(engine::FieldVisitor& v) {
    v("m_particleEffects", m_particleEffects)("m_delayFlying", m_delayFlying);
    v("m_moveMaxSpeed", m_moveMaxSpeed);
    v("m_coeffStartSpeedMove", m_coeffStartSpeedMove)("m_lerpSpeedStartToMax", m_lerpSpeedStartToMax);
    v("m_curveSize", m_curveSize)("m_destroyOnEnd", m_destroyOnEnd);
}
