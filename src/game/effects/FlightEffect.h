#pragma once
// The coin flight: a burst of coin particles that, after a short pause, fly one
// by one to a target (the coin counter) and report every arrival, so the counter
// is paid in shares while the coins arrive.
//
// The flight object is a world object (not under a canvas): its particles are
// drawn through the main camera. A target inside a UI canvas is taken at its
// screen position through the camera; PlaceAt puts the flight at an object's
// point the same way, so a flight can start from a UI element too.
//
// Template fields: "m_particleEffects" (reference; default: the particle system on
// this object), "m_delayFlying", "m_moveMaxSpeed", "m_coeffStartSpeedMove",
// "m_lerpSpeedStartToMax", "m_curveSize" (curve keys), "m_destroyOnEnd".
#include <functional>
#include <string>
#include <vector>

#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "game/core/AnimationCurve.h"

class FlightEffect : public engine::Component {
public:
    using TextCallback = std::function<void(const std::string&)>;
    using CoinCallback = std::function<void(int)>;

    engine::ParticleSystem* m_particleEffects = nullptr;
    engine::SceneObject* m_targetTransform = nullptr;
    float m_delayFlying = 0.3f;     // seconds of game time between the burst and the flight
    float m_moveMaxSpeed = 2;       // top speed factor
    float m_coeffStartSpeedMove = 3; // the flight starts at m_moveMaxSpeed / this
    float m_lerpSpeedStartToMax = 0.2f;
    Animations::AnimationCurve m_curveSize = Animations::AnimationCurve({{0, 1, 0, 0}, {1, 1, 0, 0}});
    // The flight object removes itself when its flight has ended.
    bool m_destroyOnEnd = false;

    engine::SceneObject* TargetTransform() const { return m_targetTransform; }
    void SetTargetTransform(engine::SceneObject* target) { m_targetTransform = target; }
    bool IsPlaying() const { return m_isPlaying; }

    // Plays the burst and starts the flight. Every callback may be empty.
    void MoveToward(int reward, TextCallback callbackString, std::function<void()> endCallBack,
                    std::function<void()> callBackFirstCompleted, CoinCallback callBackReturnCoin);
    void StopEffects();
    // Puts the flight at an object's place in the world (a UI object's through the camera).
    void PlaceAt(const engine::SceneObject& start);
    // An object's place in world units: a UI object's screen point through the main camera.
    static engine::Vec2 WorldPointOf(const engine::SceneObject& object);

    void Awake() override;
    void OnDisable() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    struct Callbacks {
        TextCallback text;
        std::function<void()> end;
        std::function<void()> firstCompleted;
        CoinCallback returnCoin;
    };
    engine::Coroutine Move(int reward, Callbacks callbacks);
    // The target in the particles' space, lowered by drop world units.
    engine::Vec2 TargetPoint(float drop) const;

    std::vector<engine::ParticleSystem::Particle> m_particles;
    engine::RoutineHandle m_corEffects;
    bool m_isPlaying = false;
};
