// Sound: clips, sources and the listener, the world system that plays them
// through a backend, and a small synthesis toolkit for procedural clips.
//
// Playback is tracked by the AudioSystem on the world's unscaled clock, the
// same for every backend: a clip of length L played at pitch p is playing for
// L / p seconds, whether it reaches a sound card (SdlMixerBackend) or only the
// play log of the SilentBackend (headless runs and tests). Audio follows real
// time, not the game's time scale, as a phone's audio does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"

namespace eng {

// ---------------------------------------------------------------- AudioClip
// Immutable PCM at 44100 Hz, mono or stereo, stored as interleaved floats in
// -1..1 (16-bit input is converted on creation). Shared between sources via
// std::shared_ptr; a clip never changes once made, so sharing is safe.
class AudioClip {
public:
    static constexpr int kFrequency = 44100;  // samples per second per channel

    // samples: interleaved, channels 1 or 2 (anything else is treated as mono).
    AudioClip(std::string name, int channels, std::vector<float> samples);
    static std::shared_ptr<AudioClip> FromFloat(std::string name, int channels, std::vector<float> samples);
    static std::shared_ptr<AudioClip> FromPcm16(std::string name, int channels, const int16_t* samples,
                                                size_t sampleCount);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return kFrequency; }
    // Frames (samples per channel).
    size_t samples() const { return frames_; }
    // Seconds at pitch 1.
    float length() const { return static_cast<float>(frames_) / static_cast<float>(kFrequency); }
    // Interleaved samples, channels() per frame.
    const std::vector<float>& data() const { return data_; }
    // Unique per clip in the process (backends key their caches on it).
    uint64_t id() const { return id_; }

private:
    std::string name_;
    int channels_;
    size_t frames_;
    std::vector<float> data_;
    uint64_t id_;
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

// Writes a clip as a 16-bit PCM WAV file; false if the file cannot be written.
bool SaveWav(const AudioClip& clip, const std::string& path);

// ---------------------------------------------------------------- backends
// What the AudioSystem asks of a sound output. Voices are numbered by the
// system; a backend only renders them. Start/Stop of an unknown id is harmless.
class AudioBackend {
public:
    using VoiceId = uint64_t;
    struct VoiceStart {
        AudioClipPtr clip;
        float volume = 1;  // the source's level for this voice (volume x one-shot scale), 0..1
        float gain = 1;    // what is heard: volume x listener volume x mute x distance, 0..1
        float pitch = 1;   // playback rate (2 = an octave up, half as long)
        bool loop = false;
        bool oneShot = false;
        double time = 0;     // world unscaled seconds at the start
        std::string source;  // name of the object of the source, for logs and records
    };
    virtual ~AudioBackend() = default;
    virtual std::string_view name() const = 0;
    virtual void Start(VoiceId id, const VoiceStart& start) = 0;
    virtual void SetGain(VoiceId id, float gain) = 0;
    virtual void SetPaused(VoiceId id, bool paused) = 0;
    virtual void Stop(VoiceId id) = 0;
    virtual void StopAll() = 0;
};

// One play of a clip, as the silent backend saw it.
struct PlayRecord {
    std::string clip;
    float volume = 1;  // source level (volume x one-shot scale), before listener volume
    float pitch = 1;
    double time = 0;  // world unscaled seconds
    bool loop = false;
    bool oneShot = false;
    float gain = 1;      // what would have been heard at the start
    std::string source;  // name of the object that played it
};

// Plays nothing and records what it was asked to play: the backend of
// headless runs, of tests, and the fallback when no audio device can be
// opened. The record holds the latest plays only, so that a long headless
// session (hundreds of retries in one process) keeps a flat memory: once it
// reaches kMaxPlayRecords, the older half is dropped.
class SilentBackend final : public AudioBackend {
public:
    static constexpr size_t kMaxPlayRecords = 1024;

    struct VoiceState {
        VoiceId id;
        std::string clip;
        float gain;
        bool paused;
        bool loop;
    };

    std::string_view name() const override { return "silent"; }
    void Start(VoiceId id, const VoiceStart& start) override;
    void SetGain(VoiceId id, float gain) override;
    void SetPaused(VoiceId id, bool paused) override;
    void Stop(VoiceId id) override;
    void StopAll() override;

