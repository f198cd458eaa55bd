/*
 * Publishes the component as Instance when it wakes, for outside lookup.
 */
#include "game/arcade/Rim2ShowScorePos.h"

void Rim2ShowScorePos::Awake() { Instance = this; }
