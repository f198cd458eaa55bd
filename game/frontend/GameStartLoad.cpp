/*
 * Loads "Main" on the first enable; the flag keeps a later enable from starting a second load.
 */
#include "game/frontend/GameStartLoad.h"

using namespace eng;

void GameStartLoad::OnEnable() {
    if (bStarted_) return;
    bStarted_ = true;
    world().LoadSceneAsync("Main");
}
