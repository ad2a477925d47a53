/*
 * Implements the synthesis and level tools the sound makers are built from. Signals are plain
 * float buffers: tones are added into them, filters and the reverb run over them sample by sample,
 * and the level functions scale the result before it is packed as audio. Filters and reverbs carry
 * state from one sample to the next, so samples must be fed in order. Noise depends on its seed
 * alone, which keeps it repeatable.
 */
#include "soundgen/Dsp.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

// Rounds to the nearest sample: 0.0005 s is 22.05 samples and gives 22.
std::size_t SamplesFor(double seconds) {
    return static_cast<std::size_t>(std::llround(seconds * kSampleRate));
}

// Equal temperament around note 69 at 440 Hz; 12 notes double the frequency, so note 81 gives 880
// Hz.
double MidiToHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

Rng::Rng(std::uint64_t seed) : m_state(seed) {
    // Spread small seeds over the state; zero would stick.
    m_state = (m_state ^ 0x9e3779b97f4a7c15ull) * 0xbf58476d1ce4e5b9ull;
    if (m_state == 0) m_state = 1;
}

// An xorshift step whose final multiplication changes the output but not the state. A nonzero
// state never becomes zero, which is why the constructor has to rule zero out.
std::uint64_t Rng::Next() {
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    return m_state * 0x2545f4914f6cdd1dull;
}

float Rng::Bipolar() {
    // The top 53 bits fit a double exactly. Scaled by 2^-52 they run from 0 to just under 2, and
    // subtracting 1 centres them on zero.
    return static_cast<float>(static_cast<double>(Next() >> 11) * 0x1.0p-52 - 1.0);
}

Mono Noise(std::size_t count, std::uint64_t seed) {
    Rng rng(seed);
    Mono out(count);
    for (float& s : out)
        s = rng.Bipolar();
    return out;
}

namespace {

double RaisedCosine(double x) {
    // The clamp holds the curve at 0 before the ramp and 1 after it, so callers can multiply by it
    // at any time without range checks.
    return 0.5 - 0.5 * std::cos(kPi * std::clamp(x, 0.0, 1.0));
}

} // namespace

void AddTone(Mono& out, const Tone& tone) {
    const std::size_t first = SamplesFor(tone.start);
    const std::size_t count = SamplesFor(tone.length);
    // Grows the buffer but never shortens it, so overlapping tones can be added in any order.
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    const double dt = 1.0 / kSampleRate;
    const double nyquistGuard = 0.45 * kSampleRate;
    const double topFreq = std::max(tone.freq, tone.glideTo);
    for (const Partial& p : tone.partials) {
        // Partials that would reach 19845 Hz at either end of the glide are skipped whole, because
        // frequencies past half the sample rate would fold back as false pitches.
        if (p.ratio * topFreq >= nyquistGuard) continue;
        // The floor keeps the division by tau below finite when the decay is zero.
        const double tau = std::max(1e-4, tone.decay * p.decayScale);
        double phase = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const double t = i * dt;
            double freq = tone.freq;
            if (tone.glideTo > 0.0 && tone.glideTime > 0.0)
                freq *= std::pow(tone.glideTo / tone.freq, std::min(t / tone.glideTime, 1.0));
            double env = tone.sustain + (1.0 - tone.sustain) * std::exp(-t / tau);
            if (tone.attack > 0.0) env *= RaisedCosine(t / tone.attack);
            if (tone.release > 0.0) env *= RaisedCosine((tone.length - t) / tone.release);
            out[first + i] += static_cast<float>(tone.gain * p.gain * env * std::sin(phase));
            // Phase is accumulated rather than computed from t, so the wave stays continuous while
            // the glide changes the frequency.
            phase += 2.0 * kPi * freq * p.ratio * dt;
            // One subtraction is enough: the guard above keeps each step under 0.9 pi.
            if (phase > 2.0 * kPi) phase -= 2.0 * kPi;
        }
    }
}

void Biquad::Set(double b0, double b1, double b2, double a0, double a1, double a2) {
    // Dividing by a0 here leaves Process without a division.
    m_b0 = b0 / a0;
    m_b1 = b1 / a0;
    m_b2 = b2 / a0;
    m_a1 = a1 / a0;
    m_a2 = a2 / a0;
}

Biquad Biquad::LowPass(double hz, double q) {
    Biquad f;
    const double w = 2.0 * kPi * hz / kSampleRate, alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
    f.Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    return f;
}

Biquad Biquad::HighPass(double hz, double q) {
    Biquad f;
    const double w = 2.0 * kPi * hz / kSampleRate, alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
    f.Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    return f;
}

Biquad Biquad::BandPass(double hz, double q) {
    Biquad f;
    f.SetBandPass(hz, q);
    return f;
}

