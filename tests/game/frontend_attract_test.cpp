// The attract-mode thrower and its ball in a small room of their own: the
// pool, the shared ball materials, a camera under its parent, the net's
// cloth, and nothing a ball could touch unless a test adds it. The room is a
// registered scene, so that leaving it is a real scene load.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/cloth/Cloth.h"
#include "engine/physics/Physics.h"
#include "engine/pool/Pool.h"
#include "engine/render/Render.h"
#include "engine/tween/Tween.h"
#include "game/audio/SoundController.h"
#include "game/frontend/AutoBall.h"
#include "game/frontend/AutoThrowBall.h"
#include "game/pools/PoolNames.h"
#include "game/pools/PoolsManager.h"
#include "game/shared/GamePlayDatas.h"
#include "game/shared/GamePublicObjects.h"

namespace {

using namespace eng;

// Feeds both the ball's body and the expected launch velocity, so the two agree: at strength 1 the
// horizontal part is 19.9 / 1.75, about 11.37.
constexpr float kMass = 1.75f;
constexpr float kRadius = 0.5f;
const Vector3 kRimPoint{10, 1.7f, 0};
constexpr float kFrame = 0.01f;  // 100 frames a second: two frames per physics step

// Each test calls Load itself instead of SetUp doing it, which lets the sound test register a
// different builder under the same scene name first. After that everything is driven by ticks on
// the world clock or by calling the ball's and thrower's methods directly.
class AttractRoom : public ::testing::Test {
protected:
    World world;
    // Texts of error-level log lines only. Tests that leave or return a ball early check that it
    // stays empty, since a callback that outlives its object would be reported here.
    std::vector<std::string> errors;
    int sink = 0;
    // Build fills these pointers in for the scene it has just made. They do not own anything, so a
    // test that loads another scene must not use them afterwards.
    ObjectPool* pool = nullptr;
    Camera* camera = nullptr;
    Transform* cameraParent = nullptr;
    Cloth* net = nullptr;
    AutoThrowBall* thrower = nullptr;
    float fOffx = 0;  // the scene's spread, read by the builder

    void SetUp() override {
        // The thrower draws its step and its spread at random; a fixed seed makes each run repeat
        // the same draws.
        Random::Seed(7);
        // The switch is static and outlives a test. The sound test turns it off, so it has to be
        // set again here.
        GamePlayDatas::b_Sound = true;
        sink = Log::AddSink([this](const LogLine& l) {
            if (l.level == LogLevel::Error) errors.push_back(l.text);
        });
        world.RegisterScene("AttractRoom", [this](World& w) { Build(w); });
        world.RegisterScene("Elsewhere", [](World& w) { w.CreateGameObject("Nothing"); });
    }
    // The sink's lambda holds this fixture's address, so it has to go before the fixture does.
    void TearDown() override { Log::RemoveSink(sink); }

    // Both singletons are components that Build creates, so they can be initialised only after the
    // scene is loaded. The first ball comes 0.1 s later, when the pool and the shared materials
    // are ready.
    void Load() {
        world.LoadScene("AttractRoom");
        PoolsManager::_instance->InitPool();
        GamePublicObjects::_instance->InitPublicObjs();
    }

