/*
 * Plays named clips on an object: Play picks a state, Update advances its time and applies the
 * clip to the object. Each state keeps its own time, so a stopped clip can resume where it was.
 * m_playing and m_last are indices into states, so removing or reordering states would make them
 * point at other clips.
 */
#include "engine/ClipAnimation.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Template.h"

namespace engine {

DRAWFIX_REGISTER_COMPONENT(ClipAnimation);

AnimationState* ClipAnimation::State(const std::string& name) {
    for (auto& s : states)
        if (s.clip.name == name) return &s;
    return nullptr;
}

const std::string& ClipAnimation::PlayingClip() const {
    static const std::string none;
    return m_playing >= 0 ? states[m_playing].clip.name : none;
}

bool ClipAnimation::Play(const std::string& name) {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].clip.name != name) continue;
        // A clip stopped halfway resumes; one that reached its end starts over at 0.
        if (m_playing != static_cast<int>(i)) states[i].time = states[i].time >= states[i].clip.length ? 0 : states[i].time;
        m_playing = static_cast<int>(i);
        m_last = m_playing;
        // Shows the pose now, not only at the next Update.
        Sample();
        return true;
    }
    return false;
}

AnimationState& ClipAnimation::AddClip(AnimationClip clip) {
    if (auto* s = State(clip.name)) {
        s->clip = std::move(clip);
        s->time = 0;
        // The reference holds only until states grows, as a later AddClip may move the vector.
        return *s;
    }
    states.push_back({std::move(clip), 0});
    return states.back();
}

bool ClipAnimation::Play(const AnimationClip& clip) {
    Stop();
    AddClip(clip).time = 0;
    return Play(clip.name);
}

bool ClipAnimation::Play() {
    auto* clip = DefaultClip();
    return clip && Play(clip->name);
}

void ClipAnimation::Sample() {
    ++m_samples;
    int index = m_playing >= 0 ? m_playing : m_last >= 0 ? m_last : defaultClip;
    if (index < 0 || index >= static_cast<int>(states.size())) return;
    states[index].clip.Sample(Object(), states[index].time);
}

void ClipAnimation::OnEnable() {
    if (playAutomatically) Play();
}

void ClipAnimation::Update() {
    if (m_playing < 0) return;
    auto& s = states[m_playing];
    s.time += Engine::Get().Time().DeltaTime();
    if (s.time >= s.clip.length) {
        // A looping clip of length 2 at time 2.3 goes on at 0.3, keeping the overshoot. Length 0
        // would make fmod give NaN, so such a clip ends instead.
        if (s.clip.loop && s.clip.length > 0)
            s.time = std::fmod(s.time, s.clip.length);
        else {
            s.time = s.clip.length;
            s.clip.Sample(Object(), s.time); // the last frame is always shown
            // m_last stays set, so Sample can still apply the ended clip.
            m_playing = -1;
            return;
        }
    }
    s.clip.Sample(Object(), s.time);
}

void ClipAnimation::VisitFields(FieldVisitor& v) {
    if (const Json* clips = v.Custom("clips"); clips && clips->is_array()) {
        for (const auto& c : *clips) {
            auto clip = AnimationClip::FromField(c);
            if (!clip) continue;
            AnimationState s;
            s.clip = std::move(*clip);
            states.push_back(std::move(s));
        }
    }
    v("defaultClip", defaultClip)("playAutomatically", playAutomatically);
}

} // namespace engine
