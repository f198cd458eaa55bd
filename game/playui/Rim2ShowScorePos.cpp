/*
 * Publishes this component at Awake; until then Instance is empty.
 */
#include "game/playui/Rim2ShowScorePos.h"

void Rim2ShowScorePos::Awake() { Instance = this; }
