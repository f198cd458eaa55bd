// Pool items that both play scenes spawn the same way: the basket effects
// (bursts of particles that return to the pool by themselves) and the score
// pop-ups that rise over a rim. Each scene picks the ones its rules use.
#pragma once

#include "engine/pool/Pool.h"

namespace content {

// Adds the basket effect `item` to the pool: one of PoolNames'
// EFX_CLEARBALL, EFX_X5SCORE, EFX_FIREBALL_LEVEL1, EFX_FIREBALL_LEVEL2,
// EFX_ADSINEFX. Any other name is a programmer error.
void AddEffectItem(eng::ObjectPool& pool, const char* item, int preload = 1);

// Adds the score pop-up `item`: one of PoolNames' uisShowScoreLv1, Lv2, Lv3,
// uisShowScoreADS, uisShowScoreADS_X5 (they differ in colour and size).
// `unit` follows the digits ("+3 m" in Distance, where the pop-up counts metres).
void AddScorePopupItem(eng::ObjectPool& pool, const char* item, int preload = 1, const char* unit = "");

}  // namespace content
