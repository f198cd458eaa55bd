/*
 * Runs a Distance game in which one number is score, ball position and remaining life. Goal and
 * Fail turn a ball event into a signed change, and UpdateDistance does the rest: it shows the
 * change, places the next ball, ends the run or spawns the ball, stores a new best and sets the
 * aiming dots. The ball's height is drawn afresh each time. Set-up happens on the first enable
 * only, and ResetData must come before the dots and the shooter's position, which use its results.
 */
#include "game/classic/ControllerDistance.h"

#include <string>

#include "engine/ui/UI.h"
#include "game/audio/SoundController.h"
#include "game/classic/Ball.h"
#include "game/classic/ClassicPrefs.h"
#include "game/classic/ClassicScore.h"
#include "game/classic/GameController.h"
#include "game/classic/Shooter.h"

using namespace eng;

namespace {
std::string Metres(int n) { return std::to_string(n).append("m"); }
std::string RecordText(int n) { return std::string("RECORD - ").append(Metres(n)); }
}  // namespace

ControllerDistance::ControllerDistance() {
    RegisterInvoke("ShowStartPanel", &ControllerDistance::ShowStartPanel);
    RegisterInvoke("HideStartPanel", &ControllerDistance::HideStartPanel);
}

void ControllerDistance::Awake() { Shooter::aimDotsNum = 60; }

// The event subscriptions follow every enable and disable, while the guarded part runs once, so
// re-enabling does not restart the run.
void ControllerDistance::OnEnable() {
    goalSub_ = Ball::OnGoal.Subscribe([this](float d, float h, bool fl, bool cl, bool sp) { Goal(d, h, fl, cl, sp); });
    failSub_ = Ball::OnFail.Subscribe([this] { Fail(); });
    if (!firstEnable_) return;
    firstEnable_ = false;
    if (GameObject* s = world().Find("Shooter")) shooter = s->GetComponent<Shooter>();
    ResetData();
    UpdateAimDotsNum();
    if (shooter) shooter->newBallPosition = newBallPos;
}

void ControllerDistance::OnDisable() {
    Ball::OnGoal.Unsubscribe(goalSub_);
    Ball::OnFail.Unsubscribe(failSub_);
}

void ControllerDistance::ResetData() {
    distance = startDistance;
    // A start of 0 or 1 puts the ball at x 0, while a start of 3 puts it at x 6. After a change
    // the other scale applies, so distance 3 is then x 7.5.
    const float x = startDistance >= 2 ? kStartUnitsPerStep * static_cast<float>(startDistance) : 0.0f;
    newBallPos = Vector3(x, Random::Range(kMinBallY, kMaxBallY), 0);
    if (distanceTxt) distanceTxt->text = Metres(distance);
    // With nothing stored, lastRecord becomes 1, so the text reads "RECORD - 1m" and the check for
    // an earlier record in UpdateDistance passes even on a first run.
    lastRecord = world().System<ClassicPreferences>().GetInt(ClassicPrefs::kDistanceBestScore,
                                                             ClassicPrefs::kDistanceBestScoreStartDefault);
    if (bestDistanceTxt) bestDistanceTxt->text = RecordText(lastRecord);
}

void ControllerDistance::UpdateAimDotsNum() { Shooter::aimDotsNum = debugAim ? 60 : distance + 7; }

void ControllerDistance::ShowStartPanel() {
    if (world().System<ClassicPreferences>().GetInt(ClassicPrefs::kDistanceHideHelp,
                                                    ClassicPrefs::kDistanceHideHelpDefault) != 0) {
        if (GameController* gc = GameController::data.get()) gc->StartPlay();
        return;
    }
    if (startPanel) startPanel->SetActive(true);
}

void ControllerDistance::HideStartPanel() {
    if (startPanel && startPanel->activeSelf()) startPanel->SetActive(false);
}

// The choice is written straight to the preferences, and ShowStartPanel reads it the next time it
// is called.
void ControllerDistance::toggleNoShowAgain() {
    ClassicPreferences& prefs = world().System<ClassicPreferences>();
    const int now = prefs.GetInt(ClassicPrefs::kDistanceHideHelp, ClassicPrefs::kDistanceHideHelpDefault);
    prefs.SetInt(ClassicPrefs::kDistanceHideHelp, now == 1 ? 0 : 1);
}

// The ball's own distance and height play no part here: only how it went in.
void ControllerDistance::Goal(float, float, bool floored, bool clear, bool special) {
    const int s = distanceStep;
    // A floor bounce and a high shot do not add up: a clean basket with either or both moves 4
    // steps, and one with neither moves 2.
    const bool extra = floored || special;
    SoundController* sound = SoundController::data.get();
    if (clear) {
        UpdateDistance(extra ? 4 * s : 2 * s);
        if (sound) {
            if (extra) sound->playClearSpecialGoal();
            sound->playClearGoal();
        }
    } else {
        UpdateDistance(extra ? 2 * s : 10 * s);
        if (sound) {
            if (extra) sound->playClearSpecialGoal();
            sound->playGoal();
        }
    }
}

void ControllerDistance::Fail() { UpdateDistance(-distanceStep); }

void ControllerDistance::UpdateDistance(int deltaDistance) {
    distance += deltaDistance;
    if (distanceTxt) distanceTxt->text = Metres(distance);
    if (plusDistanceTxt) {
        // The minus sign comes from the number itself, so a miss with step 1 shows "-1m" in red; a
        // gain needs its "+" added.
        if (deltaDistance <= 0) {
            plusDistanceTxt->text = Metres(deltaDistance);
            plusDistanceTxt->color = Colors::red;
        } else {
            plusDistanceTxt->text = std::string("+").append(Metres(deltaDistance));
            plusDistanceTxt->color = ClassicScore::kYellow;
        }
        ClassicScore::Show(plusDistanceTxt.get());
    }
    // Distance 5 puts the ball at x 12.5. The shooter must have the position before spawnBall is
    // called below.
    newBallPos = Vector3(static_cast<float>(distance) * kUnitsPerStep, Random::Range(kMinBallY, kMaxBallY), 0);
    if (shooter) shooter->newBallPosition = newBallPos;
    GameController* gc = GameController::data.get();
    // At 0 or below the run completes and no further ball is spawned.
    if (distance <= 0) {
        if (gc) gc->Complete();
    } else if (shooter) {
        shooter->spawnBall();
    }
    ClassicPreferences& prefs = world().System<ClassicPreferences>();
    // This check runs after a miss too. With nothing stored, a start of 3 followed by a miss gives
    // 2, which beats the default of 0 and is saved as the best.
    if (prefs.GetInt(ClassicPrefs::kDistanceBestScore, ClassicPrefs::kDistanceBestScoreCompareDefault) < distance) {
        if (bestDistanceTxt) bestDistanceTxt->text = RecordText(distance);
        prefs.SetInt(ClassicPrefs::kDistanceBestScore, distance);
        // lastRecord stays at its value from the start of the run and hitRecord is set by the
        // first fanfare, so later gains update the text and the stored best without the jingle.
        if (lastRecord > 0 && !hitRecord) HitNewRecord();
    }
    UpdateAimDotsNum();
}

void ControllerDistance::HitNewRecord() {
    ClassicScore::ShowNewRecord(bestDistanceTxt.get());
    hitRecord = true;
}
