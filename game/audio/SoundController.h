// The scene's shared bank of impact, throw and jingle clips (reached through
// the static `data`), and the classic modes' jingle player.
#pragma once

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/scene/Scene.h"

using ClipList = std::vector<eng::AudioClipPtr>;

class SoundController : public eng::Component {
public:
    static inline thread_local eng::Ref<SoundController> data;

    ClipList ballImpactFloor, ballImpactNet, ballImpactRing, ballImpactSheet, ballImpactPole;
    ClipList ballWoofs;
    eng::AudioClipPtr ballInWind;
    eng::AudioClipPtr goal, goalClear, goalClearSpecial, bonusOpen, newRecord, gameOver;
    eng::Ref<eng::AudioSource> thisAudio;

    void OnEnable() override;  // registers in `data`, takes its source (first enable)

    void Stop();
    void playBallInWind();
    void playGoal();
    void playClearGoal();
    void playClearSpecialGoal();
    void playNewRecord();
    void playGameOver();

    // A uniformly random clip of a list, or nullptr for an empty list.
    static eng::AudioClipPtr RandomClip(const ClipList& list);

private:
    void PlayJingle(const eng::AudioClipPtr& clip);
};
