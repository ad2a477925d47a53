/*
 * Simulates particles and turns them into quads for drawing. Each frame Update passes the frame's
 * delta to Simulate, which ages and moves the live particles, drops the expired ones and then adds
 * new ones through Spawn; AppendMeshes later builds one mesh from what is alive. m_emitting says
 * whether new particles may appear, while m_playing stays set until emission has ended and the
 * last particle is gone. Simulate indexes m_burstCyclesDone by burst, so the two lists must have
 * the same length before it runs.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Template.h"

namespace engine {

DRAWFIX_REGISTER_COMPONENT(ParticleSystem);

namespace {

constexpr float kDegToRad = 3.14159265f / 180.f;

// Sorting the ends lets a range written backwards, such as [3, 1], still draw from 1 to 3.
float Pick(ParticleSystem::Range r) { return Random::RangeInclusive(std::min(r.min, r.max), std::max(r.min, r.max)); }

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A single number makes a fixed range, so 2 becomes {2, 2}. Anything other than a number or a pair
// of numbers keeps the fallback.
ParticleSystem::Range ReadRange(const nlohmann::json& j, ParticleSystem::Range fallback) {
    if (j.is_number()) return {j.get<float>(), j.get<float>()};
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) return {j[0].get<float>(), j[1].get<float>()};
    return fallback;
}

} // namespace

std::shared_ptr<Texture> SoftDotTexture() {
    // Built on the first call and then shared by every system without an image of its own.
    static std::shared_ptr<Texture> dot = [] {
        constexpr int kSide = 64;
        Image img(kSide, kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Samples pixel centres, mapped to -1..1 across the image: column 0 lies at 0.5 /
                // 64 * 2 - 1 = -0.984, which keeps the dot symmetric.
                float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                // Alpha stays 1 up to two thirds of the radius and falls to 0 at the edge; d = 0.9
                // gives 0.3.
                float a = Clamp01((1.f - d) * 3.f); // solid core, soft rim
                img.SetPixel(x, y, {255, 255, 255, static_cast<uint8_t>(std::lround(a * 255))});
            }
        return std::make_shared<Texture>(std::move(img), "soft dot");
    }();
    return dot;
}

// Runs fn on this system first, then on the systems found from each direct child. Searching from
// the children instead of the own object keeps fn from running twice on this one.
void ParticleSystem::ForSelfAndChildren(bool withChildren, void (ParticleSystem::*fn)()) {
    (this->*fn)();
    if (!withChildren) return;
    for (auto* child : Object().Children()) {
        std::vector<ParticleSystem*> systems;
        child->GetComponentsInChildren(systems);
        for (auto* s : systems) (s->*fn)();
    }
}

void ParticleSystem::Play(bool withChildren) { ForSelfAndChildren(withChildren, &ParticleSystem::PlaySelf); }

void ParticleSystem::PlaySelf() {
    // Play on a system that is already emitting changes nothing, so repeated calls do not restart
    // its clock. After a Stop it starts again from time 0, and particles still alive are kept.
    if (m_playing && m_emitting) return;
    m_playing = true;
    m_emitting = true;
    m_time = 0;
    m_emitCarry = 0;
    m_burstCyclesDone.assign(emission.bursts.size(), 0);
}

// Stopping only ends emission: live particles finish their lives, and Simulate clears m_playing
// when none is left. The clearing variant removes them at once.
void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForSelfAndChildren(withChildren, &ParticleSystem::StopSelf);
    if (behavior == StopBehavior::StopEmittingAndClear) Clear(withChildren);
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, &ParticleSystem::ClearSelf);
    // A stopped system has nothing left to wait for once it is cleared, so it ends here without
    // another Simulate. One that is still emitting plays on and refills.
    if (!m_emitting) m_playing = false;
    if (!withChildren) return;
    std::vector<ParticleSystem*> systems;
    Object().GetComponentsInChildren(systems);
    for (auto* s : systems)
        if (!s->m_emitting) s->m_playing = false;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (m_playing || !m_particles.empty()) return true;
    if (!withChildren) return false;
    std::vector<ParticleSystem*> systems;
    Object().GetComponentsInChildren(systems);
    return std::any_of(systems.begin(), systems.end(),
                       [this](ParticleSystem* s) { return s != this && (s->m_playing || !s->m_particles.empty()); });
}

// Works without Play, since Simulate moves live particles even when m_emitting is false. The
// particle limit in Spawn still applies.
void ParticleSystem::Emit(int count) {
    // World-space particles start at the object's position and then move independently of it.
    // Local ones start around zero and follow the object, because AppendMeshes applies its
    // transform when drawing.
    Vec2 origin = main.worldSpace ? Object().Position().xy() : Vec2{};
    for (int i = 0; i < count; ++i) Spawn(origin);
}

void ParticleSystem::Spawn(Vec2 origin) {
    // At the limit new particles are silently dropped; a burst that meets it still counts its
    // cycle as done.
    if (static_cast<int>(m_particles.size()) >= main.maxParticles) return;
    Particle p;
    float dirDeg;
    Vec2 offset{};
    switch (shape.type) {
    case ShapeModule::Type::Cone:
        dirDeg = shape.direction + Random::RangeInclusive(-shape.angle, shape.angle);
        // Spreads the start points along a line at right angles to the cone's axis. With direction
        // 90 (up) the line is horizontal, reaching radius to either side.
        offset = Vec2{std::cos((shape.direction + 90) * kDegToRad), std::sin((shape.direction + 90) * kDegToRad)} *
                 Random::RangeInclusive(-shape.radius, shape.radius);
        break;
    case ShapeModule::Type::Circle: {
        dirDeg = Random::RangeInclusive(0, 360);
        // The square root spreads particles evenly over the disc's area; without it they would
        // crowd the centre. A draw of 0.25 lands at half the radius.
        float r = shape.radius * std::sqrt(Random::Value());
        offset = Vec2{std::cos(dirDeg * kDegToRad), std::sin(dirDeg * kDegToRad)} * r;
        break;
    }
    default:
        dirDeg = Random::RangeInclusive(0, 360);
        break;
    }
    // A world-space direction has to take on the object's rotation now, whereas a local one gets
    // it from LocalToWorld when drawn.
    if (main.worldSpace) dirDeg += Object().Rotation();
    Vec2 dir{std::cos(dirDeg * kDegToRad), std::sin(dirDeg * kDegToRad)};
    p.position = origin + offset;
    p.velocity = dir * Pick(main.speed);
    // The lower bound keeps lifetime above zero, because AppendMeshes divides age by it.
    p.lifetime = std::max(Pick(main.lifetime), 1e-3f);
    p.size = Pick(main.size);
    p.rotation = Pick(main.rotation);
    // One draw serves all four channels, so the result lies on the straight blend between the two
    // colours; separate draws would produce other hues.
    float t = Random::Value();
    p.color = {LerpUnclamped(main.startColor.r, main.startColor2.r, t),
               LerpUnclamped(main.startColor.g, main.startColor2.g, t),
               LerpUnclamped(main.startColor.b, main.startColor2.b, t),
               LerpUnclamped(main.startColor.a, main.startColor2.a, t)};
    m_particles.push_back(p);
}

// The size of out is the limit and is not changed, so the caller must resize it beforehand; an
// empty vector receives nothing.
int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    size_t n = std::min(out.size(), m_particles.size());
    std::copy_n(m_particles.begin(), n, out.begin());
    return static_cast<int>(n);
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int count) {
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    size_t n = std::min(in.size(), static_cast<size_t>(std::max(count, 0)));
    m_particles.clear();
    for (size_t i = 0; i < n; ++i)
        if (in[i].age < in[i].lifetime) m_particles.push_back(in[i]);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    for (auto& p : m_particles) {
        p.age += dt;
        // Velocity changes before position, so gravity already acts in the same step. From rest
        // with gravity 10 and dt 0.1, the speed becomes -1 and the particle falls 0.1.
        p.velocity.y -= main.gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (m_emitting) {
        Vec2 origin = main.worldSpace ? Object().Position().xy() : Vec2{};
        float before = m_time;
        m_time += dt;
        // Time since the start delay ran out; while it is zero or less nothing is emitted.
        float active = m_time - main.startDelay;
        if (active > 0 && emission.enabled) {
            // Carries the fraction of a particle over to later steps, without which low rates
            // would emit nothing. At rate 10 and dt 0.016 each step adds 0.16, so the seventh
            // reaches 1.12, emits one and keeps 0.12. The min leaves out the part of the step that
            // fell within the delay.
            m_emitCarry += emission.rateOverTime * std::min(dt, active);
            int n = static_cast<int>(m_emitCarry);
            m_emitCarry -= static_cast<float>(n);
            for (int i = 0; i < n; ++i) Spawn(origin);
            for (size_t b = 0; b < emission.bursts.size(); ++b) {
                const Burst& burst = emission.bursts[b];
                int& done = m_burstCyclesDone[b];
                // Loops so that one long step fires every cycle that came due: with time 0,
                // interval 0.5 and duration 2, a step reaching 1.1 fires at 0, 0.5 and 1. Zero or
                // negative cycles repeat until the duration ends.
                while (burst.cycles <= 0 || done < burst.cycles) {
                    // The minimum interval makes the time advance with each cycle, so an unlimited
                    // burst still reaches the break below.
                    float at = burst.time + static_cast<float>(done) * std::max(burst.interval, 1e-3f);
                    if (at > active || at >= main.duration) break;
                    for (int i = 0; i < burst.count; ++i) Spawn(origin);
                    ++done;
                }
            }
        }
        (void)before;
        if (m_time - main.startDelay >= main.duration) {
            if (main.loop) {
                // Wraps to just after the delay, so the delay is not repeated. With delay 0.5 and
                // duration 1, a clock of 1.6 becomes 0.6. The burst counters restart with it.
                m_time = main.startDelay + std::fmod(m_time - main.startDelay, std::max(main.duration, 1e-3f));
                std::fill(m_burstCyclesDone.begin(), m_burstCyclesDone.end(), 0);
            } else {
                m_emitting = false;
            }
        }
    }
    if (!m_emitting && m_particles.empty()) m_playing = false;
}

// Expects the keys in ascending order of time. Before the first key and after the last the end
// colours hold; between keys at 0.2 and 0.6, t = 0.3 blends a quarter of the way.
Color ParticleSystem::ColorAt(float t) const {
    if (colorOverLifetime.empty()) return Color::White();
    if (t <= colorOverLifetime.front().first) return colorOverLifetime.front().second;
    for (size_t i = 1; i < colorOverLifetime.size(); ++i) {
        const auto& [t1, c1] = colorOverLifetime[i];
        if (t > t1) continue;
        const auto& [t0, c0] = colorOverLifetime[i - 1];
        float u = t1 > t0 ? (t - t0) / (t1 - t0) : 1.f;
        return {LerpUnclamped(c0.r, c1.r, u), LerpUnclamped(c0.g, c1.g, u), LerpUnclamped(c0.b, c1.b, u),
                LerpUnclamped(c0.a, c1.a, u)};
    }
    return colorOverLifetime.back().second;
}

void ParticleSystem::Awake() { m_burstCyclesDone.assign(emission.bursts.size(), 0); }

void ParticleSystem::OnEnable() {
    // Starts this system alone, since a child system decides by its own playOnAwake.
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::Update() {
    // The burst list is public and may change length between frames. Resizing keeps the counts
    // already reached and starts added bursts at 0.
    if (m_burstCyclesDone.size() != emission.bursts.size()) m_burstCyclesDone.resize(emission.bursts.size(), 0);
    Simulate(Engine::Get().Time().DeltaTime());
}

void ParticleSystem::AppendMeshes(const RenderView& view, std::vector<Mesh>& out) const {
    if (m_particles.empty()) return;
    Mesh mesh;
    mesh.texture = m_texture ? m_texture : SoftDotTexture();
    Matrix2D toScreen = main.worldSpace ? view.worldToScreen : view.worldToScreen * Object().LocalToWorld();
    // Converts world units to pixels: at 100 pixels per unit a size of 0.2 gives a half side of
    // 10. Local systems also scale with the object, using its x scale for both directions.
    float scale = main.worldSpace ? view.pixelsPerUnit : view.pixelsPerUnit * Object().LossyScale().x;
    for (const auto& p : m_particles) {
        float t = p.age / p.lifetime;
        float half = p.size * LerpUnclamped(sizeOverLifetime.min, sizeOverLifetime.max, t) * scale * 0.5f;
        Color c = Multiply(p.color, ColorAt(t));
        if (c.a <= 0 || half <= 0) continue;
        Vec2 centre = toScreen.Apply(p.position);
        float cs = std::cos(p.rotation * kDegToRad) * half, sn = std::sin(p.rotation * kDegToRad) * half;
        // The quad's half axes, already rotated and scaled; adding and subtracting them from the
        // centre gives the corners in order around the quad.
        Vec2 ax{cs, sn}, ay{-sn, cs};
        Vec2 corners[4] = {centre - ax - ay, centre + ax - ay, centre + ax + ay, centre - ax + ay};
        mesh.AddQuad(corners, c.To32());
    }
    if (!mesh.Empty()) out.push_back(std::move(mesh));
}

// Far above any authored effect (80 at most); 2·10^9 would take the memory of the machine.
constexpr double kMaxParticles = 10000;

void ParticleSystem::VisitFields(FieldVisitor& v) {
    Renderer::VisitFields(v);
    const std::string where = v.Where();
    v("m_duration", main.duration)("m_loop", main.loop)("m_startDelay", main.startDelay);
    for (auto [key, range] : {std::pair{"m_lifetime", &main.lifetime}, std::pair{"m_speed", &main.speed},
                              std::pair{"m_size", &main.size}, std::pair{"m_rotation", &main.rotation},
                              std::pair{"m_sizeOverLifetime", &sizeOverLifetime}})
        if (const Json* j = v.Custom(key)) *range = ReadRange(*j, *range);
    v("m_startColor", main.startColor);
    // Set before the second colour is read, so that a template giving only the first gets one
    // plain colour rather than a blend towards white.
    main.startColor2 = main.startColor;
    v("m_startColor2", main.startColor2)("m_gravity", main.gravity);
    v("m_maxParticles", main.maxParticles, Within{0, kMaxParticles})("m_playOnAwake", main.playOnAwake);
    v("m_worldSpace", main.worldSpace)("m_rateOverTime", emission.rateOverTime, Within{0, kMaxParticles});
    if (const Json* it = v.Custom("m_bursts"); it && it->is_array()) {
        // A given list replaces the earlier bursts instead of adding to them. Fields missing from
        // an entry keep the defaults of Burst.
        emission.bursts.clear();
        for (const auto& b : *it) {
            if (!b.is_object()) continue;
            Burst burst;
            ReadField(b, "time", burst.time);
            ReadFieldWithin(b, "count", burst.count, 0, kMaxParticles, where);
            ReadField(b, "cycles", burst.cycles);
            ReadField(b, "interval", burst.interval);
            emission.bursts.push_back(burst);
        }
    }
    if (const Json* it = v.Custom("m_shape"); it && it->is_object()) {
        std::string type = it->value("type", std::string("point"));
        shape.type = type == "cone"     ? ShapeModule::Type::Cone
                     : type == "circle" ? ShapeModule::Type::Circle
                                        : ShapeModule::Type::Point;
        ReadField(*it, "radius", shape.radius);
        ReadField(*it, "angle", shape.angle);
        ReadField(*it, "direction", shape.direction);
    }
    if (const Json* it = v.Custom("m_colorOverLifetime"); it && it->is_array()) {
        colorOverLifetime.clear();
        for (const auto& k : *it) {
            if (!k.is_array() || k.size() < 5) continue;
            // Keys are kept in the order written, and ColorAt relies on that order being
            // ascending.
            colorOverLifetime.emplace_back(k[0].get<float>(), Color{k[1].get<float>(), k[2].get<float>(),
                                                                    k[3].get<float>(), k[4].get<float>()});
        }
    }
    if (const Json* it = v.Custom("m_image"); it && it->is_string() && !it->get_ref<const std::string&>().empty())
        m_texture = Texture::FromAsset(v.Context()->AssetPath(it->get<std::string>()));
    // The bursts may have been replaced, so the old counts no longer belong to them; this also
    // restores the matching length.
    m_burstCyclesDone.assign(emission.bursts.size(), 0);
}

} // namespace engine
