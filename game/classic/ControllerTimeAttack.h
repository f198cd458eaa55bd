// The classic Time-Attack rules (scene "gameTimeAttack"): a time bar runs
// down, baskets add time (twice as much for a clean one), a new ball is
// placed a fixed time after each throw, and the run ends when the time is
// out and the last thrown ball has finished. Scoring, the combo and the two
// bonuses are those of Arcade. Sits on the GameController's object and
// listens to the ball events while enabled; its own audio source ticks.
#pragma once

#include "engine/scene/Scene.h"

namespace eng {
class AudioSource;
class BoxCollider;
class Label;
}  // namespace eng
class Shooter;
class Slider;
class Transformer;

class ControllerTimeAttack : public eng::Component {
public:
    ControllerTimeAttack();

    // ---- set in the scene
    eng::Ref<eng::GameObject> startPanel;
    int bonusAimCombo = 5;
    int bonusAimThrowsLimit = 3;
    int bonusRingThrowsLimit = 3;
    int bonmusRingClearCombo = 3;  // clean baskets in a row that open the ring bonus
    eng::Ref<eng::Label> scoreTxt, bestScoreTxt, plusScoreTxt, plusDotsTxt;
    eng::Ref<eng::BoxCollider> spawnCollider;
    bool debugAim = false;
    eng::Ref<Slider> timeSlider;     // the time left; minimum 0
    float goalTimeScore = 5;         // slider units a basket adds (twice for a clean one)
    float timerSpeed = 5;            // slider units lost per second
    float spawnPeriod = 1;           // seconds from a throw to the next ball
    eng::Ref<Transformer> TimeIcon;  // pulses when time is added

    // ---- found when first enabled
    eng::Ref<eng::GameObject> ring;
    eng::Ref<Shooter> shooter;
    eng::Ref<eng::AudioSource> thisAudio;

    // ---- run state
    int score = 0;
    int comboScore = 0;
    int comboGoals = 0;
    int comboClearGoals = 0;
    int comboGoals2BonusRing = 0;
    bool bonusRingActive = false;
    int bonusRingThrows = 0;
    int comboGoals2bonusAim = 0;
    bool bonusAimActive = false;
    int bonusAimThrows = 0;
    int lastRecord = 0;
    bool hitRecord = false;
    bool ballThrown = false;  // thrown, and no successor placed yet
    float ballTimer = 0;      // seconds since the last throw
    float timer = 0;          // seconds since the last tick

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void ShowStartPanel();
    void HideStartPanel();

    void Goal(float distance, float height, bool floored, bool clear, bool special);
    void Fail();
    void Thrown();

    void AddScore(int n);
    void HitNewRecord();
    void BallCompleted();
    void UpdateAimDotsNum();
    void ResetData();
    eng::Vector3 GetRandomPosInCollider() const;
    // The two timed routines: each is started with Invoke(name, kRingDelay)
    // and these are their steps after the wait.
    void GrowRing();
    void ResetRing();

    static constexpr float kRingDelay = 0.5f;  // seconds

private:
    void CountBonusThrows();
    float TimeLeft() const;
    int goalSub_ = 0, failSub_ = 0, throwSub_ = 0;
    bool firstEnable_ = true;
};
