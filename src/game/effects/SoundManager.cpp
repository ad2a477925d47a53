/*
 * Answers game events with sounds, through four audio sources under one scene object: game sounds,
 * interface clicks, the pen loop and the music. Init copies the clips before it builds the
 * sources, because the pen source is given its clip as it is made, and subscribes last. Handlers
 * that start a sound first check the player's switch and that the sources still exist. The pen
 * loop's position is carried from stroke to stroke in drawingClipTime.
 */
#include "game/effects/SoundManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/effects/SoundConfig.h"

void SoundManager::Init(EventManager* eventManager, DataManager* dataManager, const SoundConfig* sound) {
    // Without a config the clips are left as they are, but the sources are still made, at a volume
    // of 1.
    if (sound) GetSoundData(*sound);
    MakeAudioSources(sound);
    events = eventManager;
    data = dataManager;
    // Good and bad lines are raised by each mode's own event set; the events further down are
    // shared by both modes.
    for (auto* set : {events->NormalGameEvents.get(), events->ChallengeGameEvents.get()}) {
        set->OnLineGood.Subscribe(this, &SoundManager::WinSound);
        set->OnLineBad.Subscribe(this, &SoundManager::FailSound);
    }
    events->UIClickSound.Subscribe(this, &SoundManager::UiSound);
    events->HintSound.Subscribe(this, &SoundManager::HintSound);
    events->NextLevelSound.Subscribe(this, &SoundManager::NextLevelSound);
    events->DrawingSoundStart.Subscribe(this, &SoundManager::DrawingSound);
    events->DrawingSoundStop.Subscribe(this, &SoundManager::StopDrawingSound);
    events->DrawingSoundChanged.Subscribe(this, &SoundManager::ChangedDrawingVolume);
    events->OnGameStarted.Subscribe(this, &SoundManager::BackgroundMusic);
    events->MusicStateChanged.Subscribe(this, &SoundManager::MusicStateChanged);
}

void SoundManager::GetSoundData(const SoundConfig& sound) {
    winClip = sound.winSound;
    failClip = sound.failSound;
    uIClip = sound.UISound;
    hintClip = sound.hintSound;
    nextLevelClip = sound.nextLevelSound;
    drawingClip = sound.drawingSound;
    musicClip = sound.backgroundMusic;
}

void SoundManager::MakeAudioSources(const SoundConfig* sound) {
    // The holder has to come first: the sources are created as its children, and Alive judges them
    // by it.
    soundMusicHolder = &engine::Engine::Get().ActiveScene().CreateObject("Sounds And Music");
    MakeSoundObject(sound ? sound->soundsVolume : 1.f);
    MakeSoundObjectForUi(sound ? sound->uiVolume : 1.f);
    MakeSoundObjectForDrawing(sound ? sound->drawingVolume : 1.f);
    MakeSoundObjectForMusic(sound ? sound->musicVolume : 1.f);
}

// Hands back two things: the new child through the object reference and its source as the result.
// The callers keep both.
engine::AudioSource& SoundManager::MakeSource(const char* name, engine::SceneObject*& object, float volume,
                                              bool loop) {
    object = soundMusicHolder->CreateChild(name);
    auto& source = object->AddComponent<engine::AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetVolume(volume);
    source.SetLoop(loop);
    return source;
}

void SoundManager::MakeSoundObject(float volume) {
    audioSource = &MakeSource("Game Sounds", soundObject, volume, false);
}

void SoundManager::MakeSoundObjectForUi(float volume) {
    audioSourceForUi = &MakeSource("UISounds", soundObjectForUi, volume, false);
}

void SoundManager::MakeSoundObjectForDrawing(float volume) {
    audioSourceForDrawing = &MakeSource("DrawingSounds", soundObjectForDrawing, volume, true);
    // The pen's clip is set once, here; the other sources are given theirs right before each play.
    audioSourceForDrawing->SetClip(drawingClip);
    // Kept apart from the source's own volume, which ChangedDrawingVolume keeps moving, so the
    // ceiling is not lost.
    drawingMaxVolume = volume;
}

void SoundManager::MakeSoundObjectForMusic(float volume) {
    audioSourceForMusic = &MakeSource("MusicSource", soundObjectMusic, volume, true);
}

// The sources live on scene objects; a torn-down scene takes them along.
bool SoundManager::Alive(const engine::AudioSource* source) const {
    // One look at the holder stands for all four sources. Events can still arrive after the scene
    // is torn down, when the source pointers must not be used.
    return source && soundMusicHolder && !soundMusicHolder->IsDestroyed();
}

void SoundManager::PlayGameSound(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (!data->IsSoundOn() || !Alive(audioSource)) return;
    // Win, fail, hint and next level share this source, so a new sound replaces the clip of the
    // one before.
    audioSource->SetClip(clip);
    audioSource->Play();
}

void SoundManager::WinSound() { PlayGameSound(winClip); }
void SoundManager::FailSound() { PlayGameSound(failClip); }
void SoundManager::HintSound() { PlayGameSound(hintClip); }
void SoundManager::NextLevelSound() { PlayGameSound(nextLevelClip); }

void SoundManager::UiSound() {
    if (!data->IsSoundOn() || !Alive(audioSourceForUi)) return;
    audioSourceForUi->SetClip(uIClip);
    audioSourceForUi->Play();
}

void SoundManager::DrawingSound() {
    // A loop that is already running is left alone, so a second start does not make it jump.
    if (!data->IsSoundOn() || !Alive(audioSourceForDrawing) || audioSourceForDrawing->IsPlaying()) return;
    // Goes on where the last stroke left off: a loop stopped at 1.4 s resumes at 1.4 s, so short
    // strokes do not all repeat the clip's beginning.
    audioSourceForDrawing->SetTime(drawingClipTime);
    audioSourceForDrawing->Play();
}

void SoundManager::StopDrawingSound() {
    // Not tied to the sound switch: a loop started before the switch went off must still end.
    if (!Alive(audioSourceForDrawing) || !audioSourceForDrawing->IsPlaying()) return;
    // Read before Stop, while the loop is still at the position that DrawingSound will resume
    // from.
    drawingClipTime = static_cast<float>(audioSourceForDrawing->Time());
    audioSourceForDrawing->Stop();
}

void SoundManager::ChangedDrawingVolume(float delta) {
    if (!data->IsSoundOn() || !Alive(audioSourceForDrawing) || !audioSourceForDrawing->IsPlaying()) return;
    // Here delta is the wanted level, not a change. It is capped, not scaled: with a ceiling of
    // 0.5, 0.3 stays 0.3 and 0.8 becomes 0.5.
    float target = std::clamp(delta, 0.f, drawingMaxVolume);
    // Each call covers 40% of the way to the target, which smooths sudden changes of speed: from 0
    // towards 0.5 the volume goes to 0.2, then 0.32.
    audioSourceForDrawing->SetVolume(engine::Lerp(audioSourceForDrawing->Volume(), target, 0.4f));
}

void SoundManager::BackgroundMusic() {
    // Music that is already playing goes on, so a repeated game start does not begin it again.
    if (!data->IsMusicOn() || !Alive(audioSourceForMusic) || audioSourceForMusic->IsPlaying()) return;
    audioSourceForMusic->SetClip(musicClip);
    audioSourceForMusic->Play();
}

void SoundManager::MusicStateChanged() {
    // Switching on takes the same path as the game start, so music that was off at that time
    // begins here. Switching off stops the source, and the next start sets the clip and plays it
    // again.
    if (data->IsMusicOn())
        BackgroundMusic();
    else if (Alive(audioSourceForMusic))
        audioSourceForMusic->Stop();
}
