/*
 * Decodes WAV assets into shared clips, logs plays and stops, and runs each source's playback
 * clock. A source plays through the engine's AudioMixer, which records the request, passes it to
 * the device if there is one and returns a voice number that later stops and volume changes refer
 * to. Position and end come from the start time, the start offset and unscaled time; the device is
 * not asked. Update notices when a one-shot has run out and stops it.
 */
#include "engine/Audio.h"

#include <cmath>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Template.h"

namespace engine {

DRAWFIX_REGISTER_COMPONENT(AudioSource);

namespace {

// Little-endian read; the caller makes sure four bytes are there. Each char goes through uint8_t
// because a signed char of 0x80 or more would spread its sign over the higher bits.
uint32_t U32(const std::string& d, size_t at) {
    return static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8 | static_cast<uint8_t>(d[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(d[at + 3])) << 24;
}
uint16_t U16(const std::string& d, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8);
}

// 16-bit PCM WAV: format, rate and samples, or an error.
bool ParseWav(const std::string& d, int& rate, int& channels, std::vector<uint8_t>& pcm, std::string& error) {
    if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) {
        error = "not a WAV file";
        return false;
    }
    // Samples count only once their format is known, so a data chunk ahead of the fmt chunk is
    // passed over.
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= d.size();) {
        uint32_t size = U32(d, at + 4);
        size_t body = at + 8;
        // A size running past the end is cut to what is left, so a truncated file still yields its
        // samples: in 100 bytes with the body at 44, a size of 200 becomes 56.
        if (body + size > d.size()) size = static_cast<uint32_t>(d.size() - body);
        if (d.compare(at, 4, "fmt ") == 0 && size >= 16) {
            uint16_t format = U16(d, body), bits = U16(d, body + 14);
            channels = U16(d, body + 2);
            rate = static_cast<int>(U32(d, body + 4));
            if (format != 1 || bits != 16 || channels < 1 || channels > 2 || rate <= 0) {
                error = "only 16-bit PCM mono or stereo is supported";
                return false;
            }
            haveFormat = true;
        } else if (d.compare(at, 4, "data") == 0 && haveFormat) {
            pcm.assign(d.begin() + static_cast<long>(body), d.begin() + static_cast<long>(body + size));
            return true;
        }
        // Chunks are padded to an even length: a body at 20 with size 5 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    error = "no audio data";
    return false;
}

} // namespace

// ---- AudioClip ----

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& assetPath) {
    // Weak pointers let a clip go with its last user; the next Load then reads the file again.
    // Failures are not cached, so a missing sound is looked for and logged on each call.
    static std::map<std::string, std::weak_ptr<const AudioClip>> cache;
    if (auto it = cache.find(assetPath); it != cache.end())
        if (auto clip = it->second.lock()) return clip;
    auto path = Assets::Resolve(assetPath);
    auto data = path ? ReadFile(*path) : std::nullopt;
    if (!data) {
        Log::Error("Sound '" + assetPath + "' not found.");
        return nullptr;
    }
    int rate = 0, channels = 0;
    std::vector<uint8_t> pcm;
    std::string error;
    if (!ParseWav(*data, rate, channels, pcm, error)) {
        Log::Error("Sound '" + assetPath + "': " + error + ".");
        return nullptr;
    }
    // Casting const away is allowed because FromPcm made the object non-const, and nobody else
    // holds it yet.
    auto clip = std::const_pointer_cast<AudioClip>(FromPcm(assetPath, std::move(pcm), rate, channels));
    clip->m_filePath = *path;
    cache[assetPath] = clip;
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromPcm(std::string name, std::vector<uint8_t> pcm, int sampleRate,
                                                    int channels) {
    auto clip = std::make_shared<AudioClip>();
    clip->m_name = std::move(name);
    // The fallbacks for rate and channels keep the length division below from dividing by zero.
    clip->m_sampleRate = sampleRate > 0 ? sampleRate : 44100;
    clip->m_channels = channels > 0 ? channels : 1;
    // Two bytes a sample: 176400 bytes of stereo at 44100 Hz last 176400 / (2 * 2 * 44100) = 1
    // second.
    clip->m_length = static_cast<double>(pcm.size()) / (2.0 * clip->m_channels * clip->m_sampleRate);
    // An odd last byte is dropped, since it is only half a sample.
    auto samples = std::make_shared<std::vector<int16_t>>(pcm.size() / 2);
    for (size_t i = 0; i < samples->size(); ++i)
        (*samples)[i] = static_cast<int16_t>(pcm[2 * i] | pcm[2 * i + 1] << 8);
    clip->m_samples = std::move(samples);
    return clip;
}

// ---- AudioMixer ----

void AudioMixer::Record(AudioRecord r) {
    constexpr size_t kKept = 256;
    m_records.push_back(std::move(r));
    // The 257th record pushes out the oldest, so PlayCount sees only plays among the last 256
    // plays and stops.
    if (m_records.size() > kKept) m_records.pop_front();
}

int AudioMixer::Play(const AudioClip& clip, float volume, bool loop, double offset, const std::string& source) {
    // The mixer also works with no current engine; the record then carries time 0.
    double now = Engine::HasCurrent() ? Engine::Get().Time().UnscaledTime() : 0;
    Record({AudioRecord::Kind::Play, clip.Name(), volume, loop, offset, now, source});
    // Without a device the mixer numbers voices itself, so each play still gets its own number.
    return m_device ? m_device->Play(clip, volume, loop, offset) : m_nextVoice++;
}

void AudioMixer::Stop(int voice, const AudioClip& clip, const std::string& source) {
    double now = Engine::HasCurrent() ? Engine::Get().Time().UnscaledTime() : 0;
    Record({AudioRecord::Kind::Stop, clip.Name(), 0, false, 0, now, source});
    if (m_device) m_device->Stop(voice);
}

void AudioMixer::SetVolume(int voice, float volume) {
    if (m_device) m_device->SetVolume(voice, volume);
}

size_t AudioMixer::PlayCount(const std::string& clip) const {
    size_t n = 0;
    for (const auto& r : m_records)
        if (r.kind == AudioRecord::Kind::Play && r.clip == clip) ++n;
    return n;
}

// ---- AudioSource ----

double AudioSource::Now() const { return Engine::Get().Time().UnscaledTime(); }

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == m_clip) return;
    // Must come before the clip is replaced, because the stop is recorded under the old clip's
    // name. The new clip does not start by itself.
    if (m_playing) Stop();
    m_clip = std::move(clip);
    m_startOffset = 0;
}

