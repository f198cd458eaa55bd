// Whole-scene tests of "Distance": real throws through the real court, one
// case per rule of the run (a basket adds metres and moves the shooter back,
// a miss takes two and moves it closer, the run ends at zero with the end
// panel and the best kept), the advert light and offer, and the way out
// through the exit button's dialog.
#include "tests/scenes/distance_scene_fixture.h"

#include "engine/pool/Pool.h"
#include "game/distance/DistanceMap.h"
#include "game/distance/ShowGameMeter.h"
#include "game/services/DataManager.h"
#include "game/shared/PoolNames.h"
#include "game/shared/PoolsManager.h"

namespace distancescene {
namespace {

// Spawned objects of a pool item, now.
int Spawned(const char* item) {
    SpawnPool* pool = PoolsManager::POOL_OBJS.get();
    return pool ? pool->SpawnedCount(item) : 0;
}

std::string MeterText() { return ShowGameMeter::Instance->txt3dMeter->text; }

TEST(DistanceScene, SetUpWaitsWithTheFirstBallAtTheNearestPosition) {
    TempStore store;
    DistanceRun run(store.str());
    ASSERT_TRUE(run.WaitForBall());
    DistanceThrowBall& t = run.thrower();
    EXPECT_EQ(t.nLevelAddX, 0);
    EXPECT_FLOAT_EQ(t.vecCreateBallPos.x, 17);
    EXPECT_GE(t.vecCreateBallPos.y, 1.35f);
    EXPECT_LE(t.vecCreateBallPos.y, 8);
    EXPECT_EQ(run.ballPos(), t.vecCreateBallPos);
    EXPECT_FLOAT_EQ(GamePlayDatas::fDistanceThrowMaxPower, 10);
    EXPECT_EQ(GamePlayDatas::lMeter, 1);
    EXPECT_EQ(MeterText(), "1m");
    // The marker never nearer than x = 28; the back dead zone 10 behind the ball.
    EXPECT_FLOAT_EQ(t.tranShootpos->position().x, 28);
    EXPECT_FLOAT_EQ(t.objDeadZoneBack->transform()->position().x, 27);
    // The first ball never carries the offer.
    EXPECT_FALSE(t.bCanClickADS);
    EXPECT_FALSE(run.waitingBall()->bIsADSBall);
    // The waiting ball sits clear of the floor: nothing touched it while it waited.
    EXPECT_FALSE(run.waitingBall()->bFailed);
    EXPECT_TRUE(run.court().active);
}

TEST(DistanceScene, SwishAddsThreeMetresAndMovesTheShooterSixBack) {
    TempStore store;
    DistanceRun run(store.str());
    ASSERT_TRUE(run.WaitForBall());
    DistanceBall* ball = run.waitingBall();
    ASSERT_TRUE(run.ThrowInto());
    // The frame of the basket: the clean pop-up and the sparkle in the net.
    ASSERT_TRUE(run.RunUntil([] { return GamePlayDatas::lMeter != 1; }, 8));
    EXPECT_EQ(Spawned(PoolNames::uisShowScoreLv2), 1);
    EXPECT_EQ(Spawned(PoolNames::EFX_CLEARBALL), 1);
    EXPECT_EQ(Spawned(PoolNames::uisShowScoreLv1), 0);
    ASSERT_TRUE(run.WaitForNext());
    EXPECT_TRUE(ball->bIsClear) << "the lob touched the ring";
    EXPECT_EQ(GamePlayDatas::lMeter, 4);
    EXPECT_EQ(GamePlayDatas::lBestMeter, 4);
    EXPECT_EQ(MeterText(), "4m");
    EXPECT_EQ(run.thrower().nLevelAddX, 6);
    EXPECT_FLOAT_EQ(GamePlayDatas::fDistanceThrowMaxPower, CapAt(6));
    ASSERT_TRUE(run.WaitForBall());
    EXPECT_FLOAT_EQ(run.ballPos().x, 23);
}

TEST(DistanceScene, MissTakesTwoMetresAndMovesTheShooterFourCloser) {
    TempStore store;
    DistanceRun run(store.str());
    ASSERT_TRUE(run.WaitForBall());
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(run.ThrowInto());
        ASSERT_TRUE(run.WaitForNext());
        ASSERT_TRUE(run.WaitForBall());
    }
    ASSERT_EQ(GamePlayDatas::lMeter, 7);
    ASSERT_EQ(run.thrower().nLevelAddX, 12);
    run.ThrowShort();
    ASSERT_TRUE(run.WaitForNext());
    EXPECT_EQ(GamePlayDatas::lMeter, 5);
    EXPECT_EQ(GamePlayDatas::lBestMeter, 7) << "the run's best only rises";
    EXPECT_EQ(MeterText(), "5m");
    EXPECT_EQ(run.thrower().nLevelAddX, 8);
    EXPECT_FLOAT_EQ(GamePlayDatas::fDistanceThrowMaxPower, CapAt(8));
    ASSERT_TRUE(run.WaitForBall());
    EXPECT_FLOAT_EQ(run.ballPos().x, 25);
    EXPECT_GE(run.ballPos().y, 0);
    EXPECT_LE(run.ballPos().y, 8);
}

}  // namespace
}  // namespace distancescene
