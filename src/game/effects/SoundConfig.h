#pragma once
// The game's sounds and their volumes. Clip paths are asset paths ("/sounds/win.wav":
// from the asset root); the sounds are generated into the build's asset folder.
#include <memory>

#include "engine/Audio.h"
#include "engine/ConfigStore.h"

class SoundConfig {
public:
    std::shared_ptr<const engine::AudioClip> winSound;
    std::shared_ptr<const engine::AudioClip> failSound;
    std::shared_ptr<const engine::AudioClip> UISound;
    std::shared_ptr<const engine::AudioClip> hintSound;
    std::shared_ptr<const engine::AudioClip> nextLevelSound;
    std::shared_ptr<const engine::AudioClip> drawingSound;
    std::shared_ptr<const engine::AudioClip> backgroundMusic;
    float soundsVolume = 1;
    float drawingVolume = 1; // also the ceiling of the pen sound's volume
    float uiVolume = 1;
    float musicVolume = 1;

    void VisitFields(engine::FieldVisitor& v);
};
