/*
 * Turns ball events into score, time and bonuses for one timed run. OnEnable hooks Goal, Fail and
 * Thrown to the Ball events, and Update drains the slider and asks the shooter for new balls only
 * while the GameController is in game. Thrown raises ballThrown and Update lowers it when it
 * requests the next ball; BallCompleted reads that flag to decide whether the run is over. Goal
 * and Fail both finish in BallCompleted, so combo, bonus and score changes must come before it.
 * The ring bonus opens and closes through delayed Invoke calls.
 */
#include "game/classic/ControllerTimeAttack.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/ui/UI.h"
#include "game/audio/SoundController.h"
#include "game/classic/Ball.h"
#include "game/classic/ClassicPrefs.h"
#include "game/classic/ClassicScore.h"
#include "game/classic/GameController.h"
#include "game/classic/Shooter.h"
#include "game/classic/Slider.h"
#include "game/classic/Transformer.h"

using namespace eng;

namespace {
// Seconds between ticks added to the share of the bar left: 1.1 s full, 0.1 s empty.
constexpr float kTickFloor = 0.1f;
}  // namespace

// The strings must match the names used elsewhere: GameController broadcasts the two panel names,
// and this class passes the two ring names to Invoke.
ControllerTimeAttack::ControllerTimeAttack() {
    RegisterInvoke("ShowStartPanel", &ControllerTimeAttack::ShowStartPanel);
    RegisterInvoke("HideStartPanel", &ControllerTimeAttack::HideStartPanel);
    RegisterInvoke("GrowRing", &ControllerTimeAttack::GrowRing);
    RegisterInvoke("ResetRing", &ControllerTimeAttack::ResetRing);
}

// aimDotsNum is static and may hold the last scene's value. The first enable then lowers it to 15
// unless debugAim is set.
void ControllerTimeAttack::Awake() { Shooter::aimDotsNum = 60; }

// Subscribes on every enable, paired with OnDisable, but runs the set-up below once, so enabling
// again in mid-run keeps the score and the remaining time. The first ball position is chosen here
// because the shooter reads it when it places a ball.
void ControllerTimeAttack::OnEnable() {
    goalSub_ = Ball::OnGoal.Subscribe([this](float d, float h, bool fl, bool cl, bool sp) { Goal(d, h, fl, cl, sp); });
    failSub_ = Ball::OnFail.Subscribe([this] { Fail(); });
    throwSub_ = Ball::OnThrow.Subscribe([this] { Thrown(); });
    if (!firstEnable_) return;
    firstEnable_ = false;
    ring = world().Find("ring");
    if (GameObject* s = world().Find("Shooter")) shooter = s->GetComponent<Shooter>();
    thisAudio = GetComponent<AudioSource>();
    ResetData();
    UpdateAimDotsNum();
    if (shooter) shooter->newBallPosition = GetRandomPosInCollider();
}

void ControllerTimeAttack::OnDisable() {
    Ball::OnGoal.Unsubscribe(goalSub_);
    Ball::OnFail.Unsubscribe(failSub_);
    Ball::OnThrow.Unsubscribe(throwSub_);
}

float ControllerTimeAttack::TimeLeft() const { return timeSlider ? timeSlider->value() : 0.0f; }

void ControllerTimeAttack::Update() {
    GameController* gc = GameController::data.get();
    if (!gc || gc->gameState != GameController::State::InGame) return;
    const float dt = world().time().deltaTime;
    // With the default settings the bar loses 5 units a second, so a basket buys back one second
    // and a clean one two.
    if (timeSlider) timeSlider->SetValue(timeSlider->value() - dt * timerSpeed);

    ballTimer += dt;
    // No ball is requested once the bar is empty. ballThrown then stays true, which lets
    // BallCompleted end the run when that ball finishes; a ball already waiting can still be
    // thrown first.
    if (ballThrown && ballTimer > spawnPeriod && TimeLeft() > 0) {
        ballThrown = false;
        if (shooter) shooter->spawnBall();
    }

    timer += dt;
    // The wait shrinks with the bar: at half full it is 0.5 + 0.1 = 0.6 s.
    if (timeSlider && TimeLeft() > 0 && timer > timeSlider->value() / timeSlider->maxValue + kTickFloor) {
        if (thisAudio) thisAudio->Play();
        timer = 0;
    }
}

void ControllerTimeAttack::ShowStartPanel() {
    if (startPanel) startPanel->SetActive(true);
}

void ControllerTimeAttack::HideStartPanel() {
    if (startPanel) startPanel->SetActive(false);
}

// Leaves the combo and bonus fields alone; a restart reloads the scene, which gives them their
// initial values. lastRecord keeps the best score from before this run, and AddScore does not
// change it.
void ControllerTimeAttack::ResetData() {
    score = 0;
    if (timeSlider) timeSlider->SetValue(timeSlider->maxValue);
    if (scoreTxt) scoreTxt->text = std::to_string(score);
    lastRecord = world().System<ClassicPreferences>().GetInt(ClassicPrefs::kTimeAttackBestScore,
                                                             ClassicPrefs::kTimeAttackBestScoreDefault);
    if (bestScoreTxt) bestScoreTxt->text = ClassicScore::BestScoreText(lastRecord);
}

Vector3 ControllerTimeAttack::GetRandomPosInCollider() const {
    return ClassicScore::RandomPointIn(spawnCollider.get());
}

