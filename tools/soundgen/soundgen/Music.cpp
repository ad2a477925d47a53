// The background loop: eight bars in C major at 100 bpm (C G Am F C Am F G), a soft
// electric-piano melody over a detuned pad, a light arpeggio and a round bass. Tails of the
// last bar are folded onto the first and the reverb runs over the loop periodically, so the
// file loops without a seam.
#include <array>

#include "soundgen/Dsp.h"
#include "soundgen/Sounds.h"

namespace soundgen {
namespace {

constexpr double kBeat = 0.6;
constexpr int kBars = 8;
constexpr int kBeatsPerBar = 4;

struct Chord {
    int bass;
    std::array<int, 3> pad;
};

const std::array<Chord, kBars> kChords{{
    {36, {60, 64, 67}}, // C
    {43, {59, 62, 67}}, // G
    {45, {57, 60, 64}}, // Am
    {41, {57, 60, 65}}, // F
    {36, {60, 64, 67}}, // C
    {45, {57, 60, 64}}, // Am
    {41, {57, 60, 65}}, // F
    {43, {59, 62, 67}}, // G, leading back to the first bar
}};

struct Note {
    int pitch; // 0 is a rest
    double beats;
};

// Two bars a line; the last bar breathes before the loop comes round.
const Note kMelody[] = {
    {76, 1},   {79, 1}, {76, 1}, {72, 1}, {74, 1.5}, {71, 0.5}, {74, 2},   {72, 1},   {76, 1}, {81, 1.5},
    {79, 0.5}, {77, 1}, {76, 1}, {72, 2}, {76, 1},   {79, 1},   {84, 1.5}, {83, 0.5}, {81, 1}, {79, 1},
    {76, 2},   {77, 1}, {81, 1}, {79, 1}, {77, 1},   {76, 1},   {74, 2},   {0, 1},
};

const std::vector<Partial> kPiano{{1, 1, 1}, {2, 0.35, 0.5}, {3, 0.12, 0.3}, {4, 0.05, 0.2}};

struct Stereo {
    Mono left, right;

    void Add(const Mono& voice, float pan) { // pan 0 is left, 1 is right
        Mix(left, voice, 1.0f - pan);
        Mix(right, voice, pan);
    }
};

Mono Melody() {
    Mono out;
    double beat = 0.0;
    for (const Note& n : kMelody) {
        if (n.pitch != 0)
            AddTone(out, {.start = beat * kBeat,
                          .length = n.beats * kBeat * 0.95 + 0.25,
                          .freq = MidiToHz(n.pitch),
                          .gain = 0.3,
                          .attack = 0.01,
                          .decay = 0.5,
                          .sustain = 0.25,
                          .release = 0.25,
                          .partials = kPiano});
        beat += n.beats;
    }
    return out;
}

Mono Arpeggio() {
    static constexpr int kPattern[] = {0, 1, 2, 1, 0, 1, 2, 1};
    Mono out;
    for (int bar = 0; bar < kBars; ++bar)
        for (int step = 0; step < 8; ++step)
            AddTone(out, {.start = (bar * kBeatsPerBar + step * 0.5) * kBeat,
                          .length = 0.45,
                          .freq = MidiToHz(kChords[bar].pad[kPattern[step]] + 12),
                          .gain = 0.07,
                          .attack = 0.004,
                          .decay = 0.2,
                          .release = 0.1,
                          .partials = {{1, 1, 1}, {2, 0.2, 0.4}}});
    return out;
}

Mono Bass() {
    Mono out;
    for (int bar = 0; bar < kBars; ++bar)
        for (int beat : {0, 2})
            AddTone(out, {.start = (bar * kBeatsPerBar + beat) * kBeat,
                          .length = 1.8 * kBeat,
                          .freq = MidiToHz(kChords[bar].bass),
                          .gain = 0.35,
                          .attack = 0.01,
                          .decay = 0.8,
                          .sustain = 0.4,
                          .release = 0.15,
                          .partials = {{1, 1, 1}, {2, 0.25, 0.6}, {3, 0.08, 0.4}}});
    return out;
}

// Each side of the pad is detuned the other way, which widens it.
Mono Pad(double detune) {
    Mono out;
    for (int bar = 0; bar < kBars; ++bar)
        for (int note : kChords[bar].pad)
            AddTone(out, {.start = bar * kBeatsPerBar * kBeat,
                          .length = kBeatsPerBar * kBeat + 0.6,
                          .freq = MidiToHz(note) * detune,
                          .gain = 0.07,
                          .attack = 0.4,
                          .decay = 1.5,
                          .sustain = 0.6,
                          .release = 0.6,
                          .partials = {{1, 1, 1}, {2, 0.12, 0.6}}});
    return out;
}

} // namespace

Audio MakeMusic() {
    const std::size_t period = SamplesFor(kBars * kBeatsPerBar * kBeat);
    Stereo mix;
    mix.Add(Melody(), 0.5f);
    mix.Add(Arpeggio(), 0.6f);
    mix.Add(Bass(), 0.5f);
    Mix(mix.left, Pad(0.998), 0.7f);
    Mix(mix.right, Pad(1.002), 0.7f);
    WrapTail(mix.left, period);
    WrapTail(mix.right, period);

    Mono mid(period);
    for (std::size_t i = 0; i < period; ++i)
        mid[i] = 0.5f * (mix.left[i] + mix.right[i]);
    // The bass stays out of the room: comb resonances there would tip the balance to one side.
    Biquad cutLeft = Biquad::HighPass(250.0, 0.7), cutRight = cutLeft;
    Reverb roomLeft(0.75, 0.5, 0), roomRight(0.75, 0.5, 23);
    Mix(mix.left,
        ProcessPeriodic(
            mid, [&](float x) { return roomLeft.Process(cutLeft.Process(x)); }, 2),
        0.35f);
    Mix(mix.right,
        ProcessPeriodic(
            mid, [&](float x) { return roomRight.Process(cutRight.Process(x)); }, 2),
        0.35f);

    Audio audio = MakeStereo(mix.left, mix.right);
    Scale(audio.samples, DbToGain(-18.0) / Rms(audio.samples));
    return audio;
}

} // namespace soundgen
