// The classic ball's judgement with real flights: through the basket's two
// volumes (a goal), up through the net (a failure), the floor, the rim, the
// high-shot and height records, the rest test, and the fade that puts the
// ball back in the shooter's store. Every outcome is reported once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/game/classic_core_fixture.h"

namespace classictest {
namespace {

constexpr float kG = 9.81f;

// No game controller here: the world runs at time scale 1, and each test
// places and throws its ball by hand.
class ClassicBallFixture : public ClassicFixture {
protected:
    void SetUp() override {
        ClassicFixture::SetUp();
        world.BeginBatch();
        GameObject* ringObj = world.CreateGameObject("ring");
        ringObj->SetTag("ring");
        ringObj->transform()->SetPosition(kRingPos);
        ballObj = MakeClassicBall(world);
        ballObj->SetActive(false);
        world.EndBatch();
        ball = ballObj->GetComponent<Ball>();
        body = ballObj->GetComponent<Rigidbody>();
    }

    // Activates the ball at pos and lets it fly with velocity v.
    void Throw(Vector3 pos, Vector3 v) {
        ballObj->transform()->SetPosition(pos);
        ballObj->SetActive(true);
        body->SetKinematic(false);
        body->SetConstraints(RigidbodyConstraints::None);
        body->SetVelocity(v);
        ball->SetThrown();
    }

    // The basket's volumes, centred under the ring as the scenes place them.
    void Basket() {
        Volume("Untagged", kRingPos + Vector3(0, 0.2f, 0), {1.6f, 0.4f, 1.6f})->SetName("trigger1");
        Volume("Untagged", kRingPos + Vector3(0, -1.0f, 0), {1.0f, 0.8f, 1.0f})->SetName("trigger2");
    }

