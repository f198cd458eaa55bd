// An object's list of effect clips, played by index through pooled 2D sound objects.
#pragma once

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/scene/Scene.h"

class SoundEFX : public eng::Component {
public:
    eng::Ref<eng::AudioSource> audioSource;  // source of the sound object spawned last
    std::vector<eng::AudioClipPtr> AUDIO;    // set in the scene
    float Volume = 1;                        // used when a caller passes 0 or less
    float Pitch = 1;
    eng::Ref<eng::GameObject> tranT;  // the sound object spawned last

    virtual void PlayClipNoLoop(int nIndex, float fVolum);
    void PlayLoopClip(int nIndex);
};

// Returns its pooled sound object to the pool once the clip has had time to end.
class DelKeepClip : public eng::Component {
public:
    void SetDelTime(float fTime);
};

// Spawns a pooled sound object and plays clip on it; the object goes back to
// the pool after the clip's length unless loop is set. nullptr when the pool
// or the item is missing (a broken scene, logged by the pool).
eng::AudioSource* PlayPooledSound(eng::World& world, const char* item, const eng::AudioClipPtr& clip, float volume,
                                  float pitch, bool loop, eng::Vector3 position = eng::Vector3(0),
                                  eng::Ref<eng::GameObject>* spawned = nullptr);