    // The latest plays, oldest first (at least kMaxPlayRecords / 2 of them
    // once that many have been made).
    const std::vector<PlayRecord>& plays() const { return plays_; }
    void ClearPlays() { plays_.clear(); }
    // Plays dropped from the front of the record since the backend was made.
    size_t droppedPlays() const { return dropped_; }
    // Voices started and not stopped yet (the system stops them when they end).
    const std::vector<VoiceState>& voices() const { return voices_; }

private:
    std::vector<PlayRecord> plays_;
    std::vector<VoiceState> voices_;
    size_t dropped_ = 0;
};

struct SdlMixerSettings {
    int bufferFrames = 1024;  // device buffer, frames (1024 = 23 ms at 44.1 kHz)
    int mixChannels = 72;     // SDL_mixer channels; a little above AudioSystem::kMaxVoices
    // Most bytes of resampled copies kept (least recently used go first; a
    // copy that plays stays). Impacts bring new pitches for as long as a
    // session lasts (600 s of Arcade: 240 copies, 25 MB), so no budget holds
    // them all; 8 MB (the music's copy, 2.6 MB, among them) fills in the first
    // minute and costs about 13 more resamples a minute than 16 MB did.
    size_t cacheBytes = size_t{8} << 20;
};

// Output through SDL2_mixer at 44100 Hz stereo 16-bit. SDL_mixer has no rate
// control, so a pitched voice plays a resampled copy of its clip, cached per
// clip and pitch (pitch quantised to 1/100: impact pitches vary with speed,
// and finer steps made a new copy, resampled on the main thread, for nearly
// every impact); volume is per voice (channel).
class SdlMixerBackend final : public AudioBackend {
public:
    // Opens the default audio device. Without one, logs one line and returns a
    // SilentBackend: the game keeps running, silent.
    static std::unique_ptr<AudioBackend> Open(const SdlMixerSettings& settings = {});
    ~SdlMixerBackend() override;

    std::string_view name() const override { return "sdl_mixer"; }
    void Start(VoiceId id, const VoiceStart& start) override;
    void SetGain(VoiceId id, float gain) override;
    void SetPaused(VoiceId id, bool paused) override;
    void Stop(VoiceId id) override;
    void StopAll() override;
    // Resampled copies held for pitched (and format-converted) clips.
    size_t cachedChunkCount() const;
    size_t cachedBytes() const;

    struct Impl;

private:
    explicit SdlMixerBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// ---------------------------------------------------------------- components
// A sound emitter on an object. Settings are plain fields, read as follows:
// volume and mute apply live (every frame); pitch and loop are taken when a
// play starts. Assigning another clip while it plays stops the old one. A
// source that is disabled or whose object is deactivated stops.
class AudioSource : public Component {
public:
    AudioClipPtr clip;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback rate, clamped to 0.05..4 at play
    bool loop = false;
    bool mute = false;         // keeps playing, unheard
    bool playOnAwake = false;  // Play() whenever the source becomes enabled
    // 0 = flat 2D sound (default), 1 = fully positional: linear fall-off from
    // minDistance to maxDistance (world units) from the AudioListener.
    float spatialBlend = 0;
    float minDistance = 1;
    float maxDistance = 500;

    // Plays clip from its start (restarting it if it was playing).
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip over whatever else the source plays, at volume x volumeScale,
    // at the source's pitch, never looping. Stop() ends it too.
    void PlayOneShot(const AudioClipPtr& oneShotClip, float volumeScale = 1);
    // True while the clip or a one-shot of this source sounds (false when paused).
    bool isPlaying() const;
    // Position in the clip, seconds of clip time (advances at pitch x real time).
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
};

// The ears of the scene: its position is where positional sounds are heard
// from. The global volume (AudioListener.volume) lives in the AudioSystem and
// is reached through the world, so it works with or without a listener.
class AudioListener : public Component {
public:
    static void SetVolume(World& world, float volume);  // 0..1
    static float volume(World& world);
    static void SetPause(World& world, bool paused);  // pauses every voice
    static bool pause(World& world);

    void OnEnable() override;
    void OnDisable() override;
};

// ---------------------------------------------------------------- AudioSystem
// Keeps the voices of every source, times them, applies volume changes and
// drives the backend (silent until the app hands it another one).
class AudioSystem final : public WorldSystem {
public:
    static constexpr int kMaxVoices = 64;  // beyond this the oldest one-shot is cut

    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    // Replaces the output; voices of the old backend are stopped and forgotten.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    // The silent backend when it is the one in use (headless runs, tests), else nullptr.
    SilentBackend* silentBackend();

    void SetListenerVolume(float volume);  // 0..1, applied to every voice at once
    float listenerVolume() const { return listenerVolume_; }
    void SetListenerPaused(bool paused);
    bool listenerPaused() const { return listenerPaused_; }

    int activeVoiceCount() const;
    void StopAll();

    void EndFrame() override;
    void OnObjectDestroyed(GameObject* obj) override;
    int Order() const override { return 50; }

private:
    friend class AudioSource;
    friend class AudioListener;
    struct Voice;

    void StartVoice(AudioSource* src, const AudioClipPtr& c, float volumeScale, bool oneShot);
    void StopVoices(const AudioSource* src, bool mainOnly);
    void PauseVoices(const AudioSource* src, bool paused);
    bool IsPlaying(const AudioSource* src) const;
    float ClipTime(const AudioSource* src) const;
    AudioClip* MainClip(const AudioSource* src) const;
    void AddListener(AudioListener* l);
    void RemoveListener(AudioListener* l);

