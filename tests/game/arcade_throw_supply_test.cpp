// The thrower's ball supply: creation, the end of the run, AddBall, the
// special-ball counters, the three-ball wait, the shooting position and the
// nets' collider lists.
#include <string>
#include <vector>

#include "tests/game/arcade_throw_fixture.h"

namespace throwtest {
namespace {

// Every test here starts from a thrower that InitThrowBall has already set up. The base SetUp has
// to run first, because it is what provides the thrower used on the next line.
class Supply : public ThrowFixture {
protected:
    void SetUp() override {
        ThrowFixture::SetUp();
        thrower->InitThrowBall();
    }
    // One complete turn. The drag launches the waiting ball and takes it from the supply;
    // FinishBall then reports its end, and that report either makes the next ball or ends the run.
    // Tests that need something to happen in flight call the two steps separately.
    void ThrowAndFinish() {
        Drag({60, 40}, {55, 48});
        FinishBall();
    }
    std::string EndScoreText() const { return endPanel->lblEndScore->text; }
};

// ---------------------------------------------------------------- supply and end of run
TEST_F(Supply, ExactlyMaxBallThrowsThenOneGameOver) {
    const int nMax = thrower->nMaxBall;
    int throws = 0;
    // The cap of 100 ends the loop with a failed count, not a hang, if the game-over flag is never
    // raised.
    while (!GamePlayDatas::bGameOver && throws < 100) {
        const int before = thrower->nHaveBall;
        Drag({60, 40}, {55, 48});
        // A drag counts as a throw only if it lowered the supply by exactly one, so a drag that
        // launches nothing cannot help reach nMax.
        if (thrower->nHaveBall == before - 1) ++throws;
        EXPECT_FALSE(GamePlayDatas::bGameOver) << "the run ends when the last ball finishes, not at its launch";
        FinishBall();
    }
    EXPECT_EQ(throws, nMax);
    EXPECT_EQ(thrower->nHaveBall, 0);
    EXPECT_TRUE(uiManager->Falidui->activeSelf());
    EXPECT_EQ(EndScoreText(), "0");
    EXPECT_FALSE(thrower->objNewBall);

    // Nothing more: no ball, no second panel, the supply stays at 0.
    GamePlayDatas::lScore = 99;
    // The score was raised to 99 just before this second report. If the end of the run were
    // handled again, the panel would change from "0" to "99", which makes a repeat visible.
    FinishBall();
    Drag({60, 40}, {55, 48});
    EXPECT_EQ(thrower->nHaveBall, 0);
    EXPECT_FALSE(thrower->objNewBall);
    EXPECT_EQ(EndScoreText(), "0");  // the panel keeps what it showed
}

// score and best are the values in place before the last ball finishes; expectPost and expectBest
// are what the record must hold afterwards. With 90 against 70 the best becomes 90 and is marked
// for posting; with 50 against 70 neither changes.
struct BestCase {
    std::string name;
    int64_t score, best;
    bool expectPost;
    int64_t expectBest;
};
void PrintTo(const BestCase& c, std::ostream* os) { *os << c.name; }
class EndOfRun : public Supply, public ::testing::WithParamInterface<BestCase> {};

TEST_P(EndOfRun, BestKeptAndMarkedForPosting) {
    const BestCase& c = GetParam();
    record->lBestScore = c.best;
    // Cleared first, so that a true value after the run can only have been set by the end of the
    // run itself.
    record->bPostScore = false;
    GamePlayDatas::lScore = c.score;
    // With one ball left, a single turn reaches the end of the run. The score and the record must
    // be in place before it, since the comparison happens when that ball finishes.
    thrower->nHaveBall = 1;
    ThrowAndFinish();
    ASSERT_TRUE(GamePlayDatas::bGameOver);
    EXPECT_EQ(record->bPostScore, c.expectPost);
    EXPECT_EQ(record->lBestScore, c.expectBest);
    EXPECT_EQ(EndScoreText(), std::to_string(c.score));
}

// The two equal cases, 0 against 0 and 70 against 70, fix the comparison as "not below the best":
// a strict comparison would leave both unposted.
INSTANTIATE_TEST_SUITE_P(Table, EndOfRun,
                         ::testing::Values(BestCase{"NothingScoredOnAFreshRecord", 0, 0, true, 0},
                                           BestCase{"EqualScorePosts", 70, 70, true, 70},
                                           BestCase{"NewBest", 90, 70, true, 90},
                                           BestCase{"BelowBest", 50, 70, false, 70}),
                         [](const ::testing::TestParamInfo<BestCase>& i) { return i.param.name; });

TEST_F(Supply, AddBallStopsAtTheLimitButThePopUpShowsTheFullNumber) {
    Drag({60, 40}, {55, 48});  // 9 left of 10
    ASSERT_EQ(thrower->nHaveBall, 9);
    // 9 + 2 would be 11, so the supply is cut to 10 and one of the two balls is lost. The pop-up
    // still reads "+2", because it shows the amount given and not the amount kept.
    thrower->AddBall(2);
    EXPECT_EQ(thrower->nHaveBall, 10);
    EXPECT_EQ(leftBalls->txt3dBallNum->text, "x10");
    ASSERT_TRUE(uiManager->tranTemp);
    auto* popup = uiManager->tranTemp->GetComponent<AddBallShow>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->txtBall->text, "+2");
}

TEST_F(Supply, ABasketWithTheLastBallKeepsTheRunGoing) {
    thrower->nHaveBall = 1;
    Drag({60, 40}, {55, 48});
    ASSERT_EQ(thrower->nHaveBall, 0);
    // The order matters: the supply is looked at when the ball finishes. Refilled from 0 to 1
    // before that, the run goes on and a new ball is made; with no refill the same report would
    // end the run.
    thrower->AddBall(1);  // the last ball scores before it finishes
    FinishBall();
    EXPECT_FALSE(GamePlayDatas::bGameOver);
    EXPECT_TRUE(thrower->objNewBall);
}

TEST_F(Supply, EmptySupplyAfterAThreeBallShotEndsWithTheFirstBallToFinish) {
    thrower->nHaveBall = 2;
    // The helper and the drag after it use up both balls between them, so the three-ball shot is
    // in the air with a supply of 0.
    StartThreeBallShot();
    Drag({60, 30}, {56, 33});
    ASSERT_EQ(thrower->nHaveBall, 0);
    FinishBall(true);
    EXPECT_TRUE(GamePlayDatas::bGameOver);
    // One of the two still in flight scores and refills the supply: still no ball.
    thrower->AddBall(1);
    // These are the second and third reports of the shot, which would normally create the next
    // ball, and the supply is back at 1. The run has already ended, though, and a later refill
    // must not revive it.
    FinishBall(true);
    FinishBall(true);
    EXPECT_FALSE(thrower->objNewBall);
    EXPECT_FALSE(thrower->bCanThrow);
}

// ---------------------------------------------------------------- fire ball
TEST_F(Supply, FireBallEarnedBySwishesGoesToTheNextBall) {
    // An advert is made available so that the missing offer further down is caused by the fire
    // ball and not by having no advert to show.
    GamePlayDatas::bCanPlayADS = true;
    Drag({60, 40}, {55, 48});
    for (int i = 0; i < 3; ++i) thrower->AddFireBallCount();
    // The third count raises two flags with different lifetimes. bFireBall is used up when the
    // next ball is made, together with the counter; bThrowFireBall stays up while that ball waits
    // and drops at its launch.
    EXPECT_TRUE(thrower->bFireBall);
    EXPECT_TRUE(thrower->bThrowFireBall);
    thrower->AddFireBallCount();  // already earned: not counted
    EXPECT_EQ(thrower->nFireBallCount, 3);

    FinishBall();
    Balls* ball = WaitingBall();
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->bIsSpecialFireBall);
    EXPECT_FALSE(thrower->bFireBall);
    EXPECT_EQ(thrower->nFireBallCount, 0);
    EXPECT_FALSE(thrower->bCanClickADS) << "a fire ball never carries the advert offer";
    EXPECT_TRUE(thrower->bThrowFireBall);
    Drag({60, 40}, {55, 48});
    EXPECT_FALSE(thrower->bThrowFireBall);
}