    void Build(World& w) {
        const int ball = w.DefineLayer("Ball");
        // A failed ball is moved to this layer, so the name must exist before any ball can fail.
        w.DefineLayer("InOrNoIn");
        // Keeps two balls that are out together from pushing each other off course.
        w.System<PhysicsWorld>().IgnoreLayerCollision(ball, ball);

        GameObject* parent = w.CreateGameObject("CameraParent");
        parent->transform()->SetPosition({16, 0, 0});
        GameObject* camObj = w.CreateGameObject("Main Camera", parent->transform());
        camObj->SetTag("MainCamera");
        // With the parent at x 16 the camera starts at (16, 3, -40). Framing changes this position
        // and the size below, so tests compare the end result with the free part of the screen and
        // not with these numbers.
        camObj->transform()->SetLocalPosition({0, 3, -40});
        camera = camObj->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 6.5f;
        cameraParent = parent->transform();

        GameObject* poolObj = w.CreateGameObject("Pools");
        pool = poolObj->AddComponent<ObjectPool>(PoolNames::POOL);
        pool->AddItem(PoolNames::AUTOBALL, MakeBall, 2);
        poolObj->AddComponent<PoolsManager>();

        auto* pub = w.CreateGameObject("GamePublicObjects")->AddComponent<GamePublicObjects>();
        pub->matBallNomal = Material::Create(ShaderKind::Lit, Color(0.9f, 0.4f, 0.1f, 1), "ball");
        // The failed look has to be a transparent material, because the fade works by lowering its
        // alpha.
        pub->matBallFailed = Material::Create(ShaderKind::Transparent, Color(0.9f, 0.4f, 0.1f, 1), "ballFailed");

        net = w.CreateGameObject("Net")->AddComponent<Cloth>();
        GameObject* rimPoint = w.CreateGameObject("CameraRimPos");
        rimPoint->transform()->SetPosition(kRimPoint);

        thrower = w.CreateGameObject("AutoThrowBall")->AddComponent<AutoThrowBall>();
        thrower->transCameraRimPos = rimPoint->transform();
        thrower->netCloth = net;
        // Zero unless it is changed before Load, so by default a lob depends on its step alone.
        thrower->fOffx = fOffx;
        // Fractions of the view: 0.02 to 0.61 across and 0.15 to 0.75 up.
        thrower->rectCourtView = Rect{0.02f, 0.15f, 0.59f, 0.6f};  // beside the menu's buttons
    }

    // The pool's builder for balls. The body starts kinematic with its rotation frozen, so a
    // waiting ball hangs where it was put; the launch makes it dynamic and clears the constraints.
    // The references that the ball component uses are wired by hand at the end.
    static GameObject* MakeBall(World& w) {
        GameObject* g = w.CreateGameObject(PoolNames::AUTOBALL);
        g->SetLayer(w.NameToLayer("Ball"));
        RigidbodyDef def;
        def.mass = kMass;
        def.isKinematic = true;
        def.constraints = RigidbodyConstraints::FreezeRotation;
        auto* body = g->AddComponent<Rigidbody>(def);
        g->AddComponent<SphereCollider>(kRadius);
        g->AddComponent<MeshRenderer>()->mesh = Meshes::Sphere(kRadius);
        auto* src = g->AddComponent<AudioSource>();
        auto* b = g->AddComponent<AutoBall>();
        b->thisRigidbody = body;
        b->audioSource = src;
        return g;
    }

    // ------------------------------------------------------------ driving
    void RunFor(double seconds) {
        // Time moves in whole frames, so the run ends on the first frame at or past the target and
        // may be almost one frame late. The 1e-9 absorbs rounding in the summed clock. Time checks
        // in the tests leave room for both.
        const double until = world.time().time + seconds;
        while (world.time().time < until - 1e-9) world.Tick(kFrame);
    }
    // Takes a time on the world clock, not a duration; a time already past runs no frame.
    void RunUntil(double t) { RunFor(t - world.time().time); }
    double now() const { return world.time().time; }

    std::vector<AutoBall*> Spawned() {
        std::vector<AutoBall*> out;
        // Balls lying in the pool are objects too, so only those the pool counts as handed out are
        // kept.
        for (AutoBall* b : world.FindObjectsOfType<AutoBall>())
            if (pool->IsSpawned(b->transform())) out.push_back(b);
        return out;
    }
    // Null before the first ball is created and again after each launch, because the thrower drops
    // its reference then. Take the pointer while the ball still waits.
    AutoBall* Waiting() { return thrower->objNewBall ? thrower->objNewBall->GetComponent<AutoBall>() : nullptr; }

