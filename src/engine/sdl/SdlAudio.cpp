/*
 * Plays clips through an SDL audio device that pulls its samples from a mixer of voices. Play
 * turns a clip into samples at the device's rate and hands them to the mixer under a new voice id;
 * SDL then calls Callback, which has Mix add the voices up. The callback runs on SDL's audio
 * thread, so Play, Stop and SetVolume take the device lock, which SDL itself holds around the
 * callback. With no device open, Play still hands out an id and the other two do nothing.
 */
#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/Log.h"

namespace engine::sdl {

namespace {

// Whether this machine has anything to play on. Asking ALSA without a card makes
// the library itself print a page of errors; one line of our own says it better.
bool HasSoundOutput() {
#ifdef __linux__
    namespace fs = std::filesystem;
    // A driver or sound server named in the environment may need no local card, so either variable
    // settles it.
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    std::error_code ec;
    if (fs::is_directory("/dev/snd", ec) && !fs::is_empty("/dev/snd", ec)) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run)
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (fs::exists(fs::path(run) / socket, ec)) return true;
    return false;
#else
    return true;
#endif
}

// Fixed point gain: 1.0 is 1 << 15.
int32_t Gain(float volume) { return static_cast<int32_t>(std::lround(Clamp01(volume) * 32768.f)); }

} // namespace

// ---- VoiceMixer ----

void VoiceMixer::Start(int voice, Samples samples, float volume, bool loop, size_t startFrame, bool mono) {
    // A frame is one sample for mono, else one per channel: 3000 samples are 3000 mono frames or
    // 1500 stereo ones.
    const size_t frames = samples ? samples->size() / (mono ? 1 : static_cast<size_t>(m_channels)) : 0;
    // Null or empty samples stop here. Mix can then dereference every voice's samples, and the
    // modulo below never divides by zero.
    if (frames == 0) return;
    if (loop)
        startFrame %= frames;
    else if (startFrame >= frames)
        return; // started past its end: nothing left to play
    m_voices[voice] = Voice{std::move(samples), startFrame, volume, loop, mono};
}

void VoiceMixer::SetVolume(int voice, float volume) {
    // An unknown id is ignored; indexing the map instead would create a voice with null samples
    // for Mix to dereference.
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.volume = volume;
}

void VoiceMixer::Mix(int16_t* out, size_t frames) {
    const size_t ch = static_cast<size_t>(m_channels);
    // Summed in 32 bits, so loud voices together may pass the 16-bit range; clamping waits until
    // the last voice is added.
    m_sum.assign(frames * ch, 0);
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        Voice& v = it->second;
        const std::vector<int16_t>& s = *v.samples;
        const size_t perFrame = v.mono ? 1 : ch;
        const size_t length = s.size() / perFrame;
        // At volume 0.5 the gain is 16384, so a sample of 1000 adds 1000 * 16384 >> 15 = 500. The
        // product never exceeds 2^30 in size, which fits an int32_t.
        const int32_t gain = Gain(v.volume);
        size_t done = 0;
        // Goes round again when a loop is shorter than the buffer: a 300-frame loop fills 1024
        // frames as 300 + 300 + 300 + 124.
        while (done < frames && v.frame < length) {
            const size_t n = std::min(frames - done, length - v.frame);
            const int16_t* src = s.data() + v.frame * perFrame;
            int32_t* dst = m_sum.data() + done * ch;
            if (v.mono)
                for (size_t f = 0; f < n; ++f)
                    for (size_t c = 0; c < ch; ++c) dst[f * ch + c] += (src[f] * gain) >> 15;
            else
                for (size_t i = 0; i < n * ch; ++i) dst[i] += (src[i] * gain) >> 15;
            done += n, v.frame += n;
            if (v.frame == length && v.loop) v.frame = 0;
        }
        // A one-shot goes in the same call that mixed its last frame. A loop stays until it is
        // stopped.
        if (v.frame >= length && !v.loop)
            it = m_voices.erase(it);
        else
            ++it;
    }
    for (size_t i = 0; i < frames * ch; ++i) out[i] = static_cast<int16_t>(std::clamp(m_sum[i], -32768, 32767));
}

// ---- SdlAudioDevice ----