TEST_F(Supply, FireBallOfAThreeBallShotGoesToAllThree) {
    Drag({60, 40}, {55, 48});
    // Set directly while a ball is in flight, in place of earning it through bank shots. The next
    // FinishBall then finds both rewards pending and has to combine them: three balls, each marked
    // as a fire ball, for one earned fire ball.
    thrower->bThreeBall = true;
    for (int i = 0; i < 3; ++i) thrower->AddFireBallCount();
    FinishBall();
    for (auto& b : thrower->objThreeBalls) {
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->GetComponent<Balls>()->bIsSpecialFireBall);
        EXPECT_TRUE(b->GetComponent<Balls>()->bIsThreeBall);
    }
    EXPECT_FALSE(thrower->bFireBall);
    EXPECT_EQ(thrower->nFireBallCount, 0);
}

// ---------------------------------------------------------------- three-ball shot
TEST_F(Supply, ThreeBallShotComesAfterTheBankShotCountAndAllStartAtOnePoint) {
    Drag({60, 40}, {55, 48});
    thrower->AddThreeBallCount();
    EXPECT_FALSE(thrower->bThreeBall);
    // Two counts earn the shot. The flag is still down after the first and up after the second,
    // and a third leaves the counter at 2.
    thrower->AddThreeBallCount();
    EXPECT_TRUE(thrower->bThreeBall);
    thrower->AddThreeBallCount();  // already earned: not counted
    EXPECT_EQ(thrower->nThreeBallCount, 2);
    FinishBall();
    ASSERT_EQ(thrower->objThreeBalls.size(), 3u);
    // The first ball's position is the reference for the other two. The thrower's vecCreateBallPos
    // is checked through vecStartPos and through the shooting marker, so ball, stored start and
    // marker have to agree.
    const Vector3 p0 = thrower->objThreeBalls[0]->transform()->position();
    for (auto& b : thrower->objThreeBalls) {
        ASSERT_TRUE(b);
        EXPECT_EQ(b->transform()->position(), p0);
        EXPECT_EQ(b->GetComponent<Balls>()->vecStartPos, thrower->vecCreateBallPos);
    }
    // Equal positions alone would also hold if one ball were stored in several slots, so
    // neighbouring slots are checked to be different objects.
    EXPECT_NE(thrower->objThreeBalls[0].get(), thrower->objThreeBalls[1].get());
    EXPECT_NE(thrower->objThreeBalls[1].get(), thrower->objThreeBalls[2].get());
    EXPECT_TRUE(thrower->bShanggeThreeBall);
    EXPECT_EQ(thrower->tranShootpos->position(), thrower->vecCreateBallPos);
}

