/*
 * Runs an Arcade game from the two ball events. Goal and Fail update the streaks, bonuses and ball
 * stock, then both end in BallCompleted, which derives the level from the score, refreshes the
 * display, dots and spawn area, and asks the shooter for the next ball. Goal adds its points
 * before that call, so the new level already includes them. Rim changes run later, through Invoke
 * by name, while Update only keeps the super ball's flames on the waiting ball.
 */
#include "game/classic/ControllerArcade.h"

#include <algorithm>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UI.h"
#include "game/audio/SoundController.h"
#include "game/classic/Ball.h"
#include "game/classic/ClassicPrefs.h"
#include "game/classic/ClassicScore.h"
#include "game/classic/GameController.h"
#include "game/classic/Shooter.h"
#include "game/classic/Transformer.h"
#include "game/services/PlayerSettings.h"

using namespace eng;

namespace {
// Super-ball progress per basket, and again per clean basket, high shot and floor bounce.
constexpr float kSuperBallStep = 0.01f;
}  // namespace

// Invoke finds a method by these strings, so the names used in the delayed ring calls must match
// them exactly.
ControllerArcade::ControllerArcade() {
    RegisterInvoke("ShowStartPanel", &ControllerArcade::ShowStartPanel);
    RegisterInvoke("HideStartPanel", &ControllerArcade::HideStartPanel);
    RegisterInvoke("GrowRing", &ControllerArcade::GrowRing);
    RegisterInvoke("ResetRing", &ControllerArcade::ResetRing);
}

// The shooter makes its dots at its own creation, as many as this says then.
void ControllerArcade::Awake() { Shooter::aimDotsNum = 60; }

// Subscriptions are renewed on each enable and dropped in OnDisable, so a basket is not counted
// twice after re-enabling. The set-up below the guard runs once, so switching the component off
// and on keeps the score and ball stock.
void ControllerArcade::OnEnable() {
    goalSub_ = Ball::OnGoal.Subscribe([this](float d, float h, bool fl, bool cl, bool sp) { Goal(d, h, fl, cl, sp); });
    failSub_ = Ball::OnFail.Subscribe([this] { Fail(); });
    if (!firstEnable_) return;
    firstEnable_ = false;
    ring = world().Find("ring");
    if (GameObject* s = world().Find("Shooter")) shooter = s->GetComponent<Shooter>();
    thisAudio = GetComponent<AudioSource>();
    currentBallsCount = startBallsCount;
    ResetData();
    // Drawn after ResetData, which has just sized the spawn box for level 1; an earlier draw would
    // use the box as the scene left it.
    if (shooter) shooter->newBallPosition = GetRandomPosInCollider();
}

void ControllerArcade::OnDisable() {
    Ball::OnGoal.Unsubscribe(goalSub_);
    Ball::OnFail.Unsubscribe(failSub_);
}

// The flames move only while the ball waits in the shooter. They are parented to the current ball,
// at its centre, so they follow it once thrown without further work here.
void ControllerArcade::Update() {
    if (!bonusSuperBallActive || !shooter || !superBallEffect || shooter->isBallThrown) return;
    GameObject* ball = shooter->currentBall.get();
    if (!ball) return;
    Transform* fx = superBallEffect->transform();
    if (fx->parent() != ball->transform()) fx->SetParent(ball->transform(), false);
    fx->SetLocalPosition(Vector3(0));
    ThinFlamesForReducedMotion();
    superBallEffect->SetActive(true);
}

// Every frame the flames ride, so a change under the pause shows on resume.
void ControllerArcade::ThinFlamesForReducedMotion() {
    auto* ps = superBallEffect->GetComponent<ParticleSystem>();
    if (!ps) return;
    // A negative value means the rate has not been read yet. Keeping the first reading stops the
    // halving from compounding: a rate of 40 becomes 20 on every frame, not 20, then 10, and
    // returns to 40 when the setting is switched off.
    if (flamesRate_ < 0) flamesRate_ = ps->rateOverTime;
    ps->rateOverTime = world().System<PlayerSettings>().bReducedMotion ? flamesRate_ * 0.5f : flamesRate_;
}

// With the help hidden there is no panel to start play from, so play starts at once.
void ControllerArcade::ShowStartPanel() {
    if (world().System<ClassicPreferences>().GetInt(ClassicPrefs::kArcadeHideHelp,
                                                    ClassicPrefs::kArcadeHideHelpDefault) != 0) {
        if (GameController* gc = GameController::data.get()) gc->StartPlay();
        return;
    }
    if (startPanel) startPanel->SetActive(true);
}

void ControllerArcade::HideStartPanel() {
    if (startPanel && startPanel->activeSelf()) startPanel->SetActive(false);
}

