/*
 * Keeps the board and rival tables and hands both to the platform settings; each rival entry names
 * its board by the same constant the board table uses.
 */
#include "game/services/GameBoards.h"

using namespace eng;

namespace GameBoards {

const std::vector<LeaderboardDef>& All() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<LeaderboardDef> boards = {
        {kArcadeId, "Arcade", ScoreFormat::Number},
        {kDistanceId, "Distance", ScoreFormat::Metres},
        {kTimeAttackId, "Time Attack", ScoreFormat::Number},
    };
    return boards;
}

const std::vector<RivalEntry>& Rivals() {
    // Rival identifiers repeat across boards: rival-1 has 1850 on Arcade, 64 on Distance and 96 on
    // Time Attack.
    static const std::vector<RivalEntry> rivals = {
        {kArcadeId, "rival-1", "NetRipper", 1850},     {kArcadeId, "rival-2", "Bank Shot Bex", 1240},
        {kArcadeId, "rival-3", "Swishy Sam", 760},     {kArcadeId, "rival-4", "Rim Reaper", 410},
        {kArcadeId, "rival-5", "Court Jester", 150},   {kDistanceId, "rival-1", "NetRipper", 64},
        {kDistanceId, "rival-2", "Bank Shot Bex", 41}, {kDistanceId, "rival-3", "Swishy Sam", 27},
        {kDistanceId, "rival-4", "Rim Reaper", 15},    {kDistanceId, "rival-5", "Court Jester", 6},
        {kTimeAttackId, "rival-1", "NetRipper", 96},   {kTimeAttackId, "rival-2", "Bank Shot Bex", 61},
        {kTimeAttackId, "rival-3", "Swishy Sam", 38},  {kTimeAttackId, "rival-4", "Rim Reaper", 19},
        {kTimeAttackId, "rival-5", "Court Jester", 7},
    };
    return rivals;
}

void Configure(GamesPlatformSettings& settings) {
    settings.boards = All();
    settings.rivals = Rivals();
}

}  // namespace GameBoards