void AudioSource::SetVolume(float v) {
    m_volume = Clamp01(v);
    // Muting sends 0 but leaves m_volume alone, so unmuting brings the old volume back.
    if (m_playing) Engine::Get().Audio().SetVolume(m_voice, m_mute ? 0.f : m_volume);
}

void AudioSource::SetMute(bool on) {
    m_mute = on;
    if (m_playing) Engine::Get().Audio().SetVolume(m_voice, m_mute ? 0.f : m_volume);
}

void AudioSource::Play() {
    if (!m_clip) return;
    // Read before StopVoice clears m_playing: a replay of a playing source starts at 0, a stopped
    // one at the time set by SetTime.
    double offset = m_playing ? 0.0 : m_startOffset;
    StopVoice();
    // A start at or past the end would finish at once, so it begins from 0 instead.
    if (offset >= m_clip->Length()) offset = 0;
    m_voice = Engine::Get().Audio().Play(*m_clip, m_mute ? 0.f : m_volume, m_loop, offset, Object().Name());
    m_playing = true;
    m_startedAt = Now();
    m_startOffset = offset;
}

// Ends the voice but leaves m_startOffset alone, unlike Stop, so that Play and SetTime can choose
// the next start. Safe to repeat: a source that is not playing records no second stop.
void AudioSource::StopVoice() {
    if (!m_playing) return;
    m_playing = false;
    if (m_clip && Engine::HasCurrent()) Engine::Get().Audio().Stop(m_voice, *m_clip, Object().Name());
}

void AudioSource::Stop() {
    StopVoice();
    m_startOffset = 0;
}

bool AudioSource::IsPlaying() const {
    if (!m_playing || !m_clip) return false;
    // A 5 second clip started at offset 2 ends after 3 seconds of unscaled time; a looping one has
    // no end.
    return m_loop || Now() - m_startedAt + m_startOffset < m_clip->Length();
}

double AudioSource::Time() const {
    if (!m_clip) return 0;
    if (!m_playing) return m_startOffset;
    double t = m_startOffset + (Now() - m_startedAt);
    double len = m_clip->Length();
    // Keeps fmod from a zero length, which would give NaN.
    if (len <= 0) return 0;
    // In a 5 second clip, t = 12 gives 2 when looping and 5 when not.
    return m_loop ? std::fmod(t, len) : std::min(t, len);
}

void AudioSource::SetTime(double seconds) {
    double len = m_clip ? m_clip->Length() : 0;
    seconds = std::max(0.0, len > 0 ? std::min(seconds, len) : 0.0);
    if (m_playing) {
        // Stopping first makes Play take m_startOffset; called while still playing, it would start
        // at 0.
        StopVoice();
        m_startOffset = seconds;
        Play();
    } else {
        m_startOffset = seconds;
    }
}

void AudioSource::OnEnable() {
    if (m_playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    // A finished one-shot releases its voice and rewinds.
    if (m_playing && !IsPlaying()) Stop();
}

void AudioSource::VisitFields(FieldVisitor& v) {
    // If loading fails m_clip is null and Play does nothing.
    if (const Json* clip = v.Custom("m_clip"); clip && clip->is_string() && !clip->get_ref<const std::string&>().empty())
        m_clip = AudioClip::Load(clip->get<std::string>());
    v("m_volume", m_volume)("m_loop", m_loop)("m_mute", m_mute)("m_playOnAwake", m_playOnAwake);
    // The visitor writes the field directly, past the clamp in SetVolume.
    m_volume = Clamp01(m_volume);
}

} // namespace engine
