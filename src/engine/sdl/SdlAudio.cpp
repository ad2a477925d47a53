#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/Log.h"

namespace engine::sdl {

namespace {
constexpr int kChannels = 16;

// A RIFF header in front of 16-bit PCM, so the mixer converts it like a file.
std::vector<uint8_t> WavBytes(const AudioClip& clip) {
    const auto& pcm = clip.Pcm();
    auto put32 = [](std::vector<uint8_t>& b, uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [](std::vector<uint8_t>& b, uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    std::vector<uint8_t> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put32(b, static_cast<uint32_t>(36 + pcm.size()));
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);
    put16(b, static_cast<uint16_t>(clip.Channels()));
    put32(b, static_cast<uint32_t>(clip.SampleRate()));
    put32(b, static_cast<uint32_t>(clip.SampleRate() * clip.Channels() * 2));
    put16(b, static_cast<uint16_t>(clip.Channels() * 2));
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, static_cast<uint32_t>(pcm.size()));
    b.insert(b.end(), pcm.begin(), pcm.end());
    return b;
}
// Whether this machine has anything to play on. Asking ALSA without a card makes
// the library itself print a page of errors; one line of our own says it better.
bool HasSoundOutput() {
#ifdef __linux__
    namespace fs = std::filesystem;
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

} // namespace

SdlAudioDevice::SdlAudioDevice() {
    if (!HasSoundOutput()) {
        Log::Warning("No sound device; the game runs silent.");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No sound device (") + SDL_GetError() + "); the game runs silent.");
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024) != 0) {
        Log::Warning(std::string("No sound device (") + Mix_GetError() + "); the game runs silent.");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    int channels = 2;
    Mix_QuerySpec(&m_frequency, &m_format, &channels);
    m_channels = channels;
    m_ok = true;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (!m_ok) return;
    Mix_HaltChannel(-1);
    for (auto& [id, v] : m_voices)
        if (v.owned) Mix_FreeChunk(v.chunk);
    for (auto& [name, chunk] : m_chunks) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioDevice::ChunkOf(const AudioClip& clip) {
    if (auto it = m_chunks.find(clip.Name()); it != m_chunks.end()) return it->second;
    auto bytes = WavBytes(clip);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) Log::Warning("Cannot play the sound '" + clip.Name() + "': " + Mix_GetError());
    m_chunks[clip.Name()] = chunk;
    return chunk;
}

void SdlAudioDevice::Release(Voice& v, bool halt) {
    if (halt && v.channel >= 0 && Mix_GetChunk(v.channel) == v.chunk) Mix_HaltChannel(v.channel);
    if (v.owned && v.chunk) {
        Mix_FreeChunk(v.chunk);
        v.chunk = nullptr;
    }
}

void SdlAudioDevice::ReleaseFinished() {
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        Voice& v = it->second;
        bool playing = v.channel >= 0 && Mix_Playing(v.channel) && Mix_GetChunk(v.channel) == v.chunk;
        if (!playing) {
            Release(v, false);
            it = m_voices.erase(it);
        } else {
            ++it;
        }
    }
}

int SdlAudioDevice::Play(const AudioClip& clip, float volume, bool loop, double offset) {
    int id = m_nextVoice++;
    if (!m_ok) return id;
    ReleaseFinished();
    Mix_Chunk* chunk = ChunkOf(clip);
    if (!chunk) return id;
    Voice v;
    v.chunk = chunk;
    int frame = SDL_AUDIO_BITSIZE(m_format) / 8 * m_channels;
    Uint32 start = static_cast<Uint32>(std::floor(offset * m_frequency)) * static_cast<Uint32>(frame);
    if (start > 0 && start < chunk->alen) {
        // The copy belongs to the voice; the mixer frees it with the voice.
        Uint32 len = chunk->alen;
        auto* buf = static_cast<Uint8*>(SDL_malloc(len));
        Uint32 tail = len - start;
        std::memcpy(buf, chunk->abuf + start, tail);
        if (loop) std::memcpy(buf + tail, chunk->abuf, start);
        v.chunk = Mix_QuickLoad_RAW(buf, loop ? len : tail);
        if (v.chunk) v.chunk->allocated = 1;
        v.owned = v.chunk != nullptr;
        if (!v.chunk) SDL_free(buf), v.chunk = chunk;
    }
    v.channel = Mix_PlayChannel(-1, v.chunk, loop ? -1 : 0);
    if (v.channel < 0) {
        Release(v, false);
        return id;
    }
    Mix_Volume(v.channel, static_cast<int>(std::lround(Clamp01(volume) * MIX_MAX_VOLUME)));
    m_voices[id] = v;
    return id;
}

void SdlAudioDevice::Stop(int voice) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    Release(it->second, true);
    m_voices.erase(it);
}

void SdlAudioDevice::SetVolume(int voice, float volume) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end() || it->second.channel < 0) return;
    if (Mix_GetChunk(it->second.channel) != it->second.chunk) return;
    Mix_Volume(it->second.channel, static_cast<int>(std::lround(Clamp01(volume) * MIX_MAX_VOLUME)));
}

void InstallAudio(AudioMixer& mixer) {
    auto device = std::make_shared<SdlAudioDevice>();
    if (device->Ok()) mixer.SetDevice(std::move(device));
}

} // namespace engine::sdl
