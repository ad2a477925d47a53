/*
 * Fills the clips and volumes from a config's fields; an empty path gives a null clip, and volumes
 * are held between 0 and 1.
 */
#include "game/effects/SoundConfig.h"

namespace {

std::shared_ptr<const engine::AudioClip> ReadClip(engine::FieldVisitor& v, const char* key) {
    std::string path;
    v(key, path);
    if (path.empty()) return nullptr;
    return engine::AudioClip::Load(engine::Assets::Join("", path));
}

float ReadVolume(engine::FieldVisitor& v, const char* key, float volume) {
    // The value passed in is what the visitor starts from; the clamp then turns 1.5 into 1, for
    // example.
    v(key, volume);
    return engine::Clamp01(volume);
}

} // namespace

void SoundConfig::VisitFields(engine::FieldVisitor& v) {
    // Clips are replaced on every visit, so an empty path clears an earlier clip, while a volume
    // starts from its present value.
    winSound = ReadClip(v, "winSound");
    failSound = ReadClip(v, "failSound");
    UISound = ReadClip(v, "UISound");
    hintSound = ReadClip(v, "hintSound");
    nextLevelSound = ReadClip(v, "nextLevelSound");
    drawingSound = ReadClip(v, "drawingSound");
    backgroundMusic = ReadClip(v, "backgroundMusic");
    soundsVolume = ReadVolume(v, "soundsVolume", soundsVolume);
    drawingVolume = ReadVolume(v, "drawingVolume", drawingVolume);
    uiVolume = ReadVolume(v, "uiVolume", uiVolume);
    musicVolume = ReadVolume(v, "musicVolume", musicVolume);
}
