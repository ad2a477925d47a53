/*
 * Turns a progress between 0 and 1 into a value and hands it to a setter, either on request or
 * over time. AnimationConfig holds the authored curve and timing, PropertyCurve applies them to a
 * progress set from outside, and PropertyAnimation adds a Routine that advances the progress
 * itself. The clip players are separate components that work on a ClipAnimation.
 */
#pragma once
// Routines and value animation: a restartable routine handle, a float driven
// along an authored curve over game time, clip players and the list shuffle.
#include <functional>
#include <vector>

#include "engine/ClipAnimation.h"
#include "engine/ConfigStore.h"
#include "engine/Coroutine.h"
#include "engine/Event.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"

namespace Animations {

// A keyframed curve with tangents, evaluated as cubic Hermite segments and
// clamped to its first and last keys outside their range.
class AnimationCurve {
public:
    struct Key {
        float time = 0, value = 0, inTangent = 0, outTangent = 0;
    };
    AnimationCurve() = default;
    // Takes the keys as they are: they must already be in order of time, since Evaluate searches
    // them by halves. FromJson sorts before it comes here.
    explicit AnimationCurve(std::vector<Key> keys) : m_keys(std::move(keys)) {}
    static AnimationCurve Linear() { return AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}}); }
    static AnimationCurve EaseInOut() { return AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}); }
    float Evaluate(float t) const;
    const std::vector<Key>& Keys() const { return m_keys; }
    // [[t, v, in, out], …] or [[t, v], …] (tangents then follow the neighbouring keys).
    static AnimationCurve FromJson(const engine::Json& j);

private:
    std::vector<Key> m_keys;
};

class AnimationConfig {
public:
    AnimationCurve m_curve = AnimationCurve::Linear();
    float m_duration = 0;
    bool m_loop = false;
    // Whether Start during a run begins again from 0; otherwise, unless m_loop is set, that call
    // is ignored.
    bool m_allowRestart = false;
    void VisitFields(engine::FieldVisitor& v);
};

class Routine {
public:
    explicit Routine(engine::SceneObject* owner) : owner(owner) {}
    ~Routine() { Stop(); }
    // The running coroutine works on this very object through its members, so it must stay where
    // it is.
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    // Called when the sequence ends by itself, not after Stop.
    std::function<void()> OnEnd;
    void Start(engine::Coroutine sequence);
    void Stop();
    bool Active() const { return m_hasHandle; }

private:
    engine::Coroutine Run(engine::Coroutine sequence, uint64_t run);
    engine::SceneObject* owner;
    engine::RoutineHandle routine;
    bool m_hasHandle = false;
    // Raised by both Start and Stop, so a run that still holds an older number knows it is over.
    uint64_t m_run = 0;
    bool m_starting = false;
    bool m_endedWhileStarting = false;
};

class PropertyCurve {
public:
    PropertyCurve(const AnimationConfig* animationConfig, std::function<void(float)> propertySetter)
        : config(animationConfig), setter(std::move(propertySetter)) {}
    virtual ~PropertyCurve() = default;

    float Progress() const { return progress; }
    // The value is not limited here. Without a config, progress 1.5 between 0 and 2 gives 3; with
    // one, the curve holds its end values outside its keys.
    void SetProgress(float value) {
        progress = value;
        Update();
    }
    float StartValue = 0;
    float EndValue = 1;
    float Value() const;
    void Update() {
        if (setter) setter(Value());
    }

protected:
    const AnimationConfig* config;
    std::function<void(float)> setter;
    float progress = 0;
};

class PropertyAnimation : public PropertyCurve, public engine::Trackable {
public:
    PropertyAnimation(engine::SceneObject* owner, const AnimationConfig* config, std::function<void(float)> setter);

    engine::Event<> OnDone;
    void Start(std::function<void()> callback);
    void Start() { Start(nullptr); }
    void Finish();
    void Cancel();
    double EndTime() const;
    bool Running() const { return animationRoutine.Active(); }

private:
    engine::Coroutine Step(std::function<void()> callback);
    // The same pointer as the base's config, not owned: the config must outlive the animation, and
    // Start needs one.
    const AnimationConfig* m_config;
    // Its destructor stops Step, which uses this object, before OnDone and the base's setter are
    // destroyed.
    Routine animationRoutine;
    double startTime = 0;
};

} // namespace Animations

class AnimConfigPlayer : public engine::Component {
public:
    engine::ClipAnimation* m_animation = nullptr;
    std::vector<engine::AnimationClip> m_clips;

    void Awake() override { GetAllClips(); }
    void GetAllClips();
    void ResetCurrClip();
    void PlayCurrRandomTime();
    void PlayRandomClip();
    void PlayCurrClip();
    void PlayWithRestart();
    void VisitFields(engine::FieldVisitor& v) override;
};

// Inherits Awake, so the clip list is still filled; each enabling draws a new starting time.
class AnimRandomPlayer : public AnimConfigPlayer {
public:
    void OnEnable() override { PlayCurrRandomTime(); }
};

class CoroutineOwner : public engine::Component {};

class Utils {
public:
    // Forward Fisher-Yates; the count is read again at every step.
    template <typename List>
    static void Shuffle(List& list) {
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            // j is used as an index, so this relies on Range leaving out its upper bound. Drawing
            // from i on lets an element keep its place: three elements have 3, 2 and 1 choices,
            // which makes 6 orders.
            int j = engine::Random::Range(i, static_cast<int>(list.size()));
            auto a = list[j];
            auto b = list[i];
            list[i] = a;
            list[j] = b;
        }
    }
};
