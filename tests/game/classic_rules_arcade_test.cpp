// Classic Arcade rules: the combo score and its pop-up, the ball stock, the
// experience level with the aiming line and spawn area it sets, the two
// bonuses, the super ball, the stored best and the help panel. Points are
// worked by hand from the distances and heights given.
#include <string>

#include "game/classic/ControllerArcade.h"
#include "tests/game/classic_rules_fixture.h"

namespace classicrules {
namespace {

// Scores baskets and misses on a ControllerArcade built in a small scene and checks what each one
// does to its counters, labels, aiming line and stored best. BuildArcade wires the controller to
// its scene objects, StartPlay begins the run, and the tests then call Goal, Fail or BallCompleted
// directly; the last test goes through the static Ball events instead. Several tests write score
// or a bonus field first, to reach a late state without playing up to it. Preferences that affect
// the start must be written before BuildArcade, because the start-up reads them. Delayed effects
// and pulses show only after game time has been run.
class ArcadeRules : public RulesFixture {
protected:
    // Runs extraFields after the standard wiring, so a test can override a value such as
    // startBallsCount before the run starts.
    ControllerArcade* BuildArcade(std::function<void(ControllerArcade&)> extraFields = {}) {
        return Build<ControllerArcade>([&](ControllerArcade& c) {
            c.scoreTxt = MakeLabel("score");
            c.bestScoreTxt = MakeLabel("bestScore");
            c.plusScoreTxt = MakeLabel("plusScore", false);
            c.plusDotsTxt = MakeLabel("plusDots", false);
            c.ballsCountTxt = MakeLabel("ballsCount");
            c.plusBallTxt = MakeLabel("plusBall", false);
            GameObject* bar = w.CreateGameObject("superBall", canvas->transform());
            bar->AddComponent<RectTransform>();
            c.superBallIcon = bar->AddComponent<Image>();
            // The tests read the super ball's charge from fillAmount, so the bar is set up as a
            // filled image.
            c.superBallIcon->type = ImageType::Filled;
            // The pulse is looked up on the icon's own object, so the Transformer has to sit
            // beside the Image.
            bar->AddComponent<Transformer>();
            c.superBallEffect = w.CreateGameObject("superBallEffect");
            c.superBallEffect->SetActive(false);
            c.ballIcon = w.CreateGameObject("ballIcon", canvas->transform())->AddComponent<Transformer>();
            c.spawnCollider = spawn;
            if (extraFields) extraFields(c);
        });
    }
    // A basket that touched the rim, with no floor bounce and no high shot.
    static void Plain(ControllerArcade* c, float distance) { c->Goal(distance, 5, false, false, false); }
    // Differs from Plain in the fourth argument alone, the flag for a basket that missed the rim.
    // That flag wins a ball and feeds the rim bonus.
    static void Clean(ControllerArcade* c, float distance) { c->Goal(distance, 5, false, true, false); }
};

// Each basket adds its truncated distance to comboScore, and the whole combo is then added to
// score. 12.7 gives 12, 15.2 makes the combo 12 + 15 = 27, and 9.9 makes it 27 + 9 = 36, so the
// totals run 12, 39, 75.
TEST_F(ArcadeRules, ThreeBasketsInARowPayAGrowingComboAndAMissEndsIt) {
    ControllerArcade* c = BuildArcade();
    gc->StartPlay();
    const float distances[] = {12.7f, 15.2f, 9.9f};
    const int combos[] = {12, 27, 36};
    const int totals[] = {12, 39, 75};
    for (int i = 0; i < 3; ++i) {
        Plain(c, distances[i]);
        EXPECT_EQ(c->comboScore, combos[i]);
        EXPECT_EQ(c->score, totals[i]);
        // The pop-up shows the combo that was just paid, not the points of the single basket.
        EXPECT_EQ(c->plusScoreTxt->text, std::string("+").append(std::to_string(combos[i])));
    }
    EXPECT_TRUE(c->plusScoreTxt->gameObject()->activeSelf());
    EXPECT_EQ(c->scoreTxt->text, "75");
    EXPECT_EQ(c->comboGoals, 3);
    EXPECT_EQ(c->currentBallsCount, 10) << "baskets that touched the rim leave the stock as it is";
    EXPECT_TRUE(c->scoreTxt->GetComponent<Transformer>()->needScale) << "the score pulses";

    // A miss clears both combo counters and takes a ball, but points already paid stay.
    c->Fail();
    EXPECT_EQ(c->comboScore, 0);
    EXPECT_EQ(c->comboGoals, 0);
    EXPECT_EQ(c->score, 75);
    EXPECT_EQ(c->currentBallsCount, 9);
    EXPECT_EQ(c->ballsCountTxt->text, "9");
    Plain(c, 12.7f);
    EXPECT_EQ(c->comboScore, 12) << "a new streak starts from nothing";
}

// One basket and its expected pay. The text is checked as well as the points because it shows the
// order in which the extras are added.
struct PointsCase {
    std::string name;
    float distance, height;
    bool floored, special, superBall;
    int points;
    std::string text;
};
// Makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const PointsCase& c, std::ostream* os) { *os << c.name; }

class ArcadePoints : public ArcadeRules, public ::testing::WithParamInterface<PointsCase> {};

TEST_P(ArcadePoints, HighShotsFloorBouncesAndTheSuperBallAddToTheBasket) {
    const PointsCase& p = GetParam();
    ControllerArcade* c = BuildArcade();
    gc->StartPlay();
    // Switched on directly, so that the case does not have to charge the super ball with earlier
    // baskets, whose combo would change the points.
    c->bonusSuperBallActive = p.superBall;
    c->Goal(p.distance, p.height, p.floored, false, p.special);
    // As the first basket of a run, its combo and the total score must be equal, extras included.
    EXPECT_EQ(c->comboScore, p.points);
    EXPECT_EQ(c->score, p.points);
    EXPECT_EQ(c->plusScoreTxt->text, p.text);
}

// Parts are truncated at different moments. The floor bounce doubles the whole-number distance, 2
// x 12 = 24, where 2 x 12.7 would give 25. The super ball multiplies the untruncated values and
// cuts the product to 1892, which with the basket's own 12 makes 1904. Both ordinary extras
// together give 12 + 14 + 24 = 50.
INSTANTIATE_TEST_SUITE_P(
    Baskets, ArcadePoints,
    ::testing::Values(PointsCase{"Plain", 12.7f, 14.9f, false, false, false, 12, "+12"},
                      PointsCase{"HighShotAddsItsHeightOnANewLine", 12.7f, 14.9f, false, true, false, 26, "+12\n+14"},
                      PointsCase{"FloorBounceAddsTwiceTheDistance", 12.7f, 14.9f, true, false, false, 36, "+12+24"},
                      PointsCase{"BothInThatOrder", 12.7f, 14.9f, true, true, false, 50, "+12\n+14+24"},
                      // 12.7 x 14.9 x 10 = 1892.3
                      PointsCase{"SuperBallPaysDistanceTimesHeightTimesTen", 12.7f, 14.9f, false, false, true, 1904,
                                 "+12+1892"},
                      PointsCase{"ShortShotTruncatesTowardsZero", 0.99f, 3.5f, false, false, false, 0, "+0"}),
    [](const auto& info) { return info.param.name; });

// The stock goes from 2 to 3 on the clean basket, stays at 3 on the rim touch, and needs three
// misses to reach 0.
TEST_F(ArcadeRules, ACleanBasketWinsABallAMissLosesOneAndTheLastMissEndsTheRun) {
    ControllerArcade* c = BuildArcade([](ControllerArcade& a) { a.startBallsCount = 2; });
    gc->StartPlay();
    EXPECT_EQ(c->ballsCountTxt->text, "2");
    Clean(c, 10);
    EXPECT_EQ(c->currentBallsCount, 3);
    EXPECT_TRUE(c->plusBallTxt->gameObject()->activeSelf());
    EXPECT_TRUE(c->ballIcon->needScale);
    EXPECT_EQ(c->ballIcon->s_Count, 2) << "the ball icon pulses twice";
    Plain(c, 10);
    EXPECT_EQ(c->currentBallsCount, 3);
    c->Fail();
    c->Fail();
    // One ball is still left after two misses, so the run must go on; the state changes at zero
    // and not before.
    EXPECT_EQ(gc->gameState, GameController::State::InGame);
    c->Fail();
    EXPECT_EQ(c->currentBallsCount, 0);
    EXPECT_EQ(c->ballsCountTxt->text, "0");
    EXPECT_EQ(gc->gameState, GameController::State::Complete);
    EXPECT_FALSE(gc->isPlaying) << "the ball asked for afterwards is never placed";
    EXPECT_TRUE(gc->completePanel->activeSelf());
}

// A score and the level, dot count and spawn width that BallCompleted must derive from it.
struct LevelCase {
    int score;
    int xpLevel, dots, spawnWidth;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << "score " << c.score; }

class ArcadeLevels : public ArcadeRules, public ::testing::WithParamInterface<LevelCase> {};

// BallCompleted works from score alone, so writing the score and calling it once is enough; the
// run need not even be started.
TEST_P(ArcadeLevels, TheScoreSetsTheLevelTheAimingLineAndTheSpawnArea) {
    const LevelCase& p = GetParam();
    ControllerArcade* c = BuildArcade();
    c->score = p.score;
    c->BallCompleted();
    EXPECT_EQ(c->xpLevel, p.xpLevel);
    EXPECT_EQ(Shooter::aimDotsNum, p.dots);
    EXPECT_FLOAT_EQ(spawn->size().x, static_cast<float>(p.spawnWidth));
    EXPECT_FLOAT_EQ(spawn->size().y, 6) << "only the width changes";
    // The centre moves to half the width, which keeps the left edge at x = 0 while the area grows
    // to the right. At width 35 the centre is 17.5.
    EXPECT_FLOAT_EQ(spawnObj->transform()->position().x, p.spawnWidth / 2.0f);
    EXPECT_FLOAT_EQ(spawnObj->transform()->position().y, 4);
    // The position is random, so many draws are checked against the bounds. A height of 6 centred
    // on y = 4 gives the range 1 to 7.
    for (int i = 0; i < 50; ++i) {
        const Vector3 pos = c->GetRandomPosInCollider();
        ASSERT_GE(pos.x, 0);
        ASSERT_LE(pos.x, static_cast<float>(p.spawnWidth));
        ASSERT_GE(pos.y, 1);
        ASSERT_LE(pos.y, 7);
    }
    const Vector3 next = shooter->newBallPosition;
    EXPECT_TRUE(next.x >= 0 && next.x <= p.spawnWidth && next.y >= 1 && next.y <= 7) << "the next ball goes in it too";
}

// The level is the score in whole hundreds, but never below 1, and 200 itself still counts as
// level 1. The width is 19 plus the level, up to 35, which level 16 reaches. From level 4 the dots
// fit 31 minus half the level, rounded down: level 45 gives 31 - 22 = 9. They stay at 30 for the
// levels below and never drop under 8.
INSTANTIATE_TEST_SUITE_P(
    Scores, ArcadeLevels,
    ::testing::Values(LevelCase{0, 1, 30, 20}, LevelCase{200, 1, 30, 20}, LevelCase{201, 2, 30, 21},
                      LevelCase{399, 3, 30, 22}, LevelCase{400, 4, 29, 23}, LevelCase{600, 6, 28, 25},
                      LevelCase{1600, 16, 23, 35}, LevelCase{1799, 17, 23, 35}, LevelCase{4500, 45, 9, 35},
                      LevelCase{4600, 46, 8, 35}, LevelCase{100000, 1000, 8, 35}),
    [](const auto& info) { return std::string("Score").append(std::to_string(info.param.score)); });

// Five baskets in a row above level 5 switch the bonus on. The five made at level 5 must leave its
// streak counter at zero, or the later count would start too high.
TEST_F(ArcadeRules, TheAimBonusStreakCountsOnlyAboveLevelFiveAndLastsThreeThrows) {
    ControllerArcade* c = BuildArcade();
    gc->StartPlay();
    c->score = 500;
    c->BallCompleted();                          // level 5
    for (int i = 0; i < 5; ++i) Plain(c, 1.5f);  // one point each: the level stays 5
    ASSERT_EQ(c->xpLevel, 5);
    EXPECT_FALSE(c->bonusAimActive);
    EXPECT_EQ(c->comboGoals_bonusAim, 0);

    c->score = 600;
    c->BallCompleted();  // level 6 from the next basket on
    // Short throws keep the growing combos small: the score stays well under 700, so the level
    // does not move during the rest of the test.
    for (int i = 0; i < 4; ++i) Plain(c, 1.5f);
    c->Fail();
    for (int i = 0; i < 4; ++i) Plain(c, 1.5f);
    EXPECT_FALSE(c->bonusAimActive) << "a miss starts the streak again";
    Plain(c, 1.5f);
    EXPECT_TRUE(c->bonusAimActive);
    // The bonus overrides the 28 dots that level 6 would give.
    EXPECT_EQ(Shooter::aimDotsNum, 60);
    EXPECT_TRUE(c->plusDotsTxt->gameObject()->activeSelf());

    Plain(c, 1.5f);
    c->Fail();
    EXPECT_TRUE(c->bonusAimActive);
    Plain(c, 1.5f);  // the third throw, baskets and misses alike
    EXPECT_FALSE(c->bonusAimActive);
    EXPECT_EQ(c->comboGoals_bonusAim, 0);
    // When the bonus runs out, the aiming line returns to the length for the current level.
    EXPECT_EQ(Shooter::aimDotsNum, 28);
}

// The third clean basket in a row schedules GrowRing instead of resizing at once, so the test has
// to step game time across the delay: 0.46 s is too early, and 0.06 s more makes 0.52 s.
TEST_F(ArcadeRules, ThreeCleanBasketsGrowTheRimHalfASecondLaterForThreeThrows) {
    ControllerArcade* c = BuildArcade();
    gc->StartPlay();
    Clean(c, 5);
    Clean(c, 5);
    Plain(c, 5);  // touched the rim: the streak starts again
    Clean(c, 5);
    Clean(c, 5);
    // Four clean baskets have been made by now, but the rim touch between them split the streak
    // into two and two.
    EXPECT_FALSE(c->IsInvoking("GrowRing"));
    Clean(c, 5);
    RunGame(0.46f);
    EXPECT_FALSE(c->bonusRingActive) << "not before 0.5 s of game time";
    RunGame(0.06f);
    EXPECT_TRUE(c->bonusRingActive);
    EXPECT_EQ(ring->transform()->localPosition(), Vector3(1.9f, 9.51f, 0));
    EXPECT_EQ(ring->transform()->localScale(), Vector3(2));
    EXPECT_TRUE(ring->activeSelf());

    Clean(c, 5);
    c->Fail();
    // Throws made under the bonus count upwards, with a basket and a miss each adding one.
    EXPECT_EQ(c->bonusRingThrows, 2);
    Plain(c, 5);
    EXPECT_EQ(c->comboGoals_bonusRing, 0);
    // The third throw ends the bonus, and the rim is given the same 0.52 s before its old place
    // and size are checked.
    RunGame(0.52f);
    EXPECT_FALSE(c->bonusRingActive);
    EXPECT_EQ(ring->transform()->localPosition(), kRingLocal);
    EXPECT_EQ(ring->transform()->localScale(), Vector3(1));
    EXPECT_EQ(c->bonusRingThrows, 0);
}

// Progress runs from 0 to 1 and is shown as the bar's fill. Starting at 0.975, the clean basket
// brings it to 0.995, just short, and the floor bounce to 1.015, which activates the super ball.
TEST_F(ArcadeRules, ASuperBallIsEarnedRidesOnTheWaitingBallAndIsLostOnAMiss) {
    ControllerArcade* c = BuildArcade();
    gc->StartPlay();
    GameObject* ball = w.CreateGameObject("Ball");
    shooter->currentBall = ball;
    // The effect is expected on a ball that is still waiting to be thrown, so the flag is set by
    // hand for this bare object.
    shooter->isBallThrown = false;
    c->superBallProgress = 0.975f;
    Clean(c, 5);  // +0.01 basket, +0.01 clean
    EXPECT_FALSE(c->bonusSuperBallActive);
    EXPECT_NEAR(c->superBallIcon->fillAmount, 0.995f, 1e-5);
    c->Goal(5, 5, true, false, false);  // +0.01 basket, +0.01 floor bounce
    EXPECT_TRUE(c->bonusSuperBallActive);
    EXPECT_EQ(c->superBallIcon->GetComponent<Transformer>()->s_Count, 3);

    // Attaching the effect to the ball happens in the controller's frame update, not inside Goal.
    GameFrames(1);
    EXPECT_EQ(c->superBallEffect->transform()->parent(), ball->transform());
    EXPECT_TRUE(c->superBallEffect->activeInHierarchy());

    c->Fail();
    EXPECT_FALSE(c->bonusSuperBallActive);
    EXPECT_EQ(c->superBallProgress, 0);
    EXPECT_FALSE(c->superBallEffect->activeSelf());
    EXPECT_EQ(c->superBallIcon->fillAmount, 0);
}

// The stored best is replaced only by a strictly higher score, and hitRecord keeps the fanfare
// from playing again in the same run.
TEST_F(ArcadeRules, TheBestIsStoredWhenBeatenAndTheFanfarePlaysOncePerRun) {
    prefs().SetInt(ClassicPrefs::kArcadeBestScore, 50);
    ControllerArcade* c = BuildArcade();
    gc->StartPlay();
    EXPECT_EQ(c->lastRecord, 50);
    EXPECT_EQ(c->bestScoreTxt->text, "BEST SCORE - 50");
    Transformer* pulse = c->bestScoreTxt->GetComponent<Transformer>();

    Plain(c, 50.5f);  // 50: equal is not better
    EXPECT_EQ(prefs().GetInt(ClassicPrefs::kArcadeBestScore, 0), 50);
    EXPECT_EQ(c->bestScoreTxt->text, "BEST SCORE - 50");
    EXPECT_FALSE(c->hitRecord);
    EXPECT_FALSE(pulse->needScale);

    // The miss clears the combo of 50, so the next basket adds just 1 and the score passes the
    // record by the smallest step.
    c->Fail();
    Plain(c, 1.2f);  // 51
    EXPECT_EQ(prefs().GetInt(ClassicPrefs::kArcadeBestScore, 0), 51);
    EXPECT_EQ(c->bestScoreTxt->text, "BEST SCORE - 51");
    EXPECT_TRUE(c->hitRecord);
    EXPECT_TRUE(pulse->needScale);
    EXPECT_EQ(c->bestScoreTxt->color, Color(1, 235.0f / 255, 4.0f / 255, 1));

    // The first pulse has to finish, otherwise needScale would still be true and could not show
    // whether a second one began.
    RunGame(1);
    ASSERT_FALSE(pulse->needScale);
    // The combo is 1 + 9 = 10, which takes the score from 51 to 61.
    Plain(c, 9.0f);  // 61
    EXPECT_EQ(prefs().GetInt(ClassicPrefs::kArcadeBestScore, 0), 61);
    EXPECT_EQ(c->bestScoreTxt->text, "BEST SCORE - 61");
    EXPECT_FALSE(pulse->needScale) << "one fanfare per run";
}

// With no best stored, every basket would beat the record, so the value is saved without the
// colour change or the pulse. The score is 7 + (7 + 4) = 18.
TEST_F(ArcadeRules, OnAFirstRunTheBestFollowsTheScoreWithNoFanfare) {
    ControllerArcade* c = BuildArcade();
    gc->StartPlay();
    const Color before = c->bestScoreTxt->color;
    Plain(c, 7);
    Plain(c, 4);
    EXPECT_EQ(prefs().GetInt(ClassicPrefs::kArcadeBestScore, 0), 18);
    EXPECT_EQ(c->bestScoreTxt->text, "BEST SCORE - 18");
    EXPECT_FALSE(c->hitRecord);
    EXPECT_EQ(c->bestScoreTxt->color, before);
}

// The switch writes the preference at once but leaves the open panel alone; starting the run is
// what closes it.
TEST_F(ArcadeRules, TheHelpPanelIsSkippedByPreferenceAndTheSwitchFlipsIt) {
    ControllerArcade* c = BuildArcade();
    EXPECT_TRUE(startPanel->activeSelf());
    EXPECT_EQ(gc->gameState, GameController::State::StartUp);
    c->toggleNoShowAgain();
    EXPECT_EQ(prefs().GetInt(ClassicPrefs::kArcadeHideHelp, 0), 1);
    gc->StartPlay();
    EXPECT_FALSE(startPanel->activeSelf()) << "the start hides the panel";

    c->toggleNoShowAgain();
    EXPECT_EQ(prefs().GetInt(ClassicPrefs::kArcadeHideHelp, 0), 0);
    prefs().SetInt(ClassicPrefs::kArcadeHideHelp, 5);
    c->toggleNoShowAgain();
    EXPECT_EQ(prefs().GetInt(ClassicPrefs::kArcadeHideHelp, 0), 1) << "anything but 1 flips to 1";
}

TEST_F(ArcadeRules, WithTheHelpHiddenTheRunStartsAtOnce) {
    // Has to be stored before the build, since the controller decides at start-up whether to show
    // the panel or begin the run.
    prefs().SetInt(ClassicPrefs::kArcadeHideHelp, 1);
    BuildArcade();
    EXPECT_FALSE(startPanel->activeSelf());
    EXPECT_EQ(gc->gameState, GameController::State::InGame);
    EXPECT_TRUE(gc->isPlaying);
}

// Ball events are static and shared, so a disabled controller must drop its handlers or it would
// go on scoring. The clean goal makes the stock 11, the events raised while disabled change
// nothing, and the miss after re-enabling makes it 10.
TEST_F(ArcadeRules, TheBallEventsReachTheControllerOnlyWhileItIsEnabled) {
    ControllerArcade* c = BuildArcade();
    gc->StartPlay();
    Ball::OnGoal.Raise(8.5f, 3.0f, false, true, false);
    EXPECT_EQ(c->score, 8);
    EXPECT_EQ(c->currentBallsCount, 11);
    c->SetEnabled(false);
    Ball::OnFail.Raise();
    Ball::OnGoal.Raise(8.5f, 3.0f, false, true, false);
    EXPECT_EQ(c->currentBallsCount, 11);
    EXPECT_EQ(c->score, 8);
    c->SetEnabled(true);
    Ball::OnFail.Raise();
    EXPECT_EQ(c->currentBallsCount, 10);
    // A second subscription would make one miss cost two balls.
    EXPECT_EQ(Ball::OnFail.count(), 1) << "re-enabling subscribes once";
}

}  // namespace
}  // namespace classicrules
