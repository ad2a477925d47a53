/*
 * Plays sound effects through audio sources, with a mute per effect type and a volume fade that
 * runs as a coroutine. SoundPlayer holds the shared logic and asks its subclass for the current
 * source and for the full list. Awake records the authored volumes and must run before Play, which
 * starts from them again because a fade may have left the source silent.
 */
#include "game/effects/pool/AudioPlayer.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Template.h"

namespace PoolEffects::Player::Audio {

DRAWFIX_REGISTER_COMPONENT(AudioPlayer);
DRAWFIX_REGISTER_COMPONENT(RandomAudioPlayer);

// ---- SoundPlayer ----

float SoundPlayer::Volume() const {
    auto* source = CurrentSource();
    return source ? source->Volume() : 0.f;
}

void SoundPlayer::SetVolume(float volume) {
    if (auto* source = CurrentSource()) source->SetVolume(volume);
}

float SoundPlayer::Length() const {
    auto* source = CurrentSource();
    return source && source->Clip() ? static_cast<float>(source->Clip()->Length()) : 0.f;
}

float SoundPlayer::RemainLength() const {
    auto* source = CurrentSource();
    // Without a clip, Length counts as 0. A 4 second clip at 1.5 seconds gives 2.5.
    return source ? Length() - static_cast<float>(source->Time()) : 0.f;
}

double SoundPlayer::GetTime() const {
    auto& time = engine::Engine::Get().Time();
    return m_fadeRealTime ? time.UnscaledTime() : time.GameTime();
}

void SoundPlayer::StartSource(float volume) {
    auto* source = CurrentSource();
    if (!source) return;
    source->SetVolume(volume);
    source->Stop(); // a replay starts at the beginning of the clip
    source->Play();
}

void SoundPlayer::Stop() {
    // A fade left running would go on changing the volume of a source that may already serve the
    // next play.
    if (m_fadeCoroutine) StopRoutine(m_fadeCoroutine);
    if (auto* source = CurrentSource()) source->Stop();
    EffectPlayer::Stop();
}

void SoundPlayer::SetState(EffectType et, bool state) {
    if (et != m_soundType) return;
    // The pool sets the states before Play, and the random player chooses its source only in Play,
    // so muting the current source alone could miss the one that sounds next.
    for (auto* source : AllSources())
        if (source) source->SetMute(!state);
}

bool SoundPlayer::IsPlaying() const {
    // Clips are decoded when the template loads, so there is no loading state to wait for.
    auto* source = CurrentSource();
    return source && source->IsPlaying();
}

void SoundPlayer::Fade(float fadeTime, float toVolume, bool withStop) {
    // A new fade replaces the running one and starts from the volume reached so far.
    if (m_fadeCoroutine) StopRoutine(m_fadeCoroutine);
    // Routines run on active objects only.
    if (!Object().ActiveInHierarchy() || !CurrentSource()) return;
    m_fadeCoroutine = StartRoutine(FadeRoutine(fadeTime, toVolume, withStop));
}

engine::Coroutine SoundPlayer::FadeRoutine(float fadeTime, float toVolume, bool withStop) {
    // Taken once, so the fade stays with the source it began on. From 0.8 to 0 over 1.5 seconds, t
    // is 0.5 after 0.75 seconds and the volume 0.4.
    auto* source = CurrentSource();
    const float from = source->Volume();
    const double start = GetTime();
    // A zero fade time ends at once instead of dividing by it.
    if (std::abs(from - toVolume) > 0.01f && fadeTime > 0) {
        for (;;) {
            // Capped at the fade time, so t ends at exactly 1 and the loop is left even after a
            // long frame.
            float elapsed = static_cast<float>(std::min(GetTime() - start, static_cast<double>(fadeTime)));
            float t = elapsed / fadeTime;
            source->SetVolume(engine::Lerp(from, toVolume, t));
            if (t >= 1) break;
            co_await engine::NextFrame{};
        }
    }
    // Also reached when the loop was skipped: a volume within 0.01 of the target jumps there, and
    // with withStop the source stops without any wait.
    source->SetVolume(toVolume);
    if (withStop) source->Stop();
}

void SoundPlayer::VisitFields(engine::FieldVisitor& v) {
    int type = static_cast<int>(m_soundType);
    v("m_soundType", type, engine::Within{0, 2})("m_fadeTime", m_fadeTime)("m_fadeRealTime", m_fadeRealTime);
    m_soundType = static_cast<EffectType>(type);
}

// ---- AudioPlayer ----

void AudioPlayer::OnValidate() {
    if (!m_audioSource) m_audioSource = Object().GetComponent<engine::AudioSource>();
}

void AudioPlayer::Awake() {
    OnValidate();
    // Kept apart from the source, whose own volume changes with SetVolume and fades.
    if (m_audioSource) m_startVolume = m_audioSource->Volume();
}

std::vector<engine::AudioSource*> AudioPlayer::AllSources() const {
    if (!m_audioSource) return {};
    return {m_audioSource};
}

void AudioPlayer::Play(engine::SceneObject* parent, engine::Vec3 pos, float rot) {
    EffectPlayer::Play(parent, pos, rot);
    StartSource(m_startVolume);
}

void AudioPlayer::VisitFields(engine::FieldVisitor& v) {
    v("m_audioSource", m_audioSource);
    SoundPlayer::VisitFields(v);
}

// ---- RandomAudioPlayer ----

void RandomAudioPlayer::OnValidate() {
    if (!m_curAudioSource && !m_audioSources.empty()) m_curAudioSource = m_audioSources.front();
    // The object's own source only fills an empty list; ChooseSource in Awake then makes it the
    // current one.
    if (m_audioSources.empty())
        if (auto* own = Object().GetComponent<engine::AudioSource>()) m_audioSources.push_back(own);
}

void RandomAudioPlayer::Awake() {
    OnValidate();
    m_startVolumes.clear();
    // A missing source gets an entry too, so that one index fits both lists.
    for (auto* source : m_audioSources) m_startVolumes.push_back(source ? source->Volume() : 1.f);
    ChooseSource();
}

float RandomAudioPlayer::StartVolume() const {
    // The index is -1 while no source is chosen; the volume is then 1.
    bool valid = m_curAudioSourceIndex >= 0 && m_curAudioSourceIndex < static_cast<int>(m_startVolumes.size());
    return valid ? m_startVolumes[m_curAudioSourceIndex] : 1.f;
}

void RandomAudioPlayer::ChooseSource() {
    if (m_audioSources.empty()) {
        m_curAudioSourceIndex = -1;
        m_curAudioSource = nullptr;
        return;
    }
    m_curAudioSourceIndex = engine::Random::Range(0, static_cast<int>(m_audioSources.size()));
    m_curAudioSource = m_audioSources[m_curAudioSourceIndex];
}

void RandomAudioPlayer::Play(engine::SceneObject* parent, engine::Vec3 pos, float rot) {
    EffectPlayer::Play(parent, pos, rot);
    // Must come before StartVolume, which reads the index chosen here.
    ChooseSource();
    StartSource(StartVolume());
}

void RandomAudioPlayer::VisitFields(engine::FieldVisitor& v) {
    v("m_audioSources", m_audioSources);
    SoundPlayer::VisitFields(v);
}

} // namespace PoolEffects::Player::Audio
