// The demonstration ball: 3 s, back to its start, 1 s, a throw of
// (r - 5, r + 9) N·s with one r in [-0.3, 0.3]; a finished throw asks for the
// next one, and asking twice before it is made starts only one.
#include <gtest/gtest.h>

#include "game/classic/AutoThrow.h"
#include "tests/game/classic_core_fixture.h"

namespace classictest {
namespace {

class AutoThrowFixture : public ClassicFixture {
protected:
    void SetUp() override {
        ClassicFixture::SetUp();
        ball = MakeClassicBall(world);  // its Ball stays idle: nothing throws it through the shooter
        ball->transform()->SetPosition(kStart);
        body = ball->GetComponent<Rigidbody>();
        autoThrow = ball->AddComponent<AutoThrow>();
    }
    // Runs `seconds` and counts the launches (kinematic to free).
    int Launches(float seconds) {
        int n = 0;
        bool wasKinematic = body->isKinematic();
        for (int i = 0; i < static_cast<int>(seconds / Time::kFixedDeltaTime + 0.5f); ++i) {
            Frame();
            if (wasKinematic && !body->isKinematic()) {
                ++n;
                launchVelocityPending = true;
            } else if (launchVelocityPending) {
                launchVelocity = body->velocity();
                launchVelocityPending = false;
            }
            wasKinematic = body->isKinematic();
        }
        return n;
    }
    static constexpr Vector3 kStart{50, 50, 0};
    GameObject* ball = nullptr;
    Rigidbody* body = nullptr;
    AutoThrow* autoThrow = nullptr;
    Vector3 launchVelocity{0};
    bool launchVelocityPending = false;
};

TEST_F(AutoThrowFixture, FirstThrowComesFourSecondsAfterItIsEnabled) {
    EXPECT_EQ(autoThrow->startPos, kStart);
    EXPECT_EQ(Launches(3.9f), 0);
    EXPECT_EQ(Launches(0.3f), 1);
    EXPECT_FALSE(autoThrow->complete);
    // One step of gravity on top of the impulse; the same r on both axes, so
    // vx - vy is -14 / m whatever r was drawn.
    const float m = body->mass();
    EXPECT_NEAR(launchVelocity.x - (launchVelocity.y + 9.81f * Time::kFixedDeltaTime), -14 / m, 0.02f);
    EXPECT_GE(launchVelocity.x * m, -5.3f - 0.01f);
    EXPECT_LE(launchVelocity.x * m, -4.7f + 0.01f);
}

TEST_F(AutoThrowFixture, CompleteTwiceStartsOneRoutineThatBringsTheBallBack) {
    ASSERT_EQ(Launches(4.2f), 1);
    autoThrow->Complete();
    autoThrow->Complete();
    EXPECT_TRUE(autoThrow->complete);
    Run(3.05f);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(ball->transform()->position(), kStart);
    EXPECT_EQ(Launches(1.2f), 1);
    EXPECT_EQ(Launches(6), 0);  // nothing asked for the next one
}

TEST_F(AutoThrowFixture, NetAndFloorEachAskForTheNextThrow) {
    ASSERT_EQ(Launches(4.2f), 1);
    GameObject* net = world.CreateGameObject("trigger2");
    net->AddComponent<BoxCollider>()->SetTrigger(true);
    autoThrow->OnTriggerEnter(net->GetComponent<BoxCollider>());
    EXPECT_TRUE(autoThrow->complete);
    // The floor right after the net (the ball drops out of it) adds no second routine.
    GameObject* floor = world.CreateGameObject("Floor");
    floor->SetTag("floor");
    Collision hit;
    hit.gameObject = floor;
    autoThrow->OnCollisionEnter(hit);
    EXPECT_EQ(Launches(4.3f), 1);
    // A throw that ends on the floor alone asks too.
    autoThrow->OnCollisionEnter(hit);
    EXPECT_EQ(Launches(4.3f), 1);
}

}  // namespace
}  // namespace classictest