void Biquad::SetBandPass(double hz, double q) {
    // Replaces the coefficients and keeps the sample history, so a caller can sweep the band on
    // every sample without restarting the filter.
    const double w = 2.0 * kPi * hz / kSampleRate, alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
    Set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

float Biquad::Process(float x) {
    const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    // The older slot must be filled before the newer one is overwritten, or both would hold the
    // same sample.
    m_x2 = m_x1;
    m_x1 = x;
    m_y2 = m_y1;
    m_y1 = y;
    return static_cast<float>(y);
}

// The filter is taken by value, so the caller's copy keeps its own history.
void Filter(Mono& signal, Biquad filter) {
    for (float& s : signal)
        s = filter.Process(s);
}

Reverb::Reverb(double size, double damping, int spread)
    : m_feedback(static_cast<float>(0.7 + 0.28 * std::clamp(size, 0.0, 1.0))),
      m_damping(static_cast<float>(std::clamp(damping, 0.0, 0.95))) {
    // Mutually prime-ish delays (in samples) keep the combs from ringing together.
    for (int d : {1117, 1187, 1279, 1357, 1423, 1493})
        m_combs.push_back({std::vector<float>(static_cast<std::size_t>(d + spread), 0.0f)});
    for (int d : {557, 443, 341})
        m_allpasses.push_back({std::vector<float>(static_cast<std::size_t>(d + spread / 2), 0.0f)});
}

float Reverb::Process(float x) {
    float sum = 0.0f;
    for (Line& c : m_combs) {
        const float delayed = c.buffer[c.pos];
        // A one-pole low-pass inside the feedback path: highs lose more on each trip round the
        // comb than lows do.
        c.low = delayed * (1.0f - m_damping) + c.low * m_damping;
        c.buffer[c.pos] = x + c.low * m_feedback;
        c.pos = (c.pos + 1) % c.buffer.size();
        sum += delayed;
    }
    float y = sum / static_cast<float>(m_combs.size());
    for (Line& a : m_allpasses) {
        const float delayed = a.buffer[a.pos];
        a.buffer[a.pos] = y + delayed * 0.5f;
        a.pos = (a.pos + 1) % a.buffer.size();
        y = delayed - y * 0.5f;
    }
    return y;
}

// The modulo folds tails longer than one period too: with period 3, samples 3 and 6 both land on
// 0. A shorter signal is padded with silence. The period must not be zero for a signal with
// samples.
void WrapTail(Mono& signal, std::size_t period) {
    for (std::size_t i = period; i < signal.size(); ++i)
        signal[i % period] += signal[i];
    signal.resize(period, 0.0f);
}

void Mix(Mono& into, const Mono& from, float gain) {
    if (into.size() < from.size()) into.resize(from.size(), 0.0f);
    for (std::size_t i = 0; i < from.size(); ++i)
        into[i] += gain * from[i];
}

void FadeEdges(Mono& signal, double fadeIn, double fadeOut) {
    // Fades are capped at the signal's length; on a short signal they overlap and multiply. A
    // zero-length fade skips its loop and so never divides by zero.
    const std::size_t in = std::min(SamplesFor(fadeIn), signal.size());
    const std::size_t out = std::min(SamplesFor(fadeOut), signal.size());
    for (std::size_t i = 0; i < in; ++i)
        signal[i] *= static_cast<float>(RaisedCosine(double(i) / in));
    // The last sample lands on exact silence.
    for (std::size_t i = 0; i < out; ++i)
        signal[signal.size() - 1 - i] *= static_cast<float>(RaisedCosine(double(i) / out));
}

double Peak(const std::vector<float>& samples) {
    double peak = 0.0;
    for (float s : samples)
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
    return peak;
}

double Rms(const std::vector<float>& samples) {
    if (samples.empty()) return 0.0;
    double sum = 0.0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return std::sqrt(sum / samples.size());
}

// Decibels of amplitude, hence 20: -6 dB gives about 0.501.
double DbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

void Scale(std::vector<float>& samples, double gain) {
    for (float& s : samples)
        s = static_cast<float>(s * gain);
}

Audio MakeMono(Mono signal) {
    return Audio{1, std::move(signal)};
}

Audio MakeStereo(const Mono& left, const Mono& right) {
    // Sized by the longer channel, so the shorter one ends in zeros.
    Audio audio{2, std::vector<float>(2 * std::max(left.size(), right.size()), 0.0f)};
    for (std::size_t i = 0; i < left.size(); ++i)
        audio.samples[2 * i] = left[i];
    for (std::size_t i = 0; i < right.size(); ++i)
        audio.samples[2 * i + 1] = right[i];
    return audio;
}

} // namespace soundgen
