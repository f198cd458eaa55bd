// Tuned instruments and the short musical clips: basket stings and the
// classic jingles. All instruments are modal or filtered so that nothing
// rasps: the brightest partial of a glockenspiel note stays under 7 kHz.
#include <cmath>
#include <functional>

#include "content/sounds/Recipes.h"

namespace content::sounds {

using namespace eng::synth;

Signal Glock(float hz, float seconds, float velocity) {
    // Bar modes 1 : 2.76 : 5.40; the upper ones die fast, leaving a pure bell.
    std::vector<Mode> modes{{hz, 0.8f, 0.45f}, {hz * 2.76f, 0.22f * velocity, 0.09f}};
    if (hz * 5.4f < 7000.0f) modes.push_back({hz * 5.4f, 0.06f * velocity, 0.03f});
    Signal s = Modal(modes, seconds);
    Gain(s, velocity);
    FadeOut(s, std::min(0.05f, seconds * 0.3f));
    return s;
}

Signal EPiano(float hz, float seconds, float velocity) {
    // Tine piano: near-harmonic partials and a high tine mode that dies in a
    // few hundredths of a second (the "bark").
    const float sustain = 0.9f + 0.6f * (1.0f - std::min(1.0f, hz / 1000.0f));
    Signal s = Modal({{hz, 0.7f, sustain},
                      {hz * 2.0f, 0.22f * velocity, sustain * 0.35f},
                      {hz * 3.0f, 0.08f * velocity, 0.12f},
                      {hz * 7.1f < 8000.0f ? hz * 7.1f : hz * 4.0f, 0.05f * velocity, 0.03f}},
                     seconds);
    Gain(s, velocity);
    ApplyAdsr(s, Adsr{0.003f, 0.01f, 1.0f, std::min(0.12f, seconds * 0.4f)});
    return s;
}

Signal Brass(float hz, float seconds, float velocity) {
    // A soft synth horn: the harmonics of a sawtooth (1/n), each fading faster
    // the higher it is, which sounds like a low-pass closing after the attack.
    // Built from modes rather than an oscillator and a swept filter: the same
    // tone at a fraction of the cost.
    std::vector<Mode> harmonics;
    for (int k = 1; k <= 8 && hz * static_cast<float>(k) < 5000.0f; ++k) {
        const float n = static_cast<float>(k);
        harmonics.push_back(
            {hz * n * (1.0f + 0.0004f * n), (0.9f / n) * (k == 1 ? 1.0f : velocity), 0.15f + 2.4f / (n * n)});
    }
    Signal s = Modal(harmonics, seconds);
    ApplyAdsr(s, Adsr{0.018f, 0.1f, 0.8f, std::min(0.12f, seconds * 0.3f)});
    Gain(s, 0.6f * velocity);
    return s;
}

Signal Bass(float hz, float seconds, float velocity) {
    Signal s = Modal({{hz, 0.8f, 0.6f}, {hz * 2.0f, 0.3f, 0.25f}, {hz * 3.0f, 0.12f, 0.1f}}, seconds);
    LowPass1(s, 900.0f);
    Gain(s, velocity);
    ApplyAdsr(s, Adsr{0.004f, 0.01f, 1.0f, std::min(0.08f, seconds * 0.3f)});
    return s;
}

Signal Kick(float velocity) {
    Signal s = Tone(Wave::Sine, Sweep{120.0f, 48.0f, true}, 0.3f);
    ApplyExpDecay(s, 0.001f, 0.09f);
    Gain(s, velocity);
    FadeOut(s, 0.05f);
    return s;
}

Signal Shaker(float velocity, uint32_t seed) {
    Signal s = WhiteNoise(0.06f, seed);
    Filter(s, BiquadType::BandPass, 5200.0f, 0.9f);
    Filter(s, BiquadType::LowPass, 8000.0f, 0.7071f);
    ApplyAdsr(s, Adsr{0.006f, 0.015f, 0.3f, 0.03f});
    Gain(s, velocity);
    return s;
}

Signal Clap(float velocity, uint32_t seed) {
    Signal s = WhiteNoise(0.16f, seed);
    Filter(s, BiquadType::BandPass, 1500.0f, 1.1f);
    ApplyExpDecay(s, 0.002f, 0.045f);
    MixInto(s, Modal({{205.0f, 0.3f, 0.03f}}, 0.16f), 1.0f);
    Gain(s, velocity);
    FadeOut(s, 0.03f);
    return s;
}

namespace {

struct Note {
    float at;      // seconds
    float length;  // seconds
    int midi;
    float velocity;
};
using Instrument = std::function<Signal(float, float, float)>;

void Play(Signal& into, const Instrument& inst, const std::vector<Note>& notes, float gain = 1.0f) {
    for (const Note& n : notes) MixInto(into, inst(NoteHz(n.midi), n.length, n.velocity), gain, n.at);
}

// A soft cymbal-like swell: filtered noise, for big moments.
Signal Shimmer(float seconds, uint32_t seed) {
    Signal s = WhiteNoise(seconds, seed);
    Filter(s, BiquadType::BandPass, 4200.0f, 0.7f);
    Filter(s, BiquadType::LowPass, 7000.0f, 0.7071f);
    ApplyAdsr(s, Adsr{0.01f, 0.2f, 0.3f, seconds * 0.7f});
    return s;
}

}  // namespace

Signal BasketSting() {
    // Bright, short and rising: "ding-ding!".
    Signal s = Silence(0.9f);
    Play(s, Glock, {{0.0f, 0.8f, 79, 0.8f}, {0.085f, 0.8f, 84, 1.0f}});
    Play(s, EPiano, {{0.085f, 0.7f, 72, 0.5f}, {0.085f, 0.7f, 76, 0.4f}}, 0.5f);
    return Finish(std::move(s), -3.0f, 0.15f);
}

Signal CleanSparkle() {
    Signal s = Silence(0.8f);
    const int run[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i)
        Play(s, Glock, {{0.045f * static_cast<float>(i), 0.6f, run[i], 0.6f + 0.1f * static_cast<float>(i)}});
    return Finish(std::move(s), -3.0f, 0.15f);
}

Signal FireSting() {
    // A rush of flame under a bright major stab.
    Signal s = Silence(1.3f);
    Signal flame = PinkNoise(0.9f, 201u);
    FilterSweep(flame, BiquadType::BandPass, Sweep{300.0f, 1100.0f, true}, 0.8f);
    Signal crackle = WhiteNoise(0.9f, 202u);
    for (size_t i = 0; i < crackle.size(); ++i) crackle[i] = std::fabs(crackle[i]) > 0.985f ? crackle[i] : 0.0f;
    Filter(crackle, BiquadType::BandPass, 2500.0f, 1.0f);
    MixInto(flame, crackle, 2.0f);
    ApplyAdsr(flame, Adsr{0.08f, 0.2f, 0.5f, 0.5f});
    MixInto(s, flame, 0.5f);
    Play(s, Brass,
         {{0.05f, 0.7f, 60, 0.8f}, {0.05f, 0.7f, 64, 0.7f}, {0.05f, 0.7f, 67, 0.7f}, {0.05f, 0.7f, 72, 0.6f}});
    Play(s, Glock, {{0.05f, 1.0f, 84, 0.8f}, {0.17f, 1.0f, 91, 0.7f}});
    return Finish(std::move(s), -3.0f, 0.25f);
}

Signal X5Sting() {
    // Five quick rising bells (one per multiple) and a held chord.
    Signal s = Silence(1.7f);
    const int run[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i)
        Play(s, Glock, {{0.06f * static_cast<float>(i), 1.1f, run[i], 0.7f + 0.06f * static_cast<float>(i)}});
    Play(s, Brass, {{0.3f, 1.1f, 60, 0.7f}, {0.3f, 1.1f, 64, 0.6f}, {0.3f, 1.1f, 67, 0.6f}});
    Play(s, Bass, {{0.3f, 1.1f, 48, 0.8f}});
    MixInto(s, Shimmer(1.2f, 211u), 0.12f, 0.3f);
    return Finish(std::move(s), -3.0f, 0.3f);
}

Signal JackpotSting() {
    // The biggest: a two-step fanfare up a fourth, bells, shimmer.
    Signal s = Silence(2.1f);
    Play(s, Brass,
         {{0.0f, 0.16f, 67, 0.7f},
          {0.0f, 0.16f, 72, 0.6f},
          {0.18f, 0.16f, 67, 0.7f},
          {0.18f, 0.16f, 72, 0.6f},
          {0.36f, 1.3f, 65, 0.8f},
          {0.36f, 1.3f, 69, 0.7f},
          {0.36f, 1.3f, 72, 0.7f},
          {0.36f, 1.3f, 77, 0.6f}});
    Play(s, Bass, {{0.0f, 0.34f, 48, 0.8f}, {0.36f, 1.3f, 41, 0.9f}});
    const int run[] = {77, 81, 84, 89, 93};
    for (int i = 0; i < 5; ++i) Play(s, Glock, {{0.36f + 0.07f * static_cast<float>(i), 1.2f, run[i], 0.75f}});
    MixInto(s, Shimmer(1.5f, 221u), 0.15f, 0.36f);
    return Finish(std::move(s), -3.0f, 0.35f);
}

Signal BonusSting() {
    // A coin-like "ka-ching": two quick high bells a fourth apart, then sparkle.
    Signal s = Silence(1.0f);
    Play(s, Glock, {{0.0f, 0.2f, 83, 0.9f}, {0.07f, 0.9f, 88, 1.0f}});
    Play(s, Glock, {{0.2f, 0.6f, 95, 0.4f}, {0.26f, 0.6f, 100, 0.3f}});
    return Finish(std::move(s), -3.0f, 0.2f);
}

Signal AdvertOfferChime() {
    // Something on offer: a soft rising arpeggio on piano and bell.
    Signal s = Silence(1.0f);
    Play(s, EPiano,
         {{0.0f, 0.8f, 67, 0.6f}, {0.08f, 0.8f, 71, 0.6f}, {0.16f, 0.8f, 74, 0.6f}, {0.24f, 0.7f, 79, 0.7f}});
    Play(s, Glock, {{0.24f, 0.7f, 91, 0.5f}}, 0.6f);
    return Finish(std::move(s), -3.0f, 0.2f);
}

Signal MissSting() {
    // Gentle "oh no": two falling piano notes, not a punishment.
    Signal s = Silence(0.8f);
    Play(s, EPiano, {{0.0f, 0.3f, 64, 0.6f}, {0.16f, 0.6f, 60, 0.55f}, {0.16f, 0.6f, 55, 0.4f}});
    return Finish(std::move(s), -4.0f, 0.2f);
}

Signal JingleStart() {
    // Ready, set, go: a quick arpeggio up to a bright chord.
    Signal s = Silence(1.4f);
    Play(s, Brass, {{0.0f, 0.12f, 60, 0.7f}, {0.13f, 0.12f, 64, 0.7f}, {0.26f, 0.12f, 67, 0.7f}});
    Play(s, Brass, {{0.39f, 0.8f, 72, 0.8f}, {0.39f, 0.8f, 67, 0.6f}, {0.39f, 0.8f, 64, 0.6f}});
    Play(s, Bass, {{0.0f, 0.38f, 36, 0.7f}, {0.39f, 0.8f, 48, 0.8f}});
    Play(s, Glock, {{0.39f, 0.9f, 84, 0.6f}});
    return Finish(std::move(s), -3.0f, 0.2f);
}

Signal JingleWin() {
    // A short victory fanfare: G C E G . E G (held), over a I-IV-V-I bass.
    Signal s = Silence(2.3f);
    const float e = 0.13f;  // an eighth note, seconds
    Play(s, Brass,
         {{0 * e, e, 67, 0.7f},
          {1 * e, e, 72, 0.7f},
          {2 * e, e, 76, 0.7f},
          {3 * e, 2 * e, 79, 0.8f},
          {5 * e, e, 76, 0.7f},
          {6 * e, 1.2f, 79, 0.9f}});
    Play(s, EPiano,
         {{3 * e, 3 * e, 64, 0.5f}, {3 * e, 3 * e, 72, 0.5f}, {6 * e, 1.2f, 71, 0.5f}, {6 * e, 1.2f, 74, 0.5f}}, 0.6f);
    Play(s, Bass, {{0.0f, 3 * e, 48, 0.8f}, {3 * e, 3 * e, 53, 0.8f}, {6 * e, 1.2f, 43, 0.9f}});
    Play(s, Glock, {{6 * e, 1.2f, 91, 0.5f}});
    MixInto(s, Shimmer(1.3f, 231u), 0.08f, 6 * e);
    return Finish(std::move(s), -3.0f, 0.4f);
}

Signal JingleLose() {
    // The classic falling "wah wah wah waah", soft and a little comic.
    Signal s = Silence(2.2f);
    const int fall[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i) Play(s, Brass, {{0.32f * static_cast<float>(i), 0.3f, fall[i], 0.7f}});
    Signal last = Brass(NoteHz(64), 1.1f, 0.75f);
    // A slow vibrato on the last note: read it back at a wobbling rate.
    Signal wob(last.size(), 0.0f);
    double pos = 0;
    for (size_t i = 0; i < wob.size(); ++i) {
        const size_t i0 = static_cast<size_t>(pos);
        if (i0 + 1 >= last.size()) break;
        const float frac = static_cast<float>(pos - static_cast<double>(i0));
        wob[i] = last[i0] + (last[i0 + 1] - last[i0]) * frac;
        pos += 1.0 + 0.012 * std::sin(6.2832 * 5.0 * static_cast<double>(i) / kRate);
    }
    FadeOut(wob, 0.3f);
    MixInto(s, wob, 1.0f, 0.96f);
    Play(s, Bass, {{0.0f, 0.3f, 43, 0.6f}, {0.32f, 0.3f, 42, 0.6f}, {0.64f, 0.3f, 41, 0.6f}, {0.96f, 1.1f, 40, 0.7f}});
    return Finish(std::move(s), -3.0f, 0.3f);
}

Signal JingleBonus() {
    // A bright run up the scale with a trill at the top.
    Signal s = Silence(1.5f);
    const int scale[] = {72, 74, 76, 77, 79, 81, 83, 84};
    for (int i = 0; i < 8; ++i) Play(s, Glock, {{0.05f * static_cast<float>(i), 0.5f, scale[i], 0.7f}});
    for (int i = 0; i < 6; ++i) Play(s, Glock, {{0.42f + 0.06f * static_cast<float>(i), 0.6f, i % 2 ? 86 : 88, 0.6f}});
    Play(s, EPiano, {{0.4f, 0.9f, 60, 0.5f}, {0.4f, 0.9f, 64, 0.5f}, {0.4f, 0.9f, 67, 0.5f}}, 0.6f);
    return Finish(std::move(s), -3.0f, 0.3f);
}

Signal NewRecordFanfare() {
    // Like the win fanfare, a step higher and longer, with a held bright chord.
    Signal s = Silence(2.6f);
    const float e = 0.12f;
    Play(s, Brass,
         {{0 * e, e, 69, 0.7f},
          {1 * e, e, 74, 0.7f},
          {2 * e, e, 78, 0.7f},
          {3 * e, e, 81, 0.8f},
          {4 * e, e, 78, 0.7f},
          {5 * e, 1.4f, 81, 0.9f},
          {5 * e, 1.4f, 74, 0.6f}});
    Play(s, Bass, {{0.0f, 5 * e, 50, 0.8f}, {5 * e, 1.4f, 38, 0.9f}});
    const int run[] = {86, 90, 93, 98};
    for (int i = 0; i < 4; ++i) Play(s, Glock, {{5 * e + 0.07f * static_cast<float>(i), 1.2f, run[i], 0.6f}});
    MixInto(s, Shimmer(1.6f, 241u), 0.1f, 5 * e);
    return Finish(std::move(s), -3.0f, 0.45f);
}

// Callouts over the court: short, each its own shape so that a player who
// is not looking still hears which one it was.
Signal CalloutBank() {
    // A woody knock-knock off the board.
    Signal s = Silence(0.6f);
    Play(s, EPiano, {{0.0f, 0.3f, 67, 0.8f}, {0.11f, 0.45f, 72, 0.9f}});
    Play(s, Bass, {{0.0f, 0.3f, 43, 0.6f}});
    return Finish(std::move(s), -3.0f, 0.12f);
}

Signal CalloutFireReady() {
    // A quick brass rise that keeps glowing.
    Signal s = Silence(1.0f);
    Play(s, Brass, {{0.0f, 0.12f, 60, 0.7f}, {0.1f, 0.12f, 64, 0.8f}, {0.2f, 0.7f, 67, 0.9f}});
    MixInto(s, Shimmer(0.8f, 97u), 0.12f, 0.2f);
    return Finish(std::move(s), -3.0f, 0.3f);
}

Signal CalloutThreeReady() {
    // Three pings, one per ball.
    Signal s = Silence(0.9f);
    Play(s, Glock, {{0.0f, 0.5f, 79, 0.7f}, {0.1f, 0.5f, 83, 0.75f}, {0.2f, 0.6f, 86, 0.8f}});
    return Finish(std::move(s), -3.0f, 0.2f);
}

Signal CalloutEasyBall() {
    // A soft, friendly lift: a helping hand after a bad spell.
    Signal s = Silence(0.9f);
    Play(s, EPiano, {{0.0f, 0.4f, 72, 0.5f}, {0.16f, 0.6f, 77, 0.6f}, {0.16f, 0.6f, 81, 0.4f}});
    return Finish(std::move(s), -5.0f, 0.25f);
}

Signal CalloutRedRim() {
    // A low brass call with a thump: the rim to aim for now.
    Signal s = Silence(0.9f);
    Play(s, Brass, {{0.0f, 0.18f, 58, 0.8f}, {0.16f, 0.55f, 65, 0.9f}});
    MixInto(s, Kick(0.8f), 0.8f, 0.0f);
    return Finish(std::move(s), -3.0f, 0.25f);
}

Signal CalloutLastBall() {
    // Two falling notes: careful now.
    Signal s = Silence(0.8f);
    Play(s, EPiano, {{0.0f, 0.3f, 69, 0.7f}, {0.18f, 0.5f, 64, 0.7f}});
    return Finish(std::move(s), -4.0f, 0.2f);
}

}  // namespace content::sounds
