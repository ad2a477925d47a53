// The short game effects. Levels are peak-normalised; busy, repeated sounds (hint, click,
// fail) sit lower than the rewards (win, coin, star).
#include <cmath>

#include "soundgen/Dsp.h"
#include "soundgen/Sounds.h"

namespace soundgen {
namespace {

// Each entry is frequency ratio, gain and decay scale: {2, 0.35, 0.55} is an octave above at 35%
// of the level, with 55% of the decay time. Higher partials fade sooner, so the tone mellows as it
// rings.
const std::vector<Partial> kChime{{1, 1, 1}, {2, 0.35, 0.55}, {3, 0.12, 0.35}, {4.2, 0.05, 0.2}};
const std::vector<Partial> kWood{{1, 1, 1}, {2, 0.18, 0.45}, {3, 0.05, 0.3}};
const std::vector<Partial> kBar{{1, 1, 1}, {2.76, 0.3, 0.5}, {5.4, 0.08, 0.3}};
const std::vector<Partial> kCoin{{1, 1, 1}, {2, 0.3, 0.6}, {3, 0.18, 0.5}, {4, 0.08, 0.4}};

// Cuts or pads to the exact length, fades the edges and only then normalises, so the peak that
// survives the fades lands on peakDb: -2 dB gives about 0.794. The signal must not be silent, as
// its peak is the divisor.
Audio Finish(Mono signal, double length, double fadeOut, double peakDb) {
    signal.resize(SamplesFor(length), 0.0f);
    FadeEdges(signal, 0.0005, fadeOut);
    Scale(signal, DbToGain(peakDb) / Peak(signal));
    return MakeMono(std::move(signal));
}

// Adds the wet signal on top of the undiminished dry one. The buffer is not extended, so the
// reverb tail stops where the signal ends.
void AddReverb(Mono& signal, float mix, double size) {
    Reverb reverb(size, 0.4, 0);
    Mono wet(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i)
        wet[i] = reverb.Process(signal[i]);
    Mix(signal, wet, mix);
}

// Filtered noise under an exponential decay, for ticks and sparkles.
Mono NoiseBurst(double length, double tau, std::uint64_t seed, Biquad filter) {
    Mono noise = Noise(SamplesFor(length), seed);
    // Filtering comes before the decay, so the filter's own ringing is faded as well.
    Filter(noise, filter);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] *= static_cast<float>(std::exp(-double(i) / kSampleRate / tau));
    return noise;
}

// A struck note: a near-instant attack and an exponential ring.
Tone Struck(double start, double length, double freq, double gain, double decay,
            const std::vector<Partial>& partials, double attack = 0.002) {
    // Fields not named here keep the Tone defaults: no sustain, so the note decays towards
    // silence, and a 0.02 s release.
    return {.start = start,
            .length = length,
            .freq = freq,
            .gain = gain,
            .attack = attack,
            .decay = decay,
            .partials = partials};
}

// The same with the pitch sliding to `to` over `glide` seconds.
Tone Gliding(Tone tone, double to, double glide) {
    // The tone is a copy, so the caller's own is unchanged. The start pitch remains its freq.
    tone.glideTo = to;
    tone.glideTime = glide;
    return tone;
}

} // namespace

Audio MakeWin() {
    constexpr double kLength = 1.1;
    struct Step {
        int note;
        double at, gain, decay;
    };
    // C major arpeggio up two octaves, the top notes lighter so they sparkle.
    const Step steps[] = {{72, 0.0, 0.5, 0.35},  {76, 0.075, 0.5, 0.35}, {79, 0.15, 0.5, 0.35},
                          {84, 0.225, 0.6, 0.6}, {88, 0.3, 0.35, 0.4},   {91, 0.36, 0.25, 0.4}};
    Mono out;
    for (const Step& s : steps) {
        // Each note lasts for what is left of the sound, so all of them end together at 1.1 s.
        Tone tone = Struck(s.at, kLength - s.at, MidiToHz(s.note), s.gain, s.decay, kChime);
        tone.release = 0.05;
        AddTone(out, tone);
    }
    // A soft chord under the top note gives the ending some body.
    for (int note : {72, 76, 79}) {
        // Starts together with note 84 of the arpeggio; the slower 0.02 s attack keeps it from
        // sounding as another strike.
        Tone tone = Struck(0.225, kLength - 0.225, MidiToHz(note), 0.15, 0.5, {{1, 1, 1}}, 0.02);
        tone.release = 0.1;
        AddTone(out, tone);
    }
    AddReverb(out, 0.25f, 0.6);
    return Finish(std::move(out), kLength, 0.12, -2.0);
}

Audio MakeFail() {
    Mono out;
    // Both notes fall in pitch, and the second starts at 0.14 s, 0.02 s before the first ends, so
    // no gap opens between them.
    AddTone(out, Gliding(Struck(0.0, 0.16, 392.0, 0.6, 0.07, kWood, 0.004), 349.0, 0.08));
    AddTone(out, Gliding(Struck(0.14, 0.26, 311.0, 0.6, 0.11, kWood, 0.004), 233.0, 0.18));
    Filter(out, Biquad::LowPass(1800.0, 0.7));
    return Finish(std::move(out), 0.4, 0.04, -6.0);
}

Audio MakeClick() {
    constexpr double kLength = 0.04;
    // The 1.5 ms decay drops the noise to about 37% within 66 samples, leaving just a tick at the
    // front of the tone.
    Mono out = NoiseBurst(kLength, 0.0015, 11, Biquad::HighPass(3000.0, 0.7));
    Scale(out, 0.5);
    AddTone(out, Struck(0.0, kLength, 1500.0, 1.0, 0.005, {{1, 1, 1}, {2, 0.4, 0.5}}, 0.0003));
    return Finish(std::move(out), kLength, 0.008, -5.0);
}