    // Enters (or leaves) a trigger tagged `tag`.
    GameObject* Tagged(const std::string& tag) {
        GameObject* g = world.CreateGameObject(tag);
        g->SetTag(tag);
        // Far above the court, so the physics step does not report a real contact on top of the
        // call the test makes.
        g->transform()->SetPosition({0, 100, 0});
        g->AddComponent<BoxCollider>(Vector3(0.1f))->SetTrigger(true);
        return g;
    }
    // Calls the handler directly, so the outcome depends on the tag and not on the ball's path.
    // Enter and Exit each make a new object, which means a matching pair shares only its tag.
    void Enter(AutoBall* b, const std::string& tag) { b->OnTriggerEnter(Tagged(tag)->GetComponent<Collider>()); }
    void Exit(AutoBall* b, const std::string& tag) { b->OnTriggerExit(Tagged(tag)->GetComponent<Collider>()); }
    void Hit(AutoBall* b, const std::string& tag) {
        GameObject* g = world.CreateGameObject(tag);
        g->SetTag(tag);
        // Only the collider, object and transform are filled in. Whatever else a handler needs,
        // such as the speed behind a sound, has to come from the ball.
        Collision c;
        c.collider = g->AddComponent<BoxCollider>();
        c.gameObject = g;
        c.transform = g->transform();
        b->OnCollisionEnter(c);
    }
    // Runs to the launch of the first ball and returns it, in flight.
    AutoBall* FirstLaunched() {
        // Creation is due at 0.1 s and the launch at about 1.61 s, so 0.12 and 1.7 lie just past
        // each.
        RunUntil(0.12);
        AutoBall* b = Waiting();
        // A function that returns a value cannot use ASSERT, so a failure here does not stop the
        // test; callers check for null themselves.
        EXPECT_NE(b, nullptr);
        RunUntil(1.7);
        EXPECT_TRUE(b && b->bIsThrow);
        return b;
    }
};

// ---------------------------------------------------------------- the cycle

TEST_F(AttractRoom, FirstBallWaitsAtItsStepFramesTheShotThenLeavesWithTheLob) {
    Load();
    RunUntil(0.08);
    EXPECT_TRUE(Spawned().empty()) << "the first ball is created 0.1 s after the scene starts";
    RunUntil(0.12);
    ASSERT_EQ(Spawned().size(), 1u);
    AutoBall* ball = Waiting();
    ASSERT_NE(ball, nullptr);
    // The step chooses both the place and the strength of the shot: step 0 stands at x 35, step 49
    // at x 84.
    const int step = thrower->startx;
    ASSERT_GE(step, 0);
    ASSERT_LT(step, 50);
    const float x = 35.0f + static_cast<float>(step);
    EXPECT_EQ(ball->transform()->position(), Vector3(x, 0, 0));
    EXPECT_EQ(thrower->vecCreateBallPos, Vector3(x, 0, 0));
    EXPECT_TRUE(ball->thisRigidbody->isKinematic());
    EXPECT_EQ(thrower->NewBallRigidbody.get(), ball->thisRigidbody.get());

    // Framing: the size over 0.98 s, the pan over 1 s, ending with the shot's
    // box (beyond the rim to the shooter, the floor to the lob's top) fitted
    // into the part of the screen the menu leaves free: inside it across,
    // and filling it across or up.
    RunUntil(1.14);
    const Rect free = thrower->rectCourtView;
    // The camera is orthographic and looks along z, so the x on screen depends on the world x
    // alone and any y and z will do.
    const float left = camera->WorldToViewportPoint({thrower->vecFrameMin.x, 0, 0}).x;
    const float right = camera->WorldToViewportPoint({thrower->vecFrameMax.x, 0, 0}).x;
    // The rim point is at x 10, so the box must begin left of x 6.
    EXPECT_LT(thrower->vecFrameMin.x, kRimPoint.x - 4) << "the board and pole beyond the rim are in the box";
    EXPECT_GT(thrower->vecFrameMax.x, x);
    EXPECT_GT(thrower->vecFrameMax.y, 6) << "the lob rises well above the shooter";
    EXPECT_GE(left, free.x - 1e-3f);
    EXPECT_LE(right, free.x + free.width + 1e-3f);
    // Width and height are scaled together, so in general only the tighter one can fill its space
    // and the other has room to spare. Which one it is depends on the step drawn, hence the
    // either-or check at the end.
    const bool fillsAcross = std::fabs((right - left) - free.width) < 1e-3f;
    const float boxHigh = thrower->vecFrameMax.y - thrower->vecFrameMin.y;
    // An orthographic view is twice its size high, and 0.6 of that is free: a size of 10 leaves 12
    // units for the box.
    EXPECT_LE(boxHigh, 2 * camera->orthographicSize * free.height + 1e-3f);
    const bool fillsUp = std::fabs(boxHigh - 2 * camera->orthographicSize * free.height) < 1e-3f;
    EXPECT_TRUE(fillsAcross || fillsUp);
    // The aim has been made at the end of the pan; with no spread the lob is
    // (-19.9, 19.9) times the step's strength.
    EXPECT_FLOAT_EQ(thrower->viewX, 19.9f);
    EXPECT_EQ(thrower->vecStartPosForce, Vector3(x, 0, 0));
    // The throw goes towards negative x, to the rim. From step 0 the aim runs from (35, 0) to
    // (15.1, 19.9).
    EXPECT_NEAR(thrower->vecEndPosForce.x, x - 19.9f, 1e-4f);
    EXPECT_NEAR(thrower->vecEndPosForce.y, 19.9f, 1e-4f);
    EXPECT_NEAR(thrower->ThrowForce.x, -19.9f * thrower->power, 1e-4f);
    EXPECT_NEAR(thrower->ThrowForce.y, 19.9f * thrower->power, 1e-4f);
    EXPECT_EQ(thrower->ThrowForce.z, 0);

    // Launched 0.5 s after the aim (the pan ends at about 1.11 s).
    RunUntil(1.58);
    // Checked shortly before and shortly after the launch, so both an early and a late one fail.
    EXPECT_TRUE(ball->thisRigidbody->isKinematic());
    EXPECT_FALSE(ball->bIsThrow);
    RunUntil(1.66);
    EXPECT_TRUE(ball->bIsThrow);
    EXPECT_FALSE(ball->thisRigidbody->isKinematic());
    // The thrower lets go of a launched ball. Later tests rely on this: a set objNewBall after a
    // launch means that the next ball has come.
    EXPECT_FALSE(thrower->objNewBall);
    EXPECT_FALSE(thrower->NewBallRigidbody);
    EXPECT_EQ(ball->thisRigidbody->constraints(), RigidbodyConstraints::None);
    // An impulse F on 1.75 kg: vx = F / m exactly; vy less what gravity took
    // in the step or two since.
    const Vector3 v = ball->thisRigidbody->velocity();
    EXPECT_NEAR(v.x, -19.9f * thrower->power / kMass, 1e-3f);
    // 0.05 s of gravity takes 0.49 from the speed, which covers the two physics steps that may
    // have run since the launch.
    EXPECT_NEAR(v.y, 19.9f * thrower->power / kMass, 9.81f * 0.05f);
    // Torque 300 for one 0.02 s step on I = 0.4 m r² = 0.175: 34 rad/s,
    // capped at 7 (less a step or two of the default angular drag).
    EXPECT_NEAR(ball->thisRigidbody->angularVelocity().z, -7, 0.02f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(AttractRoom, StepsCoverZeroToFortyNineWithTheirPositionAndStrength) {
    Load();
    RunUntil(0.12);
    std::set<int> seen;
    // If the draw is even, one given step is missed in 600 tries with probability 0.98^600, about
    // 5 in a million. The clock stands still in this loop, so no pan or launch comes between the
    // draws.
    for (int i = 0; i < 600; ++i) {
        thrower->CreateBall();
        const int s = thrower->startx;
        seen.insert(s);
        ASSERT_EQ(thrower->vecCreateBallPos, Vector3(35.0f + static_cast<float>(s), 0, 0));
        if (s == 0) {
            ASSERT_EQ(thrower->power, 1.0f);
        }
        if (s == 49) {
            ASSERT_EQ(thrower->power, 1.685f);
        }
        ASSERT_GE(thrower->power, 1.0f);
        ASSERT_LE(thrower->power, 1.685f);
        // Giving each ball back before the next draw keeps 600 calls from needing 600 balls out at
        // once.
        pool->Despawn(thrower->objNewBall->transform());
    }
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 49) << "entry 50 is never drawn";
    // The set holds integers between 0 and 49, so a size of 50 proves that there is no gap.
    EXPECT_EQ(seen.size(), 50u);
}

struct PowerCase {
    int nX;
    // The strength before the call. Entries in range start from 9, which is not an expected value,
    // so a call that did nothing would show; indexes out of range start from 1.3 and must keep it.
    float before;
    float expected;
    const char* name;
};
// googletest finds this by its argument type and prints the name in failure messages in place of
// the raw bytes.
void PrintTo(const PowerCase& c, std::ostream* os) { *os << c.name; }

class ChangePowerTable : public ::testing::TestWithParam<PowerCase> {};

TEST_P(ChangePowerTable, SetsTheEntryOrLeavesThePowerAlone) {
    World world;
    // A bare component with no room and no references is enough, because the world is not ticked
    // and only ChangePower runs.
    auto* t = world.CreateGameObject("AutoThrowBall")->AddComponent<AutoThrowBall>();
    t->power = GetParam().before;
    t->ChangePower(GetParam().nX);
    EXPECT_EQ(t->power, GetParam().expected);
}

// Entries as the distance table lists them.
INSTANTIATE_TEST_SUITE_P(AttractPower, ChangePowerTable,
                         ::testing::Values(PowerCase{0, 9, 1.0f, "first"}, PowerCase{7, 9, 1.128f, "row0"},
                                           PowerCase{19, 9, 1.31f, "row1_end"}, PowerCase{25, 9, 1.395f, "middle"},
                                           PowerCase{43, 9, 1.622f, "row4"}, PowerCase{49, 9, 1.685f, "last_drawn"},
                                           PowerCase{50, 9, 1.7f, "fifty"}, PowerCase{51, 1.3f, 1.3f, "past_end"},
                                           PowerCase{-1, 1.3f, 1.3f, "negative"}),
                         [](const ::testing::TestParamInfo<PowerCase>& i) { return std::string(i.param.name); });

// JSThrow is called again and again on the first ball while it waits. No time passes between the
// calls, so the step and its strength stay the same and only the spread can change the force.
TEST_F(AttractRoom, WithoutSpreadTwoShotsFromOneStepAreTheSameAndWithItTheyVary) {
    Load();
    RunUntil(0.12);
    std::vector<float> zeroSpread;
    for (int i = 0; i < 5; ++i) {
        thrower->JSThrow();
        zeroSpread.push_back(thrower->ThrowForce.x);
        EXPECT_FLOAT_EQ(thrower->ThrowForce.y, 19.9f * thrower->power);
    }
    // Exact equality is right here: the same inputs go through the same arithmetic.
    EXPECT_TRUE(std::all_of(zeroSpread.begin(), zeroSpread.end(), [&](float f) { return f == zeroSpread[0]; }));

    // A spread of 0.5 puts viewX anywhere from 19.4 to 20.4.
    thrower->fOffx = 0.5f;
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 200; ++i) {
        thrower->JSThrow();
        ASSERT_GE(thrower->viewX, 19.4f);
        ASSERT_LE(thrower->viewX, 20.4f);
        ASSERT_NEAR(thrower->ThrowForce.x, -thrower->viewX * thrower->power, 1e-4f);
        ASSERT_FLOAT_EQ(thrower->ThrowForce.y, 19.9f * thrower->power) << "the spread is horizontal only";
        lo = std::min(lo, thrower->viewX);
        hi = std::max(hi, thrower->viewX);
    }
    // Both outer fifths of the range must be reached, which shows that the spread goes to both
    // sides and is not a small wobble around 19.9.
    EXPECT_LT(lo, 19.6f);
    EXPECT_GT(hi, 20.2f);
}

// ---------------------------------------------------------------- the ball

struct PassCase {
    // Entered in this order on a single ball; the two flags are the state expected after the last
    // one.
    std::vector<std::string> tags;
    bool pass1, pass2;
    const char* name;
};
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// The room is already a googletest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class AttractPasses : public AttractRoom, public ::testing::WithParamInterface<PassCase> {};

TEST_P(AttractPasses, MouthThenNetIsTheOnlyWayToTheNet) {
    Load();
    AutoBall* b = FirstLaunched();
    ASSERT_NE(b, nullptr);
    // The second pass counts only when the first is already set, so the order of the tags matters:
    // net then mouth leaves bPass1 true and bPass2 false. The rim's number is not compared between
    // the two.
    for (const std::string& tag : GetParam().tags) Enter(b, tag);
    EXPECT_EQ(b->bPass1, GetParam().pass1);
    EXPECT_EQ(b->bPass2, GetParam().pass2);
    EXPECT_FALSE(b->bFailed) << "passes never end the ball";
}

INSTANTIATE_TEST_SUITE_P(Attract, AttractPasses,
                         ::testing::Values(PassCase{{"Rim1Pass1", "Rim1Pass2"}, true, true, "mouth_then_net"},
                                           PassCase{{"Rim2Pass1", "Rim3Pass2"}, true, true, "any_rim_counts"},
                                           PassCase{{"Rim1Pass2"}, false, false, "net_from_below"},
                                           PassCase{{"Rim1Pass2", "Rim1Pass1"}, true, false, "net_then_mouth"},
                                           PassCase{{"ring", "AddClo1"}, false, false, "other_volumes"}),
                         [](const ::testing::TestParamInfo<PassCase>& i) { return std::string(i.param.name); });

TEST_F(AttractRoom, TheNetSlowsTheBallByHalfItsSpeedUntilItLeaves) {
    Load();
    AutoBall* b = FirstLaunched();
    ASSERT_NE(b, nullptr);
    // Read before the net is entered, with no tick in between, so it is the same speed that the
    // drag is worked out from: a ball at speed 16 gets a drag of 8.
    const float speed = glm::length(b->thisRigidbody->velocity());
    Enter(b, "Rim1Pass1");
    Enter(b, "Rim1Pass2");
    EXPECT_NEAR(b->thisRigidbody->drag(), 0.5f * speed, 1e-4f);
    Exit(b, "Rim1Pass2");
    EXPECT_EQ(b->thisRigidbody->drag(), 0);
}

TEST_F(AttractRoom, NetVolumeHandsTheBallsColliderToTheClothOnce) {
    Load();
    AutoBall* b = FirstLaunched();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->colPair.first);
    // Entering twice must add one pair, and the single exit below must remove it: membership is
    // not counted. A pair left behind would keep the cloth reacting to a ball that has gone.
    Enter(b, "AddClo1");
    Enter(b, "AddClo1");
    ASSERT_EQ(thrower->lstColPair.size(), 1u);
    ASSERT_EQ(net->sphereColliders().size(), 1u);
    EXPECT_EQ(net->sphereColliders()[0].first.get(), b->GetComponent<SphereCollider>());
    Exit(b, "AddClo1");
    EXPECT_TRUE(thrower->lstColPair.empty());
    EXPECT_TRUE(net->sphereColliders().empty());
}

