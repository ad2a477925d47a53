#pragma once
// A simple particle system: particles emitted at a rate and in bursts from a
// point, circle or cone, with a random lifetime, speed, size and rotation, a
// colour and size over their life and gravity, simulated on scaled game time.
// Child systems are the particle systems on child objects; Play, Stop and Clear
// reach them unless asked not to.
//
// Template fields (all optional): "m_duration", "m_loop", "m_startDelay",
// "m_lifetime" [min, max], "m_speed" [min, max], "m_size" [min, max],
// "m_rotation" [min, max] degrees, "m_startColor", "m_startColor2" (random
// between the two), "m_gravity" (world units/s² downward), "m_maxParticles",
// "m_playOnAwake", "m_worldSpace", "m_rateOverTime", "m_bursts" [{"time",
// "count", "cycles", "interval"}], "m_shape" {"type": "point"|"circle"|"cone",
// "radius", "angle", "direction"}, "m_colorOverLifetime" [[t, r, g, b, a], ...],
// "m_sizeOverLifetime" [start, end], "m_image", "m_sortingOrder".
#include <memory>
#include <vector>

#include "engine/Renderer.h"

namespace engine {

class ParticleSystem : public Renderer {
public:
    struct Range {
        float min = 1, max = 1;
    };
    struct Burst {
        float time = 0;
        int count = 10;
        int cycles = 1;
        float interval = 0.01f;
    };
    struct MainModule {
        float duration = 1;
        bool loop = true;
        float startDelay = 0;
        Range lifetime{1, 1};
        Range speed{1, 1};
        Range size{0.2f, 0.2f};
        Range rotation{0, 0};
        Color startColor = Color::White();
        Color startColor2 = Color::White();
        float gravity = 0;
        int maxParticles = 500;
        bool playOnAwake = true;
        bool worldSpace = true;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;
        std::vector<Burst> bursts;
    };
    struct ShapeModule {
        enum class Type { Point, Circle, Cone };
        Type type = Type::Point;
        float radius = 0;      // world units
        float angle = 25;      // cone half angle, degrees
        float direction = 90;  // cone axis, degrees (90: up)
    };
    struct Particle {
        Vec2 position, velocity;
        float age = 0, lifetime = 1, size = 1, rotation = 0;
        Color color;
    };
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    // Colour keys over normalized age (multiplied with the start colour).
    std::vector<std::pair<float, Color>> colorOverLifetime;
    Range sizeOverLifetime{1, 1}; // multiplier at birth and at death

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    void Emit(int count);
    // Emitting or still holding particles (for the system itself).
    bool IsPlaying() const { return m_playing; }
    bool IsEmitting() const { return m_playing && m_emitting; }
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return static_cast<int>(m_particles.size()); }
    const std::vector<Particle>& Particles() const { return m_particles; }
    // Copies the live particles into out, as many as it holds; returns how many were copied.
    int GetParticles(std::vector<Particle>& out) const;
    // Replaces the live particles by the first count of in; one whose age has reached
    // its lifetime is gone at once.
    void SetParticles(const std::vector<Particle>& in, int count);
    float SystemTime() const { return m_time; }
    // Advances the simulation by dt seconds (Update does it with the frame's delta).
    void Simulate(float dt);
    const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }
    void SetTexture(std::shared_ptr<Texture> t) { m_texture = std::move(t); }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void AppendMeshes(const RenderView& view, std::vector<Mesh>& out) const override;
    void VisitFields(FieldVisitor& fields) override;

private:
    void ForSelfAndChildren(bool withChildren, void (ParticleSystem::*fn)());
    void PlaySelf();
    void StopSelf() { m_emitting = false; }
    void ClearSelf() { m_particles.clear(); }
    void Spawn(Vec2 origin);
    Color ColorAt(float t) const;

    std::vector<Particle> m_particles;
    std::shared_ptr<Texture> m_texture; // none: a soft round dot
    float m_time = 0;
    float m_emitCarry = 0;
    std::vector<int> m_burstCyclesDone;
    bool m_playing = false;
    bool m_emitting = false;
    bool m_playedOnAwake = false;
};

// The soft round dot particles use when they have no image.
std::shared_ptr<Texture> SoftDotTexture();

} // namespace engine
