/*
 * Publishes this component at Awake; Instance is empty before that.
 */
#include "game/playui/Rim1ShowScorePos.h"

void Rim1ShowScorePos::Awake() { Instance = this; }
