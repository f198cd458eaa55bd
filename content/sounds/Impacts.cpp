// Impact and movement sounds: modal synthesis of the struck object plus a
// short contact noise, which is what makes a hit sound physical rather than
// beeped. Mode ratios come from the shapes: a circular ring's bending modes
// (n(n^2-1)/sqrt(n^2+1): 1, 2.83, 5.42, 8.77 for the rim), a free-free beam's
// (1, 2.76, 5.40, 8.93 for the pole), a plate's close-packed low modes for the
// board.
#include <algorithm>
#include <cmath>

#include "content/sounds/Recipes.h"

namespace content::sounds {

using namespace eng::synth;

Signal Finish(Signal s, float peakDb, float fadeOutSeconds, float topHz) {
    HighPass1(s, 30.0f);  // no DC, no sub-rumble a phone speaker cannot play anyway
    Filter(s, BiquadType::LowPass, topHz, 0.7071f);
    FadeIn(s, 0.002f);
    FadeOut(s, fadeOutSeconds);
    Normalize(s, peakDb);
    return s;
}

namespace {

// A short burst of contact noise: the slap of rubber on a surface.
Signal Contact(float seconds, float tau, float lowHz, float highHz, uint32_t seed) {
    Signal n = WhiteNoise(seconds, seed);
    Filter(n, BiquadType::HighPass, lowHz, 0.7071f);
    Filter(n, BiquadType::LowPass, highHz, 0.7071f);
    ApplyExpDecay(n, 0.001f, tau);
    return n;
}

// A falling thump: the air and mass of the ball hitting something heavy.
Signal Thump(float fromHz, float toHz, float seconds, float tau) {
    Signal t = Tone(Wave::Sine, Sweep{fromHz, toHz, true}, seconds);
    ApplyExpDecay(t, 0.0008f, tau);
    return t;
}

// The inflated ball's own hollow ring, heard in every bounce.
std::vector<Mode> BallShell(float baseHz, float level) {
    return {{baseHz, 0.35f * level, 0.055f},
            {baseHz * 2.31f, 0.14f * level, 0.035f},
            {baseHz * 3.86f, 0.05f * level, 0.02f}};
}

float Detune(int variant, float spread) {
    // -1, -0.33, 0.33, 1 across four variants
    return 1.0f + spread * (static_cast<float>(variant % 4) / 1.5f - 1.0f);
}

}  // namespace

Signal FloorBounce(int variant) {
    const float d = Detune(variant, 0.06f);
    const float len = 0.32f;
    Signal s = Silence(len);
    MixInto(s, Thump(165.0f * d, 68.0f * d, 0.14f, 0.035f), 0.9f);
    MixInto(s, Modal(BallShell(372.0f * d, 1.0f), len), 1.0f);
    // Maple floor: a few short low-mid modes.
    MixInto(s, Modal({{212.0f * d, 0.22f, 0.028f}, {531.0f * d, 0.12f, 0.02f}, {884.0f * d, 0.06f, 0.012f}}, len),
            1.0f);
    MixInto(s, Contact(0.03f, 0.004f, 300.0f, 3000.0f, 11u + static_cast<uint32_t>(variant)), 0.28f);
    return Finish(std::move(s), -3.0f, 0.06f, 7000.0f);
}

Signal RimClang(int variant) {
    static const float kBase[] = {538.0f, 496.0f, 583.0f, 517.0f};
    static const float kBright[] = {1.0f, 0.7f, 0.85f, 0.55f};  // harder hits excite the upper modes more
    const float f = kBase[variant % 4], b = kBright[variant % 4];
    const float len = 1.1f;
    std::vector<Mode> modes;
    const float ratios[] = {1.0f, 2.83f, 5.42f, 8.77f};
    const float amps[] = {1.0f, 0.55f * b, 0.26f * b, 0.11f * b};
    const float decays[] = {0.62f, 0.38f, 0.2f, 0.11f};
    for (int i = 0; i < 4; ++i) {
        // A real rim's modes come in close pairs (the weld breaks the symmetry):
        // the slow beating between them is the shimmer of a clang.
        modes.push_back({f * ratios[i], amps[i] * 0.6f, decays[i]});
        modes.push_back({f * ratios[i] * 1.0037f, amps[i] * 0.4f, decays[i] * 0.9f});
    }
    Signal s = Modal(modes, len);
    MixInto(s, Thump(210.0f, 120.0f, 0.08f, 0.018f), 0.35f);
    MixInto(s, Contact(0.02f, 0.003f, 1200.0f, 5000.0f, 23u + static_cast<uint32_t>(variant)), 0.18f);
    return Finish(std::move(s), -3.0f, 0.25f, 6500.0f);
}

Signal NetSwish(int variant) {
    const float len = 0.5f + 0.04f * static_cast<float>(variant % 3);
    const uint32_t seed = 41u + static_cast<uint32_t>(variant) * 7u;
    // Noise shaped into the "shh" of cord sliding over leather.
    Signal s = PinkNoise(len, seed);
    MixInto(s, WhiteNoise(len, seed + 1), 0.12f);
    FilterSweep(s, BiquadType::BandPass, Sweep{1600.0f + 150.0f * static_cast<float>(variant), 3200.0f, true}, 0.9f);
    // The cords tick against each other: a fast random flutter on the level.
    Signal flutter = WhiteNoise(len, seed + 2);
    LowPass1(flutter, 45.0f);
    Normalize(flutter, 0.0f);
    for (size_t i = 0; i < s.size(); ++i) s[i] *= 0.7f + 0.3f * flutter[i];
    ApplyAdsr(s, Adsr{0.035f, 0.12f, 0.35f, len * 0.55f});
    // The ball leaving the bottom of the net: a softer second brush.
    Signal tail = PinkNoise(0.22f, seed + 3);
    Filter(tail, BiquadType::BandPass, 2300.0f, 0.8f);
    ApplyAdsr(tail, Adsr{0.02f, 0.05f, 0.4f, 0.14f});
    MixInto(s, tail, 0.5f, 0.16f + 0.02f * static_cast<float>(variant % 3));
    // The top is kept low: a swish is noise, and noise above 8 kHz hisses.
    return Finish(std::move(s), -5.0f, 0.08f, 5500.0f);
}

Signal BoardThud(int variant) {
    const float d = Detune(variant, 0.05f);
    const float len = 0.55f;
    Signal s = Silence(len);
    MixInto(s, Thump(150.0f * d, 82.0f * d, 0.16f, 0.05f), 0.8f);
    // The board: low, closely spaced plate modes.
    MixInto(s,
            Modal({{171.0f * d, 0.42f, 0.085f},
                   {249.0f * d, 0.3f, 0.07f},
                   {307.0f * d, 0.26f, 0.06f},
                   {441.0f * d, 0.16f, 0.045f},
                   {563.0f * d, 0.09f, 0.035f}},
                  len),
            1.0f);
    MixInto(s, Modal(BallShell(380.0f * d, 0.6f), len), 1.0f);
    // The rim on its bracket rings faintly when the board is hit.
    MixInto(s, Modal({{538.0f, 0.035f, 0.3f}, {1522.0f, 0.015f, 0.18f}}, len), 1.0f);
    MixInto(s, Contact(0.025f, 0.004f, 250.0f, 2500.0f, 61u + static_cast<uint32_t>(variant)), 0.25f);
    return Finish(std::move(s), -3.0f, 0.1f, 6000.0f);
}

Signal PoleClank(int variant) {
    const float f = variant % 2 == 0 ? 262.0f : 241.0f;
    const float len = 1.4f;
    const float ratios[] = {1.0f, 2.76f, 5.40f, 8.93f};
    const float amps[] = {1.0f, 0.5f, 0.22f, 0.08f};
    const float decays[] = {0.9f, 0.55f, 0.3f, 0.15f};
    std::vector<Mode> modes;
    for (int i = 0; i < 4; ++i) {
        modes.push_back({f * ratios[i], amps[i] * 0.65f, decays[i]});
        modes.push_back({f * ratios[i] * 1.0051f, amps[i] * 0.35f, decays[i]});
    }
    Signal s = Modal(modes, len);
    // Padded steel: a dull knock under the ring.
    MixInto(s, Thump(180.0f, 95.0f, 0.12f, 0.03f), 0.6f);
    MixInto(s, Contact(0.02f, 0.003f, 400.0f, 3000.0f, 71u + static_cast<uint32_t>(variant)), 0.2f);
    return Finish(std::move(s), -3.0f, 0.35f, 6000.0f);
}

Signal Whoosh(int variant) {
    const float len = 0.36f + 0.06f * static_cast<float>(variant % 3);
    Signal s = PinkNoise(len, 81u + static_cast<uint32_t>(variant));
    // Air rushing past: a band that rises with the swing, then a faint fall.
    FilterSweep(s, BiquadType::BandPass, Sweep{320.0f + 40.0f * static_cast<float>(variant), 1500.0f, true}, 1.3f);
    const size_t n = s.size();
    const double peakAt = 0.42;  // of the length
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        const double env = t < peakAt ? std::pow(t / peakAt, 2.0) : std::pow(1.0 - (t - peakAt) / (1.0 - peakAt), 1.6);
        s[i] *= static_cast<float>(env);
    }
    return Finish(std::move(s), -6.0f, 0.03f, 5000.0f);
}

