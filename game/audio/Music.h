// Looped background music with fade-in and fade-out, gated by the music switch.
#pragma once

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/scene/Scene.h"

class Music : public eng::Component {
public:
    eng::Ref<eng::AudioSource> audioSource;
    std::vector<eng::AudioClipPtr> MUSIC;
    bool bRandomPlay = false;
    int nStartPlayIndex = 0;
    float Volume = 1;  // the level faded up to
    float Pitch = 1;

    void PlayMusic();
    void StopMusic();
    void ReplayMusic();
    void MinusVolume();
    void AddVolume();
    void MainUISoundOff();
    void MainUISoundOn();
};
