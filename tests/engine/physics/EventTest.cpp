// Contacts, triggers, materials and the layer matrix, and what callbacks may do.
#include <cmath>
#include <functional>

#include "PhysicsFixture.h"

namespace eng::test {
namespace {

// Builds small scenes, steps them at the fixed rate and checks what reaches the components:
// contact and trigger callbacks, bounce and friction results, layer filtering and ray hits. Scenes
// come from the fixture's makers. EventRecorder logs what arrives for checking after the run,
// while Hook runs code inside the delivery itself, to change the world mid-callback. Expected
// numbers are worked out from free fall, friction or plain geometry, so changing a size, height or
// speed in a scene means recomputing its expectations and run time.
constexpr float kG = 9.81f;

// Runs test code from inside a physics callback.
class Hook : public Component {
public:
    // Either function may stay unset: the overrides test it first, because calling an empty
    // std::function throws.
    std::function<void(Collider*)> onTriggerEnter;
    std::function<void(const Collision&)> onCollision;
    void OnTriggerEnter(Collider* other) override {
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnCollisionEnter(const Collision& c) override {
        if (onCollision) onCollision(c);
    }
};

// Distance from a point to an axis-aligned box (0 inside).
float DistanceToBox(Vector3 p, Vector3 center, Vector3 half) {
    // Negative components mean the point is within the box on that axis and are clamped to 0. For
    // p = (1.9, 1.9, 0) and half = 1 this leaves (0.9, 0.9, 0), a distance of 1.27 to the edge.
    Vector3 d = glm::max(glm::abs(p - center) - half, Vector3(0));
    return glm::length(d);
}

// ---------------------------------------------------------------- contacts
TEST_F(PhysicsTest, FirstContactIsReportedOnceToBothSidesWithTheImpact) {
    GameObject* floor = MakeFloor();
    auto* floorLog = floor->AddComponent<EventRecorder>();
    const float h = 2;  // drop height of the ball's bottom
    GameObject* ball = MakeBall({0, 0.5f + h, 0});
    auto* ballLog = ball->AddComponent<EventRecorder>();
    Simulate(3);

    // The fall takes about 0.64 s of the 3 s, so a count of one also shows that lasting contact is
    // not reported again. These must be ASSERTs: First returns null when nothing was logged.
    ASSERT_EQ(ballLog->Count("collision"), 1);
    ASSERT_EQ(floorLog->Count("collision"), 1);
    const Collision& onBall = ballLog->First("collision")->collision;
    EXPECT_EQ(onBall.collider, floor->GetComponent<Collider>());
    EXPECT_EQ(onBall.gameObject, floor);
    EXPECT_EQ(onBall.rigidbody, nullptr);
    // The normal points from the other object towards the receiver: up for the ball, down for the
    // floor.
    EXPECT_NEAR(onBall.normal.y, 1, 1e-3f);
    // Other minus ours: the floor is still, the ball came down at sqrt(2 g h).
    EXPECT_NEAR(onBall.relativeVelocity.y, std::sqrt(2 * kG * h), 0.05f * std::sqrt(2 * kG * h));
    EXPECT_NEAR(onBall.point.y, 0, 0.05f);

    const Collision& onFloor = floorLog->First("collision")->collision;
    EXPECT_EQ(onFloor.gameObject, ball);
    EXPECT_EQ(onFloor.rigidbody, ball->GetComponent<Rigidbody>());
    EXPECT_NEAR(onFloor.normal.y, -1, 1e-3f);
    EXPECT_NEAR(onFloor.relativeVelocity.y, -onBall.relativeVelocity.y, 1e-4f);
}

TEST_F(PhysicsTest, ContactsOfChildCollidersNameTheChildAndReachTheBodyObject) {
    MakeFloor();
    GameObject* root = world.CreateGameObject("body");
    root->transform()->SetPosition({0, 3, 0});
    auto* rootLog = root->AddComponent<EventRecorder>();
    GameObject* foot = world.CreateGameObject("foot", root->transform());
    // Puts the foot's lowest point at y = 1.7, a metre below that of the root's own sphere, so it
    // lands first, after about 0.59 s. The foot has no Rigidbody of its own; the one on the root
    // carries both spheres.
    foot->transform()->SetLocalPosition({0.5f, -1, 0});
    auto* footCollider = foot->AddComponent<SphereCollider>(0.3f);
    root->AddComponent<SphereCollider>(0.3f);
    root->AddComponent<Rigidbody>();
    auto* floorLog = world.Find("floor")->AddComponent<EventRecorder>();
    Simulate(0.8f);
    ASSERT_GE(floorLog->Count("collision"), 1);
    EXPECT_EQ(floorLog->First("collision")->collision.collider, footCollider) << "the foot hits first";
    EXPECT_GE(rootLog->Count("collision"), 1) << "the body's object hears its child's contacts";
}

struct BounceCase {
    const char* name;
    float ballBounce, floorBounce;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const BounceCase& c, std::ostream* os) { *os << c.name; }
class Bounce : public PhysicsTest, public ::testing::WithParamInterface<BounceCase> {};

// Rebound speed = e * impact speed with e the average of the two bounciness
// values, so the first rebound rises to e² h.
TEST_P(Bounce, ReboundHeightIsTheSquareOfTheAveragedBounciness) {
    const BounceCase& c = GetParam();
    PhysicMaterial floorMat;
    floorMat.bounciness = c.floorBounce;
    MakeFloor(0, floorMat);
    const float h = 2;
    GameObject* ball = MakeBall({0, 0.5f + h, 0});
    PhysicMaterial ballMat;
    ballMat.bounciness = c.ballBounce;
    ball->GetComponent<Collider>()->SetMaterial(ballMat);
    auto* rb = ball->GetComponent<Rigidbody>();
    bool landed = false;
    float apex = 0;
    // The 3 s are an upper bound. Velocity turns positive only after the impact, which marks the
    // landing, and the loop ends once the ball sinks again, so apex belongs to the first rebound.
    for (int i = 0; i < 150; ++i) {
        Step();
        float y = ball->transform()->position().y - 0.5f;
        if (!landed && rb->velocity().y > 0) landed = true;
        if (landed) {
            apex = std::max(apex, y);
            if (rb->velocity().y < 0) break;
        }
    }
    // The cases give e = 0.5, 0.5 and 0.85, so from h = 2 the ball should rise to 0.5, 0.5 and
    // 1.445. The first two must agree although their materials differ.
    float e = 0.5f * (c.ballBounce + c.floorBounce);
    // The tolerance is a tenth of the expected height; the 0.05 keeps it from shrinking to zero
    // for a case with almost no bounce.
    EXPECT_NEAR(apex, e * e * h, 0.1f * h * std::max(e * e, 0.05f));
}

INSTANTIATE_TEST_SUITE_P(Physics, Bounce,
                         ::testing::Values(BounceCase{"LivelyBallOnDeadFloor", 1.0f, 0.0f},
                                           BounceCase{"BothHalf", 0.5f, 0.5f}, BounceCase{"LivelyBoth", 0.8f, 0.9f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SlidingStopsAfterVSquaredOverTwoMuG) {
    PhysicMaterial floorMat;
    floorMat.dynamicFriction = 0.2f;
    MakeFloor(0, floorMat);
    GameObject* box = world.CreateGameObject("box");
    box->transform()->SetPosition({0, 0.5f, 0});
    box->AddComponent<BoxCollider>(Vector3(1, 1, 1));  // friction 0.6: average 0.4
    auto* rb = box->AddComponent<Rigidbody>();
    // The box starts with its bottom on the floor; these steps let it settle into contact before
    // the push.
    Step(2);
    rb->SetVelocity({3, 0, 0});
    // Friction slows the box by 0.4 * 9.81 = 3.92 per second, so it stops after about 0.76 s and
    // the position read below is its resting place.
    Simulate(2);
    const float expected = 3 * 3 / (2 * 0.4f * kG);  // 1.147
    EXPECT_NEAR(box->transform()->position().x, expected, 0.05f * expected);
}

// ---------------------------------------------------------------- triggers
TEST_F(PhysicsTest, TriggerEnterAndExitOncePerPairOnBothObjects) {
    // The volume spans y = 2.5 to 3.5. The ball's centre crosses y = 4 on entry and y = 2 on exit,
    // and with no floor to stop it both happen within the first second.
    GameObject* volume = MakeTriggerBox({0, 3, 0}, {2, 1, 2});
    auto* volumeLog = volume->AddComponent<EventRecorder>();
    GameObject* ball = MakeBall({0, 6, 0});
    auto* ballLog = ball->AddComponent<EventRecorder>();
    Simulate(2);
    EXPECT_EQ(volumeLog->Count("enter"), 1);
    EXPECT_EQ(volumeLog->Count("exit"), 1);
    EXPECT_EQ(ballLog->Count("enter"), 1);
    EXPECT_EQ(ballLog->Count("exit"), 1);
    EXPECT_EQ(volumeLog->First("enter")->other, ball->GetComponent<Collider>());
    EXPECT_EQ(ballLog->First("enter")->other, volume->GetComponent<Collider>());
    EXPECT_LT(volumeLog->First("enter")->frame, volumeLog->First("exit")->frame);
    EXPECT_EQ(ballLog->Count("collision"), 0) << "triggers do not collide";
}

// A ball flying at the edge of a box: the bounding boxes overlap steps before
// the sphere touches; the event must come in the step the sphere touches.
TEST_F(PhysicsTest, TriggerEnterComesInTheStepOfTheExactOverlap) {
    const Vector3 half(1, 1, 1);
    GameObject* volume = MakeTriggerBox({0, 0, 0}, half * 2.0f);
    auto* log = volume->AddComponent<EventRecorder>();
    GameObject* ball = MakeBall({1.9f, 1.9f, 0}, 0.5f, NoGravity());
    // The ball covers 0.06 per step, straight at the edge 1.27 away. The bounding boxes meet
    // around step 10, but the sphere only reaches the edge around step 13, so an event based on
    // boxes alone would fail the loop.
    ball->GetComponent<Rigidbody>()->SetVelocity(Vector3(-1, -1, 0) * (3 / std::sqrt(2.0f)));
    bool touched = false;
    for (int i = 0; i < 30; ++i) {
        Step();
        // Once set, touched stays set, so the remaining steps also check that the enter is not
        // repeated while the ball moves on into the box.
        touched = touched || DistanceToBox(ball->transform()->position(), Vector3(0), half) < 0.5f;
        ASSERT_EQ(log->Count("enter"), touched ? 1 : 0) << "step " << i;
    }
    EXPECT_TRUE(touched);
}

TEST_F(PhysicsTest, DeactivatedTriggerGoesQuiet) {
    GameObject* volume = MakeTriggerBox({0, 0, 0}, {2, 2, 2});
    auto* volumeLog = volume->AddComponent<EventRecorder>();
    GameObject* ball = MakeBall({0, 0, 0}, 0.5f, NoGravity());
    auto* ballLog = ball->AddComponent<EventRecorder>();
    Step();
    ASSERT_EQ(volumeLog->Count("enter"), 1);

    volume->SetActive(false);
    Step(3);
    ball->transform()->SetPosition({10, 0, 0});
    Step(3);
    // The ball left while the volume was off, so coming back must produce neither a late exit nor
    // a new enter.
    volume->SetActive(true);
    Step(3);
    EXPECT_EQ(volumeLog->Count("exit"), 0) << "no exit is sent for a deactivated trigger";
    EXPECT_EQ(ballLog->Count("exit"), 0);
    EXPECT_EQ(volumeLog->Count("enter"), 1);

    ball->transform()->SetPosition({0, 0, 0});  // it works again once active
    Step();
    EXPECT_EQ(volumeLog->Count("enter"), 2);
    // Here only the collider is switched off, with the ball inside and the object still active;
    // the pair must again end silently.
    volume->GetComponent<Collider>()->SetEnabled(false);
    ball->transform()->SetPosition({10, 0, 0});
    Step(3);
    EXPECT_EQ(volumeLog->Count("exit"), 0) << "nor for a disabled one";
}

TEST_F(PhysicsTest, TriggerOnABodyFollowsItAndSeesStaticColliders) {
    MakeFloor();
    GameObject* wall = world.CreateGameObject("wall");
    wall->transform()->SetPosition({2.2f, 1, 0});
    wall->AddComponent<BoxCollider>(Vector3(0.2f, 2, 2));
    GameObject* ball = MakeBall({0, 0.5f, 0});
    GameObject* sensor = world.CreateGameObject("sensor", ball->transform());
    // The sensor has no Rigidbody, so it belongs to the ball's body and its events are looked for
    // in the ball's log. It meets the wall's face at x = 2.1 when the ball is at 1.1, half a unit
    // before the ball itself would.
    sensor->AddComponent<SphereCollider>(1.0f)->SetTrigger(true);  // reaches 0.5 past the ball
    auto* ballLog = ball->AddComponent<EventRecorder>();
    ball->GetComponent<Rigidbody>()->SetVelocity({2, 0, 0});
    Simulate(1.5f);
    const EventRecorder::Entry* enter = nullptr;
    // The sensor also reaches below the floor's surface, so an enter alone proves nothing; the
    // entry has to name the wall.
    for (const auto& e : ballLog->entries)
        if (e.kind == "enter" && e.other.get() == wall->GetComponent<Collider>()) enter = &e;
    ASSERT_NE(enter, nullptr) << "the sensor riding on the ball met the wall";
}

// ---------------------------------------------------------------- layers
TEST_F(PhysicsTest, BallsOnALayerThatIgnoresItselfPassThroughEachOther) {
    const int ballLayer = world.DefineLayer("Ball");
    physics.IgnoreLayerCollision(ballLayer, ballLayer);
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(ballLayer, ballLayer));
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(ballLayer, 0));
    MakeFloor();
    // Both balls start in the same place. Any push between them would show up as a sideways offset
    // or as one resting on the other.
    GameObject* a = MakeBall({0, 3, 0}, 0.5f, {}, "a");
    GameObject* b = MakeBall({0, 3, 0}, 0.5f, {}, "b");
    a->SetLayer(ballLayer);
    b->SetLayer(ballLayer);
    Simulate(2);
    for (GameObject* g : {a, b}) {
        Vector3 p = g->transform()->position();
        EXPECT_NEAR(p.y, 0.5f, 0.02f) << g->name() << " landed on the floor";
        EXPECT_NEAR(p.x, 0, 1e-3f);
        EXPECT_NEAR(p.z, 0, 1e-3f);
    }
}

TEST_F(PhysicsTest, BallsOnCollidingLayersPushApart) {
    MakeFloor();
    GameObject* a = MakeBall({0, 3, 0}, 0.5f, {}, "a");
    GameObject* b = MakeBall({0, 3, 0}, 0.5f, {}, "b");
    Simulate(2);
    // The counterpart of the test above, with the same start but colliding layers: two touching
    // balls have centres 1 apart, and 0.9 leaves room for slight overlap.
    EXPECT_GT(glm::length(a->transform()->position() - b->transform()->position()), 0.9f);
}

TEST_F(PhysicsTest, LayerMatrixAndLayerChangesApplyAtRunTime) {
    const int ghost = world.DefineLayer("Ghost");
    MakeFloor();
    GameObject* ball = MakeBall({0, 0.5f, 0});
    // The ball rests on the floor first, so the change has to release a contact that already
    // exists. Half a second of free fall then takes it from 0.5 to below -0.7.
    Simulate(0.3f);
    physics.IgnoreLayerCollision(0, ghost);
    ball->SetLayer(ghost);  // the game switches a ball's layer mid-flight
    Simulate(0.5f);
    EXPECT_LT(ball->transform()->position().y, -0.5f) << "fell through the floor it now ignores";
    physics.IgnoreLayerCollision(0, ghost, false);
    // Asked with the layers swapped: the matrix is symmetric.
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(ghost, 0));
}

TEST_F(PhysicsTest, TriggersRespectTheLayerMatrix) {
    const int judge = world.DefineLayer("InOrNoIn");
    const int ballLayer = world.DefineLayer("Ball");
    physics.IgnoreLayerCollision(judge, ballLayer);
    GameObject* volume = MakeTriggerBox({0, 0, 0}, {2, 2, 2});
    volume->SetLayer(judge);
    auto* log = volume->AddComponent<EventRecorder>();
    GameObject* ball = MakeBall({0, 0, 0}, 0.5f, NoGravity());
    ball->SetLayer(ballLayer);
    Step(3);
    EXPECT_EQ(log->Count("enter"), 0);
    // The ball has not moved; the layer change alone must make the existing overlap count in the
    // next step.
    ball->SetLayer(0);
    Step();
    EXPECT_EQ(log->Count("enter"), 1);
}

// ---------------------------------------------------------------- callbacks change the world
TEST_F(PhysicsTest, CallbackDeactivatingAnotherBodyStopsItsPendingEvents) {
    MakeFloor();
    GameObject* a = MakeBall({-2, 1, 0}, 0.5f, {}, "a");
    GameObject* b = MakeBall({2, 1, 0}, 0.5f, {}, "b");
    auto* bLog = b->AddComponent<EventRecorder>();
    int hits = 0;
    auto* hook = a->AddComponent<Hook>();
    // The test relies on a being served before b: both contacts arise in one step, and this runs
    // while b's is still waiting.
    hook->onCollision = [&](const Collision&) {
        ++hits;
        b->SetActive(false);
    };
    Simulate(1);  // both land in the same step
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(bLog->Count("collision"), 0) << "b was switched off before its turn";
    b->SetActive(true);
    b->transform()->SetPosition({2, 1, 0});
    Simulate(1);
    EXPECT_EQ(bLog->Count("collision"), 1) << "and works again once back";
    EXPECT_NEAR(b->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, CallbacksMayDestroyAndCreateObjects) {
    MakeFloor();
    GameObject* volume = MakeTriggerBox({0, 2, 0}, {4, 1, 4});
    auto* hook = volume->AddComponent<Hook>();
    GameObject* spawned = nullptr;
    // A Ref rather than a raw pointer, because it reads as empty once the object is destroyed and
    // can be tested afterwards.
    Ref<GameObject> ball = MakeBall({0, 4, 0});
    hook->onTriggerEnter = [&](Collider* other) {
        world.Destroy(other->gameObject());
        spawned = MakeBall({1, 4, 0}, 0.5f, {}, "spawned");  // a new body mid-delivery
        // The spawned ball falls through the same space; were the volume still there, this hook
        // would destroy that ball too.
        world.Destroy(volume);
    };
    Simulate(2);
    EXPECT_FALSE(ball) << "destroyed at the end of that frame";
    ASSERT_NE(spawned, nullptr);
    EXPECT_NEAR(spawned->transform()->position().y, 0.5f, 0.02f) << "the new ball simulated and landed";
    EXPECT_EQ(physics.objectCount(), 2) << "floor and the spawned ball";
}

// ---------------------------------------------------------------- ray casts
class RaycastTest : public PhysicsTest {
protected:
    void SetUp() override {
        MakeFloor();
        // Without gravity the ball stays at y = 2, its top at 2.5, above the floor's surface at 0.
        // Its own layer lets a mask leave it out.
        ball = MakeBall({0, 2, 0}, 0.5f, NoGravity());
        ball->SetLayer(world.DefineLayer("Ball"));
    }
    GameObject* ball = nullptr;
};

TEST_F(RaycastTest, NearestHitWithPointNormalAndDistance) {
    RaycastHit hit;
    // The direction is not of unit length, yet the distance comes back in world units: 10 - 2.5 =
    // 7.5. No step runs before the cast, so newly made objects must already be found.
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -3, 0}, 100, kAllLayers, &hit));
    EXPECT_EQ(hit.collider, ball->GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody(), ball->GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
}

TEST_F(RaycastTest, LengthAndLayerMaskLimitTheCast) {
    RaycastHit hit;
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 7, kAllLayers, &hit)) << "ends above the ball";
    // A mask has one bit per layer; clearing the ball's bit lets the ray pass on to the floor.
    const uint32_t noBalls = ~(1u << world.NameToLayer("Ball"));
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, noBalls, &hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "floor");
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, 0, &hit));

    auto all = physics.RaycastAll({0, 10, 0}, {0, -1, 0});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->gameObject(), ball);
    EXPECT_EQ(all[1].collider->gameObject()->name(), "floor");
    // Nine units end at y = 1, past the ball but short of the floor.
    EXPECT_EQ(physics.RaycastAll({0, 10, 0}, {0, -1, 0}, 9).size(), 1u);
}

TEST_F(RaycastTest, TriggersAreHitUnlessLeftOut) {
    MakeTriggerBox({0, 5, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, kAllLayers, &hit));
    EXPECT_TRUE(hit.collider->isTrigger());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // The last argument leaves triggers out, so the ray passes the box, whose top is at 5.5, and
    // hits the ball below.
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, kAllLayers, &hit, false));
    EXPECT_EQ(hit.collider->gameObject(), ball);
}

TEST_F(RaycastTest, FindsABodyWhereItIsNowAfterSteps) {
    ball->GetComponent<Rigidbody>()->SetVelocity({20, 0, 0});
    Step(10);  // 4 units along
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({4, 10, 0}, {0, -1, 0}, 100, kAllLayers, &hit));
    EXPECT_EQ(hit.collider->gameObject(), ball);
    // Eight units reach y = 2, enough to hit the ball at its old place but not the floor, so a hit
    // could only come from a stale position.
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 8, kAllLayers, &hit)) << "no longer at the start";
}

}  // namespace
}  // namespace eng::test
