/*
 * On waking, stores itself in Instance, replacing an earlier one.
 */
#include "game/arcade/Rim3ShowScorePos.h"

void Rim3ShowScorePos::Awake() { Instance = this; }