// In the light stage every ball made, one or three, carries the red rim's
// index: its basket there is what pays x5 (x10 for an advert ball).
TEST_F(Supply, BallsMadeInTheLightStageCarryTheRedRim) {
    thrower->bIsOpenLight = true;
    thrower->nInLightRedIndex = 2;
    // The index is set before the turn because a ball takes it when it is made, which happens at
    // the finish of the ball before it.
    ThrowAndFinish();
    ASSERT_TRUE(thrower->objNewBall);
    EXPECT_EQ(thrower->objNewBall->GetComponent<Balls>()->nLightRedIndex, 2);

    // Changed from 2 to 1 while the single ball still waits. The three balls made afterwards carry
    // 1, so the index is read afresh at each creation.
    thrower->nInLightRedIndex = 1;
    Drag({60, 40}, {55, 48});
    thrower->bThreeBall = true;
    FinishBall();
    ASSERT_EQ(thrower->objThreeBalls.size(), 3u);
    for (auto& b : thrower->objThreeBalls) {
        ASSERT_TRUE(b);
        EXPECT_EQ(b->GetComponent<Balls>()->nLightRedIndex, 1);
    }
}

TEST_F(Supply, OnlyTheThirdReportOfAThreeBallShotCreatesTheNextBall) {
    StartThreeBallShot();
    Drag({60, 30}, {56, 33});
    FinishBall(true);
    FinishBall(true);
    EXPECT_FALSE(thrower->objNewBall);
    // Each report of the shot raises this counter. At 1 and 2 the thrower goes on waiting; the
    // third makes the next ball and puts both the counter and the shot flag back for the next
    // time.
    EXPECT_EQ(thrower->nShanggeThreeCount, 2);
    FinishBall(true);
    EXPECT_TRUE(thrower->objNewBall);
    EXPECT_FALSE(thrower->bShanggeThreeBall);
    EXPECT_EQ(thrower->nShanggeThreeCount, 0);
}

