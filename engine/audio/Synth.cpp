// Procedural synthesis toolkit. Everything works on mono float signals at
// 44100 Hz; double precision is used where phase or decay accumulates over
// many samples.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/Audio.h"

namespace eng::synth {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Position t01 runs from 0 at the start to 1 at the end. A ratio needs two positive ends, so
// anything else falls back to the straight line. Halfway from 100 to 400 Hz the exponential form
// gives 200 Hz, the linear one 250.
double SweepHz(const Sweep& f, double t01) {
    if (f.exponential && f.startHz > 0 && f.endHz > 0) return f.startHz * std::pow(f.endHz / f.startHz, t01);
    return f.startHz + (f.endHz - f.startHz) * t01;
}

// PolyBLEP residual for a unit step at phase 0 (t in 0..1, dt = phase step).
double PolyBlep(double t, double dt) {
    // Just after the step: t is rescaled to 0..1 and the result climbs from -1 back to 0. With dt
    // = 0 neither branch is taken, so there is no division by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Just before the step: t becomes -1..0 and the result climbs from 0 to 1.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct XorShift {
    uint32_t s;
    // Zero is a fixed point of the shifts and would yield -1 for ever, so a zero seed is replaced.
    explicit XorShift(uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    float Next() {  // -1..1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s) / 2147483648.0f - 1.0f;
    }
};
}  // namespace

// Rounds to the nearest sample: 0.01 s gives 441 frames. Negative lengths give 0, and so does a
// positive length under half a sample.
size_t Frames(float seconds) { return seconds <= 0 ? 0 : static_cast<size_t>(std::lround(seconds * kRate)); }

Signal Silence(float seconds) { return Signal(Frames(seconds), 0.0f); }

Signal Tone(Wave wave, Sweep freq, float seconds, float phase01) {
    const size_t n = Frames(seconds);
    Signal out(n);
    // Keeps only the fractional part, since the wave shapes and PolyBlep expect 0..1: 1.25 becomes
    // 0.25 and -0.25 becomes 0.75.
    double phase = phase01 - std::floor(phase01);
    // The frequency moves by a constant ratio (exponential) or step (linear)
    // per sample, so the sweep costs no pow() per sample.
    const double steps = n > 1 ? static_cast<double>(n - 1) : 1.0;
    const bool expo = freq.exponential && freq.startHz > 0 && freq.endHz > 0;
    // The sweep spans n - 1 steps, so the last sample plays endHz itself: three samples from 100
    // to 400 Hz get the ratio 2 and run 100, 200, 400.
    const double ratio = expo ? std::pow(static_cast<double>(freq.endHz) / freq.startHz, 1.0 / steps) : 1.0;
    const double step = expo ? 0.0 : (static_cast<double>(freq.endHz) - freq.startHz) / steps;
    double hz = freq.startHz;
    for (size_t i = 0; i < n; ++i) {
        // Holds the tone at or below half the sample rate, and a negative frequency stands still.
        // A step of at most 0.5 is also what lets a single subtraction wrap the phase below.
        const double dt = std::clamp(hz / kRate, 0.0, 0.5);
        double y = 0;
        switch (wave) {
            case Wave::Sine: y = std::sin(kTwoPi * phase); break;
            case Wave::Triangle: y = 1.0 - 4.0 * std::fabs(phase - 0.5); break;
            case Wave::Square: {
                y = phase < 0.5 ? 1.0 : -1.0;
                // The rising edge sits at phase 0. There the residual is -1, so the sample becomes
                // 0, the middle of the jump, which softens the edge and reduces aliasing.
                y += PolyBlep(phase, dt);
                // The falling edge is at phase 0.5. Shifting by half a cycle moves it to 0, where
                // PolyBlep expects it, and the sign flips because this step goes down.
                double p2 = phase + 0.5;
                if (p2 >= 1.0) p2 -= 1.0;
                y -= PolyBlep(p2, dt);
                break;
            }
            // The saw drops from 1 to -1 at the wrap, a downward step, so the residual is
            // subtracted.
            case Wave::Saw: y = 2.0 * phase - 1.0 - PolyBlep(phase, dt); break;
        }
        out[i] = static_cast<float>(y);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        if (expo) hz *= ratio;
        else hz += step;
    }
    return out;
}

Signal Tone(Wave wave, float hz, float seconds) { return Tone(wave, Sweep{hz, hz, false}, seconds); }

// The modulator runs at hz x ratio and shifts the carrier's phase by up to index radians. The
// index falls to 1/e in indexDecay seconds, so the tone starts bright and settles towards a sine.
Signal Fm(float hz, float ratio, float index, float indexDecay, float seconds) {
    const size_t n = Frames(seconds);
    Signal out(n);
    const double wc = kTwoPi * hz / kRate, wm = wc * ratio;
    // Without a decay time the index is zero from the second sample on. The first has sin(0) as
    // its modulator, so the result is a plain sine.
    const double k = indexDecay > 0 ? std::exp(-1.0 / (indexDecay * kRate)) : 0.0;
    double idx = index;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i);
        out[i] = static_cast<float>(std::sin(wc * t + idx * std::sin(wm * t)));
        idx *= k;
    }
    return out;
}

