// The Distance ball: real falls through real trigger volumes for the metre
// rule, the bad-ball test, the from-below and dead-zone rules; a ball at
// rest fades and asks for the next one; the floor, board and net rules with
// contact events handed to the ball; the metre display.
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "game/audio/SoundController.h"
#include "tests/game/distance_fixture.h"

namespace distancetest {
namespace {

using Plays = std::vector<std::pair<int, float>>;

// The one rim's volumes, high above every waiting ball: the mouth (pass 1)
// at y = 30, the net (pass 2) just below, the floor's top at y = 20.
class DistanceRimCourt : public DistanceFixture {
protected:
    // The base set-up must run first: it builds the court and calls InitPlayDatas, so these values
    // are written over its result. Starting at 10 metres leaves room for misses of two metres each
    // without reaching zero, and a best equal to the count means each gained metre raises both
    // numbers.
    void SetUp() override {
        DistanceFixture::SetUp();
        GamePlayDatas::b_Sound = true;
        GamePlayDatas::lMeter = 10;
        GamePlayDatas::lBestMeter = 10;
    }
    // Sizes are full extents about the centre: the mouth covers y 29.85 to 30.15 and the net 28.8
    // to 29.6, so a falling ball meets them in that order. The net's object is returned so that a
    // test can look at what gets attached to it; it is null when withNet is false. A deadZoneY of
    // 0 means no dead zone.
    GameObject* BuildRim(float x, bool withNet = true, float deadZoneY = 0) {
        Volume("Rim1Pass1", Vector3(x, 30, 0), Vector3(1.2f, 0.3f, 2));
        GameObject* net = withNet ? Volume("Rim1Pass2", Vector3(x, 29.2f, 0), Vector3(1.0f, 0.8f, 2)) : nullptr;
        if (deadZoneY != 0) Volume("deadZone", Vector3(x, deadZoneY, 0), Vector3(1.2f, 0.3f, 2));
        Volume("floor", Vector3(x, 19.5f, 0), Vector3(40, 1, 4), /*trigger=*/false);
        return net;
    }
    // Falls for `seconds`, noting whether the bad-ball notice ever showed.
    bool FallFor(float seconds) {
        // The notice is sampled after each step and latched, because it may be hidden again before
        // the fall is over.
        bool sawNotice = false;
        // The cast drops any fraction of a step, so the run can end slightly short of the time
        // asked for; callers should leave some margin.
        for (int i = 0; i < static_cast<int>(seconds / Time::kFixedDeltaTime); ++i) {
            Frame();
            sawNotice = sawNotice || uiManager->uisBadball->activeSelf();
        }
        return sawNotice;
    }
    // Reads the recorder that MakeBall puts on the ball itself, which is separate from the
    // thrower's own recorder.
    static Plays BallPlays(DistanceBall* b) { return b->GetComponent<RecordingSoundEFX>()->plays; }
};

// ---------------------------------------------------------------- the metre rule through the net
struct MetreCase {
    // One flight and its expected outcome. The flags default to false so a row names just what
    // differs from a clean fall; designated initialisers must keep the order in which the fields
    // are declared.
    const char* name;
    bool ring = false, board = false, floorBounce = false, advert = false;
    int metres;
    const char* popup;
    Plays slots = {};  // the ball's own effect slots, in order
};
// GoogleTest finds this through the argument's namespace and prints the case name in failure
// messages instead of raw bytes, so it has to stay in the same namespace as the struct.
void PrintTo(const MetreCase& c, std::ostream* os) { *os << c.name; }

// The rows pin these rules: a ring touch gives 1 metre, a clean basket 3, a clean bank shot 2, but
// 3 again if the ball also bounced on the floor. An advert ball gives 4 after a ring touch and 8
// when clean, with or without the board. Slot 2 accompanies clean baskets and comes first; slots 0
// and 1 follow for advert balls.
const MetreCase kMetreCases[] = {
    {.name = "Swish", .metres = 3, .popup = PoolNames::uisShowScoreLv2, .slots = {{2, 0.2f}}},
    {.name = "RingTouched", .ring = true, .metres = 1, .popup = PoolNames::uisShowScoreLv1},
    {.name = "CleanBankShot", .board = true, .metres = 2, .popup = PoolNames::uisShowScoreLv2, .slots = {{2, 0.2f}}},
    {.name = "CleanBankAfterAFloorBounce",
     .board = true,
     .floorBounce = true,
     .metres = 3,
     .popup = PoolNames::uisShowScoreLv2,
     .slots = {{2, 0.2f}}},
    {.name = "CleanAfterAFloorBounce",
     .floorBounce = true,
     .metres = 3,
     .popup = PoolNames::uisShowScoreLv2,
     .slots = {{2, 0.2f}}},
    {.name = "BoardThenRing", .ring = true, .board = true, .metres = 1, .popup = PoolNames::uisShowScoreLv1},
    {.name = "AdvertBallRing",
     .ring = true,
     .advert = true,
     .metres = 4,
     .popup = PoolNames::uisShowScoreADS,
     .slots = {{0, 1.0f}, {1, 1.0f}}},
    {.name = "AdvertBallClean",
     .advert = true,
     .metres = 8,
     .popup = PoolNames::uisShowScoreADS,
     .slots = {{2, 0.2f}, {0, 1.0f}, {1, 1.0f}}},
    {.name = "AdvertBallCleanBank",
     .board = true,
     .advert = true,
     .metres = 8,
     .popup = PoolNames::uisShowScoreADS,
     .slots = {{2, 0.2f}, {0, 1.0f}, {1, 1.0f}}},
};

class DistanceMetreRule : public DistanceRimCourt, public ::testing::WithParamInterface<MetreCase> {};

// Runs one row from the mouth to the return to the pool: first the state just after the basket is
// judged, then the state after the landing and the fade.
TEST_P(DistanceMetreRule, BasketAddsItsMetresMovesTheShooterAndShowsThePopup) {
    const MetreCase& c = GetParam();
    GameObject* net = BuildRim(30);  // x <= 35: the bad-ball test does not apply
    DistanceBall* b = SpawnBall(Vector3(30, 32, 0));
    // What the flight touched before the mouth, as its contacts would record it.
    b->bIsClear = !c.ring;
    // These flags are written after SpawnBall, whose reset would wipe them, and before the launch,
    // so the ball carries them into the mouth.
    b->bIsLanban1 = c.board;
    b->bIsFloor = c.floorBounce;
    // The floor bounce is left out on purpose of this flag; it is carried by bIsFloor alone.
    b->bIsAny = c.ring || c.board;
    if (c.advert) b->SetADSBall();
    Launch(b, Vector3(0, -1, 0));
    // To be clear of the net the ball's centre must sink below 28.55, a drop of 3.45 from 32; it
    // would touch the floor at 20.25, a drop of 11.75. The time chosen has to land between the
    // two.
    FallFor(0.9f);  // through the mouth and the net, not yet to the floor

    // Stops the test here if the basket was not judged, since the checks below would then fail for
    // that one reason.
    ASSERT_TRUE(b->bNoScore) << "judged on leaving the net";
    EXPECT_EQ(b->nTemp, c.metres);
    EXPECT_EQ(GamePlayDatas::lMeter, 10 + c.metres);
    EXPECT_EQ(GamePlayDatas::lBestMeter, 10 + c.metres);
    EXPECT_EQ(meterText->text, std::to_string(10 + c.metres) + "m");
    // A swish is worth 3 metres and so moves the shooter by 6.
    EXPECT_EQ(thrower->nLevelAddX, 2 * c.metres) << "2 units back per metre";
    // Compares the whole list, so a missing sound, an extra one, a wrong volume or a changed order
    // each fail the row.
    EXPECT_EQ(BallPlays(b), c.slots);
    EXPECT_EQ(b->gameObject()->layer(), world.NameToLayer("InOrNoIn"));

    ASSERT_TRUE(uiManager->tranTemp);
    EXPECT_EQ(uiManager->tranTemp->name(), c.popup);
    // The plain number, no multiplier. (Built with append: GCC 12 misreports
    // "+" + std::to_string(...) under -Wrestrict.)
    std::string expectedText(1, '+');
    expectedText.append(std::to_string(c.metres));
    EXPECT_EQ(uiManager->tranTemp->GetComponent<ShowScore>()->txtScore->text, expectedText);
    // Clean means no ring touch; a bank shot off the board still gets the clean-basket effect.
    const bool clean = !c.ring;
    EXPECT_EQ(pool->SpawnedCount(PoolNames::EFX_CLEARBALL), clean ? 1 : 0);
    if (clean) {
        // An assertion rather than an expectation, because GetChild(0) below needs the child to
        // exist.
        ASSERT_EQ(net->transform()->childCount(), 1) << "the clean-basket effect hangs in the net";
        EXPECT_EQ(net->transform()->GetChild(0)->gameObject()->name(), PoolNames::EFX_CLEARBALL);
    }
    EXPECT_EQ(pool->SpawnedCount(PoolNames::EFX_ADSINEFX), c.advert ? 1 : 0);
    if (c.advert) {
        EXPECT_FALSE(b->objAdsParticlesParent->activeSelf()) << "the carried particles give way";
    }

    // Then it lands on the floor after the mouth: it ends, no miss, one next ball.
    FallFor(3);
    // The three extra seconds have to cover the rest of the fall and then the fade, which takes
    // about two seconds.
    EXPECT_TRUE(b->bFailed);
    EXPECT_EQ(GamePlayDatas::lMeter, 10 + c.metres) << "a basket's ball reports no miss";
    EXPECT_EQ(NextBallRequests(), 1);
    EXPECT_FALSE(pool->IsSpawned(b->transform())) << "faded back into the pool";
    // Passes if the ball has let go of the pointer or if the material behind it is destroyed. The
    // ball is still read here after it went back, so the pool must keep the object rather than
    // delete it.
    EXPECT_FALSE(b->matFailed && b->matFailed->IsAlive()) << "its material copies are destroyed";
    EXPECT_FALSE(b->matNomal && b->matNomal->IsAlive());
}

// The case name becomes part of the test name, so names must be unique and made of letters and
// digits without spaces.
INSTANTIATE_TEST_SUITE_P(Baskets, DistanceMetreRule, ::testing::ValuesIn(kMetreCases),
                         [](const ::testing::TestParamInfo<MetreCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- bad ball
struct BadCase {
    // A ball dropped straight through a rim at rimX, with lastLineX as the x where its aim line
    // ended. 99999 is the value a reset leaves in fLastLineX.
    const char* name;
    float rimX;
    float lastLineX;
    bool bad;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class DistanceBadBall : public DistanceRimCourt, public ::testing::WithParamInterface<BadCase> {};

// For a rim beyond x = 35 the ball is bad when the line's end minus the rim's x is under the limit
// of 3: 39 - 40 = -1 and 42 - 40 = 2 are bad, while 43.5 - 40 = 3.5 counts. The table does not pin
// the exact limits, a gap of 3 or a rim at 35.
TEST_P(DistanceBadBall, AimLineBeyondOrCloseToTheRimCountsNothingBeyondX35) {
    const BadCase& c = GetParam();
    BuildRim(c.rimX);
    DistanceBall* b = SpawnBall(Vector3(c.rimX, 32, 0));
    // Has to follow SpawnBall, because the reset there puts the field back to 99999.
    b->fLastLineX = c.lastLineX;
    Launch(b, Vector3(0, -1, 0));
    const bool sawNotice = FallFor(0.9f);
    EXPECT_EQ(sawNotice, c.bad);
    // A ball that counts is a swish here, so 10 + 3 = 13, and the shooter moves 2 x 3 = 6.
    EXPECT_EQ(GamePlayDatas::lMeter, c.bad ? 10 : 13);
    EXPECT_EQ(thrower->nLevelAddX, c.bad ? 0 : 6) << "a bad ball leaves the shooter where it is";
    FallFor(3);
    EXPECT_EQ(GamePlayDatas::lMeter, c.bad ? 10 : 13) << "nor does it count as a miss";
    // A bad ball still has to bring the next one, or the run would stall.
    EXPECT_EQ(NextBallRequests(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, DistanceBadBall,
                         ::testing::Values(BadCase{"LineEndedBehindTheShooterCounts", 40, 99999, false},
                                           BadCase{"LineEndedBeyondTheRimIsBad", 40, 39, true},
                                           BadCase{"LineEndedWithin3OfTheRimIsBad", 40, 42, true},
                                           BadCase{"LineEnded35AwayCounts", 40, 43.5f, false},
                                           BadCase{"AtX35OrLessTheTestDoesNotApply", 30, 29, false}),
                         [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- misses and the dead zone
TEST_F(DistanceRimCourt, IntoTheNetFromBelowIsAMiss) {
    // The ball's top starts at 27.25, 1.55 under the net's lower face, so it enters the net moving
    // up without having been through the mouth.
    BuildRim(30);
    DistanceBall* b = SpawnBall(Vector3(30, 27, 0));
    Launch(b, Vector3(0, 9, 0));
    FallFor(0.4f);
    EXPECT_TRUE(b->bFailed);
    EXPECT_EQ(GamePlayDatas::lMeter, 8) << "two metres off";
    EXPECT_EQ(NextBallRequests(), 0) << "the next ball comes when the fade ends or the floor is hit";
    FallFor(3);
    EXPECT_EQ(GamePlayDatas::lMeter, 8) << "reported once";
    // The fade and the floor can both ask for the next ball; this checks that one failed ball
    // leads to a single request.
    EXPECT_EQ(NextBallRequests(), 1);
}

// meterAfter is the metre count expected after the ball vanishes, from a start of 10: 8 for a
// miss, 10 when nothing is reported.
struct DeadZoneCase {
    const char* name;
    bool withNet;
    float deadZoneY;
    int64_t meterAfter;
};
void PrintTo(const DeadZoneCase& c, std::ostream* os) { *os << c.name; }
class DistanceDeadZone : public DistanceRimCourt, public ::testing::WithParamInterface<DeadZoneCase> {};

// Unlike other failures, the dead zone skips the fade: return to the pool and the request for the
// next ball both happen in the step of the touch.
TEST_P(DistanceDeadZone, BallVanishesAtOnceAndTheNextComesAtOnce) {
    const DeadZoneCase& c = GetParam();
    BuildRim(30, c.withNet, c.deadZoneY);
    DistanceBall* b = SpawnBall(Vector3(30, 32, 0));
    Launch(b, Vector3(0, -1, 0));
    // Stops on the very frame the ball fails, so the checks below see that step and not a later
    // one. The cap of 100 frames keeps a ball that does not fail from hanging the test.
    for (int i = 0; i < 100 && !b->bFailed; ++i) Frame();
    ASSERT_TRUE(b->bFailed);
    EXPECT_FALSE(pool->IsSpawned(b->transform())) << "gone in the same step";
    EXPECT_EQ(NextBallRequests(), 1);
    EXPECT_EQ(GamePlayDatas::lMeter, c.meterAfter);
    EXPECT_EQ(thrower->nLevelAddX, 0);
}

// At y = 31 the zone ends at 30.85, above the mouth's top of 30.15, so the ball meets it first. At
// 29.2 it takes the place of the missing net, and the ball reaches it after the mouth.
INSTANTIATE_TEST_SUITE_P(Table, DistanceDeadZone,
                         ::testing::Values(DeadZoneCase{"BeforeTheMouthIsAMiss", true, 31, 8},
                                           DeadZoneCase{"AfterTheMouthReportsNothing", false, 29.2f, 10}),
                         [](const ::testing::TestParamInfo<DeadZoneCase>& i) { return std::string(i.param.name); });

TEST_F(DistanceRimCourt, BallAtRestFadesAndTheNextComesAboutTwoSecondsLater) {
    Volume("ring", Vector3(30, 25, 0), Vector3(2, 0.2f, 2), /*trigger=*/false);
    // The ring's top is at 25 + 0.1 = 25.1; adding the radius and a gap of 0.05 lets the ball drop
    // a hair and settle instead of starting inside the ring.
    DistanceBall* b = SpawnBall(Vector3(30, 25.1f + kBallRadius + 0.05f, 0));
    Launch(b, Vector3(0));
    double failedAt = -1, nextAt = -1;
    // Each time is recorded once, at its first occurrence, with -1 standing for not yet. The loop
    // ends at the first request or after 400 frames.
    for (int i = 0; i < 400 && nextAt < 0; ++i) {
        Frame();
        if (b->bFailed && failedAt < 0) failedAt = world.time().time;
        if (NextBallRequests() > 0) nextAt = world.time().time;
    }
    ASSERT_GT(failedAt, 0) << "the resting ball went to sleep and failed";
    ASSERT_GT(nextAt, 0);
    // Twenty steps of 0.05 take alpha from 1 to 0. They span 1.9 s if the first runs at once and
    // 2.0 s if it waits one interval; the tolerance admits both.
    EXPECT_NEAR(nextAt - failedAt, 1.95, 0.1) << "20 fade steps of 0.05 alpha, 0.1 s apart";
    EXPECT_EQ(GamePlayDatas::lMeter, 8) << "failing before the net is a miss";
    EXPECT_FLOAT_EQ(b->colMatColor.a, 0);
    EXPECT_FALSE(pool->IsSpawned(b->transform()));
}

// ---------------------------------------------------------------- contact rules
class DistanceContactRules : public DistanceRimCourt {
protected:
    // These tests call the ball's contact handlers directly, which isolates each rule from the
    // path of a real flight.
    void SetUp() override {
        DistanceRimCourt::SetUp();
        // Far from anything, waiting: only the events handed over below reach it.
        ball = SpawnBall(Vector3(-20, 60, 0));
        // Set by hand, because Launch would also release the body and let it fall.
        ball->bIsThrow = true;
    }
    // Hands the current ball a collision with a fresh object carrying the tag. The optional parent
    // matters for boards, where the parent's tag tells which rim the board belongs to.
    void Hit(const std::string& tag, GameObject* parent = nullptr) {
        GameObject* g = world.CreateGameObject(tag, parent ? parent->transform() : nullptr);
        g->SetTag(tag);
        Collision c;
        c.collider = g->AddComponent<BoxCollider>();
        c.gameObject = g;
        c.transform = g->transform();
        ball->OnCollisionEnter(c);
    }
    // The volume is parked far from the ball so that physics raises no event of its own. The
    // collider is returned because some tests pass the same one to both the enter and the exit
    // handler.
    Collider* Trigger(const std::string& tag) {
        GameObject* g = world.CreateGameObject(tag);
        g->SetTag(tag);
        g->transform()->SetPosition(Vector3(-100, 0, 0));
        auto* box = g->AddComponent<BoxCollider>();
        box->SetTrigger(true);
        return box;
    }
    // The ball that Hit talks to; a test that needs a fresh one reassigns this pointer.
    DistanceBall* ball = nullptr;
};

// The first bounce just sets bIsFloor. The second fails the ball and takes 10 to 8; the third must
// change nothing, since the ball has already reported.
TEST_F(DistanceContactRules, UntouchedBallMayBounceOnceThenFailsAtTheSecond) {
    Hit("floor");
    EXPECT_FALSE(ball->bFailed);
    EXPECT_TRUE(ball->bIsFloor);
    EXPECT_EQ(NextBallRequests(), 0);
    Hit("floor");
    EXPECT_TRUE(ball->bFailed);
    EXPECT_EQ(NextBallRequests(), 1);
    EXPECT_EQ(GamePlayDatas::lMeter, 8);
    Hit("floor");
    EXPECT_EQ(NextBallRequests(), 1) << "one request per ball";
    EXPECT_EQ(GamePlayDatas::lMeter, 8) << "one miss per ball";
}

// Each round uses a new ball and costs 2 metres, so the count goes 10, 8, 6, 4, 2 and stays above
// zero; the request for a next ball depends on metres being left.
TEST_F(DistanceContactRules, FloorAfterRingBoardHolderOrMouthEndsTheBallAtOnce) {
    for (const char* first : {"ring", "board", "holder", "Rim1Pass1"}) {
        SCOPED_TRACE(first);
        ball = SpawnBall(Vector3(-20, 60, 0));
        ball->bIsThrow = true;
        const int before = NextBallRequests();
        const int64_t metres = GamePlayDatas::lMeter;
        // The mouth is a trigger volume, so it arrives through the trigger handler and not as a
        // collision.
        if (std::string(first) == "Rim1Pass1") ball->OnTriggerEnter(Trigger(first));
        else Hit(first);
        EXPECT_TRUE(ball->bIsAny);
        Hit("floor");
        EXPECT_TRUE(ball->bFailed);
        EXPECT_EQ(NextBallRequests(), before + 1);
        // Holds for the mouth as well: passing it without the net is a miss at the floor, whereas
        // a dead zone after the mouth takes nothing off.
        EXPECT_EQ(GamePlayDatas::lMeter, metres - 2) << "outside the net: a miss";
    }
}

// Three board hits cover the rule: a board under another rim's tag, the right board after the
// mouth, and the right board on a fresh ball. Only the last sets bIsLanban1.
TEST_F(DistanceContactRules, BoardTouchCountsOnlyOnRimBoard1AndBeforeTheMouth) {
    GameObject* other = world.CreateGameObject("OtherBoard");
    other->SetTag("RimBoard2");
    Hit("board", other);
    EXPECT_FALSE(ball->bIsLanban1);
    EXPECT_TRUE(ball->bIsClear) << "a board is not the ring";
    GameObject* board1 = world.CreateGameObject("Board1");
    board1->SetTag("RimBoard1");
    ball->OnTriggerEnter(Trigger("Rim2Pass1"));  // any rim's mouth counts as pass 1
    EXPECT_TRUE(ball->bPass1);
    Hit("board", board1);
    EXPECT_FALSE(ball->bIsLanban1) << "after pass 1 a board touch is no bank shot";

    // ball is reassigned too, because Hit sends its collision to that pointer.
    DistanceBall* early = ball = SpawnBall(Vector3(-20, 60, 0));
    Hit("board", board1);
    EXPECT_TRUE(early->bIsLanban1);
    Hit("ring");
    EXPECT_FALSE(early->bIsClear);
}

TEST_F(DistanceContactRules, NetSlowsTheBallAndOnlyTheFirstExitIsJudged) {
    Collider* mouth = Trigger("Rim1Pass1");
    Collider* net = Trigger("Rim1Pass2");
    // The body must be dynamic to carry a velocity, and with gravity off the speed stays at the 6
    // on which the drag check is based.
    ball->thisRigidbody->SetKinematic(false);
    ball->thisRigidbody->SetUseGravity(false);
    ball->thisRigidbody->SetVelocity(Vector3(0, -6, 0));
    // The order matters: entering the net without the mouth first is the from-below miss.
    ball->OnTriggerEnter(mouth);
    ball->OnTriggerEnter(net);
    EXPECT_TRUE(ball->bPass2);
    EXPECT_NEAR(ball->thisRigidbody->drag(), 3, 1e-4f) << "0.5 x the speed of 6";
    ball->OnTriggerExit(net);
    EXPECT_EQ(ball->thisRigidbody->drag(), 0);
    // An untouched ball scores 3, so 10 becomes 13.
    EXPECT_EQ(GamePlayDatas::lMeter, 13);
    ball->OnTriggerEnter(net);
    ball->OnTriggerExit(net);
    EXPECT_EQ(GamePlayDatas::lMeter, 13) << "judged once";
    EXPECT_EQ(pool->SpawnedCount(PoolNames::uisShowScoreLv2), 1);

    // Other rims' nets only reset the drag; they never judge.
    DistanceBall* other = ball = SpawnBall(Vector3(-20, 60, 0));
    Collider* net2 = Trigger("Rim2Pass2");
    ball->OnTriggerEnter(Trigger("Rim2Pass1"));
    // A non-zero drag is planted first, so that the reset to 0 on leaving can be seen.
    other->thisRigidbody->SetDrag(5);
    ball->OnTriggerExit(net2);
    EXPECT_EQ(other->thisRigidbody->drag(), 0);
    EXPECT_FALSE(other->bNoScore);
}

TEST_F(DistanceContactRules, NetContactVolumeHandsTheBallToTheCloth) {
    Collider* addClo = Trigger("AddClo1");
    ball->OnTriggerEnter(addClo);
    // Checked with an assertion because the next line reads element 0. The list must be empty
    // again after the exit, or the cloth would go on reacting to a ball that has left.
    ASSERT_EQ(pub->clothNet->sphereColliders().size(), 1u);
    EXPECT_EQ(pub->clothNet->sphereColliders()[0].first.get(), ball->GetComponent<SphereCollider>());
    ball->OnTriggerExit(addClo);
    EXPECT_TRUE(pub->clothNet->sphereColliders().empty());
}

TEST_F(DistanceContactRules, ImpactSoundFollowsTheBallsSpeed) {
    auto clip = AudioClip::FromFloat("clang", 1, std::vector<float>(441, 0.1f));
    GameObject* bank = world.CreateGameObject("SoundController");
    bank->AddComponent<AudioSource>();
    // With a single clip in the list, the choice of clip cannot vary between runs.
    bank->AddComponent<SoundController>()->ballImpactRing = {clip};
    Frame();  // the bank registers when enabled
    auto& silent = *world.System<AudioSystem>().silentBackend();
    ball->thisRigidbody->SetKinematic(false);
    // The pooled ball is built with all axes frozen; the freeze has to go before a velocity can
    // take effect.
    ball->thisRigidbody->SetConstraints(RigidbodyConstraints::None);
    ball->thisRigidbody->SetUseGravity(false);
    ball->thisRigidbody->SetVelocity(Vector3(0, -6, 0));
    Frame();
    // Drops whatever was recorded during the set-up frames, so the count of one below belongs to
    // this hit.
    silent.ClearPlays();
    Hit("ring");
    ASSERT_EQ(silent.plays().size(), 1u);
    EXPECT_NEAR(silent.plays()[0].pitch, 1.15f - 6.0f / 50, 1e-3);  // 1.03
    EXPECT_NEAR(silent.plays()[0].volume, 6 * 0.125f, 1e-3);        // 0.75

    ball->thisRigidbody->SetVelocity(Vector3(0, -40, 0));
    Frame();
    silent.ClearPlays();
    Hit("ring");
    ASSERT_EQ(silent.plays().size(), 1u);
    // At speed 40 the unclamped pitch would be 1.15 - 40/50 = 0.35; with the clamp it is 1.15 -
    // 15/50 = 0.85.
    EXPECT_NEAR(silent.plays()[0].pitch, 1.15f - 15.0f / 50, 1e-3) << "speed clamped to 15: 0.85, not 0.35";

    GamePlayDatas::b_Sound = false;
    Hit("ring");
    // The list is not cleared before this hit, so the one entry is the play from the hit before.
    EXPECT_EQ(silent.plays().size(), 1u) << "sound off: nothing plays";
}

TEST_F(DistanceContactRules, FailedAdvertBallFadesItsEffects) {
    ball->SetADSBall();
    EXPECT_EQ(ball->GetComponentInChildren<MeshRenderer>(true)->sharedMaterial, ball->matFailed)
        << "the advert ball's own look";
    EXPECT_FLOAT_EQ(ball->trailADS->time, 0.5f);
    EXPECT_NEAR(ball->trailADS->startColor.a, 0.5647f, 1e-4f);
    ball->SetFailed();
    // Stopping at 0.45 s puts the check between the step at 0.4 s and the next possible one at 0.5
    // s.
    Run(0.45f);  // 5 steps at 0, 0.1, ... 0.4 s: the particles are gone after 4
    EXPECT_LE(ball->colADSParticle.a, 0);
    EXPECT_FALSE(ball->IsInvoking("DelADSEFX"));
    EXPECT_NEAR(ball->trailADS->time, 0.1f, 1e-4f) << "0.5 - 4 x 0.1";
    // The alpha goes 0.5647, 0.3647, 0.1647 and would then be -0.0353; it is held at 0 from there
    // on.
    EXPECT_EQ(ball->fADSTrailAlpha, 0) << "0.5647 - 4 x 0.2, not below 0";
}

TEST_F(DistanceContactRules, ResetAfterAFadedAdvertBallGivesTheTemplatesTrailBack) {
    // Saved before SetADSBall overwrites the trail; the ball still has the values MakeBall gave
    // it.
    const float time = ball->trailADS->time;
    const Color colour = ball->trailADS->startColor;
    ball->SetADSBall();
    ball->SetFailed();
    Run(2.5f);
    ball->InitLanqiu();
    EXPECT_FLOAT_EQ(ball->trailADS->time, time) << "a pooled ball reused after an advert ball keeps its trail";
    EXPECT_EQ(ball->trailADS->startColor, colour);
    // A second turn as an advert ball must start from the full 0.5 s and alpha again, not from
    // what the earlier fade left behind.
    ball->SetADSBall();
    EXPECT_FLOAT_EQ(ball->trailADS->time, 0.5f);
    EXPECT_NEAR(ball->trailADS->startColor.a, 0.5647f, 1e-4f);
}

// ---------------------------------------------------------------- best distance and reset
TEST_F(DistanceRimCourt, ReachingTheStoredBestMarksItForPosting) {
    DistanceBall* b = SpawnBall(Vector3(-20, 60, 0));
    // Replaces the 10 from the set-up: 1 + 3 = 4 then lands exactly on the stored best, the edge
    // the test is about.
    GamePlayDatas::lMeter = 1;
    GamePlayDatas::lBestMeter = 1;
    record->lBestMeter = 4;
    record->bPostMeter = false;
    // With true as the second argument the result is the 3 of a clean basket; with false, further
    // down, it is the 1 of a ring touch.
    EXPECT_EQ(b->AddMeter(false, true, false), 3);
    EXPECT_EQ(GamePlayDatas::lBestMeter, 4);
    EXPECT_TRUE(record->bPostMeter) << "equal to the stored best: posted again";
    EXPECT_EQ(record->lBestMeter, 4);

    // Below the run's best (after misses) nothing moves.
    record->bPostMeter = false;
    // 0 + 1 = 1 stays under the run's best of 4, so neither the best nor the posting flag may
    // change.
    GamePlayDatas::lMeter = 0;
    EXPECT_EQ(b->AddMeter(false, false, false), 1);
    EXPECT_EQ(GamePlayDatas::lBestMeter, 4);
    EXPECT_FALSE(record->bPostMeter);
}

TEST_F(DistanceRimCourt, ResetClearsAnAdvertBallForReuse) {
    DistanceBall* b = SpawnBall(Vector3(-20, 60, 0));
    b->SetADSBall();
    // Dirties the fields by hand, so the test proves the reset restores each of them whatever
    // state the ball was left in.
    b->bPass1 = b->bIsAny = b->bNoScore = true;
    b->bIsClear = false;
    b->fLastLineX = 3;
    b->colMatColor.a = 0.2f;
    // Keeps a handle on the old copy, since the reset replaces matNomal and the old material could
    // not be checked afterwards.
    const MaterialPtr oldNomal = b->matNomal;
    b->InitLanqiu();
    EXPECT_FALSE(b->bIsADSBall || b->bPass1 || b->bIsAny || b->bNoScore);
    EXPECT_TRUE(b->bIsClear);
    EXPECT_EQ(b->fLastLineX, 99999);
    EXPECT_FALSE(b->objAdsParticlesParent->activeSelf());
    EXPECT_EQ(b->colMatColor, pub->colBallNomalColor);
    EXPECT_FALSE(oldNomal->IsAlive()) << "the copies of an earlier reset are not leaked";
    EXPECT_EQ(b->GetComponent<MeshRenderer>()->drawnMaterial(), b->matNomal.get());
    // A judged basket leaves the ball on the InOrNoIn layer, so a reused ball has to be put back
    // on this one.
    EXPECT_EQ(b->gameObject()->layer(), world.NameToLayer("Ball"));
}

TEST_F(DistanceFixture, MeterDisplayNeverShowsANegativeCount) {
    EXPECT_EQ(meterText->text, "0m") << "at creation";
    GamePlayDatas::lMeter = 12;
    meter->ShowMeter();
    EXPECT_EQ(meterText->text, "12m");
    GamePlayDatas::lMeter = -3;
    meter->ShowMeter();
    EXPECT_EQ(meterText->text, "0m");
    // ShowMeter corrects the stored count as well as the text, so later additions start from 0 and
    // not from -3.
    EXPECT_EQ(GamePlayDatas::lMeter, 0);
}

}  // namespace
}  // namespace distancetest