TEST_F(AttractRoom, FloorContactDoesNotEndTheBall) {
    Load();
    AutoBall* b = FirstLaunched();
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 3; ++i) Hit(b, "floor");
    // Time for a delayed end to show itself, since a failure need not happen inside the contact
    // call.
    RunFor(0.5);
    EXPECT_FALSE(b->bFailed);
    EXPECT_TRUE(pool->IsSpawned(b->transform()));
    EXPECT_FALSE(thrower->objNewBall) << "no next ball yet";
}

TEST_F(AttractRoom, DeadZoneReturnsTheBallAtOnceAndAsksForOneNextBall) {
    Load();
    AutoBall* b = FirstLaunched();
    ASSERT_NE(b, nullptr);
    Enter(b, "deadZone");
    EXPECT_TRUE(b->bFailed);
    EXPECT_TRUE(b->bCreateNew);
    EXPECT_FALSE(pool->IsSpawned(b->transform()));
    EXPECT_TRUE(b->thisRigidbody->isKinematic());
    // The two materials belong to this one ball and are destroyed when it goes back. The shared
    // ones they are made from serve later balls.
    EXPECT_FALSE(b->matNomal->IsAlive());
    EXPECT_FALSE(b->matFailed->IsAlive());
    ASSERT_TRUE(thrower->objNewBall);
    const GameObject* next = thrower->objNewBall.get();
    EXPECT_NE(next, b->gameObject());
    // The object is only back in the pool, not destroyed, so its methods can still be called.
    // Neither a second dead zone nor a direct ImmediateFailed may ask for another ball.
    Enter(b, "deadZone");
    b->ImmediateFailed();
    EXPECT_EQ(thrower->objNewBall.get(), next) << "one next ball per ball";
    EXPECT_EQ(Spawned().size(), 1u);
}

