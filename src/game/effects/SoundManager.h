#pragma once
// Creates the game's audio sources at start-up and plays the game sounds, the UI
// click, the looping pen sound and the background music, each only while the
// player's sound or music switch is on. One source per kind: a new sound on a
// source cuts off the one before.
#include <memory>

#include "engine/Audio.h"
#include "engine/Event.h"
#include "engine/Ref.h"

class EventManager;
class DataManager;
class SoundConfig;

class SoundManager : public engine::Trackable {
public:
    EventManager* events = nullptr;
    DataManager* data = nullptr;
    engine::Ref<engine::SceneObject> soundMusicHolder;
    engine::SceneObject* soundObject = nullptr;
    engine::SceneObject* soundObjectForUi = nullptr;
    engine::SceneObject* soundObjectForDrawing = nullptr;
    engine::SceneObject* soundObjectMusic = nullptr;
    engine::AudioSource* audioSource = nullptr;
    engine::AudioSource* audioSourceForUi = nullptr;
    engine::AudioSource* audioSourceForDrawing = nullptr;
    engine::AudioSource* audioSourceForMusic = nullptr;
    std::shared_ptr<const engine::AudioClip> winClip, failClip, uIClip, hintClip, nextLevelClip, drawingClip, musicClip;
    float drawingClipTime = 0; // seconds: where the pen sound stopped last
    float drawingMaxVolume = 1;

    // sound may be empty: the game is then silent.
    void Init(EventManager* eventManager, DataManager* dataManager, const SoundConfig* sound);

    void WinSound();
    void FailSound();
    void UiSound();
    void HintSound();
    void NextLevelSound();
    void DrawingSound();
    void StopDrawingSound();
    void ChangedDrawingVolume(float delta);
    void BackgroundMusic();
    void MusicStateChanged();

private:
    void GetSoundData(const SoundConfig& sound);
    void MakeAudioSources(const SoundConfig* sound);
    void MakeSoundObject(float volume);
    void MakeSoundObjectForUi(float volume);
    void MakeSoundObjectForDrawing(float volume);
    void MakeSoundObjectForMusic(float volume);
    engine::AudioSource& MakeSource(const char* name, engine::SceneObject*& object, float volume, bool loop);
    void PlayGameSound(const std::shared_ptr<const engine::AudioClip>& clip);
    bool Alive(const engine::AudioSource* source) const;
};
