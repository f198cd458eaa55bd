// What a play scene tells the player around the rules: brief callouts over
// the court for what the run already counts (a swish, a bank shot, a rim
// opening, the rims starting to move, a special ball ready, the red rim),
// each with its own sound; the sounds of a miss, the last ball, game over
// and a new best; and the run's figures for the NEW BEST moment of the end
// panel. It decides nothing: the throwers tell it what happened.
//
// One per play scene, found through the scene (PlayFeedback::Of); a scene
// without one simply stays quiet.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "engine/ui/UI.h"

class PlayFeedback : public eng::Component {
public:
    // What happened; also the slot of its sound in this object's SoundEFX.
    enum Cue {
        kSwish,
        kBank,
        kRimOpen,
        kRimsMove,
        kFireReady,
        kThreeReady,
        kEasyBall,
        kRedRim,
        kMiss,
        kLastBall,
        kGameOver,
        kNewBest,
        kCueCount
    };
    static constexpr float kCalloutSeconds = 0.9f;  // scaled time: a pause holds it
    static constexpr float kCueVolume = 0.8f;
    // Callouts that come while one is shown wait their turn (one event often
    // brings two: the basket that readies the fire ball can open a rim); a
    // few at most, so none is shown long after its event.
    static constexpr size_t kMaxWaiting = 2;

    // Set in the scene: the callout (hidden at creation) and its text.
    eng::Ref<eng::GameObject> objCallout;
    eng::Ref<eng::Label> lblCallout;

    // The run so far.
    int64_t lBestBefore = 0;  // the stored best when the run began
    int nBaskets = 0, nSwishes = 0, nStreak = 0, nBestStreak = 0;
    bool bNewBest = false;       // set at game over
    std::string strLastCallout;  // the latest callout's text (shown or gone)

    static PlayFeedback* Of(eng::World& world);

    PlayFeedback();
    void Awake() override;

    void BeginRun(int64_t bestBefore);
    void Callout(const std::string& text, Cue cue);
    void Play(Cue cue);
    void Basket();
    void Swish();
    void Miss(bool withSound = true);
    void LastBall();
    // The run's result (points, or the best metres); a new best beats the
    // stored one and is more than nothing.
    void GameOver(int64_t result);
    void HideCallout();  // hides the callout and forgets those waiting
    void NextCallout();  // by name, kCalloutSeconds after a callout shows

private:
    void Show(const std::string& text, Cue cue);
    std::deque<std::pair<std::string, Cue>> waiting_;
};
