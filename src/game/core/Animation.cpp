/*
 * Runs values along curves over game time and plays clips on a ClipAnimation.
 * PropertyAnimation::Start hands its Step coroutine to a Routine, which wraps it in Run and gives
 * it to the owner; Step then moves progress from 0 to 1 frame by frame, and each Update passes the
 * curve's value to the setter. A run number shared by Start, Stop and Run tells a run that it has
 * been replaced, since callbacks may stop or restart the routine from inside it.
 */
#include "game/core/Animation.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Template.h"

namespace Animations {

float AnimationCurve::Evaluate(float t) const {
    if (m_keys.empty()) return 0;
    if (t <= m_keys.front().time) return m_keys.front().value;
    if (t >= m_keys.back().time) return m_keys.back().value;
    // Finds the first key later than t. The two range checks above leave t strictly inside the
    // keys, so the key before it exists as well. Of several keys at exactly t, the last one
    // becomes k0.
    auto it = std::upper_bound(m_keys.begin(), m_keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& k1 = *it;
    const Key& k0 = *(it - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0) return k1.value;
    float s = (t - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // The Hermite weights of the two values and two tangents; the tangents are slopes per unit of
    // time, hence the factor dt below. For EaseInOut at t = 0.25 both tangents are 0 and h01 is
    // 0.15625, which is the result.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

AnimationCurve AnimationCurve::FromJson(const engine::Json& j) {
    if (j.is_string()) {
        auto name = j.get<std::string>();
        if (name == "easeInOut") return EaseInOut();
        return Linear();
    }
    std::vector<Key> keys;
    if (!j.is_array()) return Linear();
    for (const auto& k : j) {
        if (!k.is_array() || k.size() < 2 || !k[0].is_number() || !k[1].is_number()) continue;
        Key key{k[0].get<float>(), k[1].get<float>(), 0, 0};
        bool hasTangents = k.size() >= 4 && k[2].is_number() && k[3].is_number();
        if (hasTangents) {
            key.inTangent = k[2].get<float>();
            key.outTangent = k[3].get<float>();
        } else {
            // NaN marks a key whose tangents are worked out below, once the sort has settled which
            // keys are its neighbours.
            key.inTangent = key.outTangent = std::numeric_limits<float>::quiet_NaN();
        }
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    // Keys without tangents take the slope between their neighbours.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!std::isnan(keys[i].inTangent)) continue;
        // An end key stands in for its own missing neighbour. For [0,0], [1,2], [2,2] the slopes
        // are 2, 1 and 0; a lone key has dt 0 and gets slope 0.
        const Key& prev = keys[i > 0 ? i - 1 : i];
        const Key& next = keys[i + 1 < keys.size() ? i + 1 : i];
        float dt = next.time - prev.time;
        float slope = dt > 0 ? (next.value - prev.value) / dt : 0;
        keys[i].inTangent = keys[i].outTangent = slope;
    }
    return keys.empty() ? Linear() : AnimationCurve(std::move(keys));
}

void AnimationConfig::VisitFields(engine::FieldVisitor& v) {
    v("m_curve", m_curve)("m_duration", m_duration)("m_loop", m_loop)("m_allowRestart", m_allowRestart);
}

// ---- Routine ----

engine::Coroutine Routine::Run(engine::Coroutine sequence, uint64_t run) {
    co_await sequence;
    if (run != m_run) co_return; // stopped: a stopped run never reaches its end steps
    if (OnEnd) OnEnd();
    // OnEnd may have called Start; the Stop below would then end the new run instead of this one.
    if (run != m_run) co_return;
    Stop();
}

void Routine::Start(engine::Coroutine sequence) {
    Stop();
    uint64_t run = ++m_run;
    m_starting = true;
    m_endedWhileStarting = false;
    // StartRoutine may run the sequence before it returns, so Stop can be called while there is no
    // handle yet; m_starting lets Stop leave a note of that.
    auto handle = owner->StartRoutine(Run(std::move(sequence), run));
    m_starting = false;
    // Storing the handle of an ended run would keep Active true. The run number covers a Start
    // nested in this one: it clears the flag again and may already have stored its own handle,
    // which must stay.
    if (m_endedWhileStarting || run != m_run) return; // ran to its end within Start
    routine = handle;
    m_hasHandle = true;
}

void Routine::Stop() {
    if (m_starting) m_endedWhileStarting = true;
    ++m_run;
    // The destructor comes through here too, possibly when no engine is current any more.
    if (m_hasHandle && engine::Engine::HasCurrent()) engine::Engine::Get().Routines().Stop(routine);
    routine = {};
    m_hasHandle = false;
}

// ---- PropertyCurve / PropertyAnimation ----

float PropertyCurve::Value() const {
    float factor = config ? config->m_curve.Evaluate(progress) : progress;
    return StartValue + (EndValue - StartValue) * factor;
}

PropertyAnimation::PropertyAnimation(engine::SceneObject* owner, const AnimationConfig* config,
                                     std::function<void(float)> setter)
    : PropertyCurve(config, std::move(setter)), m_config(config), animationRoutine(owner) {
    // Looping is a subscription made once, here, so setting m_loop later does not add it. The
    // restart passes no callback: the one given to Start is called after the first round only.
    if (m_config && m_config->m_loop) OnDone.Subscribe(*this, [this] { Start(); });
}

void PropertyAnimation::Start(std::function<void()> callback) {
    // A refused call drops its callback as well. A looping animation must get past this check,
    // because OnDone restarts it from inside Step, while the old run still counts as active.
    if (animationRoutine.Active() && !m_config->m_allowRestart && !m_config->m_loop) return;
    animationRoutine.Start(Step(std::move(callback)));
}

engine::Coroutine PropertyAnimation::Step(std::function<void()> callback) {
    auto& time = engine::Engine::Get().Time();
    progress = 0;
    Update();
    startTime = time.GameTime();
    for (;;) {
        // Worked out anew each frame, so a changed m_duration acts on the running animation. With
        // a start at 10 and a duration of 2, the time 10.5 gives progress 0.25.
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
    // The last frame before the end leaves progress below 1, so the end value is set explicitly. A
    // duration of 0 comes here without waiting for a frame.
    progress = 1;
    Update();
    if (callback) callback();
    if (OnDone.HasHandlers()) OnDone.Raise();
}

// Jumps to the end value and raises OnDone, even when nothing was running; the callback given to
// Start is not called. A looping animation starts again from OnDone.
void PropertyAnimation::Finish() {
    animationRoutine.Stop();
    progress = 1;
    Update();
    if (OnDone.HasHandlers()) OnDone.Raise();
}

// Returns to progress 0 without raising OnDone, so a loop ends here.
void PropertyAnimation::Cancel() {
    animationRoutine.Stop();
    progress = 0;
    Update();
}

double PropertyAnimation::EndTime() const { return startTime + (m_config ? m_config->m_duration : 0); }

} // namespace Animations

// ---- Clip players ----

DRAWFIX_REGISTER_COMPONENT(AnimConfigPlayer);
DRAWFIX_REGISTER_COMPONENT(AnimRandomPlayer);
DRAWFIX_REGISTER_COMPONENT(CoroutineOwner);

void AnimConfigPlayer::VisitFields(engine::FieldVisitor& v) {
    v("m_animation", m_animation);
    if (!m_animation) m_animation = Object().GetComponent<engine::ClipAnimation>();
}

void AnimConfigPlayer::GetAllClips() {
    // As authored: the list is emptied before each clip is added, so it keeps the last one.
    if (!m_animation) return;
    for (const auto& state : m_animation->states) {
        m_clips.clear();
        m_clips.push_back(state.clip);
    }
}

void AnimConfigPlayer::ResetCurrClip() {
    if (!m_animation) return;
    auto* clip = m_animation->DefaultClip();
    if (!clip) return;
    m_animation->Stop();
    auto* state = m_animation->State(clip->name);
    state->time = 0;
    state->SetNormalizedTime(1);
    m_animation->Sample();
}

void AnimConfigPlayer::PlayCurrRandomTime() {
    if (!m_animation) return;
    auto* clip = m_animation->DefaultClip();
    if (!clip) return;
    auto* state = m_animation->State(clip->name);
    // Picks the starting point before playing, so objects enabled together need not move in step.
    state->time = engine::Random::RangeInclusive(0, state->clip.length);
    m_animation->Play(clip->name);
}

void AnimConfigPlayer::PlayRandomClip() {
    // Checked first, as size() - 1 below would otherwise be -1.
    if (m_clips.empty()) {
        engine::Log::Warning("Animation doesn't have any clips");
        return;
    }
    if (!m_animation) return;
    int index = engine::Random::Range(0, static_cast<int>(m_clips.size()) - 1);
    m_animation->Play(m_clips[static_cast<size_t>(index)].name);
}

void AnimConfigPlayer::PlayCurrClip() {
    if (!m_animation || m_animation->IsPlaying()) return;
    m_animation->Play();
}

// Unlike PlayCurrClip, this does not leave a playing clip alone: it is stopped and set back before
// Play.
void AnimConfigPlayer::PlayWithRestart() {
    ResetCurrClip();
    if (m_animation) m_animation->Play();
}
