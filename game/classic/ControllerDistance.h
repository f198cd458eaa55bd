// The classic Distance rules (scene "gameDistance"): the distance from the
// basket is both where the next ball is placed and the score. A basket moves
// the player back by a number of steps that depends on how it went in, a miss
// one step closer; the run ends when the distance falls to 0. The best
// distance is stored. Sits on the GameController's object and listens to the
// ball events while enabled.
#pragma once

#include "engine/scene/Scene.h"

namespace eng {
class Label;
}
class Shooter;

class ControllerDistance : public eng::Component {
public:
    ControllerDistance();

    // ---- set in the scene
    eng::Ref<eng::GameObject> startPanel;
    int startDistance = 1;  // steps at the start of a run
    int distanceStep = 1;   // the unit of every change
    eng::Ref<eng::Label> distanceTxt, bestDistanceTxt, plusDistanceTxt;
    bool debugAim = false;  // always 60 aiming dots

    // ---- found when first enabled
    eng::Ref<Shooter> shooter;

    // ---- run state
    int distance = 0;
    int lastRecord = 0;
    bool hitRecord = false;
    eng::Vector3 newBallPos{0};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void ShowStartPanel();
    void HideStartPanel();
    void toggleNoShowAgain();

    void Goal(float distance, float height, bool floored, bool clear, bool special);
    void Fail();

    void UpdateDistance(int deltaDistance);
    void HitNewRecord();
    void UpdateAimDotsNum();
    void ResetData();

    // World units along x per step of distance after a change, and at the
    // start of a run (the start uses 2, not 2.5).
    static constexpr float kUnitsPerStep = 2.5f;
    static constexpr float kStartUnitsPerStep = 2;
    // Range of the ball's height, world units.
    static constexpr float kMinBallY = 3, kMaxBallY = 7;

private:
    int goalSub_ = 0, failSub_ = 0;
    bool firstEnable_ = true;
};
