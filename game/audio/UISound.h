// Interface sounds: a button's click, sounds played by index, and a positional
// sound played once when its object starts.
#pragma once

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/scene/Scene.h"

class UISound : public eng::Component {
public:
    eng::Ref<eng::AudioSource> audioSource;
    eng::Ref<eng::GameObject> tranT;
    float Volume = 1;
    float Pitch = 1;
    void OnClick();
};

class UIIndexSound : public eng::Component {
public:
    eng::Ref<eng::AudioSource> audioSource;
    eng::Ref<eng::GameObject> tranT;
    std::vector<eng::AudioClipPtr> UIAUDIO;
    float Volume = 1;
    float Pitch = 1;
    void PlayIndexSound(int nIndex);
};

class PlayOnWake : public eng::Component {
public:
    eng::Ref<eng::AudioSource> audioSource;
    eng::Ref<eng::GameObject> tranT;
    std::vector<eng::AudioClipPtr> AUDIO;
    float fMaxDistance = 70;  // world units
    int nPlayIndex = 0;
    float Volume = 1;
    float Pitch = 1;
    void OnEnable() override;  // plays once, on first enable

private:
    bool played_ = false;
};