    GameObject* ballObj = nullptr;
    Ball* ball = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(ClassicBallFixture, ActivationRecordsDistanceToTheRingAndHeight) {
    ballObj->transform()->SetPosition(kRingPos + Vector3(3, -4, 0));
    ballObj->SetActive(true);
    EXPECT_FLOAT_EQ(ball->distance, 5);  // a 3-4-5 triangle
    EXPECT_FLOAT_EQ(ball->maxHeight, kRingPos.y - 4);
}

TEST_F(ClassicBallFixture, DroppingThroughTheBasketIsOneGoal) {
    Basket();
    EventCounter events;
    Throw(kRingPos + Vector3(0, 3, 0), Vector3(0));
    Run(1.5f);
    EXPECT_EQ(events.thrown, 1);
    EXPECT_EQ(events.goals, 1);
    EXPECT_EQ(events.fails, 0);
    EXPECT_TRUE(ball->passed1);
    EXPECT_TRUE(ball->passed2);
    EXPECT_FLOAT_EQ(events.distance, 3);
    EXPECT_FALSE(events.floored);
    EXPECT_TRUE(events.clear);
    EXPECT_FALSE(events.special);
    // Leaving the net takes its drag off again.
    EXPECT_EQ(body->drag(), 0);
    // A later failure cannot follow a goal.
    ball->SetFailed();
    EXPECT_EQ(events.fails, 0);
}

TEST_F(ClassicBallFixture, ComingUpThroughTheNetFailsAtOnceAndNeverScores) {
    Basket();
    EventCounter events;
    // Up through trigger2, then trigger1, apex above, then down through both.
    Throw(kRingPos + Vector3(0, -3, 0), Vector3(0, 12, 0));
    Run(0.25f);
    EXPECT_EQ(events.fails, 1);
    EXPECT_FALSE(ball->passed1);
    Run(3);
    EXPECT_EQ(events.fails, 1);
    EXPECT_EQ(events.goals, 0);
}

TEST_F(ClassicBallFixture, DeadZoneFailsOnEntry) {
    Volume("deadZone", kRingPos + Vector3(-5, 0, 0), {2, 40, 10});
    EventCounter events;
    Throw(kRingPos, Vector3(-10, 0, 0));
    Run(1);
    EXPECT_EQ(events.fails, 1);
}

// Contacts by the other object's tag, one row each.
struct ContactCase {
    const char* name;
    std::vector<const char*> tags;  // touched in this order
    bool clear, floored, failed;
};
void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

class BallContacts : public ClassicBallFixture, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(BallContacts, MarkTheFlight) {
    const ContactCase& c = GetParam();
    EventCounter events;
    Throw({50, 40, 0}, Vector3(0));
    ball->special = true;
    for (const char* tag : c.tags) {
        GameObject* other = world.CreateGameObject(tag);
        other->SetTag(tag);
        Collision hit;
        hit.gameObject = other;
        hit.transform = other->transform();
        ball->OnCollisionEnter(hit);
    }
    EXPECT_EQ(ball->clear, c.clear);
    EXPECT_EQ(ball->floored, c.floored);
    EXPECT_EQ(ball->failed, c.failed);
    EXPECT_EQ(events.fails, c.failed ? 1 : 0);
    // A floor touch ends a high shot.
    EXPECT_EQ(ball->special, !c.floored);
}

INSTANTIATE_TEST_SUITE_P(
    Classic, BallContacts,
    ::testing::Values(ContactCase{"Ring", {"ring"}, false, false, false},
                      ContactCase{"BoardPoleNet", {"board", "pole", "net"}, true, false, false},
                      ContactCase{"FloorOnce", {"floor"}, true, true, false},
                      ContactCase{"FloorTwice", {"floor", "floor"}, true, true, true},
                      ContactCase{"FloorThreeTimesFailsOnce", {"floor", "ring", "floor", "floor"}, false, true, true},
                      ContactCase{"Untagged", {"Untagged"}, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClassicBallFixture, ABounceOnTheFloorThenInIsAFlooredGoal) {
    Basket();
    EventCounter events;
    Throw(kRingPos + Vector3(0, 3, 0), Vector3(0));
    GameObject* floor = world.CreateGameObject("floor");
    floor->SetTag("floor");
    Collision hit;
    hit.gameObject = floor;
    ball->OnCollisionEnter(hit);
    Run(1.5f);
    EXPECT_EQ(events.goals, 1);
    EXPECT_TRUE(events.floored);
    EXPECT_FALSE(events.special);
}

TEST_F(ClassicBallFixture, HighShotMarksSpecialAndHeightRecordRisesAtHalfTheHeight) {
    // Up from y = 11 at 15 units/s: above 10 and rising faster than 10.
    Throw({50, 11, 0}, Vector3(2, 15, 0));
    Frame();
    Frame();
    EXPECT_TRUE(ball->special);
    // Apex 11 + 15² / 2g = 22.47; half of it passes the 11 held since activation.
    Run(1.6f);
    const float apex = 11 + 15 * 15 / (2 * kG);
    // The physics step (semi-implicit Euler at 0.02 s) peaks about v dt / 2 =
    // 0.15 below the closed-form apex, so half of it within 0.1.
    EXPECT_NEAR(ball->maxHeight, apex / 2, 0.1f);
    EXPECT_GT(ball->maxHeight, 11);
}

TEST_F(ClassicBallFixture, ASlowLowShotIsNotHigh) {
    Throw({50, 11, 0}, Vector3(2, 9, 0));
    Run(0.5f);
    EXPECT_FALSE(ball->special);
    // Half its height never passes the 11 it started at.
    EXPECT_FLOAT_EQ(ball->maxHeight, 11);
}

TEST_F(ClassicBallFixture, BallRestingOnTheFloorFailsAsleepAndFadesBackIntoTheStore) {
    GameObject* floor = world.CreateGameObject("floor");
    floor->SetTag("floor");
    floor->transform()->SetPosition({50, 9.5f, 0});
    floor->AddComponent<BoxCollider>(Vector3(20, 1, 20));
    EventCounter events;
    Throw({50, 10.5f, 0}, Vector3(0));
    Run(1.5f);
    ASSERT_EQ(events.fails, 1);
    EXPECT_TRUE(ball->floored);
    EXPECT_TRUE(body->IsSleeping());

    // 1 s after the outcome the ball turns to the fade material and loses 0.01 alpha a frame.
    float timer = ball->delayTimer;
    ASSERT_LT(timer, 1);
    while (ball->delayTimer <= 1 && ball->delayTimer >= timer) {
        timer = ball->delayTimer;
        Frame();
    }
    MeshRenderer* mr = ballObj->GetComponent<MeshRenderer>();
    const float afterFirst = ball->col.a;
    EXPECT_NEAR(afterFirst, 0.99f, 1e-4f);
    EXPECT_EQ(mr->drawnMaterial()->name.rfind("ballFade", 0), 0u);
    Frames(10);
    EXPECT_NEAR(ball->col.a, 0.89f, 1e-4f);
    EXPECT_NEAR(mr->drawnMaterial()->color().a, 0.89f, 1e-4f);
    // The ball's own copy fades, not the material the scene shares.
    EXPECT_EQ(ball->fadeMaterial->color().a, 1);
    Frames(95);
    EXPECT_FALSE(ballObj->activeSelf());
    EXPECT_FALSE(ball->failed || ball->thrown || ball->floored);
    EXPECT_TRUE(ball->clear);
    EXPECT_EQ(ball->col.a, 1);
    EXPECT_EQ(mr->drawnMaterial()->name.rfind("ball (", 0), 0u);
    EXPECT_EQ(mr->drawnMaterial()->color().a, 1);
    EXPECT_EQ(events.fails, 1);
}

TEST_F(ClassicBallFixture, SlowBallLowInThePlayZoneMissesUnlessInTheNet) {
    Volume("Untagged", {50, 40, 0}, {100, 80, 20})->SetName("PlayZone");
    EventCounter events;
    // Below the rim by more than 2, nearly still vertically: a miss.
    Throw({50, kRingPos.y - 5, 0}, Vector3(6, 0, 0));
    Run(0.1f);
    EXPECT_EQ(events.fails, 1);
}

// The shooter's launch: an impulse that the body only feels at the next
// step, from a waiting ball that reads still until then.
TEST_F(ClassicBallFixture, BallLaunchedLowInThePlayZoneIsNotJudgedBeforeTheImpulseActs) {
    Volume("Untagged", {50, 40, 0}, {100, 80, 20})->SetName("PlayZone");
    EventCounter events;
    ballObj->transform()->SetPosition({50, kRingPos.y - 5, 0});
    ballObj->SetActive(true);
    body->SetKinematic(true);
    Frame();
    body->SetKinematic(false);
    body->AddForce(Vector3(0, 6, 0), ForceMode::Impulse);  // 12 units/s up for the 0.5 kg ball
    ball->SetThrown();
    Run(0.3f);
    EXPECT_EQ(events.fails, 0);
    EXPECT_GT(body->velocity().y, 3);
}

TEST_F(ClassicBallFixture, RisingBallInThePlayZoneIsNotJudged) {
    Volume("Untagged", {50, 40, 0}, {100, 80, 20})->SetName("PlayZone");
    EventCounter events;
    Throw({50, kRingPos.y - 5, 0}, Vector3(0, 8, 0));
    Run(0.3f);
    EXPECT_EQ(events.fails, 0);
}

TEST(BallEvents, RaiseCallsTheChainInOrderAndSurvivesChangesDuringTheRaise) {
    BallEvent<FailAction> e;
    std::vector<int> order;
    int second = 0;
    e.Subscribe([&] { order.push_back(1); });
    second = e.Subscribe([&] {
        order.push_back(2);
        e.Unsubscribe(second);
        e.Subscribe([&] { order.push_back(3); });
    });
    e.Raise();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    order.clear();
    e.Raise();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace classictest
