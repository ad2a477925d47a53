#pragma once
// Sound players: one source, or a random choice of sources per play. Both fade
// the current source the same way and are muted by their effect type's switch.
//
// AudioPlayer fields: "m_audioSource" (reference; default: the source on this
// object), "m_soundType" (1 sound, 2 music), "m_fadeTime", "m_fadeRealTime".
// RandomAudioPlayer: "m_audioSources" (references) instead of "m_audioSource".
#include <vector>

#include "engine/Audio.h"
#include "game/effects/pool/EffectPlayer.h"

namespace PoolEffects::Player::Audio {

// What the two sound players share: the fade, the switch and the source queries.
class SoundPlayer : public EffectPlayer {
public:
    EffectType m_soundType = EffectType::Sound;
    float m_fadeTime = 1.5f; // seconds
    bool m_fadeRealTime = false;

    float Volume() const;
    void SetVolume(float volume);
    float Length() const;       // seconds
    float RemainLength() const; // seconds
    float FadeTime() const { return m_fadeTime; }
    virtual float StartVolume() const = 0;

    void Stop() override;
    void Fade() override { Fade(m_fadeTime, 0, true); }
    // Moves the current source's volume to toVolume over fadeTime; with withStop the
    // source stops at the end, so the pool takes the instance back.
    void Fade(float fadeTime, float toVolume, bool withStop);
    void SetState(EffectType et, bool state) override;
    bool IsPlaying() const override;
    // Real time since start with m_fadeRealTime, else game time.
    double GetTime() const;

protected:
    virtual engine::AudioSource* CurrentSource() const = 0;
    virtual std::vector<engine::AudioSource*> AllSources() const = 0;
    void VisitFields(engine::FieldVisitor& v) override;
    // Plays the current source from the start at this volume.
    void StartSource(float volume);

private:
    engine::Coroutine FadeRoutine(float fadeTime, float toVolume, bool withStop);
    engine::RoutineHandle m_fadeCoroutine;
};

class AudioPlayer : public SoundPlayer {
public:
    engine::AudioSource* m_audioSource = nullptr;
    float m_startVolume = 1;

    float StartVolume() const override { return m_startVolume; }
    void Play(engine::SceneObject* parent, engine::Vec3 pos, float rot) override;
    void OnValidate() override;
    void Awake() override;
    void VisitFields(engine::FieldVisitor& v) override;

protected:
    engine::AudioSource* CurrentSource() const override { return m_audioSource; }
    std::vector<engine::AudioSource*> AllSources() const override;
};

class RandomAudioPlayer : public SoundPlayer {
public:
    std::vector<engine::AudioSource*> m_audioSources;
    std::vector<float> m_startVolumes;
    int m_curAudioSourceIndex = -1;
    engine::AudioSource* m_curAudioSource = nullptr;

    float StartVolume() const override;
    void Play(engine::SceneObject* parent, engine::Vec3 pos, float rot) override;
    void OnValidate() override;
    void Awake() override;
    void VisitFields(engine::FieldVisitor& v) override;

protected:
    engine::AudioSource* CurrentSource() const override { return m_curAudioSource; }
    std::vector<engine::AudioSource*> AllSources() const override { return m_audioSources; }

private:
    void ChooseSource();
};

} // namespace PoolEffects::Player::Audio
