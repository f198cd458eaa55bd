// The game's own verifier behind the server's interface: re-simulates a
// replay headless with the game and engine this server was built with.
#pragma once

#include "server/ReplayVerifier.h"

namespace boards {

class GameVerifier final : public ReplayVerifier {
public:
    ReplayCheck Verify(std::string_view replay, const VerifyLimits& limits) const override;
    std::string BuildId() const override;
};

}  // namespace boards
