// Classic Time-Attack rules: the time bar, the time a basket adds, the ball
// placed a fixed time after each throw, the end of the run and the clock
// tick. Scoring is shared with Arcade (tested there); here only what differs.
#include "game/classic/ControllerTimeAttack.h"
#include "game/classic/Slider.h"
#include "tests/game/classic_rules_fixture.h"

namespace classicrules {
namespace {

// Plays Time Attack against a bar whose value the tests can set directly, so that time runs out on
// cue. BuildTimeAttack supplies the labels, slider, clock icon and spawn box; StartPlay starts the
// drain, and Goal, Fail and Thrown stand in for a real ball. The end of a run hangs on two things
// together: the bar at 0, and ballThrown, which a throw sets and the placing of the successor
// clears. Durations are game seconds, stepped in 0.02 s frames. TimeAttackTick builds with a drain
// of 0 to measure the tick at a fixed bar.
class TimeAttackRules : public RulesFixture {
protected:
    // The defaults empty a full bar in 60 / 5 = 12 s of game time.
    ControllerTimeAttack* BuildTimeAttack(float barMax = 60, float timerSpeed = 5) {
        return Build<ControllerTimeAttack>([&](ControllerTimeAttack& c) {
            c.scoreTxt = MakeLabel("score");
            c.bestScoreTxt = MakeLabel("bestScore");
            c.plusScoreTxt = MakeLabel("plusScore", false);
            c.plusDotsTxt = MakeLabel("plusDots", false);
            GameObject* bar = w.CreateGameObject("timeSlider", canvas->transform());
            bar->AddComponent<RectTransform>();
            c.timeSlider = bar->AddComponent<Slider>();
            c.timeSlider->maxValue = barMax;
            c.TimeIcon = w.CreateGameObject("TimeIcon", canvas->transform())->AddComponent<Transformer>();
            c.timerSpeed = timerSpeed;
            c.spawnCollider = spawn;
        });
    }
    static float Bar(const ControllerTimeAttack* c) { return c->timeSlider->value(); }
};

TEST_F(TimeAttackRules, TheBarRunsDownOnlyWhileInGame) {
    ControllerTimeAttack* c = BuildTimeAttack();
    EXPECT_TRUE(startPanel->activeSelf()) << "Time Attack always shows its help";
    EXPECT_EQ(Bar(c), 60) << "a run starts with a full bar";
    RunGame(1);
    EXPECT_EQ(Bar(c), 60) << "not before the start";
    gc->StartPlay();
    EXPECT_FALSE(startPanel->activeSelf());
    RunGame(1);
    EXPECT_NEAR(Bar(c), 55, 1e-3) << "5 units a second";
    gc->togglePause();
    GameFrames(50);
    EXPECT_NEAR(Bar(c), 55, 1e-3);
    gc->togglePause();
    // 55 units at 5 a second last 11 s, so 20 s go well past empty and would show a value below 0.
    RunGame(20);
    EXPECT_EQ(Bar(c), 0) << "it stops at exactly 0";
}

TEST_F(TimeAttackRules, ABasketAddsTimeTwiceForACleanOneButNotOnceTheBarIsEmpty) {
    ControllerTimeAttack* c = BuildTimeAttack(100);
    gc->StartPlay();
    c->timeSlider->SetValue(50);
    c->Goal(8, 4, false, true, false);
    EXPECT_NEAR(Bar(c), 60, 1e-4);
    EXPECT_EQ(c->TimeIcon->s_Count, 1);
    EXPECT_TRUE(c->TimeIcon->needScale);
    c->Goal(8, 4, false, false, false);
    EXPECT_NEAR(Bar(c), 65, 1e-4);
    c->timeSlider->SetValue(97);
    c->Goal(8, 4, false, true, false);
    EXPECT_EQ(Bar(c), 100) << "a full bar holds no more";

    c->timeSlider->SetValue(0);
    c->Goal(8, 4, false, true, false);
    EXPECT_EQ(Bar(c), 0);
    // Each basket of 8 counts once more than the one before, (1 + 2 + 3 + 4) * 8 = 80, with no
    // miss between them.
    EXPECT_EQ(c->score, 8 + 16 + 24 + 32) << "the basket still scores";
}

TEST_F(TimeAttackRules, AThrowPlacesTheNextBallAfterTheSpawnPeriodWhileTimeIsLeft) {
    ControllerTimeAttack* c = BuildTimeAttack();
    gc->StartPlay();
    // A place far outside the box, so that the checks below see the one this throw sets. The place
    // is chosen at once; the ball itself waits for the spawn period.
    shooter->newBallPosition = Vector3(-99);
    Ball::OnThrow.Raise();
    EXPECT_TRUE(c->ballThrown);
    const Vector3 next = shooter->newBallPosition;
    EXPECT_TRUE(next.x >= -10 && next.x <= 10 && next.y >= -3 && next.y <= 3) << "in the spawn box";
    RunGame(0.96f);
    EXPECT_TRUE(c->ballThrown);
    RunGame(0.08f);
    EXPECT_FALSE(c->ballThrown) << "placed after 1 s of game time";
}

TEST_F(TimeAttackRules, TheRunEndsWhenTheLastThrownBallFinishesOnAnEmptyBar) {
    ControllerTimeAttack* c = BuildTimeAttack();
    gc->StartPlay();

    // The bar empties while a ball flies and before its successor is placed.
    c->Thrown();
    // 0.5 units at 5 a second are gone in 0.1 s, well before the 1 s spawn period is up.
    c->timeSlider->SetValue(0.5f);
    RunGame(0.5f);
    ASSERT_EQ(Bar(c), 0);
    RunGame(1);
    EXPECT_TRUE(c->ballThrown) << "no successor once the time is out";
    c->Goal(5, 5, false, true, false);
    EXPECT_EQ(gc->gameState, GameController::State::Complete);
}

TEST_F(TimeAttackRules, WithASuccessorPlacedTheRunEndsOnlyWhenThatOneFinishes) {
    ControllerTimeAttack* c = BuildTimeAttack();
    gc->StartPlay();
    c->Thrown();
    RunGame(1.1f);  // successor placed
    ASSERT_FALSE(c->ballThrown);
    c->timeSlider->SetValue(0.1f);
    RunGame(0.1f);
    ASSERT_EQ(Bar(c), 0);
    c->Fail();  // the first ball finishes
    // ballThrown is false because the successor is waiting, so the empty bar alone does not end
    // the run: that ball may still be thrown.
    EXPECT_EQ(gc->gameState, GameController::State::InGame);
    c->Thrown();  // the successor is thrown...
    c->Fail();    // ...and finishes
    EXPECT_EQ(gc->gameState, GameController::State::Complete);
    EXPECT_TRUE(gc->completePanel->activeSelf());
}

TEST_F(TimeAttackRules, FifteenDotsSixtyWhileTheAimBonusLastsItsThreeThrows) {
    ControllerTimeAttack* c = BuildTimeAttack();
    gc->StartPlay();
    EXPECT_EQ(Shooter::aimDotsNum, 15);
    // Four baskets in a row leave the 15 dots; the fifth brings the 60. The bonus then holds
    // through a miss and a basket and goes with the second miss, the third throw.
    for (int i = 0; i < 4; ++i) c->Goal(1, 1, false, false, false);
    EXPECT_EQ(Shooter::aimDotsNum, 15);
    c->Goal(1, 1, false, false, false);  // no level needed in Time Attack
    EXPECT_EQ(Shooter::aimDotsNum, 60);
    EXPECT_TRUE(c->plusDotsTxt->gameObject()->activeSelf());
    c->Fail();
    c->Goal(1, 1, false, false, false);
    EXPECT_EQ(Shooter::aimDotsNum, 60);
    c->Fail();
    EXPECT_EQ(Shooter::aimDotsNum, 15);
    c->debugAim = true;
    // Setting the flag does not touch the dot count; it has to be worked out again.
    c->UpdateAimDotsNum();
    EXPECT_EQ(Shooter::aimDotsNum, 60);
}

struct TickCase {
    const char* name;
    float barShare;   // of the maximum, held still
    float threshold;  // seconds: the share plus 0.1
};
void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

class TimeAttackTick : public TimeAttackRules, public ::testing::WithParamInterface<TickCase> {};

TEST_P(TimeAttackTick, TicksComeFasterAsTheBarEmpties) {
    const TickCase& p = GetParam();
    ControllerTimeAttack* c = BuildTimeAttack(60, 0);
    gc->StartPlay();
    c->timeSlider->SetValue(60 * p.barShare);
    std::vector<double> ticks;
    float last = 0;
    for (int i = 0; i < 400; ++i) {
        GameFrames(1);
        // The timer climbs and falls back at a tick, so a value smaller than in the frame before
        // marks one.
        if (c->timer < last) ticks.push_back(w.time().time);
        last = c->timer;
    }
    ASSERT_GE(ticks.size(), 3u);
    for (size_t i = 1; i < ticks.size(); ++i) {
        const double gap = ticks[i] - ticks[i - 1];
        EXPECT_GT(gap, p.threshold - 1e-4);
        EXPECT_LT(gap, p.threshold + 0.02 + 1e-4) << "the first frame past the threshold";
    }
}

INSTANTIATE_TEST_SUITE_P(Bars, TimeAttackTick,
                         ::testing::Values(TickCase{"Full", 1, 1.1f}, TickCase{"Half", 0.5f, 0.6f},
                                           TickCase{"AlmostEmpty", 0.01f, 0.11f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeAttackRules, TheBestIsKeptUnderItsOwnKey) {
    prefs().SetInt(ClassicPrefs::kTimeAttackBestScore, 10);
    prefs().SetInt(ClassicPrefs::kArcadeBestScore, 500);
    ControllerTimeAttack* c = BuildTimeAttack();
    gc->StartPlay();
    EXPECT_EQ(c->bestScoreTxt->text, "BEST SCORE - 10");
    // 11.5 is stored as 11, without its fraction. It beats 10 but not the Arcade 500, so hitRecord
    // also shows which key was compared.
    c->Goal(11.5f, 2, false, false, false);
    EXPECT_EQ(prefs().GetInt(ClassicPrefs::kTimeAttackBestScore, 0), 11);
    EXPECT_EQ(prefs().GetInt(ClassicPrefs::kArcadeBestScore, 0), 500);
    EXPECT_TRUE(c->hitRecord);
}

}  // namespace
}  // namespace classicrules
