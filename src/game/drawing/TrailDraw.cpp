#include "game/drawing/TrailDraw.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Template.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"

DRAWFIX_REGISTER_COMPONENT(TrailDraw);

using engine::Vec3;

void TrailDraw::Start() {
    m_cam = engine::Camera::Main();
    m_trail = Object().GetComponent<engine::TrailRenderer>();
    if (m_trail) m_trail->SetEnabled(false);
}

engine::Vec2 TrailDraw::FingerInWorld() const {
    auto screen = engine::Engine::Get().Input().Position();
    return m_cam ? m_cam->ScreenToWorld(screen) : screen;
}

void TrailDraw::Update() {
    auto& input = engine::Engine::Get().Input();
    if (m_data && m_data->IsDrawing) {
        if (input.PressedThisFrame()) {
            m_point = FingerInWorld();
            Object().SetPosition({m_point, 0});
            if (m_trail) m_trail->Clear();
        }
        if (input.Held()) {
            m_point = FingerInWorld();
            Vec3 p = Object().Position();
            Vec3 to{m_point, 0};
            Object().SetPosition(p + (to - p) * engine::Clamp01(m_step));
            if (m_trail) m_trail->SetEnabled(true);
            if (m_effectTrail) m_effectTrail->Play();
        }
    }
    if (input.ReleasedThisFrame()) {
        if (m_trail) {
            m_trail->Clear();
            m_trail->SetEnabled(false);
        }
        if (m_effectTrail) {
            m_effectTrail->Stop();
            m_effectTrail->Clear();
        }
    }
}

void TrailDraw::FixedUpdate() {
    if (!m_data || !m_data->IsDrawing || !m_events || !m_events->CurrentGameEvents) return;
    m_events->CurrentGameEvents->OnPenChange.Raise(Object().Position().xy());
}

void TrailDraw::Deserialize(const nlohmann::json& j, engine::TemplateContext& ctx) {
    engine::ReadField(j, "m_step", m_step);
    if (auto it = j.find("m_effectTrail"); it != j.end()) m_effectTrail = ctx.ComponentRef<engine::ParticleSystem>(*it);
    m_events = ctx.Config<EventManager>();
    m_data = ctx.Config<DataManager>();
}