Audio MakeHint() {
    Mono out;
    // Slides up one octave, 620 to 1240 Hz, in 0.03 s. The two chimes that follow start later but
    // are shortened to end at 0.2 s, the length given to Finish.
    AddTone(out, Gliding(Struck(0.0, 0.12, 620.0, 0.6, 0.035, {{1, 1, 1}, {2, 0.2, 0.5}}), 1240.0, 0.03));
    AddTone(out, Struck(0.025, 0.175, MidiToHz(96), 0.35, 0.05, kChime, 0.003));
    AddTone(out, Struck(0.055, 0.145, MidiToHz(103), 0.2, 0.04, kChime, 0.003));
    AddReverb(out, 0.15f, 0.4);
    return Finish(std::move(out), 0.2, 0.03, -7.0);
}

Audio MakeNextLevel() {
    constexpr double kLength = 0.5;
    Mono noise = Noise(SamplesFor(kLength), 23);
    Mono out(noise.size());
    // One filter serves the whole loop: its coefficients change on every sample while its history
    // carries over.
    Biquad band;
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = double(i) / out.size();
        // Swelling noise whose band climbs, with a faint rising tone inside it.
        const double env = std::pow(std::sin(kPi * std::pow(x, 1.4)), 2.0);
        // The centre climbs by equal ratios from 250 Hz towards 4500 Hz, passing about 1061 Hz
        // halfway. The swell peaks later, at about 61% of the length.
        band.SetBandPass(250.0 * std::pow(18.0, x), 1.4);
        // Adding up small phase steps keeps the tone smooth as it rises from 220 towards 880 Hz.
        phase += 2.0 * kPi * 220.0 * std::pow(4.0, x) / kSampleRate;
        out[i] = static_cast<float>(env * (band.Process(noise[i]) + 0.15 * std::sin(phase)));
    }
    return Finish(std::move(out), kLength, 0.02, -4.0);
}

// Does not go through Finish, because faded edges would leave a dip at each repeat of the loop.
Audio MakeDrawing() {
    const std::size_t period = SamplesFor(1.0);
    Biquad high = Biquad::HighPass(900.0, 0.7), band = Biquad::BandPass(3200.0, 0.8),
           low = Biquad::LowPass(7000.0, 0.7);
    Mono scratch = ProcessPeriodic(Noise(period, 31),
                                   [&](float x) { return low.Process(band.Process(high.Process(x))); });
    // Random roughness, also periodic: a slow swell of pressure and a fast crackle of paper grain.
    Biquad slowLow = Biquad::LowPass(40.0, 0.7), fastLow = Biquad::LowPass(300.0, 0.7);
    Mono slow = ProcessPeriodic(Noise(period, 37), [&](float x) { return slowLow.Process(x); });
    Mono fast = ProcessPeriodic(Noise(period, 43), [&](float x) { return fastLow.Process(x); });
    // Peaks of 0.5 and 0.35 keep the factor 1 + slow + fast between 0.15 and 1.85, so it never
    // reaches zero or flips the sign.
    Scale(slow, 0.5 / Peak(slow));
    Scale(fast, 0.35 / Peak(fast));
    for (std::size_t i = 0; i < period; ++i) {
        // Whole-number rates keep the stroke swell periodic over the one-second loop.
        const double t = double(i) / kSampleRate;
        const double stroke =
            0.7 + 0.2 * std::sin(2 * kPi * 3 * t + 0.4) + 0.1 * std::sin(2 * kPi * 7 * t + 1.9);
        scratch[i] *= static_cast<float>(stroke * (1.0 + slow[i] + fast[i]));
    }
    // Levelled by RMS, not peak, since this is a steady texture: -24 dB is an RMS of about 0.063.
    Scale(scratch, DbToGain(-24.0) / Rms(scratch));
    return MakeMono(std::move(scratch));
}

Audio MakeCoin() {
    Mono out;
    Tone first = Struck(0.0, 0.08, MidiToHz(83), 0.5, 0.06, kCoin, 0.001);
    // The 0.01 s release covers exactly the overlap from 0.07 to 0.08 s, so the first note hands
    // over to the second, five semitones higher.
    first.release = 0.01;
    AddTone(out, first);
    AddTone(out, Struck(0.07, 0.18, MidiToHz(88), 0.55, 0.09, kCoin));
    AddReverb(out, 0.1f, 0.4);
    return Finish(std::move(out), 0.25, 0.03, -3.0);
}

Audio MakeStar() {
    constexpr double kLength = 0.2;
    Mono out = NoiseBurst(kLength, 0.02, 41, Biquad::HighPass(6000.0, 0.7));
    // Must come before the tones are added, or they would be turned down along with the noise.
    Scale(out, 0.15);
    // A quick scoop from 1660 to 1760 Hz, over after 12 ms, so it colours the attack and the rest
    // rings at a steady pitch.
    AddTone(out, Gliding(Struck(0.0, kLength, 1660.0, 0.6, 0.06, kBar, 0.001), 1760.0, 0.012));
    AddTone(out, Struck(0.03, kLength - 0.03, MidiToHz(100), 0.2, 0.04, {{1, 1, 1}}, 0.001));
    AddReverb(out, 0.2f, 0.5);
    return Finish(std::move(out), kLength, 0.04, -3.5);
}

} // namespace soundgen
