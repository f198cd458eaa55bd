// The menu music: a light 8-bar loop (tine piano chords, round bass, a bell
// melody, soft drums) at 128 BPM. Every note is mixed into a buffer of exactly
// the loop's length with its tail wrapped round to the start, and the master
// filters run circularly, so the loop has no seam at all: the sample after
// the last is, musically, the first.
#include <cmath>
#include <map>
#include <tuple>

#include "content/sounds/Recipes.h"

namespace content::sounds {

using namespace eng::synth;

namespace {

constexpr float kBeat = 60.0f / kMenuBpm;  // seconds
constexpr int kBeatsPerBar = 4;

struct Chord {
    int bass;        // MIDI note of the root, bass register
    int fifth;       // MIDI note of the fifth above it
    int voicing[4];  // piano voicing, MIDI
};

// Cmaj9 | Am7 | Fmaj7 | G6 | Cmaj9 | Am7 | Dm7 | G7sus4
const Chord kChords[kMenuBars] = {
    {36, 43, {64, 67, 71, 74}}, {45, 52, {64, 67, 69, 72}}, {41, 48, {64, 65, 69, 72}}, {43, 50, {62, 64, 67, 71}},
    {36, 43, {64, 67, 71, 74}}, {45, 52, {64, 67, 69, 72}}, {38, 45, {62, 65, 69, 72}}, {43, 50, {62, 65, 67, 72}},
};

struct MelodyNote {
    int bar;
    float beat, beats;  // start and length, beats
    int midi;
};

// C major pentatonic with a few passing notes; bar 8 leads back into bar 1.
const MelodyNote kMelody[] = {
    {0, 0.0f, 1.0f, 79}, {0, 1.0f, 0.5f, 76}, {0, 1.5f, 0.5f, 74}, {0, 2.0f, 2.0f, 76}, {1, 0.5f, 0.5f, 72},
    {1, 1.0f, 0.5f, 74}, {1, 1.5f, 1.0f, 76}, {1, 2.5f, 1.5f, 79}, {2, 0.0f, 1.5f, 81}, {2, 1.5f, 0.5f, 79},
    {2, 2.0f, 1.0f, 76}, {2, 3.0f, 1.0f, 72}, {3, 0.0f, 2.0f, 74}, {3, 2.5f, 0.5f, 76}, {3, 3.0f, 0.5f, 74},
    {3, 3.5f, 0.5f, 71}, {4, 0.0f, 1.0f, 76}, {4, 1.0f, 0.5f, 79}, {4, 1.5f, 1.5f, 84}, {4, 3.0f, 1.0f, 83},
    {5, 0.0f, 1.5f, 81}, {5, 1.5f, 0.5f, 79}, {5, 2.0f, 2.0f, 76}, {6, 0.0f, 1.0f, 77}, {6, 1.0f, 0.5f, 76},
    {6, 1.5f, 0.5f, 74}, {6, 2.0f, 2.0f, 81}, {7, 0.0f, 2.5f, 79}, {7, 3.0f, 0.5f, 74}, {7, 3.5f, 0.5f, 76},
};

size_t At(int bar, float beat) { return Frames((static_cast<float>(bar * kBeatsPerBar) + beat) * kBeat); }

// Notes repeat a lot (the progression comes round twice): render each once.
class NoteCache {
public:
    const Signal& Get(char instrument, int midi, float seconds, float velocity) {
        auto key = std::make_tuple(instrument, midi, std::lround(seconds * 1000.0f), std::lround(velocity * 100.0f));
        auto it = cache_.find(key);
        if (it != cache_.end()) return it->second;
        const float hz = NoteHz(midi);
        Signal s;
        switch (instrument) {
            case 'p': s = EPiano(hz, seconds, velocity); break;
            case 'b': s = Bass(hz, seconds, velocity); break;
            default: s = Glock(hz, seconds, velocity); break;
        }
        return cache_.emplace(key, std::move(s)).first->second;
    }

private:
    std::map<std::tuple<char, int, long, long>, Signal> cache_;
};

}  // namespace

StereoLoop PlayMusic() {
    // The menu's progression, quiet: the piano's long chords and a soft bass,
    // no melody and no drums, so it sits under the effects of play. Same
    // length and the same wrapped mixing, so it loops as seamlessly.
    const size_t n = Frames(static_cast<float>(kMenuBars * kBeatsPerBar) * kBeat);
    StereoLoop out{Signal(n, 0.0f), Signal(n, 0.0f)};
    NoteCache notes;
    for (int bar = 0; bar < kMenuBars; ++bar) {
        const Chord& c = kChords[bar];
        for (int i = 0; i < 4; ++i) {
            const Signal& s = notes.Get('p', c.voicing[i] - 12, 3.6f * kBeat, 0.4f);
            const size_t at = At(bar, 0.0f) + Frames(0.012f * static_cast<float>(i));
            MixWrapped(out.left, s, 0.8f, at);
            MixWrapped(out.right, s, 0.7f, at + Frames(0.004f));
        }
        const Signal& b = notes.Get('b', c.bass, 2.8f * kBeat, 0.5f);
        MixWrapped(out.left, b, 0.6f, At(bar, 0.0f));
        MixWrapped(out.right, b, 0.6f, At(bar, 0.0f));
    }
    RemoveDc(out.left);
    RemoveDc(out.right);
    const float peak = std::max(Peak(out.left), Peak(out.right));
    if (peak > 0) {
        const float g = DbToGain(-6.0f) / peak;
        Gain(out.left, g);
        Gain(out.right, g);
    }
    return out;
}

StereoLoop MenuMusic() {
    const size_t n = Frames(static_cast<float>(kMenuBars * kBeatsPerBar) * kBeat);
    StereoLoop out{Signal(n, 0.0f), Signal(n, 0.0f)};
    auto put = [&](const Signal& s, size_t at, float left, float right) {
        MixWrapped(out.left, s, left, at);
        MixWrapped(out.right, s, right, at);
    };
    NoteCache notes;

    // Piano on its own bus: a long chord on 1, a short lighter one on the
    // "and" of 3, then the bus gets the amp's slow tremolo (4.8 Hz: a whole
    // number of cycles in the 15 s loop, so it too is seamless).
    Signal piano(n, 0.0f);
    for (int bar = 0; bar < kMenuBars; ++bar) {
        const Chord& c = kChords[bar];
        for (int i = 0; i < 4; ++i) {
            const size_t strum = Frames(0.006f * static_cast<float>(i));
            MixWrapped(piano, notes.Get('p', c.voicing[i], 2.4f * kBeat, 0.55f), 1.0f, At(bar, 0.0f) + strum);
            MixWrapped(piano, notes.Get('p', c.voicing[i], 1.2f * kBeat, 0.4f), 1.0f, At(bar, 2.5f) + strum);
        }
    }
    const double cycles = std::round(4.8 * static_cast<double>(n) / kRate);
    const double w = 6.283185307179586 * cycles / static_cast<double>(n);
    const double cw = std::cos(w), sw = std::sin(w);
    double re = 1, im = 0;  // a phasor instead of sin() per sample
    for (size_t i = 0; i < n; ++i) {
        piano[i] *= static_cast<float>(0.96 - 0.04 * im);
        const double nre = re * cw - im * sw;
        im = re * sw + im * cw;
        re = nre;
    }
    put(piano, 0, 0.95f, 0.75f);

    for (int bar = 0; bar < kMenuBars; ++bar) {
        const Chord& c = kChords[bar];
        // Bass: root, root, fifth, octave pickup.
        put(notes.Get('b', c.bass, 1.4f * kBeat, 0.9f), At(bar, 0.0f), 0.85f, 0.85f);
        put(notes.Get('b', c.bass, 0.45f * kBeat, 0.6f), At(bar, 1.5f), 0.85f, 0.85f);
        put(notes.Get('b', c.fifth, 0.9f * kBeat, 0.75f), At(bar, 2.0f), 0.85f, 0.85f);
        put(notes.Get('b', c.bass + 12, 0.45f * kBeat, 0.6f), At(bar, 3.5f), 0.85f, 0.85f);
    }

    // Bell melody on the right, with a quiet echo on the left a dotted eighth later.
    const size_t echo = Frames(0.75f * kBeat);
    for (const MelodyNote& m : kMelody) {
        const Signal& s = notes.Get('g', m.midi, std::max(0.5f, m.beats) * kBeat + 0.35f, 0.6f);
        put(s, At(m.bar, m.beat), 0.35f, 0.6f);
        MixWrapped(out.left, s, 0.2f, At(m.bar, m.beat) + echo);
    }

    // Drums, kept soft: kick on 1 and 3, clap on 2 and 4, shaker eighths.
    const Signal kick = Kick(0.8f);
    const Signal clap = Clap(0.35f, 301u);
    const Signal shakeOn = Shaker(0.18f, 302u), shakeOff = Shaker(0.28f, 303u);
    for (int bar = 0; bar < kMenuBars; ++bar) {
        put(kick, At(bar, 0.0f), 0.9f, 0.9f);
        put(kick, At(bar, 2.0f), 0.8f, 0.8f);
        if (bar % 2 == 1) put(kick, At(bar, 3.5f), 0.45f, 0.45f);
        put(clap, At(bar, 1.0f), 0.55f, 0.65f);
        put(clap, At(bar, 3.0f), 0.55f, 0.65f);
        for (int e = 0; e < 8; ++e) put(e % 2 ? shakeOff : shakeOn, At(bar, 0.5f * static_cast<float>(e)), 0.8f, 0.4f);
    }

    // The instruments are soft already and carry no sub-bass; what little DC
    // the mix holds goes by subtracting the mean, which keeps the seam.
    RemoveDc(out.left);
    RemoveDc(out.right);
    const float peak = std::max(Peak(out.left), Peak(out.right));
    if (peak > 0) {
        const float g = DbToGain(-4.0f) / peak;
        Gain(out.left, g);
        Gain(out.right, g);
    }
    return out;
}

}  // namespace content::sounds
