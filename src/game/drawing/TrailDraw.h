#pragma once
// The visible line: a trail with a particle effect that follows the finger while
// drawing is allowed, and the source of the pen position for the hint dots.
// It follows the finger everywhere, whatever the drawing area or a block says.
#include "engine/Camera.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "engine/TrailRenderer.h"

class EventManager;
class DataManager;

class TrailDraw : public engine::Component {
public:
    EventManager* m_events = nullptr;
    DataManager* m_data = nullptr;
    engine::ParticleSystem* m_effectTrail = nullptr;
    engine::TrailRenderer* m_trail = nullptr;
    engine::Camera* m_cam = nullptr;
    engine::Vec2 m_point{}; // last finger position, world units
    float m_step = 0.7f;    // share of the way to the finger covered per frame

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    // "m_effectTrail": reference to an object with a particle system; "m_step".
    void Deserialize(const nlohmann::json& fields, engine::TemplateContext& ctx) override;

private:
    engine::Vec2 FingerInWorld() const;
};
