// The game's one effects switch, kept in two stores: the player record's
// bIsSound (the main menu's sound button) and the classic modes' "sound"
// preference (the Sound switch of their settings). The record holds the
// switch; the preference mirrors it:
//  - every change, from either side, goes through SetEffects, which writes
//    both stores and saves both at once;
//  - every classic scene reads its sound through ClassicSound, which first
//    writes the record's value into the preference, so a preference left
//    behind (an older save, "reset records", a crash between the two saves)
//    is brought back in step before anything is played.
// With no record in the world (a classic scene alone, in tests) the
// preference is the switch, as the classic modes had it.
#pragma once

#include "engine/scene/Scene.h"

class DataManager;

namespace SoundSwitches {

// The player record, loaded from the save store if no scene has loaded it
// yet in this application run; nullptr when the world has none.
DataManager* Record();

// Switches sound effects on or off everywhere: the record's bIsSound (saved
// at once), the play state's b_Sound, and the classic "sound" preference.
void SetEffects(eng::World& world, bool on);

// The classic "sound" value (1 on, anything else off), in step with the record.
int ClassicSound(eng::World& world);

}  // namespace SoundSwitches
