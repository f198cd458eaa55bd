// The mode rules in the play loop: a real ball's outcome reaches the rules
// through the ball events, and the shooter places the next ball where the
// rules say. Built on the classic court of the shooter and ball tests.
#include <gtest/gtest.h>

#include "game/classic/ControllerDistance.h"
#include "game/classic/ControllerTimeAttack.h"
#include "game/classic/Slider.h"
#include "tests/game/classic_core_fixture.h"

namespace classictest {
namespace {

class ClassicRulesFlow : public ClassicFixture {
protected:
    // The basket's two volumes under the ring, as in the ball tests.
    void Basket() {
        Volume("Untagged", kRingPos + Vector3(0, 0.2f, 0), {1.6f, 0.4f, 1.6f})->SetName("trigger1");
        Volume("Untagged", kRingPos + Vector3(0, -1.0f, 0), {1.0f, 0.8f, 1.0f})->SetName("trigger2");
    }
    // Lets the waiting ball drop from where it was placed.
    void Drop(Ball* ball) {
        Rigidbody* body = ball->GetComponent<Rigidbody>();
        body->SetKinematic(false);
        body->SetConstraints(RigidbodyConstraints::None);
        ball->SetThrown();
    }
};

TEST_F(ClassicRulesFlow, ACleanBasketMovesTheDistanceLadderAndTheNextBallGoesToItsStep) {
    ControllerDistance* rules = nullptr;
    extra = [&](World& w) {
        rules = w.Find("GameController")->AddComponent<ControllerDistance>();
        Basket();
    };
    Load();
    ASSERT_TRUE(rules);
    EXPECT_EQ(shooter()->newBallPosition.x, 0) << "the rules placed the first ball";
    Ball* first = StartWithBallAt(kRingPos + Vector3(0, 3, 0));
    ASSERT_TRUE(first);
    Drop(first);
    Run(1.5f);
    EXPECT_EQ(rules->distance, 3) << "a clean plain basket is two steps back";
    ASSERT_TRUE(shooter()->currentBall);
    EXPECT_NE(shooter()->currentBall.get(), first->gameObject()) << "a new ball while the first fades";
    const Vector3 p = shooter()->currentBall->transform()->position();
    EXPECT_FLOAT_EQ(p.x, 7.5f);
    EXPECT_GE(p.y, 3);
    EXPECT_LE(p.y, 7);
    EXPECT_TRUE(shooter()->ballRigidbody->isKinematic()) << "waiting to be thrown";
    EXPECT_EQ(Shooter::aimDotsNum, 10);
}

TEST_F(ClassicRulesFlow, ARealThrowStartsTheTimeAttackSpawnClock) {
    ControllerTimeAttack* rules = nullptr;
    extra = [&](World& w) {
        rules = w.Find("GameController")->AddComponent<ControllerTimeAttack>();
        rules->timeSlider = w.CreateGameObject("timeSlider")->AddComponent<Slider>();
        rules->timeSlider->maxValue = 100;
        GameObject* area = w.CreateGameObject("SpawnArea");
        area->transform()->SetPosition(Vector3(30, 40, 0));
        rules->spawnCollider = area->AddComponent<BoxCollider>(Vector3(10, 4, 1));
        rules->spawnCollider->SetTrigger(true);
    };
    Load();
    ASSERT_TRUE(rules);
    Ball* first = StartWithBallAt(Vector3(30, 40, 0));
    ASSERT_TRUE(first);
    Press({50, 50});
    MoveTo({53, 54});
    Release({53, 54});
    ASSERT_TRUE(shooter()->isBallThrown);
    EXPECT_TRUE(rules->ballThrown);
    Run(0.6f);  // 0.9 s of game time
    EXPECT_EQ(shooter()->currentBall.get(), first->gameObject());
    Run(0.1f);  // past 1 s
    EXPECT_FALSE(rules->ballThrown);
    ASSERT_NE(shooter()->currentBall.get(), first->gameObject());
    const Vector3 p = shooter()->currentBall->transform()->position();
    EXPECT_TRUE(p.x >= 25 && p.x <= 35 && p.y >= 38 && p.y <= 42) << "in the spawn area";
}

}  // namespace
}  // namespace classictest