namespace {
// Adds modes into out. Each mode is a decaying phasor z = r e^(iw): its
// sample n is Im(z^n), so one complex multiply per sample replaces sin and
// exp. To break the multiply chain, four consecutive samples are made at once
// from the powers z, z^2, z^3 and the state steps by z^4; the four lanes are
// independent and the compiler turns them into one vector operation. Floats:
// over a few seconds the rounding drift stays near 1e-3 of the level.
void AddMode(Signal& out, const Mode& m) {
    const double w = kTwoPi * m.hz / kRate;
    // Decay is the time in seconds for the level to fall to 1/e.
    const double r = std::exp(-1.0 / (static_cast<double>(m.decay) * kRate));
    // Past 14 time constants a mode is below -120 dB: stop there.
    const size_t end = std::min(out.size(), static_cast<size_t>(static_cast<double>(m.decay) * 14.0 * kRate) + 1);
    float pr[4], pi[4];  // amp x z^k, k = 0..3
    for (int k = 0; k < 4; ++k) {
        const double rk = std::pow(r, k);
        pr[k] = static_cast<float>(m.amp * rk * std::cos(w * k));
        // For k = 0 the imaginary part is 0, so a mode starts from silence and does not click.
        pi[k] = static_cast<float>(m.amp * rk * std::sin(w * k));
    }
    const double r4 = std::pow(r, 4);
    const float z4r = static_cast<float>(r4 * std::cos(4 * w)), z4i = static_cast<float>(r4 * std::sin(4 * w));
    size_t i = 0;
    for (; i + 4 <= end; i += 4) {
        // Both new parts need both old ones, so the results are held here until the lane is done.
        float nr[4], ni[4];
        for (int k = 0; k < 4; ++k) {
            out[i + static_cast<size_t>(k)] += pi[k];
            nr[k] = pr[k] * z4r - pi[k] * z4i;
            ni[k] = pr[k] * z4i + pi[k] * z4r;
        }
        for (int k = 0; k < 4; ++k) pr[k] = nr[k], pi[k] = ni[k];
    }
    // The state already holds the next four samples, so the remaining 0 to 3 are read straight
    // from it: with end = 10 the loop above writes 0..7 and this one 8 and 9.
    for (int k = 0; i < end; ++i, ++k) out[i] += pi[k];
}
}  // namespace

// Modes at or above half the sample rate would alias and a zero decay would divide by zero, so
// those are skipped. Amplitudes simply add up, with no normalising, and the length stays as asked
// even when the modes die out sooner.
Signal Modal(const std::vector<Mode>& modes, float seconds) {
    Signal out(Frames(seconds), 0.0f);
    for (const Mode& m : modes)
        if (m.hz > 0 && m.hz < kRate * 0.5f && m.decay > 0 && m.amp != 0) AddMode(out, m);
    return out;
}

// The same seed gives the same samples, so a sound built on it is repeatable.
Signal WhiteNoise(float seconds, uint32_t seed) {
    Signal out(Frames(seconds));
    XorShift rng(seed);
    for (float& s : out) s = rng.Next();
    return out;
}

