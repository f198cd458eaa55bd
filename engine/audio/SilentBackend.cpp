// The backend of headless runs and tests: no device, a record of the latest plays.
#include <algorithm>
#include <cstddef>

#include "engine/audio/Audio.h"

namespace eng {

void SilentBackend::Start(VoiceId id, const VoiceStart& s) {
    if (plays_.size() >= kMaxPlayRecords) {
        // Dropping half at a time keeps the cost of a play constant on average
        // (a ring would change the record's type for every reader).
        const size_t drop = plays_.size() - kMaxPlayRecords / 2;
        plays_.erase(plays_.begin(), plays_.begin() + static_cast<std::ptrdiff_t>(drop));
        dropped_ += drop;
    }
    plays_.push_back(PlayRecord{s.clip ? s.clip->name() : std::string(), s.volume, s.pitch, s.time, s.loop, s.oneShot,
                                s.gain, s.source});
    voices_.push_back(VoiceState{id, s.clip ? s.clip->name() : std::string(), s.gain, false, s.loop});
}

void SilentBackend::SetGain(VoiceId id, float gain) {
    for (auto& v : voices_)
        if (v.id == id) v.gain = gain;
}

void SilentBackend::SetPaused(VoiceId id, bool paused) {
    for (auto& v : voices_)
        if (v.id == id) v.paused = paused;
}

void SilentBackend::Stop(VoiceId id) {
    std::erase_if(voices_, [id](const VoiceState& v) { return v.id == id; });
}

void SilentBackend::StopAll() { voices_.clear(); }

}  // namespace eng
