/*
 * Runs a replay through content::VerifyReplay under the caller's simulated-time limit and
 * deadline, and translates the outcome into a ReplayCheck.
 */
#include "server/GameVerifier.h"

#include "content/replay/ReplayRun.h"

namespace boards {

ReplayCheck GameVerifier::Verify(std::string_view replay, const VerifyLimits& limits) const {
    eng::ReplayLimits read;
    read.maxSeconds = limits.maxSimulatedSeconds;
    const auto* bytes = reinterpret_cast<const uint8_t*>(replay.data());
    const content::VerifyResult r = content::VerifyReplay(std::span<const uint8_t>(bytes, replay.size()), read,
                                                          limits.deadline);
    ReplayCheck c;
    // Any status but Match is a failure. Scene and results are filled in either way, so their
    // presence does not mean that the replay passed.
    c.ok = r.status == content::VerifyStatus::Match;
    c.scene = r.scene;
    if (!c.ok) c.fault = r.Reason();
    // Only what the simulation proved: a claim is never taken on its word.
    for (const eng::ReplayNamed& n : r.simulated) c.results[n.name] = n.value;
    return c;
}

std::string GameVerifier::BuildId() const { return content::BuildId(); }

}  // namespace boards