Signal PinkNoise(float seconds, uint32_t seed) {
    // Paul Kellet's economy filter: white noise through three one-pole stages.
    Signal out(Frames(seconds));
    XorShift rng(seed);
    double b0 = 0, b1 = 0, b2 = 0;
    for (float& s : out) {
        const double w = rng.Next();
        b0 = 0.99765 * b0 + w * 0.0990460;
        b1 = 0.96300 * b1 + w * 0.2965164;
        b2 = 0.57000 * b2 + w * 1.0526913;
        // The 0.25 scales the sum down but does not clamp it, so samples are not held to -1..1.
        s = static_cast<float>((b0 + b1 + b2 + w * 0.1848) * 0.25);
    }
    return out;
}

// Karplus-Strong string: a noise burst about one period long is fed back through a delay, with the
// output itself serving as the delay line. Each pass averages two neighbours, so high harmonics
// fade faster than low ones.
Signal Pluck(float hz, float seconds, float damping, uint32_t seed) {
    const size_t n = Frames(seconds);
    Signal out(n, 0.0f);
    if (hz <= 0 || n == 0) return out;
    // The two-tap average delays by half a sample: subtract it from the loop.
    const double delay = std::max(2.0, kRate / hz - 0.5);
    // At 441 Hz the delay is 99.5 samples, which with the half sample of the average makes the
    // period of 100; the burst is 99 samples. The minimum delay of 2 means that pitches above
    // 17640 Hz are no longer followed.
    const size_t burst = std::min(n, static_cast<size_t>(delay));
    // Damping acts twice: it lowers the loop gain from 0.998 to 0.968, and through smooth it dulls
    // the burst itself.
    const float loss = 0.998f - 0.03f * std::clamp(damping, 0.0f, 1.0f);
    XorShift rng(seed);
    float lp = 0;
    const float smooth = 0.3f + 0.6f * std::clamp(damping, 0.0f, 1.0f);
    // Reads between two samples so that the delay need not be whole, which keeps the pitch in
    // tune. It touches out[i0 + 1]; the delay of at least 2 ensures that this sample has already
    // been written.
    auto at = [&](double pos) -> float {
        if (pos < 0) return 0.0f;
        const size_t i0 = static_cast<size_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(i0));
        return out[i0] + (out[i0 + 1] - out[i0]) * frac;
    };
    for (size_t i = 0; i < n; ++i) {
        float x = 0;
        if (i < burst) {
            lp += (rng.Next() - lp) * (1.0f - smooth);
            x = lp;
        }
        const double p = static_cast<double>(i) - delay;
        // Waits for p >= 1 so that both taps lie inside the signal.
        const float fb = p >= 1.0 ? 0.5f * (at(p) + at(p - 1.0)) : 0.0f;
        out[i] = x + loss * fb;
    }
    // The averaging loop hardly damps a constant offset, so what the noise burst leaves behind is
    // taken out here.
    RemoveDc(out);
    return out;
}

void ApplyAdsr(Signal& s, const Adsr& e) {
    // Piecewise linear, built segment by segment with a running level.
    const size_t n = s.size();
    // At least one frame per stage, as the lengths are divisors in ramp.
    const size_t a = std::max<size_t>(1, Frames(e.attack)), d = std::max<size_t>(1, Frames(e.decay));
    // The release is taken from the end of the signal, not added to it.
    const size_t rel = std::min(n, std::max<size_t>(1, Frames(e.release)));
    const size_t relStart = n - rel;
    double level = 0;
    size_t i = 0;
    // The slope comes from the full span even if until cuts the ramp short. An attack of 100
    // samples cut at 50 stops at level 0.5, and the release then falls from there without a jump.
    auto ramp = [&](size_t until, double target, size_t span) {
        const double step = (target - level) / static_cast<double>(span);
        for (; i < until; ++i) {
            s[i] *= static_cast<float>(level);
            level += step;
        }
    };
    // Attack from 0 to 1, decay to sustain, hold, cut short by the release.
    const size_t attackEnd = std::min(a, relStart);
    ramp(attackEnd, 1.0, a);
    if (attackEnd == a) {
        // Sets the exact value, dropping the rounding error of the repeated additions.
        level = 1.0;
        const size_t decayEnd = std::min(a + d, relStart);
        ramp(decayEnd, e.sustain, d);
        if (decayEnd == a + d) level = e.sustain;
        // The target equals the current level, so the step is 0 and this holds; the span of 1 only
        // serves as a divisor.
        ramp(relStart, level, 1);
    }
    ramp(n, 0.0, rel);
}