Signal UiClick() {
    // A soft wooden tick, not a digital beep.
    const float len = 0.07f;
    Signal s = Modal({{1320.0f, 0.6f, 0.011f}, {2480.0f, 0.22f, 0.006f}, {640.0f, 0.25f, 0.01f}}, len);
    MixInto(s, Contact(0.01f, 0.0015f, 800.0f, 4000.0f, 91u), 0.25f);
    return Finish(std::move(s), -6.0f, 0.02f, 6000.0f);
}

Signal BadBallBuzz() {
    // Two low, beating buzzes, the second lower: "uh-uh". Square waves behind a
    // low-pass, so they buzz without rasping.
    Signal s = Silence(0.5f);
    auto buzz = [](float hz, float seconds) {
        Signal a = Tone(Wave::Square, hz, seconds);
        MixInto(a, Tone(Wave::Square, hz * 1.06f, seconds), 0.8f);
        Filter(a, BiquadType::LowPass, 1100.0f, 0.9f);
        ApplyAdsr(a, Adsr{0.008f, 0.05f, 0.8f, 0.05f});
        return a;
    };
    MixInto(s, buzz(123.5f, 0.17f), 1.0f, 0.0f);
    MixInto(s, buzz(98.0f, 0.24f), 1.0f, 0.22f);
    return Finish(std::move(s), -4.0f, 0.03f, 3000.0f);
}

Signal WindLoop() {
    // Wind around a flying ball: band-passed noise whose centre and level
    // drift slowly. Rendered a little long, then the end is crossfaded into
    // the start so the loop has no seam.
    const float len = 3.5f, overlap = 0.5f;
    Signal s = PinkNoise(len, 101u);
    const size_t n = s.size();
    Biquad bp;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        if (i % 32 == 0) {
            const double centre = 620.0 + 260.0 * std::sin(2.0 * 3.14159265 * t / 1.75) +
                                  90.0 * std::sin(2.0 * 3.14159265 * t * 1.3);
            bp.Set(BiquadType::BandPass, static_cast<float>(centre), 1.1f);
        }
        const double level = 0.75 + 0.25 * std::sin(2.0 * 3.14159265 * t / 1.17 + 1.0);
        s[i] = bp.Process(s[i]) * static_cast<float>(level);
    }
    HighPass1(s, 60.0f);
    CrossfadeLoop(s, overlap);
    Normalize(s, -6.0f);
    return s;
}

}  // namespace content::sounds
