/*
 * Drives a ClipAnimation in several ways: its default clip from a random time, a clip picked from
 * m_clips, or a plain play that leaves a running clip alone. The field visit sets the animation,
 * and Awake then fills m_clips from its states, so the visit has to come first for the list to
 * hold anything.
 */
#include "game/effects/AnimConfigPlayer.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Template.h"

DRAWFIX_REGISTER_COMPONENT(AnimConfigPlayer);
DRAWFIX_REGISTER_COMPONENT(AnimRandomPlayer);

void AnimConfigPlayer::VisitFields(engine::FieldVisitor& v) {
    v("m_animation", m_animation);
    // Without an authored reference the animation on the same object is used. It may still be
    // null, which is why the methods below check it.
    if (!m_animation) m_animation = Object().GetComponent<engine::ClipAnimation>();
}

void AnimConfigPlayer::GetAllClips() {
    // As authored: the list is emptied before each clip is added, so it keeps the last one.
    if (!m_animation) return;
    for (const auto& state : m_animation->states) {
        m_clips.clear();
        m_clips.push_back(state.clip);
    }
}

void AnimConfigPlayer::ResetCurrClip() {
    if (!m_animation) return;
    auto* clip = m_animation->DefaultClip();
    if (!clip) return;
    m_animation->Stop();
    auto* state = m_animation->State(clip->name);
    state->time = 0;
    state->SetNormalizedTime(1);
    m_animation->Sample();
}

void AnimConfigPlayer::PlayCurrRandomTime() {
    if (!m_animation) return;
    auto* clip = m_animation->DefaultClip();
    if (!clip) return;
    auto* state = m_animation->State(clip->name);
    // The start is drawn from the whole clip: a 2 second clip starts anywhere from 0 to 2.
    state->time = engine::Random::RangeInclusive(0, state->clip.length);
    m_animation->Play(clip->name);
}

void AnimConfigPlayer::PlayRandomClip() {
    if (m_clips.empty()) {
        engine::Log::Warning("Animation doesn't have any clips");
        return;
    }
    if (!m_animation) return;
    int index = engine::Random::Range(0, static_cast<int>(m_clips.size()) - 1);
    m_animation->Play(m_clips[static_cast<size_t>(index)].name);
}

void AnimConfigPlayer::PlayCurrClip() {
    // A running clip goes on undisturbed, so repeated calls do not restart it.
    if (!m_animation || m_animation->IsPlaying()) return;
    m_animation->Play();
}

void AnimConfigPlayer::PlayWithRestart() {
    ResetCurrClip();
    if (m_animation) m_animation->Play();
}
