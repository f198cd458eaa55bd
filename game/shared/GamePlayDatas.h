// The play state shared by every scene of one application run: the run's
// score and metres, the sound switches, the advert-ball permission, the
// game-over flag and the throw caps. Class-level data, one copy per thread (a
// replay verified on a worker thread has its own); each play scene's
// set-up resets it with InitPlayDatas.
#pragma once

#include <cstdint>

#include "game/audio/AudioSwitches.h"

class GamePlayDatas {
public:
    static inline thread_local int64_t lScore = 0;      // points of the current Arcade run
    static inline thread_local int64_t lMeter = 1;      // metres of the current Distance run
    static inline thread_local int64_t lBestMeter = 1;  // highest lMeter of the current Distance run
    // Sound effects on (copied from the record by the set-ups) and music on
    // (set from the record's bIsMusic by the set-ups): the audio players' switches.
    static inline thread_local bool& b_Sound = AudioSwitches::effects;
    static inline thread_local bool& b_Music = AudioSwitches::music;
    static inline thread_local bool bCanPlayADS = false;   // a rewarded advert is ready: the advert ball may be offered
    static inline thread_local bool bGameOver = false;     // the run has ended
    static inline thread_local float fThrowMaxPower = 13;  // longest Arcade drag, world units
    static inline thread_local float fDistanceThrowMaxPower = 10;  // longest Distance drag, world units

    // Resets every field but b_Music; b_Sound is copied from the player
    // record, which must exist and be loaded (it is left alone otherwise).
    static void InitPlayDatas();
};