SdlAudioDevice::SdlAudioDevice() {
    if (!HasSoundOutput()) {
        Log::Warning("No sound device; the game runs silent.");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No sound device (") + SDL_GetError() + "); the game runs silent.");
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = m_frequency;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(m_channels);
    // In frames: 1024 at 44100 Hz is about 23 ms of sound for each callback.
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    // SDL converts to whatever the hardware takes; the callback always sees this format.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        Log::Warning(std::string("No sound device (") + SDL_GetError() + "); the game runs silent.");
        // Undone here because the destructor returns early when m_device is 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // SDL opens a device paused, so the callback starts being called only from here.
    SDL_PauseAudioDevice(m_device, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (m_device == 0) return;
    SDL_CloseAudioDevice(m_device); // waits for the callback to return
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    // A 16-bit stereo frame is 4 bytes, so 4096 bytes ask for 1024 frames.
    const size_t frames = static_cast<size_t>(bytes) / (sizeof(int16_t) * static_cast<size_t>(device->m_channels));
    device->m_mixer.Mix(reinterpret_cast<int16_t*>(stream), frames);
}

SdlAudioDevice::Playable SdlAudioDevice::PlayableFor(const AudioClip& clip) {
    const bool mono = clip.Channels() == 1;
    if (!clip.Pcm()) return {};
    if (clip.SampleRate() == m_frequency && (mono || clip.Channels() == m_channels)) return {clip.Pcm(), mono};
    // A failed conversion is found here too, with null samples, so its warning is logged once and
    // the clip stays silent.
    if (auto it = m_converted.find(clip.Name()); it != m_converted.end()) return it->second;
    // Another rate: converted once, a mono clip kept mono.
    const auto& pcm = *clip.Pcm();
    const auto channels = static_cast<Uint8>(mono ? 1 : m_channels);
    SDL_AudioCVT cvt;
    Playable playable{nullptr, mono};
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.Channels()), clip.SampleRate(), AUDIO_S16SYS,
                          channels, m_frequency) < 0) {
        Log::Warning("Cannot play the sound '" + clip.Name() + "': " + SDL_GetError());
    } else {
        const size_t bytes = pcm.size() * sizeof(int16_t);
        // SDL converts in place, so the buffer must have room for the largest intermediate size,
        // len_mult times the input.
        std::vector<uint8_t> buf(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(buf.data(), pcm.data(), bytes);
        cvt.buf = buf.data();
        cvt.len = static_cast<int>(bytes);
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
            Log::Warning("Cannot play the sound '" + clip.Name() + "': " + SDL_GetError());
        } else {
            const size_t converted = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : bytes;
            auto samples = std::make_shared<std::vector<int16_t>>(converted / sizeof(int16_t));
            std::memcpy(samples->data(), buf.data(), samples->size() * sizeof(int16_t));
            playable.samples = std::move(samples);
        }
    }
    m_converted[clip.Name()] = playable;
    return playable;
}

int SdlAudioDevice::Play(const AudioClip& clip, float volume, bool loop, double offset) {
    int id = m_nextVoice++;
    if (m_device == 0) return id;
    // Done before taking the lock, so a slow conversion does not hold up the callback.
    auto playable = PlayableFor(clip);
    if (!playable.samples) return id;
    // The offset is in seconds and counts in device frames, which also suits converted clips: 0.5
    // s is frame 22050. A negative offset starts at 0.
    const auto start = static_cast<size_t>(std::max(0.0, std::floor(offset * m_frequency)));
    SDL_LockAudioDevice(m_device);
    m_mixer.Start(id, std::move(playable.samples), volume, loop, start, playable.mono);
    SDL_UnlockAudioDevice(m_device);
    return id;
}

void SdlAudioDevice::Stop(int voice) {
    if (m_device == 0) return;
    SDL_LockAudioDevice(m_device);
    m_mixer.Stop(voice);
    SDL_UnlockAudioDevice(m_device);
}

void SdlAudioDevice::SetVolume(int voice, float volume) {
    if (m_device == 0) return;
    SDL_LockAudioDevice(m_device);
    m_mixer.SetVolume(voice, volume);
    SDL_UnlockAudioDevice(m_device);
}

void InstallAudio(AudioMixer& mixer) {
    auto device = std::make_shared<SdlAudioDevice>();
    // A device that failed to open is dropped here and the mixer is left as it was.
    if (device->Ok()) mixer.SetDevice(std::move(device));
}

} // namespace engine::sdl