TEST_F(AttractRoom, ARestingBallFadesForTwoSecondsThenTheNextShotBegins) {
    Load();
    AutoBall* b = FirstLaunched();
    ASSERT_NE(b, nullptr);
    // With gravity on, the body would pick up speed again and not count as resting.
    b->thisRigidbody->SetUseGravity(false);
    b->thisRigidbody->SetVelocity(Vector3(0));
    b->thisRigidbody->Sleep();
    const double slept = now();
    RunFor(0.03);  // the next physics step sees it asleep
    ASSERT_TRUE(b->bFailed);
    EXPECT_EQ(b->gameObject()->layer(), world.NameToLayer("InOrNoIn"));
    EXPECT_EQ(b->GetComponent<MeshRenderer>()->drawnMaterial(), b->matFailed.get());

    // 0.05 off the alpha every 0.1 s, the first at once: about 0.5 after 0.95 s.
    const MaterialPtr failed = b->matFailed;
    RunUntil(slept + 0.97);
    // Ten steps, at 0 to 0.9 s, take away 10 × 0.05 = 0.5. The tolerance allows for one step more
    // or less, as the fade begins a physics step after the ball falls asleep.
    EXPECT_NEAR(failed->GetColor("_Color").a, 0.5f, 0.051f);
    EXPECT_TRUE(pool->IsSpawned(b->transform()));
    // The twentieth step reaches 0 at 1.9 s: the ball goes back, the next one comes.
    RunUntil(slept + 1.85);
    EXPECT_TRUE(pool->IsSpawned(b->transform()));
    EXPECT_FALSE(thrower->objNewBall);
    // 1.9 s of fading, plus up to 0.03 s before the sleep is noticed, plus some slack.
    RunUntil(slept + 1.99);
    EXPECT_FALSE(pool->IsSpawned(b->transform()));
    EXPECT_FALSE(failed->IsAlive());
    ASSERT_TRUE(thrower->objNewBall);
    EXPECT_EQ(Spawned().size(), 1u);
}

