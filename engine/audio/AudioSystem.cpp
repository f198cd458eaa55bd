// Voices of every source, timed on the world's unscaled clock. The backend
// only renders; whether a voice still sounds is decided here, so headless runs
// and windowed runs agree on isPlaying() to the frame.
#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"

namespace eng {

namespace {
// A lower bound above zero makes every non-looping voice advance and so reach its end.
constexpr float kMinPitch = 0.05f;
constexpr float kMaxPitch = 4.0f;
constexpr double kEndEpsilon = 1e-7;  // seconds; a clip is over at exactly its length
}  // namespace

// One play of a clip. Pitch, loop and volumeScale are frozen at the start, while volume, mute and
// distance are read from the source whenever the gain is computed.
struct AudioSystem::Voice {
    uint64_t id;
    const AudioSource* key;  // identity only; liveness through `source`
    Ref<AudioSource> source;
    AudioClipPtr clip;
    float volumeScale;
    float pitch;
    bool loop;
    bool oneShot;
    double start;
    double pausedSince = -1;  // unscaled seconds, < 0 while sounding
    double pausedTotal = 0;
    bool userPaused = false;
    float gain = 0;  // last gain sent to the backend

    // Real seconds played, without pauses. Started at 10 and paused at 12, it stays at 2; resumed
    // at 15, pausedTotal is 3 and at 16 it gives 3.
    double Elapsed(double now) const { return (pausedSince >= 0 ? pausedSince : now) - start - pausedTotal; }
};

AudioSystem::AudioSystem(World& world) : world_(world), backend_(std::make_unique<SilentBackend>()) {}

AudioSystem::~AudioSystem() {
    if (backend_) backend_->StopAll();
}

// The old voices are dropped before the swap, so their ids never reach the new backend. Null
// selects the silent backend, which keeps backend_ valid for the methods that use it unchecked.
void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (backend_) backend_->StopAll();
    voices_.clear();
    backend_ = backend ? std::move(backend) : std::make_unique<SilentBackend>();
    Log::Info("audio", "output: " + std::string(backend_->name()));
}

SilentBackend* AudioSystem::silentBackend() { return dynamic_cast<SilentBackend*>(backend_.get()); }

double AudioSystem::Now() const { return world_.time().unscaledTime; }

// Compares clip time with clip length: a 2 s clip at pitch 2 is over after 1 s. A paused voice
// makes no progress, and a looping one ends only by being removed.
bool AudioSystem::Finished(const Voice& v, double now) const {
    if (v.loop) return false;
    return v.Elapsed(now) * v.pitch >= static_cast<double>(v.clip->length()) - kEndEpsilon;
}

float AudioSystem::GainOf(const Voice& v) const {
    const AudioSource* src = v.source.get();
    if (!src || src->mute) return 0;
    float g = std::clamp(src->volume, 0.0f, 1.0f) * v.volumeScale * listenerVolume_;
    const float blend = std::clamp(src->spatialBlend, 0.0f, 1.0f);
    if (blend > 0) {
        const AudioListener* ear = nullptr;
        // The first active listener in order of registration is the ear. With none, positional
        // sources play without distance fall-off.
        for (auto& l : listeners_)
            if (l && l->isActiveAndEnabled()) {
                ear = l.get();
                break;
            }
        if (ear) {
            const float d = glm::length(src->transform()->position() - ear->transform()->position());
            const float lo = std::max(0.0f, src->minDistance);
            // Keeps hi above lo so the division below is never by zero. With lo 1, hi 501 and a
            // distance of 251, att is 0.5; a blend of 0.5 then scales the gain by 0.75.
            const float hi = std::max(lo + 1e-3f, src->maxDistance);
            const float att = d <= lo ? 1.0f : d >= hi ? 0.0f : 1.0f - (d - lo) / (hi - lo);
            g *= 1.0f + (att - 1.0f) * blend;
        }
    }
    return std::clamp(g, 0.0f, 1.0f);
}

// Merges the source's pause and the listener's into one state: a voice resumes only when both are
// lifted. Repeated calls change nothing, so the backend hears only of transitions and paused time
// is counted once.
void AudioSystem::ApplyPause(Voice& v, double now) {
    const bool want = v.userPaused || listenerPaused_;
    if (want && v.pausedSince < 0) {
        v.pausedSince = now;
        backend_->SetPaused(v.id, true);
    } else if (!want && v.pausedSince >= 0) {
        v.pausedTotal += now - v.pausedSince;
        v.pausedSince = -1;
        backend_->SetPaused(v.id, false);
    }
}

// Erasing shifts later voices down and keeps their order. Callers that remove while looping
// therefore walk from the back.
void AudioSystem::RemoveVoiceAt(size_t i) {
    backend_->Stop(voices_[i].id);
    voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
}