    double Now() const;
    bool Finished(const Voice& v, double now) const;
    float GainOf(const Voice& v) const;
    void ApplyPause(Voice& v, double now);
    void RemoveVoiceAt(size_t i);

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    std::vector<Ref<AudioListener>> listeners_;
    float listenerVolume_ = 1;
    bool listenerPaused_ = false;
    uint64_t nextVoice_ = 1;
};

// ---------------------------------------------------------------- tweens
namespace Tweens {
// Fades the source's volume (0..1) over seconds; the source is the tween's id
// and owner, so Tweens::Kill(source) stops a fade (music fade-out cut short).
TweenHandle FadeTo(AudioSource* source, float endVolume, float seconds);
}  // namespace Tweens

// ---------------------------------------------------------------- synthesis
// Building blocks for procedural clips: mono signals at 44100 Hz as float
// vectors, oscillators, noise, envelopes, filters, mixing and normalisation.
// Every generator is deterministic (noise takes a seed).
namespace synth {

constexpr float kRate = static_cast<float>(AudioClip::kFrequency);
using Signal = std::vector<float>;

size_t Frames(float seconds);
Signal Silence(float seconds);

enum class Wave { Sine, Triangle, Square, Saw };
// A frequency that moves from startHz to endHz over the signal's length,
// exponentially (a pitch sweep, even in octaves) or linearly.
struct Sweep {
    float startHz = 440;
    float endHz = 440;
    bool exponential = true;
};
// Band-limited oscillator (square and saw use PolyBLEP, so no aliasing whistle).
Signal Tone(Wave wave, Sweep freq, float seconds, float phase01 = 0);
Signal Tone(Wave wave, float hz, float seconds);
// Two-operator FM: carrier at hz, modulator at hz x ratio, modulation index
// falling exponentially from index to 0 with time constant indexDecay seconds
// (bells, electric piano, metal).
Signal Fm(float hz, float ratio, float index, float indexDecay, float seconds);

// One decaying sine of a struck object: frequency (Hz), amplitude, decay time
// constant (seconds to fall to 1/e).
struct Mode {
    float hz;
    float amp;
    float decay;
};
// Sum of modes (modal synthesis of bars, tubes, plates, the ball's shell).
Signal Modal(const std::vector<Mode>& modes, float seconds);

Signal WhiteNoise(float seconds, uint32_t seed);
// Pink (-3 dB/octave) noise, softer than white.
Signal PinkNoise(float seconds, uint32_t seed);
// Karplus-Strong plucked string at hz; damping 0..1 (higher = shorter, darker).
Signal Pluck(float hz, float seconds, float damping, uint32_t seed);

// Envelopes (all times in seconds). Applied in place, multiplying the signal.
struct Adsr {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.7f;  // level 0..1
    float release = 0.2f;  // starts at length - release
};
void ApplyAdsr(Signal& s, const Adsr& env);
// Linear attack, then exponential fall with time constant tau.
void ApplyExpDecay(Signal& s, float attack, float tau);
void FadeIn(Signal& s, float seconds);
void FadeOut(Signal& s, float seconds);
void Gain(Signal& s, float factor);

// Filters (cutoff and centre in Hz).
void LowPass1(Signal& s, float cutoffHz);
void HighPass1(Signal& s, float cutoffHz);
enum class BiquadType { LowPass, HighPass, BandPass, Peak };
class Biquad {
public:
    void Set(BiquadType type, float hz, float q, float gainDb = 0);
    float Process(float x);
    void Reset() { z1_ = z2_ = 0; }

private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};
void Filter(Signal& s, BiquadType type, float hz, float q, float gainDb = 0);
// A biquad whose frequency sweeps over the signal (whooshes, swishes).
void FilterSweep(Signal& s, BiquadType type, Sweep freq, float q);

// Adds src x gain into dst starting at offset seconds; dst grows as needed.
void MixInto(Signal& dst, const Signal& src, float gain = 1, float offsetSeconds = 0);
// Adds src into dst at offset, wrapping what runs past dst's end to its start:
// for loops whose note tails must cross the seam.
void MixWrapped(Signal& dst, const Signal& src, float gain, size_t offsetFrames);
// Subtracts the mean (no DC offset).
void RemoveDc(Signal& s);
float Peak(const Signal& s);
float Rms(const Signal& s);
// Scales to the given peak in dBFS (default -3, so about 0.708).
void Normalize(Signal& s, float peakDb = -3);
// Gentle tanh saturation for the few signals that need glue; keeps |x| < 1.
void SoftClip(Signal& s, float drive = 1);
// Makes a seamless loop: crossfades the last `seconds` of s into its start
// and drops them (s gets shorter by that much).
void CrossfadeLoop(Signal& s, float seconds);

float NoteHz(int midiNote);  // 69 = A4 = 440 Hz
float DbToGain(float db);

AudioClipPtr MakeClip(std::string name, const Signal& mono);
AudioClipPtr MakeClip(std::string name, const Signal& left, const Signal& right);

}  // namespace synth

}  // namespace eng
