// The Arcade thrower's exit-state reporter (--state-out).
#pragma once

#include "content/StateReporter.h"

namespace content {

// "ThrowBall": the supply, the special-ball counters, the rim stages and the
// lights (when the scene has a thrower).
class ThrowBallReporter final : public StateReporter {
public:
    void Describe(nlohmann::ordered_json& out) const override;
};

}  // namespace content