TEST_F(AttractRoom, ADeadZoneDuringTheFadeAsksForNoSecondBall) {
    Load();
    AutoBall* b = FirstLaunched();
    ASSERT_NE(b, nullptr);
    b->SetFailed();
    RunFor(0.5);
    Enter(b, "deadZone");
    EXPECT_FALSE(thrower->objNewBall) << "a failing ball ignores the dead zone";
    // By now 2.5 s have passed since the failure, so the fade has ended at about 1.9 s and asked
    // for its ball.
    RunFor(2.0);
    ASSERT_TRUE(thrower->objNewBall);
    const GameObject* next = thrower->objNewBall.get();
    // The next ball would be launched about 1.5 s after its creation, so it still waits here and
    // the same pointer is expected.
    RunFor(0.5);
    EXPECT_EQ(thrower->objNewBall.get(), next);
}

TEST_F(AttractRoom, ABallReturnedByOthersWhileFadingAsksForNothing) {
    Load();
    AutoBall* b = FirstLaunched();
    ASSERT_NE(b, nullptr);
    b->SetFailed();
    pool->Despawn(b->transform());
    // Longer than the whole fade, so its last step would have come due.
    RunFor(2.5);
    EXPECT_FALSE(thrower->objNewBall) << "only a ball still out of the pool asks for the next";
    EXPECT_TRUE(Spawned().empty());
    EXPECT_TRUE(errors.empty());
}

