/*
 * Publishes this component at Awake, so Instance must not be expected earlier.
 */
#include "game/playui/Rim3ShowScorePos.h"

void Rim3ShowScorePos::Awake() { Instance = this; }
