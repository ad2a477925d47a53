/*
 * Separates mapping from timing: PropertyCurve turns progress into a value and passes it to the
 * setter, and PropertyAnimation supplies the progress from a coroutine held by its Routine.
 */
#pragma once
// A float driven along an authored curve: the curve by progress, and the
// animation that advances the progress over game time.
#include <functional>

#include "engine/Event.h"
#include "engine/SceneObject.h"
#include "game/core/AnimationConfig.h"
#include "game/core/Routine.h"

namespace Animations {

class PropertyCurve {
public:
    PropertyCurve(const AnimationConfig* animationConfig, std::function<void(float)> propertySetter)
        : config(animationConfig), setter(std::move(propertySetter)) {}
    virtual ~PropertyCurve() = default;

    float Progress() const { return progress; }
    void SetProgress(float value) {
        progress = value;
        Update();
    }
    // Both ends are read at each Update, so a change during a run shows from the next one.
    float StartValue = 0;
    float EndValue = 1;
    float Value() const;
    void Update() {
        if (setter) setter(Value());
    }

protected:
    // Not owned, so it must outlive this object.
    const AnimationConfig* config;
    std::function<void(float)> setter;
    float progress = 0;
};

class PropertyAnimation : public PropertyCurve, public engine::Trackable {
public:
    PropertyAnimation(engine::SceneObject* owner, const AnimationConfig* config, std::function<void(float)> setter);

    // Raised at the natural end and by Finish, not by Cancel.
    engine::Event<> OnDone;
    // The callback is dropped if the call is ignored because a run is active and may not restart.
    void Start(std::function<void()> callback);
    void Start() { Start(nullptr); }
    void Finish();
    void Cancel();
    double EndTime() const;
    bool Running() const { return animationRoutine.Active(); }

private:
    engine::Coroutine Step(std::function<void()> callback);
    const AnimationConfig* m_config;
    Routine animationRoutine;
    // Game time at which the latest run began; EndTime adds the duration to it.
    double startTime = 0;
};

} // namespace Animations
