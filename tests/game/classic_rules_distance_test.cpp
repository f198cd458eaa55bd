// Classic Distance rules: how far a basket moves the player back, a miss one
// step closer, where the next ball goes, the end at distance 0, the aiming
// line and the stored record.
#include <string>

#include "game/classic/ControllerDistance.h"
#include "tests/game/classic_rules_fixture.h"

namespace classicrules {
namespace {

// Calls the Distance rules directly in a small scene and checks what one basket or miss leaves in
// the controller, its labels, the shooter, the preferences and the game state. BuildDistance makes
// the scene with a start distance and a step; most tests then call StartPlay and feed in Goal or
// Fail, so no ball has to fly. The DistanceGoal table covers the ways a ball goes in, the plain
// tests the rest. The next ball's x and the dot count both follow from the new distance.
const Color kYellow{1, 235.0f / 255, 4.0f / 255, 1};

class DistanceRules : public RulesFixture {
protected:
    // The fields are set inside the scene build, so the controller has them when it works out the
    // first labels and the first ball's place. The plus label starts hidden, which lets a test see
    // a basket switch it on.
    ControllerDistance* BuildDistance(int startDistance = 1, int step = 1) {
        return Build<ControllerDistance>([&](ControllerDistance& c) {
            c.startDistance = startDistance;
            c.distanceStep = step;
            c.distanceTxt = MakeLabel("distance");
            c.bestDistanceTxt = MakeLabel("bestDistance");
            c.plusDistanceTxt = MakeLabel("plusDistance", false);
        });
    }
};

// Mind the order: clear comes before floored here, while Goal takes floored first and clear
// second. All are bool, so a swap at the call would still compile.
struct GoalCase {
    std::string name;
    bool clear, floored, special;
    int steps;  // the change, in distance steps
};
void PrintTo(const GoalCase& c, std::ostream* os) { *os << c.name; }

class DistanceGoal : public DistanceRules, public ::testing::WithParamInterface<GoalCase> {};

TEST_P(DistanceGoal, ABasketMovesThePlayerBackByHowItWentIn) {
    const GoalCase& p = GetParam();
    ControllerDistance* c = BuildDistance(5, 3);
    gc->StartPlay();
    c->Goal(123.4f, 56.7f, p.floored, p.clear, p.special);  // the ball's own numbers play no part
    // RimPlain gives 5 + 3 * 10 = 35: the label reads 35m, the plus text +30m, the next ball
    // stands at x = 87.5 and the aiming line has 42 dots.
    const int expected = 5 + 3 * p.steps;
    EXPECT_EQ(c->distance, expected);
    EXPECT_EQ(c->distanceTxt->text, std::to_string(expected).append("m"));
    EXPECT_EQ(c->plusDistanceTxt->text, std::string("+").append(std::to_string(3 * p.steps)).append("m"));
    EXPECT_EQ(c->plusDistanceTxt->color, kYellow);
    EXPECT_TRUE(c->plusDistanceTxt->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(c->newBallPos.x, 2.5f * expected);
    EXPECT_GE(c->newBallPos.y, 3);
    EXPECT_LE(c->newBallPos.y, 7);
    EXPECT_EQ(c->newBallPos.z, 0);
    EXPECT_EQ(shooter->newBallPosition, c->newBallPos);
    EXPECT_EQ(Shooter::aimDotsNum, expected + 7);
}

INSTANTIATE_TEST_SUITE_P(Baskets, DistanceGoal,
                         ::testing::Values(GoalCase{"CleanPlain", true, false, false, 2},
                                           GoalCase{"CleanFloorBounce", true, true, false, 4},
                                           GoalCase{"CleanHighShot", true, false, true, 4},
                                           GoalCase{"RimPlain", false, false, false, 10},
                                           GoalCase{"RimFloorBounce", false, true, false, 2},
                                           GoalCase{"RimHighShot", false, false, true, 2}),
                         [](const auto& info) { return info.param.name; });

TEST_F(DistanceRules, WithTheDefaultsTheFirstBallIsUnderTheRimAndAMissOnItEndsTheRun) {
    ControllerDistance* c = BuildDistance();
    EXPECT_EQ(c->distance, 1);
    EXPECT_EQ(shooter->newBallPosition.x, 0) << "distance 1 places the first ball at x = 0";
    EXPECT_EQ(c->distanceTxt->text, "1m");
    EXPECT_EQ(Shooter::aimDotsNum, 8);
    gc->StartPlay();
    GameFrames(1);
    // Cleared by hand, so that the check after the miss can only see a request made since.
    shooter->needBall = false;

    c->Fail();
    EXPECT_EQ(c->distance, 0);
    EXPECT_EQ(c->plusDistanceTxt->text, "-1m");
    EXPECT_EQ(c->plusDistanceTxt->color, Colors::red);
    EXPECT_EQ(gc->gameState, GameController::State::Complete);
    EXPECT_FALSE(shooter->needBall) << "no new ball";
}

TEST_F(DistanceRules, AMissIsOneStepCloserAndAskForTheNextBall) {
    ControllerDistance* c = BuildDistance(4, 2);
    EXPECT_FLOAT_EQ(shooter->newBallPosition.x, 8) << "a start of 2 or more is placed at twice the distance";
    gc->StartPlay();
    GameFrames(1);
    shooter->needBall = false;
    c->Fail();
    EXPECT_EQ(c->distance, 2);
    EXPECT_EQ(c->plusDistanceTxt->text, "-2m");
    EXPECT_TRUE(shooter->needBall);
    // After a miss the place is 2.5 times the distance, 2.5 * 2 = 5, while the start above used a
    // factor of 2.
    EXPECT_FLOAT_EQ(shooter->newBallPosition.x, 5);
    EXPECT_EQ(gc->gameState, GameController::State::InGame);
}

TEST_F(DistanceRules, OnAFreshInstallTheRecordReadsOneAndTheFirstBasketBeatsItWithAFanfare) {
    ControllerDistance* c = BuildDistance();
    EXPECT_EQ(c->bestDistanceTxt->text, "RECORD - 1m");
    EXPECT_EQ(c->lastRecord, 1);
    gc->StartPlay();
    Transformer* pulse = c->bestDistanceTxt->GetComponent<Transformer>();
    c->Goal(0, 0, false, true, false);  // 3
    EXPECT_EQ(prefs().GetInt(ClassicPrefs::kDistanceBestScore, 0), 3);
    EXPECT_EQ(c->bestDistanceTxt->text, "RECORD - 3m");
    EXPECT_TRUE(c->hitRecord);
    EXPECT_EQ(c->bestDistanceTxt->color, kYellow);
    EXPECT_TRUE(pulse->needScale);

    // A second of game time lets the first pulse finish. Only then does needScale staying false
    // after the next basket show that no new pulse was started.
    RunGame(1);
    ASSERT_FALSE(pulse->needScale);
    c->Goal(0, 0, false, true, false);  // 5
    EXPECT_EQ(prefs().GetInt(ClassicPrefs::kDistanceBestScore, 0), 5);
    EXPECT_EQ(c->bestDistanceTxt->text, "RECORD - 5m");
    EXPECT_FALSE(pulse->needScale) << "one fanfare per run";
}

TEST_F(DistanceRules, ReachingTheStoredRecordIsNotBeatingIt) {
    prefs().SetInt(ClassicPrefs::kDistanceBestScore, 3);
    ControllerDistance* c = BuildDistance();
    EXPECT_EQ(c->bestDistanceTxt->text, "RECORD - 3m");
    gc->StartPlay();
    c->Goal(0, 0, false, true, false);  // 3
    EXPECT_FALSE(c->hitRecord);
    EXPECT_EQ(c->bestDistanceTxt->text, "RECORD - 3m");
    EXPECT_NE(c->bestDistanceTxt->color, kYellow);
    // The miss goes down to 2 so that the next clean basket lands on 4, one past the stored 3. The
    // earlier tie has not used up the fanfare.
    c->Fail();
    c->Goal(0, 0, false, true, false);  // 4
    EXPECT_TRUE(c->hitRecord);
    EXPECT_EQ(prefs().GetInt(ClassicPrefs::kDistanceBestScore, 0), 4);
}

TEST_F(DistanceRules, TheAimingLineGrowsWithTheDistanceUnlessDebugAimIsOn) {
    ControllerDistance* c = BuildDistance(50);
    EXPECT_EQ(Shooter::aimDotsNum, 57);
    gc->StartPlay();
    c->Goal(0, 0, false, false, false);  // 60
    EXPECT_EQ(Shooter::aimDotsNum, 67) << "more than the 60 dots made; the shooter draws what it has";
    c->debugAim = true;
    // The miss brings the distance to 59, which would give 66 dots; with debugAim set the count is
    // 60 instead.
    c->Fail();
    EXPECT_EQ(Shooter::aimDotsNum, 60);
}

TEST_F(DistanceRules, TheHelpPanelFollowsItsOwnPreference) {
    prefs().SetInt(ClassicPrefs::kArcadeHideHelp, 1);
    ControllerDistance* c = BuildDistance();
    // The fixture builds the panel hidden, so finding it active means the controller opened it.
    EXPECT_TRUE(startPanel->activeSelf()) << "the Arcade choice does not hide the Distance help";
    c->toggleNoShowAgain();
    EXPECT_EQ(prefs().GetInt(ClassicPrefs::kDistanceHideHelp, 0), 1);
    c->toggleNoShowAgain();
    EXPECT_EQ(prefs().GetInt(ClassicPrefs::kDistanceHideHelp, 0), 0);
}

TEST_F(DistanceRules, WithTheHelpHiddenTheRunStartsAtOnce) {
    prefs().SetInt(ClassicPrefs::kDistanceHideHelp, 1);
    BuildDistance();
    EXPECT_FALSE(startPanel->activeSelf());
    // StartPlay is not called here: the game was put in play while the scene was being built and
    // loaded.
    EXPECT_EQ(gc->gameState, GameController::State::InGame);
}

}  // namespace
}  // namespace classicrules
