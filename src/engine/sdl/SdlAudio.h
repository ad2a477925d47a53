#pragma once
// Sound through SDL2_mixer: each voice is a mixer channel. Clips are converted
// to the device format once and kept while the device lives. A start part-way
// into a clip plays a copy from that point (for a loop, the copy is rotated so
// the loop goes on seamlessly from there).
#include <map>
#include <memory>
#include <string>

#include "engine/Audio.h"

struct Mix_Chunk;

namespace engine::sdl {

class SdlAudioDevice : public AudioDevice {
public:
    // Opens the sound device; Ok() is false (one log line) when there is none.
    SdlAudioDevice();
    ~SdlAudioDevice() override;
    bool Ok() const { return m_ok; }

    int Play(const AudioClip& clip, float volume, bool loop, double offset) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;

private:
    struct Voice {
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
        bool owned = false; // a copy made for this voice
    };
    Mix_Chunk* ChunkOf(const AudioClip& clip);
    void Release(Voice& v, bool halt);
    void ReleaseFinished();

    bool m_ok = false;
    int m_frequency = 44100, m_channels = 2;
    unsigned short m_format = 0;
    std::map<std::string, Mix_Chunk*> m_chunks;
    std::map<int, Voice> m_voices;
    int m_nextVoice = 1;
};

// Opens the device and gives it to the engine's mixer; without a device the game stays silent.
void InstallAudio(AudioMixer& mixer);

} // namespace engine::sdl
