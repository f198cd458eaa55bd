// The two switches every audio player reads before it plays: sound effects
// and music on. The player record holds them; the scene set-ups and the
// settings (game/services: SoundSwitches, PlayerSettings, DataManager)
// write them here, and the play state's b_Sound and b_Music are these two.
// One copy per thread, as the play state.
#pragma once

struct AudioSwitches {
    static inline thread_local bool effects = false;
    static inline thread_local bool music = false;
};
