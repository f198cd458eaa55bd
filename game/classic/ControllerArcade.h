// The classic Arcade rules (scene "gameArcade"): a stock of balls that a
// miss takes from and a clean basket gives back; a combo score along a
// streak of baskets; an experience level from the score that widens the
// spawn area and shortens the aiming line; two temporary bonuses (a long
// aiming line, an enlarged rim); a super ball that pays distance x height
// x 10; and a stored best score. Sits on the GameController's object (it
// answers that controller's ShowStartPanel / HideStartPanel broadcasts) and
// listens to the ball events while enabled.
#pragma once

#include "engine/scene/Scene.h"

namespace eng {
class AudioSource;
class BoxCollider;
class Image;
class Label;
}  // namespace eng
class Shooter;
class Transformer;

class ControllerArcade : public eng::Component {
public:
    ControllerArcade();

    // ---- set in the scene
    eng::Ref<eng::GameObject> startPanel;
    int bonusAimCombo = 5;         // baskets in a row that open the aim bonus
    int bonusAimThrowsLimit = 3;   // throws the aim bonus lasts
    int bonusRingThrowsLimit = 3;  // throws the ring bonus lasts
    int bonusRingClearCombo = 3;   // clean baskets in a row that open the ring bonus
    int startBallsCount = 10;
    int bonusAimMinXpLevel = 5;  // the aim streak counts only above this level
    int xpScoreStep = 100;       // score per experience level
    eng::Ref<eng::Label> scoreTxt, bestScoreTxt, plusScoreTxt, plusDotsTxt;
    eng::Ref<eng::Label> ballsCountTxt, plusBallTxt;
    eng::Ref<eng::Image> superBallIcon;         // filled 0..1 towards the super ball
    eng::Ref<eng::GameObject> superBallEffect;  // rides on the ball while the super ball is ready
    eng::Ref<Transformer> ballIcon;             // pulses when a ball is won
    eng::Ref<eng::BoxCollider> spawnCollider;   // where balls are placed
    bool debugAim = false;                      // always the full aiming line

    // ---- found when first enabled
    eng::Ref<eng::GameObject> ring;
    eng::Ref<Shooter> shooter;
    eng::Ref<eng::AudioSource> thisAudio;

    // ---- run state
    int score = 0;
    int comboScore = 0;
    int comboGoals = 0;
    int comboClearGoals = 0;
    int comboGoals_bonusRing = 0;
    bool bonusRingActive = false;
    int bonusRingThrows = 0;
    int comboGoals_bonusAim = 0;
    bool bonusAimActive = false;
    int bonusAimThrows = 0;
    int lastRecord = 0;
    bool hitRecord = false;
    int currentBallsCount = 10;
    bool bonusSuperBallActive = false;
    float superBallProgress = 0;  // 1 = the super ball is ready
    int xpLevel = 1;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Answers to the GameController's broadcasts.
    void ShowStartPanel();
    void HideStartPanel();
    void toggleNoShowAgain();

    // Ball events.
    void Goal(float distance, float height, bool floored, bool clear, bool special);
    void Fail();

    void AddScore(int n);
    void HitNewRecord();
    void BallCompleted();
    void UpdateAimDotsNum();
    void UpdateBallsCount();
    void UpdateSpawnCollider();
    void ResetData();
    eng::Vector3 GetRandomPosInCollider() const;
    // The two timed routines: each is started with Invoke(name, kRingDelay)
    // and these are their steps after the wait.
    void GrowRing();
    void ResetRing();

    static constexpr float kRingDelay = 0.5f;  // seconds from the bonus decision to the rim change

private:
    void CountBonusThrows();
    void ThinFlamesForReducedMotion();
    float flamesRate_ = -1;  // the flames' rate as built, before any thinning
    int goalSub_ = 0, failSub_ = 0, throwSub_ = 0;
    bool firstEnable_ = true;
};
