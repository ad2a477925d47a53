#pragma once
// Building blocks for the generated sounds: a seeded noise source, additive tones with
// envelopes, biquad filters, a small reverb and level tools. Everything is deterministic.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "soundgen/Wav.h"

namespace soundgen {

using Mono = std::vector<float>;

constexpr double kPi = 3.14159265358979323846;

std::size_t SamplesFor(double seconds);
double MidiToHz(int note);

// Our own generator so output never depends on the standard library's distributions.
class Rng {
public:
    explicit Rng(std::uint64_t seed);
    std::uint64_t Next();
    float Bipolar(); // uniform in [-1, 1)

private:
    std::uint64_t m_state;
};

Mono Noise(std::size_t count, std::uint64_t seed);

struct Partial {
    double ratio = 1.0; // of the fundamental
    double gain = 1.0;
    double decayScale = 1.0; // multiplies the tone's decay time constant
};

// One note: raised-cosine attack, exponential decay towards a sustain level, and a
// raised-cosine release over the last `release` seconds of `length`.
struct Tone {
    double start = 0.0;
    double length = 0.5;
    double freq = 440.0;
    double glideTo = 0.0; // target frequency; 0 keeps the pitch steady
    double glideTime = 0.0;
    double gain = 1.0;
    double attack = 0.005;
    double decay = 0.3;
    double sustain = 0.0;
    double release = 0.02;
    std::vector<Partial> partials{{1.0, 1.0, 1.0}};
};

// Mixes the tone into `out`, growing it if the tone runs past the end.
void AddTone(Mono& out, const Tone& tone);

// Direct form I biquad with the usual cookbook coefficients.
class Biquad {
public:
    static Biquad LowPass(double hz, double q);
    static Biquad HighPass(double hz, double q);
    static Biquad BandPass(double hz, double q); // 0 dB peak gain

    void SetBandPass(double hz, double q);
    float Process(float x);

private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);

    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

void Filter(Mono& signal, Biquad filter);

// Parallel damped combs into series all-passes; `spread` offsets every delay so two
// instances give a decorrelated stereo pair.
class Reverb {
public:
    Reverb(double size, double damping, int spread);
    float Process(float x);

private:
    struct Line {
        std::vector<float> buffer;
        std::size_t pos = 0;
        float low = 0.0f;
    };
    std::vector<Line> m_combs;
    std::vector<Line> m_allpasses;
    float m_feedback;
    float m_damping;
};

// Output of a stateful per-sample processor run over `loop` repeated, taking the last
// period: the result is periodic, so a looped file has no seam.
template <class Processor> Mono ProcessPeriodic(const Mono& loop, Processor&& process, int passes = 3) {
    Mono out(loop.size());
    for (int pass = 0; pass < passes; ++pass)
        for (std::size_t i = 0; i < loop.size(); ++i)
            out[i] = process(loop[i]);
    return out;
}

// Folds everything past `period` back onto the start, as the tail sounds when the file loops.
void WrapTail(Mono& signal, std::size_t period);

void Mix(Mono& into, const Mono& from, float gain);
void FadeEdges(Mono& signal, double fadeIn, double fadeOut);

double Peak(const std::vector<float>& samples);
double Rms(const std::vector<float>& samples);
double DbToGain(double db);
void Scale(std::vector<float>& samples, double gain);

Audio MakeMono(Mono signal);
Audio MakeStereo(const Mono& left, const Mono& right);

} // namespace soundgen
