// The game's leaderboards as configured with the game services: the one list
// of their identifiers (18 characters each), titles and score formats, and
// the made-up rivals a fresh local board starts with. GoogleManager posts by
// these identifiers; the services set-up hands the list to the provider, so
// a board added here is posted to and shown on the leaderboard screen.
#pragma once

#include <vector>

#include "engine/services/Services.h"

namespace GameBoards {

inline constexpr const char* kArcadeId = "swish.board.arcade";      // best Arcade score
inline constexpr const char* kDistanceId = "swish.board.metres";    // best Distance metres
inline constexpr const char* kTimeAttackId = "swish.board.attack";  // best classic Time Attack score

// Every board, in the order the leaderboard screen shows them.
const std::vector<eng::LeaderboardDef>& All();
const std::vector<eng::RivalEntry>& Rivals();

// Names the boards and their rivals to the local provider; before its store
// is first used, so the rivals are written into it.
void Configure(eng::GamesPlatformSettings& settings);

}  // namespace GameBoards