// ---------------------------------------------------------------- sound

TEST_F(AttractRoom, LaunchAndImpactsSoundOnlyWithTheSoundSwitchOn) {
    auto clip = [](const char* name) { return AudioClip::FromFloat(name, 1, std::vector<float>(441, 0.1f)); };
    // Registering the name again before Load puts this builder in place of the one from SetUp: the
    // same room plus a sound bank. Each list gets one clip, so a random choice cannot change the
    // expected names.
    world.RegisterScene("AttractRoom", [this, clip](World& w) {
        Build(w);
        GameObject* bank = w.CreateGameObject("SoundController");
        bank->AddComponent<AudioSource>();
        auto* s = bank->AddComponent<SoundController>();
        s->ballWoofs = {clip("woof")};
        s->ballImpactRing = {clip("ring")};
        s->ballImpactFloor = {clip("floor")};
        s->ballImpactSheet = {clip("board")};
        s->ballImpactPole = {clip("pole")};
        s->ballImpactNet = {clip("net")};
    });
    Load();
    SilentBackend* silent = world.System<AudioSystem>().silentBackend();
    ASSERT_NE(silent, nullptr);
    auto played = [&] {
        std::vector<std::string> out;
        // Keeps only sounds that come from a ball's own source, named after the ball's object.
        for (const PlayRecord& p : silent->plays())
            if (p.source == PoolNames::AUTOBALL) out.push_back(p.clip);
        return out;
    };
    AutoBall* b = FirstLaunched();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(played(), std::vector<std::string>{"woof"});
    silent->ClearPlays();

    b->thisRigidbody->SetUseGravity(false);
    b->thisRigidbody->SetVelocity(Vector3(0, -6, 0));
    RunFor(0.02);
    // The last two tags, holder and wall, have no sound and must add nothing to the list. Of the
    // two triggers after them only the second, the net, is heard.
    for (const char* tag : {"ring", "floor", "board", "pole", "holder", "wall"}) Hit(b, tag);
    Enter(b, "Rim1Pass1");
    Enter(b, "Rim1Pass2");
    EXPECT_EQ(played(), (std::vector<std::string>{"ring", "floor", "board", "pole", "net"}));
    // Speed 6: pitch 1.15 - 6 / 50, volume 6 × 0.125.
    ASSERT_FALSE(silent->plays().empty());
    EXPECT_NEAR(silent->plays()[0].pitch, 1.03f, 1e-3f);
    EXPECT_NEAR(silent->plays()[0].volume, 0.75f, 1e-3f);

    // Switched off in the menu: the next launch and its impacts are silent.
    GamePlayDatas::b_Sound = false;
    silent->ClearPlays();
    Enter(b, "deadZone");
    ASSERT_TRUE(thrower->objNewBall);
    // Taken now because the thrower forgets the ball at launch; the 1.7 s that follow outlast the
    // 1.5 s of pan and delay.
    AutoBall* next = Waiting();
    RunFor(1.7);
    ASSERT_TRUE(next->bIsThrow);
    Hit(next, "ring");
    EXPECT_TRUE(played().empty());
}