void AudioSystem::StartVoice(AudioSource* src, const AudioClipPtr& c, float volumeScale, bool oneShot) {
    // Empty clips never become voices, so ClipTime never takes a remainder by a zero length.
    if (!c || c->samples() == 0) return;
    const double now = Now();
    // Voices that ended since the last frame free their slot first.
    for (size_t i = voices_.size(); i-- > 0;)
        if (Finished(voices_[i], now)) RemoveVoiceAt(i);
    // Voices stay in start order, so the first one-shot found is the oldest. If all are main
    // clips, the oldest of them at index 0 gives way.
    if (static_cast<int>(voices_.size()) >= kMaxVoices) {
        auto it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.oneShot; });
        RemoveVoiceAt(it == voices_.end() ? 0 : static_cast<size_t>(it - voices_.begin()));
    }
    // The initialisers follow the field order of Voice; the pause fields and gain keep their
    // defaults.
    Voice v{nextVoice_++,
            src,
            Ref<AudioSource>(src),
            c,
            std::clamp(volumeScale, 0.0f, 1.0f),
            std::clamp(src->pitch, kMinPitch, kMaxPitch),
            oneShot ? false : src->loop,
            oneShot,
            now};
    // Computed before the backend starts the voice, so that it begins at its muted or
    // distance-reduced level instead of being corrected a frame later.
    v.gain = GainOf(v);
    AudioBackend::VoiceStart start;
    start.clip = c;
    start.volume = std::clamp(src->volume, 0.0f, 1.0f) * v.volumeScale;
    start.gain = v.gain;
    start.pitch = v.pitch;
    start.loop = v.loop;
    start.oneShot = oneShot;
    start.time = now;
    start.source = src->name();
    backend_->Start(v.id, start);
    voices_.push_back(std::move(v));
    // Comes after Start because the backend must know the id first. The voice is then held at time
    // zero until the listener is unpaused.
    if (listenerPaused_) ApplyPause(voices_.back(), now);
}

// With mainOnly, one-shots of the source play on; otherwise all its voices go. Matching is by
// address alone.
void AudioSystem::StopVoices(const AudioSource* src, bool mainOnly) {
    for (size_t i = voices_.size(); i-- > 0;)
        if (voices_[i].key == src && (!mainOnly || !voices_[i].oneShot)) RemoveVoiceAt(i);
}

// Marks only voices that exist now; a one-shot started later is not held by this pause.
void AudioSystem::PauseVoices(const AudioSource* src, bool paused) {
    const double now = Now();
    for (auto& v : voices_)
        if (v.key == src) {
            v.userPaused = paused;
            ApplyPause(v, now);
        }
}

bool AudioSystem::IsPlaying(const AudioSource* src) const {
    const double now = Now();
    for (auto& v : voices_)
        if (v.key == src && v.pausedSince < 0 && !Finished(v, now)) return true;
    return false;
}

// Play and OnEnable stop the main voice before starting another, so a source has at most one and
// the first match decides. A 2 s loop at pitch 1.5 is at 1 s after 2 s of play (3 mod 2).
float AudioSystem::ClipTime(const AudioSource* src) const {
    const double now = Now();
    for (auto& v : voices_) {
        if (v.key != src || v.oneShot) continue;
        if (Finished(v, now)) return 0;
        const double t = v.Elapsed(now) * v.pitch;
        const double len = v.clip->length();
        return static_cast<float>(v.loop ? std::fmod(t, len) : std::min(t, len));
    }
    return 0;
}

AudioClip* AudioSystem::MainClip(const AudioSource* src) const {
    for (auto& v : voices_)
        if (v.key == src && !v.oneShot) return v.clip.get();
    return nullptr;
}

// Sends changed gains at once instead of leaving them to EndFrame.
void AudioSystem::SetListenerVolume(float volume) {
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
    for (auto& v : voices_) {
        const float g = GainOf(v);
        if (g != v.gain) backend_->SetGain(v.id, v.gain = g);
    }
}

void AudioSystem::SetListenerPaused(bool paused) {
    listenerPaused_ = paused;
    const double now = Now();
    for (auto& v : voices_) ApplyPause(v, now);
}

// Counts paused voices too, but not ended ones still waiting for removal.
int AudioSystem::activeVoiceCount() const {
    const double now = Now();
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return !Finished(v, now); }));
}

void AudioSystem::StopAll() {
    backend_->StopAll();
    voices_.clear();
}

