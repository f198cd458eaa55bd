// The ball's judgement: real falls through real trigger volumes for the
// basket, bad-ball, from-below, dead-zone and power-volume rules; a ball that
// comes to rest fades and asks for the next one about 2 s later; the floor,
// board and double-exit rules with contact events handed to the ball.
#include <ostream>

#include "engine/audio/Audio.h"
#include "game/audio/SoundController.h"
#include "tests/game/arcade_ball_fixture.h"

namespace balltest {
namespace {

// Rim 1's volumes around x = 10: the mouth (pass 1) at y = 10, the net (pass 2)
// just below it, the floor's top at y = 0.
const Vector3 kMouth{10, 10, 0};
// The net spans y = 8.8 to 9.6 and the mouth starts at 9.85. That gap of 0.25 is narrower than the
// ball's 0.5, so a falling ball enters the net while still touching the mouth.
const Vector3 kNet{10, 9.2f, 0};
// A volume 0.3 high here spans 10.85 to 11.15. The default start at y = 12 puts the ball's
// underside at 11.75, so it enters the volume on its way down and does not begin inside it.
const Vector3 kAboveMouth{10, 11, 0};

// The defaults describe a ball dropped straight through rim 1 with no interference, so a row names
// only what differs. Expected counts default to 0: a bad-ball row therefore expects neither a
// basket nor a miss, just the notice.
struct JudgeCase {
    const char* name;
    // Court.
    bool net = true;          // the pass-2 volume is there
    bool powerAbove = false;  // "Powerfull1" above the mouth
    float deadZoneY = 0;      // 0: none; else a "deadZone" volume at (10, y)
    // Ball.
    Vector3 start{10, 12, 0};
    Vector3 velocity{0, -1, 0};
    // The default lies far past the rim's x = 10 on the high side, so a row that leaves it alone
    // is not turned bad by the line.
    float lastLineX = 99999;  // where the aiming line ended
    bool threeBall = false;
    bool easy = false;
    // Expected.
    int baskets = 0, misses = 0;
    bool badNotice = false;
    bool vanishesAtOnce = false;  // returned to the pool in the step it failed
};

void PrintTo(const JudgeCase& c, std::ostream* os) { *os << c.name; }

const JudgeCase kJudgeCases[] = {
    {.name = "DownThroughMouthAndNetIsABasket", .baskets = 1},
    {.name = "LineEndedBeyondTheRimIsBad", .lastLineX = 9.0f, .badNotice = true},
    {.name = "LineEndedCloseToTheRimIsBad", .lastLineX = 11.5f, .badNotice = true},
    {.name = "LineFarBeyondCountsForAThreeBallShot", .lastLineX = 5.0f, .threeBall = true, .baskets = 1},
    {.name = "LineCloseIsBadForAThreeBallShot", .lastLineX = 12.0f, .threeBall = true, .badNotice = true},
    {.name = "EasyBallCountsWithTheLineBeyondTheRim", .lastLineX = 9.0f, .easy = true, .baskets = 1},
    {.name = "EasyBallCountsWithTheLineCloseToTheRim", .lastLineX = 11.5f, .easy = true, .baskets = 1},
    {.name = "UpThroughTheNetFirstIsAMiss", .start = {10, 7, 0}, .velocity = {0, 9, 0}, .misses = 1},
    {.name = "DeadZoneBeforeTheMouthIsAMiss", .deadZoneY = 11, .misses = 1, .vanishesAtOnce = true},
    {.name = "DeadZoneAfterTheMouthReportsNothing", .net = false, .deadZoneY = 9.2f, .vanishesAtOnce = true},
    {.name = "PowerVolumeMakesTheNetInert", .powerAbove = true, .misses = 1},
};

class JudgeTable : public BallFixture, public ::testing::WithParamInterface<JudgeCase> {
protected:
    // Call this before the ball is launched, since the ball is judged only by the volumes it meets
    // while falling. The order in which it meets them comes from their heights, not from the order
    // here.
    void BuildRim1(const JudgeCase& c) {
        Volume("Rim1Pass1", kMouth, Vector3(1.2f, 0.3f, 2));
        // The row with the dead zone at the net's own height leaves the net out, otherwise the
        // ball would enter both and the case would no longer show a ball that passed the mouth
        // alone.
        if (c.net) Volume("Rim1Pass2", kNet, Vector3(1.0f, 0.8f, 2));
        if (c.powerAbove) Volume("Powerfull1", kAboveMouth, Vector3(1.2f, 0.3f, 2));
        // Because 0 stands for no dead zone, a zone centred on y = 0 can't be asked for.
        if (c.deadZoneY != 0) Volume("deadZone", Vector3(10, c.deadZoneY, 0), Vector3(1.2f, 0.3f, 2));
        Volume("floor", Vector3(10, -0.5f, 0), Vector3(40, 1, 4), /*trigger=*/false);
    }
};

// Nothing is handed to the ball here: it is set up, released and left to the physics, and the
// checks read the thrower, the pool and the interface afterwards.
TEST_P(JudgeTable, OutcomeIsReportedOnceAndTheNextBallComesOnce) {
    const JudgeCase& c = GetParam();
    BuildRim1(c);
    Balls* b = SpawnBall(c.start);
    // The kind and the line's end are set after SpawnBall, whose InitLanqiu resets the ball, and
    // before Launch lets it fall.
    if (c.threeBall) b->SetThreeBall();
    if (c.easy) b->SetIsEasyBall();
    b->fLastLineX = c.lastLineX;
    Launch(b, c.velocity);

    // Long enough to fall to the floor, fail and fade out (2 s).
    bool sawNotice = false;
    for (int i = 0; i < 250; ++i) {
        world.Tick(Time::kFixedDeltaTime);
        // The notice hides itself again before the run ends, so it has to be sampled on every
        // tick. A single look at the end would miss it.
        sawNotice = sawNotice || ui->uisBadball->activeSelf();
    }

    EXPECT_EQ(thrower->nInBallCount, c.baskets);
    EXPECT_EQ(thrower->nNoIn, c.misses);
    EXPECT_EQ(sawNotice, c.badNotice);
    EXPECT_FALSE(ui->uisBadball->activeSelf()) << "the notice goes 2 s after the bad ball";
    EXPECT_EQ(GamePlayDatas::lScore > 0, c.baskets > 0);
    // InstanceCount still includes a pop-up that has gone back, while SpawnedCount covers only
    // those out now. After one basket the two read 1 and 0.
    EXPECT_EQ(pool->InstanceCount(PoolNames::uisShowScoreLv2), c.baskets) << "clean baskets show the clean pop-up";
    EXPECT_EQ(SpawnedCount(PoolNames::uisShowScoreLv2), 0) << "and it has gone back to the pool";
    EXPECT_EQ(SpawnedCount(PoolNames::EFX_CLEARBALL), c.baskets);
    // bFailed marks a ball that is finished, not one that missed: a ball that scored also ends
    // with it true while nNoIn stays 0.
    EXPECT_TRUE(b->bFailed);
    EXPECT_EQ(b->gameObject()->layer(), world.NameToLayer("InOrNoIn"));
    EXPECT_EQ(NextBallRequests(), 1);
    EXPECT_FALSE(pool->IsSpawned(b->transform())) << "the ball is back in the pool";
    // Either a cleared pointer or a destroyed material passes.
    EXPECT_FALSE(b->matFailed && b->matFailed->IsAlive()) << "its material copies are destroyed";
    EXPECT_FALSE(b->matNomal && b->matNomal->IsAlive());
}

TEST_P(JudgeTable, VanishesAtOnceOnlyInTheDeadZone) {
    const JudgeCase& c = GetParam();
    BuildRim1(c);
    Balls* b = SpawnBall(c.start);
    if (c.easy) b->SetIsEasyBall();
    b->fLastLineX = c.lastLineX;
    Launch(b, c.velocity);
    // Until the ball has failed, then one more frame.
    for (int i = 0; i < 500 && !b->bFailed; ++i) world.Tick(Time::kFixedDeltaTime);
    // The loop also ends after 500 ticks, so this stops the test if the ball never failed, when
    // the pool check below would mean nothing.
    ASSERT_TRUE(b->bFailed);
    world.Tick(Time::kFixedDeltaTime);
    // Any other failed ball is still fading at this point, so it is still spawned one tick later.
    EXPECT_EQ(!pool->IsSpawned(b->transform()), c.vanishesAtOnce);
}

INSTANTIATE_TEST_SUITE_P(Balls, JudgeTable, ::testing::ValuesIn(kJudgeCases),
                         [](const ::testing::TestParamInfo<JudgeCase>& i) { return std::string(i.param.name); });

TEST_F(BallFixture, BallAtRestOnARimFadesAndTheNextComesAboutTwoSecondsLater) {
    Volume("ring", Vector3(20, 5, 0), Vector3(2, 0.2f, 2), /*trigger=*/false);
    // The ring's top is at 5 + 0.1 = 5.1, so the ball's underside starts 0.05 above it. The drop
    // is short enough for the ball to settle quickly.
    Balls* b = SpawnBall(Vector3(20, 5.1f + kBallRadius + 0.05f, 0));
    Launch(b, Vector3(0));

    double failedAt = -1, nextAt = -1;
    for (int i = 0; i < 400 && nextAt < 0; ++i) {
        world.Tick(Time::kFixedDeltaTime);
        // Only the first tick with bFailed set is kept; -1 means not seen yet. The loop itself
        // ends on the first next-ball request.
        if (b->bFailed && failedAt < 0) failedAt = world.time().time;
        if (NextBallRequests() > 0) nextAt = world.time().time;
    }
    ASSERT_GT(failedAt, 0) << "the resting ball went to sleep and failed";
    EXPECT_LT(failedAt, 1.5) << "sleep comes soon after the ball rests";
    ASSERT_GT(nextAt, 0);
    // Twenty steps have 19 gaps between them, 1.9 s, or take 2.0 s if the first one waits too. The
    // window of 1.85 to 2.05 admits both.
    EXPECT_NEAR(nextAt - failedAt, 1.95, 0.1) << "20 fade steps of 0.05 alpha, 0.1 s apart";
    EXPECT_EQ(thrower->nNoIn, 1) << "failing before the net is a miss";
    EXPECT_FALSE(pool->IsSpawned(b->transform()));
    EXPECT_FLOAT_EQ(b->colMatColor.a, 0);
}

// ---------------------------------------------------------------- contact rules
class ContactRules : public BallFixture {
protected:
    void SetUp() override {
        BallFixture::SetUp();
        // Far from anything, waiting: only the events handed over below reach it.
        ball = SpawnBall(Vector3(-20, 40, 0));
        // SetThrow is used without Launch, so the body stays kinematic and the ball hangs where it
        // was spawned.
        ball->SetThrow();
    }
    // Each call builds a new object, so two hits with the same tag are two separate colliders.
    // Only the collider, object and transform of the contact are filled in; a rule that reads
    // other contact data would see defaults.
    void Hit(const std::string& tag, GameObject* parent = nullptr) {
        GameObject* g = world.CreateGameObject(tag, parent ? parent->transform() : nullptr);
        g->SetTag(tag);
        Collision c;
        c.collider = g->AddComponent<BoxCollider>();
        c.gameObject = g;
        c.transform = g->transform();
        ball->OnCollisionEnter(c);
    }
    Collider* Trigger(const std::string& tag) {
        GameObject* g = world.CreateGameObject(tag);
        g->SetTag(tag);
        // Kept well away from the ball, so that the physics adds no enter or exit events to those
        // the test sends.
        g->transform()->SetPosition(Vector3(-100, 0, 0));
        auto* box = g->AddComponent<BoxCollider>();
        box->SetTrigger(true);
        return box;
    }
    Balls* ball = nullptr;
};

TEST_F(ContactRules, UntouchedBallMayBounceOnceAndStillScore) {
    Hit("floor");
    EXPECT_FALSE(ball->bFailed);
    EXPECT_TRUE(ball->bIsFloor);
    ball->OnTriggerEnter(Trigger("Powerfull1"));
    EXPECT_FALSE(ball->bPowerFull1) << "power volumes are ignored after a floor bounce";
    EXPECT_EQ(NextBallRequests(), 0);

    Hit("floor");
    EXPECT_TRUE(ball->bFailed) << "a second floor contact fails it";
    EXPECT_EQ(NextBallRequests(), 1);
    EXPECT_EQ(thrower->nNoIn, 1);
    Hit("floor");
    EXPECT_EQ(NextBallRequests(), 1) << "one request per ball";
}

TEST_F(ContactRules, FloorAfterRingBoardOrHolderEndsTheBallAtOnce) {
    for (const char* first : {"ring", "board", "holder"}) {
        SCOPED_TRACE(first);
        // Each turn needs a fresh ball, because the previous one has already failed and made its
        // one request.
        ball = SpawnBall(Vector3(-20, 40, 0));
        ball->SetThrow();
        // Read after the spawn, so the extra balls this test makes itself are part of the baseline
        // and only the thrower's request adds 1.
        const int before = NextBallRequests();
        Hit(first);
        EXPECT_TRUE(ball->bIsAny);
        Hit("floor");
        EXPECT_TRUE(ball->bFailed);
        EXPECT_EQ(NextBallRequests(), before + 1);
    }
}

TEST_F(ContactRules, BoardTouchIsReadFromTheBoardsParentAndOnlyBeforeTheMouth) {
    GameObject* board2 = world.CreateGameObject("Board2");
    board2->SetTag("RimBoard2");
    // The contact's own tag is just "board"; which board it was comes from the parent's tag, so
    // the parent must be tagged before the hit.
    Hit("board", board2);
    EXPECT_TRUE(ball->bIsLanban2);
    EXPECT_FALSE(ball->bIsLanban1 || ball->bIsLanban3);
    EXPECT_TRUE(ball->bIsClear) << "a board is not the ring";

    GameObject* board3 = world.CreateGameObject("Board3");
    board3->SetTag("RimBoard3");
    ball->OnTriggerEnter(Trigger("Rim1Pass1"));
    Hit("board", board3);
    EXPECT_FALSE(ball->bIsLanban3) << "after pass 1 a board touch is no bank shot";

    Hit("ring");
    EXPECT_FALSE(ball->bIsClear);
}

TEST_F(ContactRules, OnlyTheFirstNetExitIsJudged) {
    Collider* mouth = Trigger("Rim2Pass1");
    Collider* net = Trigger("Rim2Pass2");
    ball->OnTriggerEnter(mouth);
    ball->OnTriggerEnter(net);
    EXPECT_TRUE(ball->bPass2);
    ball->OnTriggerExit(net);
    // Saved between the two passes, so the second exit can be shown to add no points as well as no
    // basket.
    const int64_t afterFirst = GamePlayDatas::lScore;
    ball->OnTriggerEnter(net);
    ball->OnTriggerExit(net);
    EXPECT_EQ(thrower->nInBallCount, 1);
    EXPECT_GT(afterFirst, 0);
    EXPECT_EQ(GamePlayDatas::lScore, afterFirst);
    EXPECT_EQ(SpawnedCount(PoolNames::uisShowScoreLv2), 1);
}

TEST_F(ContactRules, RedBasketSendsBallInTrueAndSpawnsTheX5Effect) {
    thrower->bRedLightOpen = true;
    // Rims are counted from 0 here, so index 1 goes with the Rim2 volumes below. The ball's own
    // index must match the thrower's for the basket to count as red.
    thrower->nInLightRedIndex = 1;
    ball->nLightRedIndex = 1;
    // Stands in for a ring touch without sending one.
    ball->bIsClear = false;
    Collider* net = Trigger("Rim2Pass2");
    ball->OnTriggerEnter(Trigger("Rim2Pass1"));
    ball->OnTriggerEnter(net);
    ball->OnTriggerExit(net);
    EXPECT_EQ(SpawnedCount(PoolNames::EFX_X5SCORE), 1);
    EXPECT_EQ(SpawnedCount(PoolNames::uisShowScoreLv3), 1) << "the red-rim pop-up";
    ASSERT_EQ(net->transform()->childCount(), 1) << "the effect hangs under the net volume";
    EXPECT_EQ(net->transform()->GetChild(0)->gameObject()->name(), PoolNames::EFX_X5SCORE);
    EXPECT_TRUE(thrower->bRedLightOpen) << "BallIn(true) keeps the red stage and picks the next red rim";
    EXPECT_EQ(GamePlayDatas::lScore, static_cast<int64_t>(ball->nTemp) * 5);
}

TEST_F(ContactRules, ImpactSoundFollowsTheBallsSpeed) {
    auto clip = AudioClip::FromFloat("clang", 1, std::vector<float>(441, 0.1f));
    GameObject* bank = world.CreateGameObject("SoundController");
    bank->AddComponent<AudioSource>();
    bank->AddComponent<SoundController>()->ballImpactRing = {clip};
    auto* source = ball->gameObject()->AddComponent<AudioSource>();
    ball->audioSource = source;
    world.Tick(Time::kFixedDeltaTime);  // the bank registers when enabled
    ASSERT_TRUE(SoundController::data);

    auto& silent = *world.System<AudioSystem>().silentBackend();
    ball->thisRigidbody->SetKinematic(false);
    // Without gravity the tick below leaves the speed at 6, which the expected pitch and volume
    // are worked out from.
    ball->thisRigidbody->SetUseGravity(false);
    ball->thisRigidbody->SetVelocity(Vector3(0, -6, 0));
    world.Tick(Time::kFixedDeltaTime);
    // Drops anything played during set-up, so the single play counted next comes from the ring
    // hit.
    silent.ClearPlays();
    Hit("ring");
    ASSERT_EQ(silent.plays().size(), 1u);
    EXPECT_NEAR(silent.plays()[0].pitch, 1.15f - 6.0f / 50, 1e-3);  // 1.03
    EXPECT_NEAR(silent.plays()[0].volume, 6 * 0.125f, 1e-3);        // 0.75

    GamePlayDatas::b_Sound = false;
    Hit("ring");
    EXPECT_EQ(silent.plays().size(), 1u) << "sound off: nothing plays";
}

}  // namespace
}  // namespace balltest
