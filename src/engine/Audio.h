#pragma once
// Audio: clips (WAV assets), sources that play them, and the engine's mixer
// that keeps a record of what played and hands the sound to the backend's
// device (SDL's audio callback in the SDL backend). Without a device the game is silent
// and the record still fills, so tests and headless runs can check the sound.
//
// A source keeps its own playback clock on unscaled time, so its position and
// the end of a one-shot do not depend on the device.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/SceneObject.h"

namespace engine {

class AudioClip {
public:
    // A WAV asset, cached while in use; nothing (logged) when unreadable.
    static std::shared_ptr<const AudioClip> Load(const std::string& assetPath);
    // A clip from PCM bytes in memory (16-bit little-endian samples).
    static std::shared_ptr<const AudioClip> FromPcm(std::string name, std::vector<uint8_t> pcm, int sampleRate,
                                                    int channels);

    const std::string& Name() const { return m_name; }
    const std::string& FilePath() const { return m_filePath; } // empty for in-memory clips
    double Length() const { return m_length; }                 // seconds
    int SampleRate() const { return m_sampleRate; }
    int Channels() const { return m_channels; }
    // Interleaved 16-bit samples in the machine's order, shared so that a device
    // playing them at their own rate needs no copy of its own.
    using Samples = std::shared_ptr<const std::vector<int16_t>>;
    const Samples& Pcm() const { return m_samples; }

private:
    std::string m_name, m_filePath;
    double m_length = 0;
    int m_sampleRate = 44100, m_channels = 1;
    Samples m_samples;
};

// What a backend plays on. Voices are numbered by the device.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual int Play(const AudioClip& clip, float volume, bool loop, double offset) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
};

struct AudioRecord {
    enum class Kind { Play, Stop };
    Kind kind;
    std::string clip;
    float volume;
    bool loop;
    double offset;   // seconds into the clip where it started
    double time;     // unscaled engine time
    std::string source; // the source's object name
};

class AudioMixer {
public:
    void SetDevice(std::shared_ptr<AudioDevice> device) { m_device = std::move(device); }
    AudioDevice* Device() const { return m_device.get(); }
    int Play(const AudioClip& clip, float volume, bool loop, double offset, const std::string& source);
    void Stop(int voice, const AudioClip& clip, const std::string& source);
    void SetVolume(int voice, float volume);

    // The last plays and stops (bounded), oldest first.
    const std::deque<AudioRecord>& Records() const { return m_records; }
    size_t PlayCount(const std::string& clip) const;
    void ClearRecords() { m_records.clear(); }

private:
    void Record(AudioRecord r);
    std::shared_ptr<AudioDevice> m_device;
    std::deque<AudioRecord> m_records;
    int m_nextVoice = 1;
};

// Plays one clip at a time: a new Play replaces what was playing.
//
// Fields: "m_clip" (asset path, not relative to the template), "m_volume",
// "m_loop", "m_mute", "m_playOnAwake".
class AudioSource : public Component {
public:
    const std::shared_ptr<const AudioClip>& Clip() const { return m_clip; }
    void SetClip(std::shared_ptr<const AudioClip> clip);
    float Volume() const { return m_volume; }
    void SetVolume(float v);
    bool Loop() const { return m_loop; }
    void SetLoop(bool on) { m_loop = on; }
    bool Mute() const { return m_mute; }
    void SetMute(bool on);
    bool PlayOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool on) { m_playOnAwake = on; }

    // Starts the clip at Time() (0 unless set while stopped).
    void Play();
    // Stops and rewinds.
    void Stop();
    bool IsPlaying() const;
    // Playback position in seconds.
    double Time() const;
    void SetTime(double seconds);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void VisitFields(FieldVisitor& fields) override;

private:
    double Now() const;
    void StopVoice();

    std::shared_ptr<const AudioClip> m_clip;
    float m_volume = 1;
    bool m_loop = false;
    bool m_mute = false;
    bool m_playOnAwake = false;
    bool m_playing = false;
    double m_startedAt = 0;
    double m_startOffset = 0; // where the current play began, or where the next starts
    int m_voice = 0;
};

} // namespace engine