// Drops voices that are over or lost their source, then brings pause and gain up to date for the
// rest. The reference v is invalid after RemoveVoiceAt, hence the continue.
void AudioSystem::EndFrame() {
    const double now = Now();
    for (size_t i = voices_.size(); i-- > 0;) {
        Voice& v = voices_[i];
        AudioSource* src = v.source.get();
        const bool orphan = !src || !src->isActiveAndEnabled();
        // One-shots are exempt, as their clip need not be the source's. Setting the clip to null
        // counts as a change.
        const bool clipChanged = src && !v.oneShot && src->clip.get() != v.clip.get();
        if (orphan || clipChanged || Finished(v, now)) {
            RemoveVoiceAt(i);
            continue;
        }
        ApplyPause(v, now);
        const float g = GainOf(v);
        // Compared with the last gain sent, not last frame's, so the small steps of a slow fade
        // add up until they pass the threshold.
        if (std::fabs(g - v.gain) > 1e-4f) backend_->SetGain(v.id, v.gain = g);
    }
    std::erase_if(listeners_, [](const Ref<AudioListener>& l) { return !l; });
}

// Also removes voices whose source reference is already empty, whichever object they belonged to.
void AudioSystem::OnObjectDestroyed(GameObject* obj) {
    for (size_t i = voices_.size(); i-- > 0;) {
        AudioSource* src = voices_[i].source.get();
        if (!src || src->gameObject() == obj) RemoveVoiceAt(i);
    }
}

void AudioSystem::AddListener(AudioListener* l) {
    if (std::none_of(listeners_.begin(), listeners_.end(), [l](const Ref<AudioListener>& r) { return r == l; }))
        listeners_.emplace_back(l);
}

void AudioSystem::RemoveListener(AudioListener* l) {
    std::erase_if(listeners_, [l](const Ref<AudioListener>& r) { return !r || r == l; });
}

// ---------------------------------------------------------------- AudioSource

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("audio", "Can not play a disabled audio source (" + name() + ")");
        return;
    }
    AudioSystem& sys = world().System<AudioSystem>();
    // Runs even when clip is null, so playing without a clip silences the previous one. One-shots
    // are left alone.
    sys.StopVoices(this, true);
    if (clip) sys.StartVoice(this, clip, 1.0f, false);
}

void AudioSource::Stop() {
    if (AudioSystem* sys = world().GetSystem<AudioSystem>()) sys->StopVoices(this, false);
}

void AudioSource::Pause() {
    if (AudioSystem* sys = world().GetSystem<AudioSystem>()) sys->PauseVoices(this, true);
}

void AudioSource::UnPause() {
    if (AudioSystem* sys = world().GetSystem<AudioSystem>()) sys->PauseVoices(this, false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShotClip, float volumeScale) {
    if (!isActiveAndEnabled()) {
        Log::Warning("audio", "Can not play a disabled audio source (" + name() + ")");
        return;
    }
    if (oneShotClip) world().System<AudioSystem>().StartVoice(this, oneShotClip, volumeScale, true);
}

bool AudioSource::isPlaying() const {
    const AudioSystem* sys = world().GetSystem<AudioSystem>();
    if (!sys) return false;
    // A clip swapped while playing is stopped at the end of the frame; until
    // then it no longer counts as this source's clip.
    if (AudioClip* main = sys->MainClip(this); main && main != clip.get()) return false;
    return sys->IsPlaying(this);
}

float AudioSource::time() const {
    const AudioSystem* sys = world().GetSystem<AudioSystem>();
    return sys ? sys->ClipTime(this) : 0.0f;
}

// Clears any main voice first, as Play does, to keep to one per source.
void AudioSource::OnEnable() {
    if (playOnAwake && clip) {
        AudioSystem& sys = world().System<AudioSystem>();
        sys.StopVoices(this, true);
        sys.StartVoice(this, clip, 1.0f, false);
    }
}

// Ends the voices immediately, one-shots included, without waiting for EndFrame.
void AudioSource::OnDisable() { Stop(); }

// ---------------------------------------------------------------- AudioListener

void AudioListener::SetVolume(World& world, float v) { world.System<AudioSystem>().SetListenerVolume(v); }
float AudioListener::volume(World& world) { return world.System<AudioSystem>().listenerVolume(); }
void AudioListener::SetPause(World& world, bool p) { world.System<AudioSystem>().SetListenerPaused(p); }
bool AudioListener::pause(World& world) { return world.System<AudioSystem>().listenerPaused(); }

void AudioListener::OnEnable() { world().System<AudioSystem>().AddListener(this); }

void AudioListener::OnDisable() {
    if (AudioSystem* sys = world().GetSystem<AudioSystem>()) sys->RemoveListener(this);
}

}  // namespace eng

namespace eng::Tweens {

// Moves only the volume field; voices follow when their gain is next computed, usually in
// EndFrame. The setter clamps as well as the target, so values outside 0..1 on the way never reach
// the source. A null source gives an empty handle.
TweenHandle FadeTo(AudioSource* source, float endVolume, float seconds) {
    if (!source) return {};
    return To<float>(
        source, [source] { return source->volume; }, [source](float v) { source->volume = std::clamp(v, 0.0f, 1.0f); },
        std::clamp(endVolume, 0.0f, 1.0f), seconds);
}

}  // namespace eng::Tweens
