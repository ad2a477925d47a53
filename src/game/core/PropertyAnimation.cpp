/*
 * Moves a float from StartValue to EndValue over game time. Start launches Step as a coroutine,
 * which advances progress frame by frame through the setter, then runs the callback and raises
 * OnDone. Finish jumps to the end and raises OnDone, Cancel returns to the start silently, and
 * neither runs the callback.
 */
#include "game/core/PropertyAnimation.h"

#include "engine/Engine.h"

namespace Animations {

float PropertyCurve::Value() const {
    // Without a config progress is used linearly: from 10 to 20, progress 0.25 gives 12.5.
    float factor = config ? config->m_curve.Evaluate(progress) : progress;
    return StartValue + (EndValue - StartValue) * factor;
}

PropertyAnimation::PropertyAnimation(engine::SceneObject* owner, const AnimationConfig* config,
                                     std::function<void(float)> setter)
    : PropertyCurve(config, std::move(setter)), m_config(config), animationRoutine(owner) {
    if (m_config && m_config->m_loop) OnDone.Subscribe(*this, [this] { Start(); });
}

void PropertyAnimation::Start(std::function<void()> callback) {
    // A loop must pass even while active, because its restart comes from OnDone, raised inside
    // Step before the coroutine has ended.
    if (animationRoutine.Active() && !m_config->m_allowRestart && !m_config->m_loop) return;
    animationRoutine.Start(Step(std::move(callback)));
}

engine::Coroutine PropertyAnimation::Step(std::function<void()> callback) {
    auto& time = engine::Engine::Get().Time();
    progress = 0;
    Update();
    startTime = time.GameTime();
    for (;;) {
        // Read again each frame, so a changed duration applies mid-run; a duration of 0 skips
        // straight to the end.
        double end = startTime + m_config->m_duration;
        double now = time.GameTime();
        if (now < end) {
            progress = engine::InverseLerp(static_cast<float>(0), static_cast<float>(end - startTime),
                                           static_cast<float>(now - startTime));
            Update();
            co_await engine::NextFrame{};
        } else {
            break;
        }
    }
    // Frames rarely land exactly on the end time, so the final value is set explicitly.
    progress = 1;
    Update();
    if (callback) callback();
    if (OnDone.HasHandlers()) OnDone.Raise();
}

void PropertyAnimation::Finish() {
    animationRoutine.Stop();
    progress = 1;
    Update();
    if (OnDone.HasHandlers()) OnDone.Raise();
}

void PropertyAnimation::Cancel() {
    animationRoutine.Stop();
    progress = 0;
    Update();
}

double PropertyAnimation::EndTime() const { return startTime + (m_config ? m_config->m_duration : 0); }

} // namespace Animations