void ApplyExpDecay(Signal& s, float attack, float tau) {
    const double a = std::max(1.0, static_cast<double>(attack) * kRate);
    const double k = std::exp(-1.0 / (std::max(1e-4, static_cast<double>(tau)) * kRate));
    double env = 1.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i);
        if (t < a) {
            s[i] *= static_cast<float>(t / a);
        } else {
            s[i] *= static_cast<float>(env);
            env *= k;
        }
    }
}

// Raised cosine, flat at both ends, so neither the start nor the join has a kink. Four samples get
// the factors 0, 0.15, 0.5 and 0.85. A fade longer than the signal is shortened to fit.
void FadeIn(Signal& s, float seconds) {
    const size_t n = std::min(s.size(), Frames(seconds));
    for (size_t i = 0; i < n; ++i)
        s[i] *= static_cast<float>(0.5 -
                                   0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(n)));
}

void FadeOut(Signal& s, float seconds) {
    const size_t n = std::min(s.size(), Frames(seconds));
    const size_t base = s.size() - n;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i + 1) / static_cast<double>(n);  // last sample reaches 0
        s[base + i] *= static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * t));
    }
}

void Gain(Signal& s, float factor) {
    for (float& x : s) x *= factor;
}

// Each sample moves y the fraction a of the way to the input. The state starts at 0, so a signal
// that begins with an offset fades in.
void LowPass1(Signal& s, float cutoffHz) {
    const float a = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoffHz / kRate));
    float y = 0;
    for (float& x : s) x = y += a * (x - y);
}

// The input minus what LowPass1 would give at the same cutoff, so the two outputs add up to the
// input.
void HighPass1(Signal& s, float cutoffHz) {
    const float a = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoffHz / kRate));
    float y = 0;
    for (float& x : s) {
        y += a * (x - y);
        x -= y;
    }
}

// Only the coefficients change; the state in z1_ and z2_ stays, which lets FilterSweep retune a
// running filter. The limits on hz and q keep alpha finite and above zero. Only Peak uses gainDb.
void Biquad::Set(BiquadType type, float hz, float q, float gainDb) {
    // Coefficients after R. Bristow-Johnson's audio EQ cookbook.
    const double w = kTwoPi * std::clamp(static_cast<double>(hz), 10.0, kRate * 0.49) / kRate;
    const double cw = std::cos(w), alpha = std::sin(w) / (2.0 * std::max(0.05, static_cast<double>(q)));
    double b0, b1, b2, a0, a1, a2;
    switch (type) {
        case BiquadType::LowPass:
            b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case BiquadType::HighPass:
            b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case BiquadType::BandPass:  // 0 dB peak gain
            b0 = alpha, b1 = 0, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case BiquadType::Peak:
        default: {
            // Dividing by 40 instead of 20 gives the square root of the gain, because A counts in
            // both numerator and denominator: +12 dB gives A = 2.0 and a gain of A x A = 4.0 at
            // the centre.
            const double A = std::pow(10.0, gainDb / 40.0);
            b0 = 1 + alpha * A, b1 = -2 * cw, b2 = 1 - alpha * A, a0 = 1 + alpha / A, a1 = -2 * cw, a2 = 1 - alpha / A;
            break;
        }
    }
    // Dividing by a0 here saves Process a division per sample.
    b0_ = static_cast<float>(b0 / a0), b1_ = static_cast<float>(b1 / a0), b2_ = static_cast<float>(b2 / a0);
    a1_ = static_cast<float>(a1 / a0), a2_ = static_cast<float>(a2 / a0);
}

float Biquad::Process(float x) {
    // Transposed direct form II.
    const float y = b0_ * x + z1_;
    // Reads the old z2_, so it must come before the next line.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
}

void Filter(Signal& s, BiquadType type, float hz, float q, float gainDb) {
    Biquad f;
    f.Set(type, hz, q, gainDb);
    for (float& x : s) x = f.Process(x);
}

