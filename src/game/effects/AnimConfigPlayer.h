#pragma once
// Clip players: play an object's clip animation from the start, at a random
// time, or pick a random clip; the random player starts on enable.
#include <vector>

#include "engine/ClipAnimation.h"
#include "engine/SceneObject.h"

class AnimConfigPlayer : public engine::Component {
public:
    engine::ClipAnimation* m_animation = nullptr;
    std::vector<engine::AnimationClip> m_clips;

    void Awake() override { GetAllClips(); }
    void GetAllClips();
    void ResetCurrClip();
    void PlayCurrRandomTime();
    void PlayRandomClip();
    void PlayCurrClip();
    void PlayWithRestart();
    void VisitFields(engine::FieldVisitor& v) override;
};

class AnimRandomPlayer : public AnimConfigPlayer {
public:
    void OnEnable() override { PlayCurrRandomTime(); }
};