TEST_F(Supply, WithMovingRimsTheBallAfterAThreeBallShotComes03sLater) {
    StartThreeBallShot();
    Drag({60, 30}, {56, 33});
    // These four flags together put the thrower in the stage where the third rim moves between
    // balls. They are set after the launch, so they affect what the finish reports do and not the
    // shot itself.
    thrower->bOpen2Rim = thrower->bOpen3Rim = true;
    thrower->bUiShowMoveRim3 = thrower->bIsStartMoveRim = true;
    const float rim3y = thrower->objRim3->transform()->position().y;
    for (int i = 0; i < 3; ++i) FinishBall(true);
    EXPECT_FALSE(thrower->objNewBall);
    EXPECT_TRUE(Tweens::IsTweening(thrower->objRim3->transform()));
    Frames(14);  // 0.28 s
    EXPECT_FALSE(thrower->objNewBall);
    Frames(2);  // 0.32 s
    EXPECT_TRUE(thrower->objNewBall);
    // A frame is 0.02 s here, so 14 + 2 + 15 = 31 frames make 0.62 s since the last report, enough
    // for the 0.5 s tween to be over.
    Frames(15);  // the rim's 0.5 s move has ended at the height drawn
    EXPECT_FLOAT_EQ(thrower->objRim3->transform()->position().y, thrower->fTemp);
    // Without this check the test would also pass if the height drawn were the old one and the rim
    // had never moved.
    EXPECT_NE(thrower->objRim3->transform()->position().y, rim3y);
}

// ---------------------------------------------------------------- easy ball
TEST_F(Supply, ThirdMissInARowEarnsTheEasyBallAndItsOwnMissCountsAgain) {
    GamePlayDatas::bCanPlayADS = true;
    for (int i = 0; i < 3; ++i) {
        // Checked at the top of each pass, so the balls waiting after 0, 1 and 2 misses are plain.
        // The ball made after the third miss is examined below the loop.
        EXPECT_FALSE(WaitingBall()->bIsEasy) << "after " << i << " misses";
        Drag({60, 40}, {55, 48});
        // The miss is reported before the finish, as the next ball is made during FinishBall and
        // has to see the miss count as it stands after this throw.
        thrower->BallNoIn();
        FinishBall();
    }
    ASSERT_TRUE(WaitingBall()->bIsEasy);
    EXPECT_FALSE(thrower->bCanClickADS) << "an easy ball never carries the advert offer";
    EXPECT_EQ(thrower->nNoIn, 0);
    Drag({60, 40}, {55, 48});
    thrower->BallNoIn();
    FinishBall();
    EXPECT_FALSE(WaitingBall()->bIsEasy);
    EXPECT_EQ(thrower->nNoIn, 1) << "the easy ball's miss counts towards the next one";
}

TEST_F(Supply, ABasketResetsTheMissCount) {
    thrower->BallNoIn();
    thrower->BallNoIn();
    thrower->BallIn(false);
    // Two misses, a basket, then one miss gives 1. If the basket did not clear the count this
    // would be the third miss, and the easy ball would be earned.
    thrower->BallNoIn();
    EXPECT_EQ(thrower->nNoIn, 1);
    EXPECT_FALSE(thrower->bNextIsNoIn50);
}

TEST_F(Supply, EasyBallIsMarkedAndItsLaunchReturnsTheLineTo15Dots) {
    GamePlayDatas::bCanPlayADS = true;
    Drag({60, 40}, {55, 48});
    // Starts one short of the three misses needed, so that a single BallNoIn earns the easy ball.
    thrower->nNoIn = 2;
    thrower->BallNoIn();
    ASSERT_TRUE(thrower->bNextIsNoIn50);
    FinishBall();
    Balls* ball = WaitingBall();
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->bIsEasy);
    // The easy ball brings a longer aiming line, 100 dots against the usual 15, and making the
    // ball also clears the miss count.
    EXPECT_EQ(thrower->nDotsNum, 100);
    EXPECT_EQ(thrower->nNoIn, 0);
    EXPECT_FALSE(thrower->bCanClickADS);
    // The drag is split into its three parts so that the line can be read while the aim is held.
    // The switch back to 15 dots belongs to the release, hence the second check after it.
    Press({60, 40});
    MoveTo({55, 48});
    EXPECT_EQ(thrower->line->positionCount(), 100);
    Release({55, 48});
    EXPECT_EQ(thrower->nDotsNum, 15);
    EXPECT_FALSE(thrower->bNextIs15);
}

TEST_F(Supply, MissesDuringAThreeBallShotDoNotCountTowardsTheEasyBall) {
    StartThreeBallShot();
    Drag({60, 30}, {56, 33});
    const int before = thrower->nNoIn;
    // Three misses are as many as an easy ball takes in normal play, so an unchanged count here
    // shows that misses are ignored for the whole three-ball shot.
    thrower->BallNoIn();
    thrower->BallNoIn();
    thrower->BallNoIn();
    EXPECT_EQ(thrower->nNoIn, before);
    EXPECT_FALSE(thrower->bNextIsNoIn50);
}

