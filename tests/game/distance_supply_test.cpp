// The Distance ball supply: the set-up, the shooting-position ladder with
// its growing cap and camera re-framing, the two metres of a miss with a
// floor of 0, the end of the run, the best distance and the net's list.
#include <cmath>
#include <string>
#include <vector>

#include "game/distance/DistanceManager.h"
#include "game/frontend/FirstGameShow.h"
#include "tests/game/distance_fixture.h"

namespace distancetest {
namespace {

constexpr int M = 0;  // a miss in an outcome list; any other value: the metres of a basket

struct LadderCase {
    std::string name;
    std::vector<int> outcomes;
    // Expected, worked by hand from x = 17 + nLevelAddX, cap = nLevelAddX / 6.73 + 10.
    int levelAddX;
    float cap;
    bool reframed;  // the last move left the shooter at x >= 36
};
void PrintTo(const LadderCase& c, std::ostream* os) { *os << c.name; }

class DistanceLadder : public DistanceFixture, public ::testing::WithParamInterface<LadderCase> {};

TEST_P(DistanceLadder, ShootingPositionCapMarkerDeadZoneAndCamera) {
    const LadderCase& c = GetParam();
    thrower->InitThrowBall();
    GamePlayDatas::lMeter = 50;  // enough metres that no miss ends the run
    for (int o : c.outcomes) {
        const float yBefore = thrower->vecCreateBallPos.y;
        if (o == M) thrower->BallNoIn();
        else thrower->BallIn(o);
        const Vector3 p = thrower->vecCreateBallPos;
        // The heights drawn: up to 8 while nearer than x = 36, up to
        // nLevelAddX / 3 beyond after a basket; a miss beyond keeps the height.
        if (p.x < 36) {
            EXPECT_GE(p.y, 0);
            EXPECT_LE(p.y, 8);
        } else if (o == M) {
            EXPECT_EQ(p.y, yBefore);
        } else {
            EXPECT_GE(p.y, 0);
            EXPECT_LE(p.y, static_cast<float>(thrower->nLevelAddX) / 3);
        }
        thrower->CreateBall();  // what the ball does when it ends
    }

    const float x = 17.0f + static_cast<float>(c.levelAddX);
    EXPECT_EQ(thrower->nLevelAddX, c.levelAddX);
    EXPECT_FLOAT_EQ(thrower->vecCreateBallPos.x, x);
    EXPECT_EQ(thrower->vecCreateBallPos.z, 0);
    EXPECT_NEAR(GamePlayDatas::fDistanceThrowMaxPower, c.cap, 1e-4f);
    // The new ball waits at the shooting position; the marker never nearer than x = 28.
    ASSERT_NE(WaitingBall(), nullptr);
    EXPECT_EQ(thrower->objNewBall->transform()->position(), thrower->vecCreateBallPos);
    EXPECT_FLOAT_EQ(thrower->tranShootpos->position().x, std::max(x, 28.0f));
    EXPECT_FLOAT_EQ(thrower->tranShootpos->position().y, thrower->vecCreateBallPos.y);
    EXPECT_EQ(thrower->objDeadZoneBack->transform()->position(), Vector3(x + 10, 0, 0));
    EXPECT_EQ(vcam->target[1].target.get(), thrower->tranShootpos->gameObject());
    EXPECT_EQ(vcam->target[2].target.get(), thrower->objNewBall.get());

    // Re-framing zooms to a quarter of the span between the shooter and the
    // rim's view point (x = 2) and pans to 2 units past their middle, in 1 s.
    Run(1.1f);
    if (c.reframed) {
        EXPECT_NEAR(playCamera->orthographicSize, (x - kRimView.x) * 0.25f, 1e-3f);
        EXPECT_NEAR(playCameraRoot->transform()->position().x, (x + kRimView.x) * 0.5f + 2, 1e-3f);
    } else {
        EXPECT_FLOAT_EQ(playCamera->orthographicSize, 10) << "nearer than x = 36 the camera stays";
        EXPECT_FLOAT_EQ(playCameraRoot->transform()->position().x, 30);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DistanceLadder,
                         ::testing::Values(
                             // 3 m each: 6, 12, 18 units back, x 23, 29, 35.
                             LadderCase{"ThreeSwishesStayNearerThan36", {3, 3, 3}, 18, 12.67459f, false},
                             // Any fourth basket passes x = 36: 1 m more is x = 37.
                             LadderCase{"FourthBasketReframes", {3, 3, 3, 1}, 20, 12.97177f, true},
                             LadderCase{"MissAtTheStartStaysAt17", {M}, 0, 10, false},
                             LadderCase{"MissMovesFourUnitsForward", {3, M}, 2, 10.29718f, false},
                             LadderCase{"MissesNeverGoBelow17", {1, M, M}, 0, 10, false},
                             // 7 x 16 would be 112: stops at 101, x = 118, cap about 25.0.
                             LadderCase{"NeverBeyond118", {8, 8, 8, 8, 8, 8, 8}, 101, 25.00743f, true},
                             // 48 - 4 = 44, x = 61: still re-framed, the height kept.
                             LadderCase{"MissFarAwayReframesAndKeepsTheHeight", {8, 8, 8, M}, 44, 16.53789f, true}),
                         [](const ::testing::TestParamInfo<LadderCase>& i) { return i.param.name; });

TEST_F(DistanceFixture, StartHeightIsDrawnBetween135And8) {
    for (int i = 0; i < 50; ++i) {
        thrower->InitThrowBall();
        EXPECT_FLOAT_EQ(thrower->vecCreateBallPos.x, 17);
        EXPECT_GE(thrower->vecCreateBallPos.y, 1.35f);
        EXPECT_LE(thrower->vecCreateBallPos.y, 8.0f);
    }
}

// ---------------------------------------------------------------- metres and the end of the run
TEST_F(DistanceFixture, MissesTakeTwoMetresNeverBelowZero) {
    thrower->InitThrowBall();
    EXPECT_EQ(meterText->text, "1m") << "the set-up shows the starting count";
    GamePlayDatas::lMeter = 5;
    throwerSounds->plays.clear();
    thrower->BallNoIn();
    EXPECT_EQ(GamePlayDatas::lMeter, 3);
    EXPECT_EQ(meterText->text, "3m");
    thrower->BallNoIn();
    thrower->BallNoIn();
    EXPECT_EQ(GamePlayDatas::lMeter, 0) << "1 - 2 stops at 0";
    EXPECT_EQ(meterText->text, "0m");
    EXPECT_EQ(GamePlayDatas::lBestMeter, 1) << "a miss never lowers the run's best";
    // Slot 1 at the player's default volume for each miss; a basket plays slot 0.
    EXPECT_EQ(throwerSounds->plays, (std::vector<std::pair<int, float>>{{1, 0}, {1, 0}, {1, 0}}));
    thrower->BallIn(1);
    EXPECT_EQ(throwerSounds->plays.back(), std::make_pair(0, 0.0f));
}

TEST_F(DistanceFixture, RunStartingWithAMissEndsOnceWithTheBestOfOne) {
    thrower->InitThrowBall();
    ASSERT_EQ(record->lBestMeter, 0);  // a fresh record
    const int balls = pool->InstanceCount(PoolNames::DISTANCEBALL);
    thrower->BallNoIn();
    EXPECT_EQ(GamePlayDatas::lMeter, 0);
    EXPECT_EQ(meterText->text, "0m");
    EXPECT_FALSE(GamePlayDatas::bGameOver) << "the run ends when the next ball is due";

    thrower->CreateBall();
    EXPECT_TRUE(GamePlayDatas::bGameOver);
    EXPECT_EQ(pool->InstanceCount(PoolNames::DISTANCEBALL), balls) << "no ball is created";
    EXPECT_TRUE(endPanel->gameObject()->activeSelf());
    EXPECT_EQ(endPanel->lblEndScore->text, "1 m") << "the end panel shows the run's highest count";
    EXPECT_EQ(record->lBestMeter, 1);
    EXPECT_TRUE(record->bPostMeter);

    // A second request (another ball ending) opens nothing again.
    endPanel->gameObject()->SetActive(false);
    thrower->CreateBall();
    EXPECT_FALSE(endPanel->gameObject()->activeSelf());
    EXPECT_EQ(pool->InstanceCount(PoolNames::DISTANCEBALL), balls);

    // And the pointer is dead.
    Drag({60, 40}, {55, 48});
    EXPECT_FALSE(thrower->bIsPress);
}

struct BestCase {
    std::string name;
    int64_t storedBest;
    bool posted;
    int64_t bestAfter;
};
void PrintTo(const BestCase& c, std::ostream* os) { *os << c.name; }
class DistanceBestAtTheEnd : public DistanceFixture, public ::testing::WithParamInterface<BestCase> {};

// A run whose best is 5 (lMeter rose 1 -> 5, then misses took it to 0).
TEST_P(DistanceBestAtTheEnd, RecordTakesTheRunsBestWhenEqualOrHigher) {
    const BestCase& c = GetParam();
    record->lBestMeter = c.storedBest;
    record->bPostMeter = false;
    thrower->InitThrowBall();
    GamePlayDatas::lBestMeter = 5;
    GamePlayDatas::lMeter = 0;
    thrower->CreateBall();
    EXPECT_EQ(record->bPostMeter, c.posted);
    EXPECT_EQ(record->lBestMeter, c.bestAfter);
    EXPECT_EQ(endPanel->lblEndScore->text, "5 m");
}

INSTANTIATE_TEST_SUITE_P(Table, DistanceBestAtTheEnd,
                         ::testing::Values(BestCase{"Higher", 4, true, 5}, BestCase{"EqualIsPostedAgain", 5, true, 5},
                                           BestCase{"LowerKeepsTheRecord", 6, false, 6}),
                         [](const ::testing::TestParamInfo<BestCase>& i) { return i.param.name; });

// ---------------------------------------------------------------- the net's collider list
TEST_F(DistanceFixture, NetReactsToTheBallsInsideItsVolumeOnce) {
    auto* a = world.CreateGameObject("A")->AddComponent<SphereCollider>(0.25f);
    auto* b = world.CreateGameObject("B")->AddComponent<SphereCollider>(0.25f);
    const ClothColliderPair pa{a, nullptr}, pb{b, nullptr};
    Cloth* net = pub->clothNet.get();
    thrower->AddToCloth1(pa);
    thrower->AddToCloth1(pa);
    thrower->AddToCloth1(pb);
    ASSERT_EQ(thrower->lstColPair1.size(), 2u) << "a pair already in the list is not added twice";
    EXPECT_EQ(net->sphereColliders().size(), 2u);
    thrower->DelToCloth1(pa);
    thrower->DelToCloth1(pa);
    ASSERT_EQ(net->sphereColliders().size(), 1u);
    EXPECT_EQ(net->sphereColliders()[0].first.get(), b);
    thrower->DelToCloth1(pb);
    EXPECT_TRUE(net->sphereColliders().empty());
}

// ---------------------------------------------------------------- set-up
TEST_F(DistanceFixture, SetUpResetsTheRunFramesTheRimAndCreatesTheFirstBall) {
    GamePlayDatas::lMeter = 9;
    GamePlayDatas::bGameOver = true;
    GamePlayDatas::fDistanceThrowMaxPower = 20;
    record->bFirstGame = true;
    GameObject* hint = world.CreateGameObject("FirstGameShow");
    hint->AddComponent<FirstGameShow>();
    world.CreateGameObject("DistanceManager")->AddComponent<DistanceManager>();
    Frame();

    EXPECT_EQ(GamePlayDatas::lMeter, 1);
    EXPECT_EQ(GamePlayDatas::lBestMeter, 1);
    EXPECT_FALSE(GamePlayDatas::bGameOver);
    EXPECT_FLOAT_EQ(GamePlayDatas::fDistanceThrowMaxPower, 10);
    EXPECT_EQ(vcam->target[0].target.get(), world.Find("Rim1ShowScorePos"));
    EXPECT_EQ(vcam->target[1].target.get(), thrower->tranShootpos->gameObject());
    ASSERT_NE(WaitingBall(), nullptr);
    EXPECT_EQ(vcam->target[2].target.get(), thrower->objNewBall.get());
    EXPECT_FLOAT_EQ(thrower->vecCreateBallPos.x, 17);
    EXPECT_EQ(meterText->text, "1m");
    EXPECT_TRUE(map->objADSLight->transform()->localPosition().y < -5.9f) << "the advert light starts its rise";
    Run(0.4f);
    EXPECT_TRUE(hint->activeSelf()) << "the first-game hint shows 0.3 s later";
    EXPECT_FALSE(record->bFirstGame);
}

TEST_F(DistanceFixture, SetUpRunsOnceOnly) {
    world.CreateGameObject("FirstGameShow")->AddComponent<FirstGameShow>();
    GameObject* setup = world.CreateGameObject("DistanceManager");
    setup->AddComponent<DistanceManager>();
    Frame();
    const int balls = pool->InstanceCount(PoolNames::DISTANCEBALL);
    setup->SetActive(false);
    setup->SetActive(true);
    Frame();
    EXPECT_EQ(pool->InstanceCount(PoolNames::DISTANCEBALL), balls) << "no second first ball";
}

}  // namespace
}  // namespace distancetest
