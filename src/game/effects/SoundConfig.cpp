#include "game/effects/SoundConfig.h"

namespace {

std::shared_ptr<const engine::AudioClip> ReadClip(const engine::Json& j, const char* key) {
    std::string path;
    engine::ReadField(j, key, path);
    if (path.empty()) return nullptr;
    return engine::AudioClip::Load(engine::Assets::Join("", path));
}

float ReadVolume(const engine::Json& j, const char* key, float fallback) {
    engine::ReadField(j, key, fallback);
    return engine::Clamp01(fallback);
}

} // namespace

void SoundConfig::Load(const engine::Json& j, engine::ConfigStore&) {
    winSound = ReadClip(j, "winSound");
    failSound = ReadClip(j, "failSound");
    UISound = ReadClip(j, "UISound");
    hintSound = ReadClip(j, "hintSound");
    nextLevelSound = ReadClip(j, "nextLevelSound");
    drawingSound = ReadClip(j, "drawingSound");
    backgroundMusic = ReadClip(j, "backgroundMusic");
    soundsVolume = ReadVolume(j, "soundsVolume", soundsVolume);
    drawingVolume = ReadVolume(j, "drawingVolume", drawingVolume);
    uiVolume = ReadVolume(j, "uiVolume", uiVolume);
    musicVolume = ReadVolume(j, "musicVolume", musicVolume);
}