// ---------------------------------------------------------------- advert offer
TEST_F(Supply, PlainSingleBallCarriesTheOfferOnlyWhenAnAdvertIsReady) {
    Drag({60, 40}, {55, 48});
    FinishBall();
    EXPECT_FALSE(thrower->bCanClickADS);
    EXPECT_FALSE(map->colliderADS->enabled());
    Drag({60, 40}, {55, 48});
    // The advert becomes ready while the ball is in flight. The offer is decided when the next
    // ball is made, so it has to be set before FinishBall to reach that ball.
    GamePlayDatas::bCanPlayADS = true;
    FinishBall();
    EXPECT_TRUE(thrower->bCanClickADS);
    EXPECT_TRUE(map->colliderADS->enabled());
    EXPECT_TRUE(ShowADS::instance->objCanADSShowParent->activeSelf());
}

// ---------------------------------------------------------------- shooting position
enum class Shot { In, NoIn };
// A sequence of results applied in order from the starting position, and the x at which the next
// ball should then be made.
struct ShootPosCase {
    std::string name;
    std::vector<Shot> shots;
    float expectX;
};
void PrintTo(const ShootPosCase& c, std::ostream* os) { *os << c.name; }
class ShootingPosition : public Supply, public ::testing::WithParamInterface<ShootPosCase> {};

// nDistanceBallNum is 2 here: the position moves from the second basket on.
TEST_P(ShootingPosition, MovesAwayOnBasketsAndBackOnMisses) {
    for (Shot s : GetParam().shots) s == Shot::In ? thrower->BallIn(false) : thrower->BallNoIn();
    EXPECT_FLOAT_EQ(thrower->vecCreateBallPos.x, GetParam().expectX);
    // nLevelAddX is the distance gained beyond the starting x of 35: 0 at 35, 1 at 36, and 50 at
    // the far limit of 85.
    EXPECT_EQ(thrower->nLevelAddX, static_cast<int>(GetParam().expectX) - 35);
    EXPECT_EQ(thrower->vecCreateBallPos.z, 0.0f);
}

std::vector<Shot> Repeat(Shot s, int n) { return std::vector<Shot>(static_cast<size_t>(n), s); }
std::vector<Shot> Concat(std::vector<Shot> a, const std::vector<Shot>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// In "MissStepsBack" x goes 35, 36, 37 over three baskets and back to 36. Sixty baskets would give
// 35 + 59 = 94 and are held at 85; the miss after them gives 84, so the surplus steps are dropped
// at the limit and not stored up.
INSTANTIATE_TEST_SUITE_P(
    Table, ShootingPosition,
    ::testing::Values(ShootPosCase{"FirstBasketKeeps35", {Shot::In}, 35},
                      ShootPosCase{"SecondBasketMoves", {Shot::In, Shot::In}, 36},
                      ShootPosCase{"MissesBeforeTheThresholdKeep", {Shot::NoIn, Shot::In, Shot::NoIn}, 35},
                      ShootPosCase{"MissStepsBack", {Shot::In, Shot::In, Shot::In, Shot::NoIn}, 36},
                      ShootPosCase{"NeverNearerThan35", {Shot::In, Shot::In, Shot::NoIn, Shot::NoIn, Shot::NoIn}, 35},
                      ShootPosCase{"NeverFurtherThan85", Repeat(Shot::In, 60), 85},
                      ShootPosCase{"BackFrom85", Concat(Repeat(Shot::In, 60), {Shot::NoIn}), 84}),
    [](const ::testing::TestParamInfo<ShootPosCase>& i) { return i.param.name; });

TEST_F(Supply, HeightsAreDrawnInTheirRanges) {
    EXPECT_EQ(thrower->vecCreateBallPos.x, 35.0f);
    // The bounds start out reversed and far apart, so the first draw replaces both of them.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 300; ++i) {
        thrower->BallIn(false);
        lo = std::min(lo, thrower->vecCreateBallPos.y), hi = std::max(hi, thrower->vecCreateBallPos.y);
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 12.0f);
    // If the draws are even over 0 to 12, the chance that 300 of them all miss the lowest unit is
    // (11/12)^300, far below one in a billion, so this check does not fail by bad luck.
    EXPECT_LT(lo, 1.0f);  // the range is used, not one value
    EXPECT_GT(hi, 11.0f);
    // Reset before the misses, since a miss draws from a narrower range, 1.3 to 8, and heights
    // left from the baskets would break its bounds.
    lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 300; ++i) {
        thrower->BallNoIn();
        lo = std::min(lo, thrower->vecCreateBallPos.y), hi = std::max(hi, thrower->vecCreateBallPos.y);
    }
    EXPECT_GE(lo, 1.3f);
    EXPECT_LE(hi, 8.0f);
    EXPECT_LT(lo, 2.0f);
    EXPECT_GT(hi, 7.3f);
}

