#pragma once
// A clip-based animation component: named clips with a length, one state per
// clip with a time, a default clip, play and stop. While a clip plays, its
// tracks drive the objects below this one (see AnimationClip.h).
//
// Fields: "clips" (inline clips or clip asset paths), "defaultClip" (index),
// "playAutomatically".
#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/SceneObject.h"

namespace engine {

struct AnimationState {
    AnimationClip clip;
    float time = 0;
    float NormalizedTime() const { return clip.length > 0 ? time / clip.length : 0; }
    void SetNormalizedTime(float t) { time = t * clip.length; }
};

class ClipAnimation : public Component {
public:
    std::vector<AnimationState> states;
    int defaultClip = 0;
    bool playAutomatically = false;

    const AnimationClip* DefaultClip() const {
        return defaultClip >= 0 && defaultClip < static_cast<int>(states.size()) ? &states[defaultClip].clip : nullptr;
    }
    AnimationState* State(const std::string& name);
    bool IsPlaying() const { return m_playing >= 0; }
    const std::string& PlayingClip() const;
    bool Play(const std::string& name);
    bool Play(); // the default clip
    // Adds a clip (replacing one of the same name) and returns its state.
    AnimationState& AddClip(AnimationClip clip);
    // Makes this clip the current one and plays it from its start.
    bool Play(const AnimationClip& clip);
    void Stop() { m_playing = -1; }
    // Applies the playing clip (or the last one played, or the default) at its state's time.
    void Sample();
    int SampleCount() const { return m_samples; }
    void Update() override;
    void OnEnable() override;
    void VisitFields(FieldVisitor& fields) override;

private:
    int m_playing = -1;
    int m_last = -1;
    int m_samples = 0;
};

} // namespace engine