// ---------------------------------------------------------------- leaving

class AttractLeave : public AttractRoom, public ::testing::WithParamInterface<double> {};

TEST_P(AttractLeave, LeavingTheSceneStopsTheCycleWithoutTouchingTheNextScene) {
    Load();
    RunUntil(GetParam());
    world.LoadScene("Elsewhere");
    RunFor(0.05);
    EXPECT_FALSE(AutoThrowBall::_instance);
    // Longer than the pan, the launch delay and the fade together, so any timer left over from the
    // old scene would have fired and logged an error or made a ball.
    RunFor(12);
    EXPECT_TRUE(world.FindObjectsOfType<AutoBall>(true).empty());
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The camera's size and pan are tweens. One still running would go on writing to a camera that
    // went with its scene.
    EXPECT_EQ(world.System<TweenSystem>().activeCount(), 0u);
}

// Before the first ball, during the pan, while the launch is due, in flight.
INSTANTIATE_TEST_SUITE_P(Attract, AttractLeave, ::testing::Values(0.05, 0.6, 1.3, 2.5),
                         [](const ::testing::TestParamInfo<double>& i) {
                             // Test names may hold only letters, digits and underscores, so the
                             // time is written in hundredths: 0.6 becomes at_60cs.
                             return "at_" + std::to_string(static_cast<int>(i.param * 100)) + "cs";
                         });

}  // namespace
