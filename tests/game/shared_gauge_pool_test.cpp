// What the two play boards share through AdvertGauge, run on both boards
// alike, and the one lookup of a scene's pool, PoolsManager::ScenePool.
#include <gtest/gtest.h>

#include <string>

#include "engine/pool/Pool.h"
#include "engine/render/Render.h"
#include "engine/services/Services.h"
#include "game/arcade/Map.h"
#include "game/distance/DistanceMap.h"
#include "game/pools/PoolsManager.h"
#include "game/services/ADSManager.h"
#include "game/shared/GamePlayDatas.h"

namespace {

using namespace eng;

// ---------------------------------------------------------------- the gauge on both boards
// A board with just its gauge: the light (fADSTime 4 s: -6 to -2, one unit a
// second), its sprite and the offer's collider, and an advert manager whose
// network never answers, so the test alone decides when an advert is loaded.
template <class Board>
class GaugeOnBoth : public ::testing::Test {
protected:
    void SetUp() override {
        GamePlayDatas::bCanPlayADS = false;
        world.System<LocalAdNetwork>().settings().initAnswers = false;
        world.BeginBatch();
        board = world.CreateGameObject("Board")->AddComponent<Board>();
        board->objADSLight = world.CreateGameObject("Light", board->transform());
        board->sprADSLight = board->objADSLight->template AddComponent<SpriteRenderer>();
        board->sprADSLight->color = Colors::white;
        board->colliderADS = world.CreateGameObject("Offer", board->transform())->template AddComponent<BoxCollider>();
        board->fADSTime = 4;
        ads = world.CreateGameObject("ADSManager")->AddComponent<ADSManager>();
        world.EndBatch();
        world.Tick(0.02f);
    }
    void TearDown() override { GamePlayDatas::bCanPlayADS = false; }

    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) world.Tick(0.02f);
    }
    float LightY() const { return board->objADSLight->transform()->localPosition().y; }
    void LoadRewarded() { ads->OnAdLoaded(ads->_adRewardedUnitId); }

    World world;
    Board* board = nullptr;
    ADSManager* ads = nullptr;
};

struct BoardName {
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, Map> ? "Arcade" : "Distance";
    }
};
using Boards = ::testing::Types<Map, DistanceMap>;
TYPED_TEST_SUITE(GaugeOnBoth, Boards, BoardName);

// A restart while the board waits at the top for an advert begins a new rise
// with no poll left over: an advert that loads during that rise is noticed
// only once it has risen, as for the first rise.
TYPED_TEST(GaugeOnBoth, RestartWhileWaitingAtTheTopLeavesNoPollBehind) {
    this->board->StartADSTimeCount();
    this->Run(5);
    ASSERT_TRUE(this->board->IsInvoking("CheckVideoADS")) << "waiting at the top";

    this->board->StartADSTimeCount();
    EXPECT_FALSE(this->board->IsInvoking("CheckVideoADS"));
    EXPECT_FLOAT_EQ(this->LightY(), -6);
    EXPECT_EQ(this->board->sprADSLight->color, AdvertGauge::kGrey);

    this->LoadRewarded();
    this->Run(2);
    EXPECT_NEAR(this->LightY(), -4, 0.05);
    EXPECT_FALSE(GamePlayDatas::bCanPlayADS) << "not blue half-way up";
    EXPECT_EQ(this->board->sprADSLight->color, AdvertGauge::kGrey);

    this->Run(2.05f);
    EXPECT_TRUE(GamePlayDatas::bCanPlayADS);
    EXPECT_EQ(this->board->sprADSLight->color, Color(0, 0.4745f, 1, 1));
    EXPECT_FALSE(this->board->IsInvoking("CheckVideoADS"));
}

// ---------------------------------------------------------------- the scene's pool
// Two worlds alive at once, each with its pool "objs"; the static slot
// PoolsManager::POOL_OBJS holds only one of them.
class ScenePoolFixture : public ::testing::Test {
protected:
    static ObjectPool* AddPool(World& w) {
        w.BeginBatch();
        ObjectPool* p = w.CreateGameObject("Pool")->AddComponent<ObjectPool>("objs");
        w.EndBatch();
        return p;
    }
    void TearDown() override { PoolsManager::POOL_OBJS.reset(); }

    World a, b;
};

TEST_F(ScenePoolFixture, EachWorldGetsItsOwnPool) {
    ObjectPool* poolA = AddPool(a);
    ObjectPool* poolB = AddPool(b);
    a.BeginBatch();
    PoolsManager* manager = a.CreateGameObject("PoolsManager")->AddComponent<PoolsManager>();
    a.EndBatch();
    manager->InitPool();
    ASSERT_EQ(PoolsManager::POOL_OBJS.get(), poolA);

    EXPECT_EQ(PoolsManager::ScenePool(a), poolA);
    EXPECT_EQ(PoolsManager::ScenePool(b), poolB) << "never the other world's pool";
}

TEST_F(ScenePoolFixture, WithoutAManagerTheRegistrysPoolAndNoneOnceItIsGone) {
    World empty;
    EXPECT_EQ(PoolsManager::ScenePool(empty), nullptr);

    ObjectPool* poolB = AddPool(b);
    EXPECT_EQ(PoolsManager::ScenePool(b), poolB) << "a scene without a PoolsManager";
    b.Destroy(poolB->gameObject());
    b.Tick(0.02f);
    EXPECT_EQ(PoolsManager::ScenePool(b), nullptr);
}

}  // namespace