void ControllerTimeAttack::CountBonusThrows() {
    ClassicScore::CountAimBonusThrow(comboGoals2bonusAim, bonusAimThrows, bonusAimActive, bonusAimThrowsLimit);
    if (ClassicScore::CountRingBonusThrow(comboGoals2BonusRing, bonusRingThrows, bonusRingActive, bonusRingThrowsLimit))
        Invoke("ResetRing", kRingDelay);
}

void ControllerTimeAttack::Goal(float distance, float height, bool floored, bool clear, bool special) {
    SoundController* sound = SoundController::data.get();
    comboGoals += 1;
    // A basket made after the bar has emptied adds no time, so it cannot revive a run that is
    // about to end.
    if (timeSlider && TimeLeft() > 0) {
        timeSlider->SetValue(TimeLeft() + (clear ? 2 * goalTimeScore : goalTimeScore));
        ClassicScore::Pulse(TimeIcon.get(), 1);
    }

    // The throw is counted only if the bonus was already active, so the basket that opens it does
    // not use up one of its throws.
    if (bonusAimActive) {
        ClassicScore::CountAimBonusThrow(comboGoals2bonusAim, bonusAimThrows, bonusAimActive, bonusAimThrowsLimit);
    } else {
        comboGoals2bonusAim += 1;
        if (comboGoals2bonusAim == bonusAimCombo) {
            bonusAimActive = true;
            ClassicScore::Show(plusDotsTxt.get());
            if (thisAudio && sound) thisAudio->PlayOneShot(sound->bonusOpen);
        }
    }
    if (ClassicScore::CountRingBonusThrow(comboGoals2BonusRing, bonusRingThrows, bonusRingActive, bonusRingThrowsLimit))
        Invoke("ResetRing", kRingDelay);

    if (clear) {
        comboClearGoals += 1;
        if (!bonusRingActive) {
            comboGoals2BonusRing += 1;
            // The equality schedules the ring once: with a combo of 3, a fourth clean basket
            // during the half-second wait makes the count 4 and starts nothing.
            if (comboGoals2BonusRing == bonmusRingClearCombo) Invoke("GrowRing", kRingDelay);
        }
        if (sound) special ? sound->playClearSpecialGoal() : sound->playClearGoal();
    } else {
        if (sound) sound->playGoal();
        comboClearGoals = 0;
        comboGoals2BonusRing = 0;
    }

    std::string plus;
    // comboScore lives on between baskets and Fail clears it. It must be updated here before
    // AddScore adds it to the total.
    ClassicScore::AddBasketPoints(comboScore, plus, distance, height, floored, special);
    if (plusScoreTxt) {
        plusScoreTxt->text = plus;
        ClassicScore::Show(plusScoreTxt.get());
    }
    ClassicScore::Pulse(scoreTxt.get(), 1);
    AddScore(comboScore);
    BallCompleted();
}

// A miss breaks every streak, yet it still counts as a throw against the running bonuses.
void ControllerTimeAttack::Fail() {
    comboGoals2bonusAim = 0;
    comboClearGoals = 0;
    comboGoals2BonusRing = 0;
    comboScore = 0;
    comboGoals = 0;
    CountBonusThrows();
    BallCompleted();
}

// Draws the next position at the throw, ahead of the spawn, so it is ready when the shooter places
// the following ball.
void ControllerTimeAttack::Thrown() {
    ballThrown = true;
    ballTimer = 0;
    if (shooter) shooter->newBallPosition = GetRandomPosInCollider();
}

void ControllerTimeAttack::AddScore(int n) {
    score += n;
    if (scoreTxt) scoreTxt->text = std::to_string(score);
    if (!ClassicScore::StoreIfBest(world(), ClassicPrefs::kTimeAttackBestScore, score)) return;
    if (bestScoreTxt) bestScoreTxt->text = ClassicScore::BestScoreText(score);
    // The notice appears once per run, and not at all when the run began with no record above 0.
    if (lastRecord > 0 && !hitRecord) HitNewRecord();
}

void ControllerTimeAttack::HitNewRecord() {
    ClassicScore::ShowNewRecord(bestScoreTxt.get());
    hitRecord = true;
}

void ControllerTimeAttack::BallCompleted() {
    GameController* gc = GameController::data.get();
    // The test is for exactly 0, so it depends on the slider stopping at its minimum. If a new
    // ball is already waiting, ballThrown is false and the run lasts until that ball is thrown and
    // finishes.
    if (timeSlider && TimeLeft() == 0 && gc && gc->gameState == GameController::State::InGame && ballThrown)
        gc->Complete();
    UpdateAimDotsNum();
}

// At 0.05 s per dot, 60 dots preview 3 s of flight and 15 dots 0.75 s.
void ControllerTimeAttack::UpdateAimDotsNum() { Shooter::aimDotsNum = (bonusAimActive || debugAim) ? 60 : 15; }

void ControllerTimeAttack::GrowRing() {
    bonusRingActive = true;
    ClassicScore::PlaceRing(ring.get(), true);
    SoundController* sound = SoundController::data.get();
    if (thisAudio && sound) thisAudio->PlayOneShot(sound->bonusOpen);
}

// Clears the throw count so that the next ring bonus starts from zero.
void ControllerTimeAttack::ResetRing() {
    bonusRingActive = false;
    ClassicScore::PlaceRing(ring.get(), false);
    bonusRingThrows = 0;
}