void FilterSweep(Signal& s, BiquadType type, Sweep freq, float q) {
    Biquad f;
    const size_t n = s.size();
    constexpr size_t kBlock = 32;  // coefficient update interval, samples
    for (size_t i = 0; i < n; ++i) {
        // True at i = 0, so the filter is set before the first sample. Later updates come about
        // every 0.7 ms, which spares a pow, sin and cos per sample.
        if (i % kBlock == 0)
            f.Set(type,
                  static_cast<float>(SweepHz(freq, n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0)),
                  q);
        s[i] = f.Process(s[i]);
    }
}

// Grows dst when src reaches past its end, so nothing is cut off; a negative offset counts as 0.
// The two must be different signals, because the resize would change src too.
void MixInto(Signal& dst, const Signal& src, float gain, float offsetSeconds) {
    const size_t off = Frames(offsetSeconds);
    if (dst.size() < off + src.size()) dst.resize(off + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[off + i] += gain * src[i];
}

// Keeps the length of dst and folds what runs past the end back to the start, so tails ring on
// across a loop point. With 100 frames in dst, 250 in src and offset 130, writing starts at 30 in
// runs of 70, 100 and 80.
void MixWrapped(Signal& dst, const Signal& src, float gain, size_t offsetFrames) {
    const size_t n = dst.size();
    if (n == 0) return;
    size_t at = offsetFrames % n, i = 0;
    while (i < src.size()) {
        const size_t run = std::min(src.size() - i, n - at);
        for (size_t k = 0; k < run; ++k) dst[at + k] += gain * src[i + k];
        i += run;
        at = 0;
    }
}

// Shifts the whole signal, so ends that were at 0 may no longer be.
void RemoveDc(Signal& s) {
    if (s.empty()) return;
    double sum = 0;
    for (float x : s) sum += x;
    const float mean = static_cast<float>(sum / static_cast<double>(s.size()));
    for (float& x : s) x -= mean;
}

float Peak(const Signal& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
}

float Rms(const Signal& s) {
    if (s.empty()) return 0;
    double sum = 0;
    for (float x : s) sum += static_cast<double>(x) * x;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// Silence is left as it is, since there is no peak to divide by. A peak of 0.25 with a target of
// -20 dB (0.1) gives the factor 0.4.
void Normalize(Signal& s, float peakDb) {
    const float p = Peak(s);
    if (p > 0) Gain(s, DbToGain(peakDb) / p);
}

// Output stays within -1..1. Drive also scales quiet parts, with no level compensation; its floor
// keeps zero or negative values from muting or inverting the signal.
void SoftClip(Signal& s, float drive) {
    const float d = std::max(0.01f, drive);
    for (float& x : s) x = std::tanh(d * x);
}

void CrossfadeLoop(Signal& s, float seconds) {
    const size_t total = s.size();
    // At most half the signal, so that the head and the tail do not overlap.
    const size_t n = std::min(Frames(seconds), total / 2);
    if (n == 0) return;
    const size_t tail = total - n;
    for (size_t i = 0; i < n; ++i) {
        // Equal power: the material at both ends is uncorrelated.
        const double w = 0.5 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        // At i = 0 this is just s[tail], the sample that followed s[tail - 1]. When the loop jumps
        // back from its new end, the wave therefore carries on as it was recorded.
        s[i] = static_cast<float>(s[i] * std::sin(w) + s[tail + i] * std::cos(w));
    }
    // The tail now lives in the head, so it is dropped: 1 s with a 0.1 s fade leaves 39690
    // samples.
    s.resize(tail);
}

// Equal temperament with note 69 at 440 Hz; 12 notes up doubles it, so 81 gives 880.
float NoteHz(int midiNote) { return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f); }

float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

AudioClipPtr MakeClip(std::string name, const Signal& mono) {
    // Passes on a copy, so the caller's signal stays usable.
    return AudioClip::FromFloat(std::move(name), 1, Signal(mono));
}

// Interleaves left and right; the shorter side is padded with silence.
AudioClipPtr MakeClip(std::string name, const Signal& left, const Signal& right) {
    const size_t n = std::max(left.size(), right.size());
    std::vector<float> data(n * 2, 0.0f);
    for (size_t i = 0; i < left.size(); ++i) data[i * 2] = left[i];
    for (size_t i = 0; i < right.size(); ++i) data[i * 2 + 1] = right[i];
    return AudioClip::FromFloat(std::move(name), 2, std::move(data));
}

}  // namespace eng::synth
