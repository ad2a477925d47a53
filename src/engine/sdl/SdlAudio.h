#pragma once
// Sound through SDL's audio callback and a small mixer of our own: the game's
// clips are plain 16-bit PCM, so a general mixing library (and the codecs and
// synthesizers it brings into the process) is not needed. A clip at the device's
// rate is played from its own samples (a mono one on every channel); one at another
// rate is converted once and kept while the device lives. A voice plays from any
// frame, looping or not, at its own volume.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"

namespace engine::sdl {

// The voices and their sum, with no device: the callback's work, testable alone.
// Samples are 16-bit, interleaved, `channels` to a frame, or mono (heard on every
// channel). Not locked: the device calls Mix with its audio lock held, and so must
// everything else.
class VoiceMixer {
public:
    using Samples = AudioClip::Samples;
    explicit VoiceMixer(int channels) : m_channels(channels) {}
    // Starts at frame `startFrame` (wrapped for a loop; past the end a one-shot plays nothing).
    // `mono`: one sample a frame, whatever the mixer's channels.
    void Start(int voice, Samples samples, float volume, bool loop, size_t startFrame, bool mono = false);
    void Stop(int voice) { m_voices.erase(voice); }
    void SetVolume(int voice, float volume);
    bool Playing(int voice) const { return m_voices.count(voice) != 0; }
    size_t VoiceCount() const { return m_voices.size(); }
    // Writes `frames` frames of the sum of all voices (clipped); one-shots that end are dropped.
    void Mix(int16_t* out, size_t frames);

private:
    struct Voice {
        Samples samples;
        size_t frame = 0;
        float volume = 1;
        bool loop = false;
        bool mono = false;
    };
    int m_channels;
    std::map<int, Voice> m_voices;
    std::vector<int32_t> m_sum;
};

class SdlAudioDevice : public AudioDevice {
public:
    // Opens the sound device; Ok() is false (one log line) when there is none.
    SdlAudioDevice();
    ~SdlAudioDevice() override;
    bool Ok() const { return m_device != 0; }

    int Play(const AudioClip& clip, float volume, bool loop, double offset) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;

private:
    struct Playable {
        VoiceMixer::Samples samples;
        bool mono = false;
    };
    static void Callback(void* self, uint8_t* stream, int bytes);
    // The samples a voice plays: the clip's own at the device's rate, else converted once.
    Playable PlayableFor(const AudioClip& clip);

    uint32_t m_device = 0; // SDL_AudioDeviceID
    int m_frequency = 44100, m_channels = 2;
    VoiceMixer m_mixer{2};
    std::map<std::string, Playable> m_converted; // clips at other rates, by clip name
    int m_nextVoice = 1;
};

// Opens the device and gives it to the engine's mixer; without a device the game stays silent.
void InstallAudio(AudioMixer& mixer);

} // namespace engine::sdl
