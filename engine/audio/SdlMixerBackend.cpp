// Output through SDL2_mixer. Each voice is a mixer channel playing a chunk in
// the device format (44100 Hz stereo S16). SDL_mixer has no playback-rate
// control, so a pitched voice plays a resampled copy of its clip; copies are
// cached per clip and pitch, bounded in bytes. (A mixer of our own in a post-mix hook would give
// live pitch, but needs its own locking and voice code; pitch is only set at
// play time in this game, so chunks are the simpler choice.)
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/audio/Audio.h"

namespace eng {

struct SdlMixerBackend::Impl {
    struct Cached {
        std::vector<int16_t> pcm;  // interleaved stereo
        Mix_Chunk* chunk = nullptr;
        uint64_t lastUse = 0;
    };
    std::map<std::pair<uint64_t, int>, Cached> cache;  // (clip id, pitch x 100)
    size_t bytes = 0, maxBytes = 0;
    std::unordered_map<VoiceId, int> channelOf;
    std::vector<VoiceId> voiceOn;  // per channel; 0 = none
    uint64_t useCounter = 0;
    bool warnedFull = false;

    static constexpr size_t kMaxCached = 256;

    ~Impl() {
        Mix_HaltChannel(-1);
        for (auto& [key, c] : cache) Mix_FreeChunk(c.chunk);
        cache.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool ChunkInUse(const Mix_Chunk* chunk) const {
        for (int ch = 0; ch < static_cast<int>(voiceOn.size()); ++ch)
            if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) return true;
        return false;
    }

    void Evict() {
        while (cache.size() > kMaxCached || bytes > maxBytes) {
            auto victim = cache.end();
            for (auto it = cache.begin(); it != cache.end(); ++it)
                if (!ChunkInUse(it->second.chunk) &&
                    (victim == cache.end() || it->second.lastUse < victim->second.lastUse))
                    victim = it;
            if (victim == cache.end()) return;
            Mix_FreeChunk(victim->second.chunk);
            bytes -= victim->second.pcm.size() * sizeof(int16_t);
            cache.erase(victim);
        }
    }

    Mix_Chunk* ChunkFor(const AudioClip& clip, float pitch) {
        const int pitchKey = static_cast<int>(std::lround(pitch * 100.0f));
        auto key = std::make_pair(clip.id(), pitchKey);
        if (auto it = cache.find(key); it != cache.end()) {
            it->second.lastUse = ++useCounter;
            return it->second.chunk;
        }
        // Linear-interpolation resampling to rate pitch; mono goes to both sides.
        const double rate = std::max(1, pitchKey) / 100.0;
        const size_t inFrames = clip.samples();
        const size_t outFrames = std::max<size_t>(1,
                                                  static_cast<size_t>(std::ceil(static_cast<double>(inFrames) / rate)));
        const int chans = clip.channels();
        const auto& in = clip.data();
        Cached c;
        c.pcm.resize(outFrames * 2);
        auto sampleAt = [&](size_t frame, int side) -> float {
            if (frame >= inFrames) return 0.0f;
            return in[frame * static_cast<size_t>(chans) + static_cast<size_t>(chans == 2 ? side : 0)];
        };
        for (size_t i = 0; i < outFrames; ++i) {
            const double pos = static_cast<double>(i) * rate;
            const size_t i0 = static_cast<size_t>(pos);
            const float frac = static_cast<float>(pos - static_cast<double>(i0));
            for (int side = 0; side < 2; ++side) {
                const float a = sampleAt(i0, side), b = sampleAt(i0 + 1, side);
                const float x = std::clamp(a + (b - a) * frac, -1.0f, 1.0f);
                c.pcm[i * 2 + static_cast<size_t>(side)] = static_cast<int16_t>(std::lround(x * 32767.0f));
            }
        }
        c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.data()),
                                    static_cast<Uint32>(c.pcm.size() * sizeof(int16_t)));
        if (!c.chunk) return nullptr;
        c.lastUse = ++useCounter;
        Mix_Chunk* chunk = c.chunk;
        bytes += c.pcm.size() * sizeof(int16_t);
        cache.emplace(key, std::move(c));  // the vector's buffer moves with it, the chunk stays valid
        Evict();
        return chunk;
    }
};

std::unique_ptr<AudioBackend> SdlMixerBackend::Open(const SdlMixerSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("audio", std::string("no audio device (") + SDL_GetError() + "); running without sound");
        return std::make_unique<SilentBackend>();
    }
    // No format changes allowed: SDL converts to the device, and our chunks
    // stay in the one format we write.
    if (Mix_OpenAudioDevice(AudioClip::kFrequency, AUDIO_S16SYS, 2, std::max(256, settings.bufferFrames), nullptr, 0) !=
        0) {
        Log::Warning("audio", std::string("no audio device (") + Mix_GetError() + "); running without sound");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<SilentBackend>();
    }
    auto impl = std::make_unique<Impl>();
    impl->maxBytes = settings.cacheBytes;
    const int channels = Mix_AllocateChannels(std::max(AudioSystem::kMaxVoices, settings.mixChannels));
    impl->voiceOn.assign(static_cast<size_t>(channels), 0);
    return std::unique_ptr<AudioBackend>(new SdlMixerBackend(std::move(impl)));
}

SdlMixerBackend::SdlMixerBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlMixerBackend::~SdlMixerBackend() = default;

namespace {
int MixVolume(float gain) { return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

void SdlMixerBackend::Start(VoiceId id, const VoiceStart& s) {
    if (!s.clip) return;
    Mix_Chunk* chunk = impl_->ChunkFor(*s.clip, s.pitch);
    if (!chunk) return;
    const int ch = Mix_GroupAvailable(-1);
    if (ch < 0 || ch >= static_cast<int>(impl_->voiceOn.size())) {
        if (!impl_->warnedFull) Log::Warning("audio", "all mixer channels busy; a sound was dropped");
        impl_->warnedFull = true;
        return;
    }
    // The volume is set before the channel starts, so the first buffer is not loud.
    Mix_Volume(ch, MixVolume(s.gain));
    if (Mix_PlayChannel(ch, chunk, s.loop ? -1 : 0) < 0) return;
    if (VoiceId old = impl_->voiceOn[static_cast<size_t>(ch)]) impl_->channelOf.erase(old);
    impl_->voiceOn[static_cast<size_t>(ch)] = id;
    impl_->channelOf[id] = ch;
}

void SdlMixerBackend::SetGain(VoiceId id, float gain) {
    if (auto it = impl_->channelOf.find(id); it != impl_->channelOf.end()) Mix_Volume(it->second, MixVolume(gain));
}

void SdlMixerBackend::SetPaused(VoiceId id, bool paused) {
    if (auto it = impl_->channelOf.find(id); it != impl_->channelOf.end()) {
        if (paused) Mix_Pause(it->second);
        else Mix_Resume(it->second);
    }
}

void SdlMixerBackend::Stop(VoiceId id) {
    auto it = impl_->channelOf.find(id);
    if (it == impl_->channelOf.end()) return;
    Mix_HaltChannel(it->second);
    impl_->voiceOn[static_cast<size_t>(it->second)] = 0;
    impl_->channelOf.erase(it);
}

void SdlMixerBackend::StopAll() {
    Mix_HaltChannel(-1);
    impl_->channelOf.clear();
    std::fill(impl_->voiceOn.begin(), impl_->voiceOn.end(), 0);
}

size_t SdlMixerBackend::cachedChunkCount() const { return impl_->cache.size(); }
size_t SdlMixerBackend::cachedBytes() const { return impl_->bytes; }

}  // namespace eng