TEST_F(Supply, FirstBallWaitsAt35AtAHeightFrom123To5) {
    // The height is random, so one start could fall in the range by luck; 50 restarts make a wrong
    // range likely to show.
    for (int run = 0; run < 50; ++run) {
        thrower->InitThrowBall();
        EXPECT_EQ(thrower->vecCreateBallPos.x, 35.0f);
        EXPECT_GE(thrower->vecCreateBallPos.y, 1.23f);
        EXPECT_LE(thrower->vecCreateBallPos.y, 5.0f);
    }
    EXPECT_EQ(WaitingBall()->transform()->position(), thrower->vecCreateBallPos);
    EXPECT_FLOAT_EQ(thrower->objDeadZoneBack->transform()->position().x, 45.0f);
}

// ---------------------------------------------------------------- net collider lists
class NetLists : public Supply {
protected:
    // Each call makes a new object with its own sphere and leaves the second collider null, so two
    // pairs differ by their first collider alone.
    ClothColliderPair Pair(const char* name) {
        return ClothColliderPair{world.CreateGameObject(name)->AddComponent<SphereCollider>(0.5f), nullptr};
    }
    // Returns the colliders in the cloth's own order, so comparing the result checks order as well
    // as membership.
    static std::vector<SphereCollider*> Firsts(const Cloth& c) {
        std::vector<SphereCollider*> out;
        for (auto& p : c.sphereColliders()) out.push_back(p.first.get());
        return out;
    }
};

TEST_F(NetLists, APairIsListedOnceAndTheClothMirrorsTheList) {
    const auto a = Pair("A"), b = Pair("B"), c = Pair("C");
    thrower->AddToCloth1(a);
    thrower->AddToCloth1(a);  // entered the net trigger twice
    thrower->AddToCloth1(b);
    EXPECT_EQ(thrower->lstColPair1.size(), 2u);
    EXPECT_EQ(Firsts(*pub->clothNet), (std::vector<SphereCollider*>{a.first.get(), b.first.get()}));
    thrower->DelToCloth1(c);  // never listed: nothing happens
    EXPECT_EQ(pub->clothNet->sphereColliders().size(), 2u);
    thrower->DelToCloth1(a);
    EXPECT_EQ(Firsts(*pub->clothNet), (std::vector<SphereCollider*>{b.first.get()}));
    // Removing a pair that is already gone must leave the remaining one, b, in place.
    thrower->DelToCloth1(a);
    EXPECT_EQ(thrower->lstColPair1.size(), 1u);
}

TEST_F(NetLists, EachNetKeepsItsOwnList) {
    const auto a = Pair("A"), b = Pair("B");
    thrower->AddToCloth2(a);
    thrower->AddToCloth3(b);
    EXPECT_TRUE(pub->clothNet->sphereColliders().empty());
    EXPECT_EQ(Firsts(*pub->clothNet2), (std::vector<SphereCollider*>{a.first.get()}));
    EXPECT_EQ(Firsts(*pub->clothNet3), (std::vector<SphereCollider*>{b.first.get()}));
    thrower->DelToCloth2(b);  // b is in net 3, not net 2
    EXPECT_EQ(pub->clothNet2->sphereColliders().size(), 1u);
    thrower->DelToCloth3(b);
    EXPECT_TRUE(pub->clothNet3->sphereColliders().empty());
}

TEST_F(NetLists, AnotherColliderWithTheSameFirstIsADifferentPair) {
    auto a = Pair("A");
    // Both pairs share the sphere of A but differ in the second collider. Both must be listed, so
    // the duplicate check has to compare the whole pair; comparing the first alone would leave a
    // list of 1.
    ClothColliderPair capsule{a.first, world.CreateGameObject("A2")->AddComponent<SphereCollider>(0.5f)};
    thrower->AddToCloth1(a);
    thrower->AddToCloth1(capsule);
    EXPECT_EQ(thrower->lstColPair1.size(), 2u);
}

}  // namespace
}  // namespace throwtest