void ControllerArcade::toggleNoShowAgain() {
    ClassicPreferences& prefs = world().System<ClassicPreferences>();
    const int now = prefs.GetInt(ClassicPrefs::kArcadeHideHelp, ClassicPrefs::kArcadeHideHelpDefault);
    prefs.SetInt(ClassicPrefs::kArcadeHideHelp, now == 1 ? 0 : 1);
}

// UpdateAimDotsNum replaces the 60 set in Awake with the level 1 count, which is 30 unless
// debugAim is on. lastRecord keeps the best from before this run, and AddScore later uses it to
// decide whether the fanfare is due.
void ControllerArcade::ResetData() {
    score = 0;
    xpLevel = 1;
    currentBallsCount = startBallsCount;
    if (superBallIcon) superBallIcon->fillAmount = 0;
    UpdateBallsCount();
    UpdateSpawnCollider();
    UpdateAimDotsNum();
    if (scoreTxt) scoreTxt->text = std::to_string(score);
    lastRecord = world().System<ClassicPreferences>().GetInt(ClassicPrefs::kArcadeBestScore,
                                                             ClassicPrefs::kArcadeBestScoreDefault);
    if (bestScoreTxt) bestScoreTxt->text = ClassicScore::BestScoreText(lastRecord);
}

Vector3 ControllerArcade::GetRandomPosInCollider() const { return ClassicScore::RandomPointIn(spawnCollider.get()); }

// The throw count for a miss. Goal does the same two steps itself, because a basket without a
// running aim bonus must feed the streak instead.
void ControllerArcade::CountBonusThrows() {
    ClassicScore::CountAimBonusThrow(comboGoals_bonusAim, bonusAimThrows, bonusAimActive, bonusAimThrowsLimit);
    if (ClassicScore::CountRingBonusThrow(comboGoals_bonusRing, bonusRingThrows, bonusRingActive, bonusRingThrowsLimit))
        Invoke("ResetRing", kRingDelay);
}

void ControllerArcade::Goal(float distance, float height, bool floored, bool clear, bool special) {
    SoundController* sound = SoundController::data.get();
    comboGoals += 1;
    superBallProgress += kSuperBallStep;

    // Aim bonus: a running one counts the throw; otherwise the streak grows
    // (only above the minimum level) and opens it.
    if (bonusAimActive) {
        ClassicScore::CountAimBonusThrow(comboGoals_bonusAim, bonusAimThrows, bonusAimActive, bonusAimThrowsLimit);
    } else {
        // xpLevel is still the level from before this basket. With the defaults the streak starts
        // to count at level 6, so from a score of 600. The basket that opens the bonus is not
        // counted as one of its throws.
        if (xpLevel > bonusAimMinXpLevel) comboGoals_bonusAim += 1;
        if (comboGoals_bonusAim == bonusAimCombo) {
            bonusAimActive = true;
            ClassicScore::Show(plusDotsTxt.get());
            if (thisAudio && sound) thisAudio->PlayOneShot(sound->bonusOpen);
        }
    }
    if (ClassicScore::CountRingBonusThrow(comboGoals_bonusRing, bonusRingThrows, bonusRingActive, bonusRingThrowsLimit))
        Invoke("ResetRing", kRingDelay);

    if (clear) {
        currentBallsCount += 1;
        ClassicScore::Pulse(ballIcon.get(), 2);
        ClassicScore::Show(plusBallTxt.get());
        comboClearGoals += 1;
        if (!bonusRingActive) {
            comboGoals_bonusRing += 1;
            // The equality test starts the growth once per streak: further clean baskets during
            // the delay take the counter past the limit and do not match again.
            if (comboGoals_bonusRing == bonusRingClearCombo) Invoke("GrowRing", kRingDelay);
        }
        if (sound) special ? sound->playClearSpecialGoal() : sound->playClearGoal();
        superBallProgress += kSuperBallStep;
    } else {
        if (sound) sound->playGoal();
        comboClearGoals = 0;
        comboGoals_bonusRing = 0;
    }

    std::string plus;
    // comboScore carries over from basket to basket and is added whole each time: two plain
    // baskets from distance 7 add 7, then 14, for a score of 21. Only a miss sets it back to 0.
    ClassicScore::AddBasketPoints(comboScore, plus, distance, height, floored, special);
    if (special) superBallProgress += kSuperBallStep;
    if (floored) superBallProgress += kSuperBallStep;

    // The bonus is tested before the progress, so the basket that fills the bar only readies the
    // super ball and the next throw uses it. Distance 6.5 and height 4 pay 260, which also stays
    // in comboScore for the rest of the streak.
    if (bonusSuperBallActive) {
        const int b = static_cast<int>(distance * height * 10);
        comboScore += b;
        plus.append("+").append(std::to_string(b));
        superBallProgress = 0;
        bonusSuperBallActive = false;
        if (superBallEffect) superBallEffect->SetActive(false);
    } else if (superBallProgress >= 1) {
        bonusSuperBallActive = true;
        if (thisAudio && sound) thisAudio->PlayOneShot(sound->bonusOpen);
        ClassicScore::Pulse(superBallIcon.get(), 3);
    }

    if (plusScoreTxt) {
        plusScoreTxt->text = plus;
        ClassicScore::Show(plusScoreTxt.get());
    }
    ClassicScore::Pulse(scoreTxt.get(), 1);
    AddScore(comboScore);
    BallCompleted();
}

