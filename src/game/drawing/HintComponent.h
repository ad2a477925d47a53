#pragma once
// One hint dot: fades in and out, lights up with an effect and a sound the first
// time the pen reaches it, and is re-armed by a bad line.
#include "engine/Animator.h"
#include "engine/Coroutine.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"

class EventManager;
class GameEvents;
class HintConfig;
namespace PoolEffects {
class EffectManager;
}

class HintComponent : public engine::Component {
public:
    static constexpr const char* IdleState = "DotsAnim";

    PoolEffects::EffectManager* m_effectManager = nullptr;

    void UpdateHintParam(const HintConfig& config, EventManager* eventManager);
    void CheckInTransform(engine::Vec2 globalPosition); // pen position, world units
    void ResetAnim();
    void ShowEffect();
    engine::Coroutine ShowHideHint(bool isShow);
    void ResetHint();
    void UnsubscripteHintsAnim();

    bool ShowCheckAnim() const { return m_showCheckAnim; }
    engine::SpriteRenderer* Renderer() const { return m_hintRenderer; }

    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    void PlayIdleFromRandomTime();

    EventManager* m_eventManager = nullptr;
    engine::SpriteRenderer* m_hintRenderer = nullptr;
    engine::Animator* m_animator = nullptr;
    bool m_showCheckAnim = false;
    engine::RoutineHandle m_coroutine;
    const HintConfig* m_hintConfig = nullptr;
    // The set the handlers went to; they are removed from that same set.
    GameEvents* m_subscribedSet = nullptr;
};
