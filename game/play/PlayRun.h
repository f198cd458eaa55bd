// The end of a run both play modes share: once per run, the feedback's
// game over, the board's best posted and the record saved (what the end
// panel shows is on disk), then the end panel.
#pragma once

#include <cstdint>

#include "engine/scene/Scene.h"
#include "game/services/DataManager.h"

namespace PlayRun {

// count: the run's result on that board (Arcade points, Distance's best metres).
void End(eng::World& world, DataManager::Board board, int64_t count);

}  // namespace PlayRun
