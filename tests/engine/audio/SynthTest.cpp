// The synthesis toolkit, measured against closed-form expectations: zero
// crossings for frequency, analog filter prototypes for gain, exponential
// decay for struck modes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/audio/Audio.h"

namespace eng::synth {
namespace {

// Frequency from zero crossings between two times (seconds).
double MeasuredHz(const Signal& s, double from, double to) {
    // The end is cut to the signal's size, but the start is not checked: from must lie before to
    // and inside the signal, or the unsigned b - a is zero or wraps.
    const size_t a = Frames(static_cast<float>(from)), b = std::min(s.size(), Frames(static_cast<float>(to)));
    int crossings = 0;
    for (size_t i = a + 1; i < b; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    // A cycle crosses zero twice, so 880 crossings in 1 s are 440 Hz. One crossing more or less
    // shifts the result by 0.5 / window: 0.5 Hz over 1 s, but 10 Hz over 0.05 s.
    return crossings / 2.0 / (static_cast<double>(b - a) / kRate);
}

// Amplitude ratio to decibels, so a gain of 0.5 is about -6.02 dB. The gain must be above zero.
double Db(double gain) { return 20.0 * std::log10(gain); }

// ---------------------------------------------------------------- oscillators
struct WaveCase {
    const char* name;
    Wave wave;
};
void PrintTo(const WaveCase& c, std::ostream* os) { *os << c.name; }
class Oscillator : public ::testing::TestWithParam<WaveCase> {};

TEST_P(Oscillator, RunsAtItsFrequencyWithUnitPeakAndNoOffset) {
    const Signal s = Tone(GetParam().wave, 440.0f, 1.0f);
    ASSERT_EQ(s.size(), 44100u);
    EXPECT_NEAR(MeasuredHz(s, 0.0, 1.0), 440.0, 2.0);
    // Peak is checked loosely, while the mean below is held to 0.01, since an uneven waveform
    // would show up there as an offset.
    EXPECT_NEAR(Peak(s), 1.0f, 0.12f);  // band-limited edges overshoot or round a little
    double sum = 0;
    for (float x : s) sum += x;
    EXPECT_NEAR(sum / static_cast<double>(s.size()), 0.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Synth, Oscillator,
                         ::testing::Values(WaveCase{"Sine", Wave::Sine}, WaveCase{"Triangle", Wave::Triangle},
                                           WaveCase{"Square", Wave::Square}, WaveCase{"Saw", Wave::Saw}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Synth, SweepsPassTheGeometricOrArithmeticMeanHalfway) {
    // 200 -> 800 Hz over 1 s: halfway an exponential sweep is at sqrt(200 x 800).
    const Signal expo = Tone(Wave::Sine, Sweep{200, 800, true}, 1.0f);
    // The linear sweep passes (200 + 800) / 2 = 500 Hz halfway, which tells it apart from the
    // exponential one at 400 Hz.
    const Signal lin = Tone(Wave::Sine, Sweep{200, 800, false}, 1.0f);
    EXPECT_NEAR(MeasuredHz(expo, 0.45, 0.55), 400.0, 15.0);
    EXPECT_NEAR(MeasuredHz(lin, 0.45, 0.55), 500.0, 15.0);
    // At the ends the pitch is still moving and the window is only 0.05 s, where one crossing
    // counts for 10 Hz. Hence the wide tolerances.
    EXPECT_NEAR(MeasuredHz(expo, 0.0, 0.05), 204.0, 12.0);
    EXPECT_NEAR(MeasuredHz(expo, 0.95, 1.0), 785.0, 25.0);
}

TEST(Synth, ModeDecaysToOneOverEAfterItsTimeConstant) {
    const Signal s = Modal({{300.0f, 0.5f, 0.1f}}, 0.5f);
    EXPECT_NEAR(MeasuredHz(s, 0.0, 0.3), 300.0, 4.0);
    // Finds the largest sample within 4 ms either side of t. Those 8 ms hold 2.4 cycles at 300 Hz,
    // so a crest is included whatever the phase. The window opens early, so the value can read
    // about 4% high: 0.191 for 0.184, still within 0.01.
    auto peakNear = [&](float t) {
        float p = 0;
        for (size_t i = Frames(t - 0.004f); i < Frames(t + 0.004f); ++i) p = std::max(p, std::fabs(s[i]));
        return p;
    };
    // One time constant of 0.1 s takes 0.5 down to 0.5 / e = 0.184, and two take it to 0.5 / e^2 =
    // 0.068.
    EXPECT_NEAR(peakNear(0.1f), 0.5f / std::numbers::e_v<float>, 0.01f);
    EXPECT_NEAR(peakNear(0.2f), 0.5f / (std::numbers::e_v<float> * std::numbers::e_v<float>), 0.01f);
    EXPECT_EQ(s[0], 0.0f) << "a struck mode starts at zero: no click";
}

TEST(Synth, PluckedStringIsInTune) {
    // The period from the autocorrelation peak; the loop's averaging delay is
    // compensated, so a 220 Hz string repeats every 44100 / 220 samples.
    const Signal s = Pluck(220.0f, 0.5f, 0.3f, 7);
    // Skips the first 50 ms, then compares 0.2 s of the string with itself shifted by lag. The
    // highest index read is below 0.26 s, well inside the 0.5 s signal.
    const size_t from = Frames(0.05f), len = Frames(0.2f);
    double bestLag = 0, best = -1;
    // The range holds the expected period of 200.45 samples but not its half or double, so a
    // neighbouring octave can't win the search.
    for (size_t lag = 150; lag < 260; ++lag) {
        double c = 0;
        for (size_t i = from; i < from + len; ++i) c += static_cast<double>(s[i]) * s[i + lag];
        if (c > best) best = c, bestLag = static_cast<double>(lag);
    }
    // Lags are whole samples, so the nearest possible answers are 200 and 201.
    EXPECT_NEAR(bestLag, 44100.0 / 220.0, 1.5);
    EXPECT_LT(Peak(s), 1.5f);
}

TEST(Synth, NoiseIsSeededAndPinkIsDarkerThanWhite) {
    EXPECT_EQ(WhiteNoise(0.1f, 3), WhiteNoise(0.1f, 3));
    EXPECT_NE(WhiteNoise(0.1f, 3), WhiteNoise(0.1f, 4));
    Signal white = WhiteNoise(1.0f, 1), pink = PinkNoise(1.0f, 1);
    // Both levels must be taken before filtering, because Filter changes the signal in place.
    const float whiteAll = Rms(white), pinkAll = Rms(pink);
    Filter(white, BiquadType::HighPass, 5000, 0.7071f);
    Filter(pink, BiquadType::HighPass, 5000, 0.7071f);
    // White: most energy is above 5 kHz; pink: a small part of it.
    EXPECT_GT(Rms(white) / whiteAll, 0.8f);
    EXPECT_LT(Rms(pink) / pinkAll, 0.45f);
}

// ---------------------------------------------------------------- filters
enum class F { Lp, Hp, Bp, Peak6, Lp1, Hp1 };
struct FilterCase {
    const char* name;
    F filter;
    // The one-pole cases leave q at 0, as LowPass1 and HighPass1 take no such argument.
    float cutoff, q, probeHz;
    // Worked from the formulas below: a second-order low-pass probed at 4 times its corner gives 1
    // / sqrt(1 + 4^4) = -24.1 dB, and one pole gives 1 / sqrt(1 + 4^2) = -12.3 dB. The band-pass
    // an octave up at Q 2 gives 1 / sqrt(1 + 4 x 1.5^2) = -10 dB.
    double expectDb;  // from the analog prototype
};
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }
class FilterGain : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterGain, MatchesTheAnalogPrototype) {
    const FilterCase& c = GetParam();
    Signal s = Tone(Wave::Sine, c.probeHz, 1.0f);
    switch (c.filter) {
        case F::Lp: Filter(s, BiquadType::LowPass, c.cutoff, c.q); break;
        case F::Hp: Filter(s, BiquadType::HighPass, c.cutoff, c.q); break;
        case F::Bp: Filter(s, BiquadType::BandPass, c.cutoff, c.q); break;
        case F::Peak6: Filter(s, BiquadType::Peak, c.cutoff, c.q, 6.0f); break;
        case F::Lp1: LowPass1(s, c.cutoff); break;
        case F::Hp1: HighPass1(s, c.cutoff); break;
    }
    // Only the second half is measured, so the filter's start-up transient doesn't count towards
    // the gain.
    const Signal settled(s.begin() + static_cast<long>(s.size() / 2), s.end());
    // A sine of peak 1 has an RMS of sqrt(0.5), so dividing by that leaves the filter's gain
    // alone.
    EXPECT_NEAR(Db(Rms(settled) / std::sqrt(0.5)), c.expectDb, 1.0);
}

// Second order: |H| = 1 / sqrt(1 + (f/fc)^4) at Q = 1/sqrt(2); band-pass
// 1 / sqrt(1 + Q^2 (f/f0 - f0/f)^2); one pole 1 / sqrt(1 + (f/fc)^2).
INSTANTIATE_TEST_SUITE_P(Synth, FilterGain,
                         ::testing::Values(FilterCase{"LowPassPassband", F::Lp, 1000, 0.7071f, 100, 0.0},
                                           FilterCase{"LowPassCorner", F::Lp, 1000, 0.7071f, 1000, -3.01},
                                           FilterCase{"LowPassTwoOctavesUp", F::Lp, 1000, 0.7071f, 4000, -24.1},
                                           FilterCase{"HighPassTwoOctavesDown", F::Hp, 1000, 0.7071f, 250, -24.1},
                                           FilterCase{"HighPassPassband", F::Hp, 1000, 0.7071f, 8000, 0.0},
                                           FilterCase{"BandPassCentre", F::Bp, 1000, 2.0f, 1000, 0.0},
                                           FilterCase{"BandPassOctaveUp", F::Bp, 1000, 2.0f, 2000, -10.0},
                                           FilterCase{"PeakBoost", F::Peak6, 1000, 1.0f, 1000, 6.0},
                                           FilterCase{"OnePoleLowPass", F::Lp1, 1000, 0, 4000, -12.3},
                                           FilterCase{"OnePoleHighPass", F::Hp1, 1000, 0, 250, -12.3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Synth, FilterSweepFollowsItsCentre) {
    // A band-pass sweeping 300 -> 3000 Hz passes a 3 kHz tone late, not early.
    Signal s = Tone(Wave::Sine, 3000.0f, 1.0f);
    // The centre rises tenfold over the second: about 475 Hz at 0.2 s and 2380 Hz at 0.9 s, so the
    // 3 kHz tone comes through only near the end.
    FilterSweep(s, BiquadType::BandPass, Sweep{300, 3000, true}, 4.0f);
    const Signal early(s.begin() + static_cast<long>(Frames(0.05f)), s.begin() + static_cast<long>(Frames(0.2f)));
    const Signal late(s.begin() + static_cast<long>(Frames(0.9f)), s.end());
    EXPECT_LT(Rms(early), 0.05f);
    EXPECT_GT(Rms(late), 0.5f);
}

// ---------------------------------------------------------------- envelopes and levels
TEST(Synth, AdsrLevelsAtEachPhase) {
    // A constant signal of 1 turns the samples into the envelope itself. The release takes the
    // last 0.2 s of the signal, from 0.8 s on, which puts its midpoint at 0.9 s with half of the
    // 0.5 sustain left.
    Signal s(Frames(1.0f), 1.0f);
    ApplyAdsr(s, Adsr{0.1f, 0.1f, 0.5f, 0.2f});
    EXPECT_FLOAT_EQ(s[0], 0.0f);
    EXPECT_NEAR(s[Frames(0.05f)], 0.5f, 0.01f);   // halfway up
    EXPECT_NEAR(s[Frames(0.1f)], 1.0f, 0.01f);    // top
    EXPECT_NEAR(s[Frames(0.15f)], 0.75f, 0.01f);  // halfway down to sustain
    EXPECT_NEAR(s[Frames(0.5f)], 0.5f, 0.01f);    // sustain
    EXPECT_NEAR(s[Frames(0.9f)], 0.25f, 0.01f);   // halfway through the release
    EXPECT_NEAR(s.back(), 0.0f, 1e-3f);
}

TEST(Synth, NormaliseRemoveDcAndFadesLeaveCleanEdges) {
    Signal s = Tone(Wave::Sine, 100.0f, 0.5f);
    for (float& x : s) x = 0.2f * x + 0.1f;  // offset
    // The offset goes first, since it would otherwise count towards the peak that Normalize scales
    // by.
    RemoveDc(s);
    double sum = 0;
    for (float x : s) sum += x;
    EXPECT_NEAR(sum / static_cast<double>(s.size()), 0.0, 1e-6);
    Normalize(s, -3.0f);
    // -3 dB as an amplitude is 10^(-3/20) = 0.7079.
    EXPECT_NEAR(Peak(s), 0.7079f, 1e-4f);
    FadeIn(s, 0.01f);
    FadeOut(s, 0.01f);
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_NEAR(s.back(), 0.0f, 1e-6f);
    SoftClip(s, 4.0f);
    EXPECT_LT(Peak(s), 1.0f);
}

TEST(Synth, CrossfadedLoopJoinsItsEndToItsStart) {
    const Signal original = PinkNoise(1.0f, 9);
    Signal s = original;
    CrossfadeLoop(s, 0.1f);
    // The loop gives up the length of its crossfade: 44100 - 4410 = 39690 samples. The cut-off
    // tail is blended into the start, and the first sample is purely the tail's.
    const size_t tail = original.size() - Frames(0.1f);
    ASSERT_EQ(s.size(), tail);
    // Played in a loop, the sample after the last is the first: and that is
    // what followed the last one in the original.
    EXPECT_FLOAT_EQ(s.back(), original[tail - 1]);
    EXPECT_FLOAT_EQ(s.front(), original[tail]);
}

TEST(Synth, MixingGrowsOrWraps) {
    Signal a(10, 0.0f);
    // The offset is in seconds, here 8 samples' worth. Five samples from index 8 need 13, so the
    // target grows. Index 7 stays untouched.
    MixInto(a, Signal(5, 1.0f), 0.5f, 8.0f / kRate);
    ASSERT_EQ(a.size(), 13u);
    EXPECT_FLOAT_EQ(a[7], 0.0f);
    EXPECT_FLOAT_EQ(a[12], 0.5f);
    Signal loop(10, 0.0f);
    // Here the offset is in samples and the length is fixed: the five samples land on 8, 9, 0, 1
    // and 2, leaving 3 silent.
    MixWrapped(loop, Signal(5, 1.0f), 1.0f, 8);
    EXPECT_FLOAT_EQ(loop[9], 1.0f);
    EXPECT_FLOAT_EQ(loop[0], 1.0f);
    EXPECT_FLOAT_EQ(loop[2], 1.0f);
    EXPECT_FLOAT_EQ(loop[3], 0.0f);
    EXPECT_EQ(loop.size(), 10u);
}

TEST(Synth, ClipsKeepTheirFormatAndLength) {
    auto stereo = MakeClip("st", Signal(441, 0.5f), Signal(882, -0.5f));
    EXPECT_EQ(stereo->channels(), 2);
    EXPECT_EQ(stereo->samples(), 882u);
    EXPECT_FLOAT_EQ(stereo->length(), 0.02f);
    // Channels are interleaved, so index 1 is the first right sample and 882 x 2 - 2 is the last
    // left one, beyond the 441 samples that side was given.
    EXPECT_FLOAT_EQ(stereo->data()[1], -0.5f);
    EXPECT_FLOAT_EQ(stereo->data()[882 * 2 - 2], 0.0f);  // short side padded with silence
    // 16-bit samples are divided by 32768: -32768 becomes exactly -1 and 16384 becomes 0.5.
    const int16_t pcm[4] = {-32768, 0, 16384, 32767};
    auto mono = AudioClip::FromPcm16("m", 1, pcm, 4);
    EXPECT_FLOAT_EQ(mono->data()[0], -1.0f);
    EXPECT_FLOAT_EQ(mono->data()[2], 0.5f);
    EXPECT_NE(mono->id(), stereo->id());
    auto loud = MakeClip("loud", Signal{2.0f, -3.0f});
    EXPECT_FLOAT_EQ(loud->data()[0], 1.0f) << "samples are clamped into -1..1";
}

}  // namespace
}  // namespace eng::synth