// Ends every streak, but running aim and ring bonuses survive and merely use up a throw.
// Super-ball progress is also kept, unless the super ball was the one missed.
void ControllerArcade::Fail() {
    comboGoals_bonusAim = 0;
    comboScore = 0;
    comboGoals = 0;
    comboClearGoals = 0;
    comboGoals_bonusRing = 0;
    currentBallsCount -= 1;
    CountBonusThrows();
    if (bonusSuperBallActive) {  // a missed super ball is lost
        superBallProgress = 0;
        bonusSuperBallActive = false;
        if (superBallEffect) superBallEffect->SetActive(false);
    }
    BallCompleted();
}

// The best is stored as soon as it is passed, not at the end of the run. The fanfare plays once,
// and not at all when there was no earlier best to beat.
void ControllerArcade::AddScore(int n) {
    score += n;
    if (scoreTxt) scoreTxt->text = std::to_string(score);
    if (!ClassicScore::StoreIfBest(world(), ClassicPrefs::kArcadeBestScore, score)) return;
    if (bestScoreTxt) bestScoreTxt->text = ClassicScore::BestScoreText(score);
    if (lastRecord > 0 && !hitRecord) HitNewRecord();
}

void ControllerArcade::HitNewRecord() {
    ClassicScore::ShowNewRecord(bestScoreTxt.get());
    hitRecord = true;
}

void ControllerArcade::BallCompleted() {
    // The level stays 1 up to and including twice the step: with a step of 100, a score of 200 is
    // level 1, 201 is level 2 and 350 is level 3. The test for a positive step also prevents a
    // division by zero.
    xpLevel = score > 2 * xpScoreStep && xpScoreStep > 0 ? score / xpScoreStep : 1;
    if (superBallIcon) superBallIcon->fillAmount = superBallProgress;
    UpdateBallsCount();
    UpdateAimDotsNum();
    UpdateSpawnCollider();
    if (!shooter) return;
    // The position must follow UpdateSpawnCollider, so that it comes from the new level's area,
    // and precede spawnBall.
    shooter->newBallPosition = GetRandomPosInCollider();
    shooter->spawnBall();
}

// Also ends the run when the stock is empty. Only misses take a ball, so with 10 balls and no
// clean basket the tenth miss completes the game.
void ControllerArcade::UpdateBallsCount() {
    if (ballsCountTxt) ballsCountTxt->text = std::to_string(currentBallsCount);
    if (currentBallsCount <= 0)
        if (GameController* gc = GameController::data.get()) gc->Complete();
}

void ControllerArcade::UpdateAimDotsNum() {
    // One dot is lost for every two levels: level 1 gives 30, level 10 gives 26, and from level 46
    // it stays at 8.
    Shooter::aimDotsNum = (bonusAimActive || debugAim) ? 60 : std::clamp(31 - xpLevel / 2, 8, 30);
}

void ControllerArcade::UpdateSpawnCollider() {
    if (!spawnCollider) return;
    // The width is 20 at level 1 and reaches its limit of 35 at level 16. Moving the centre to
    // half the width keeps the near edge at x 0 for an unscaled, unturned box, so the area grows
    // only away from there.
    const int w = std::clamp(xpLevel + 19, 20, 35);
    spawnCollider->transform()->SetPosition(Vector3(w / 2.0f, 4, 0));
    Vector3 size = spawnCollider->size();
    size.x = static_cast<float>(w);
    spawnCollider->SetSize(size);
}

void ControllerArcade::GrowRing() {
    bonusRingActive = true;
    ClassicScore::PlaceRing(ring.get(), true);
    SoundController* sound = SoundController::data.get();
    if (thisAudio && sound) thisAudio->PlayOneShot(sound->bonusOpen);
}

// Clears the throw count here, not when the last throw is counted, so the next ring bonus starts
// from 0.
void ControllerArcade::ResetRing() {
    bonusRingActive = false;
    ClassicScore::PlaceRing(ring.get(), false);
    bonusRingThrows = 0;
}
