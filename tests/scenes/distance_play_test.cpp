// Whole-scene tests of "Distance": real throws through the real court, one
// case per rule of the run (a basket adds metres and moves the shooter back,
// a miss takes two and moves it closer, the run ends at zero with the end
// panel and the best kept), the advert light and offer, and the way out
// through the exit button's dialog.
#include "tests/scenes/distance_scene_fixture.h"

#include <nlohmann/json.hpp>

#include "engine/pool/Pool.h"
#include "game/distance/DistanceMap.h"
#include "game/distance/ShowGameMeter.h"
#include "game/playui/FaildUI.h"
#include "game/playui/ShowADS.h"
#include "game/playui/ShowScore.h"
#include "game/playui/UIManager.h"
#include "game/pools/PoolNames.h"
#include "game/pools/PoolsManager.h"
#include "game/services/DataManager.h"

namespace distancescene {
namespace {

// Spawned objects of a pool item, now.
int Spawned(const char* item) {
    ObjectPool* pool = PoolsManager::POOL_OBJS.get();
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

// ---------------------------------------------------------------- baskets
// One real throw from the first position, each kind of basket the metre
// rule tells apart: a swish (3), a clean bank shot off the board whose
// parent is "RimBoard1" (2), a lob that clips the ring's near side on its
// way in (1). Each moves the shooter back 2 units per metre.
enum class Shot { Swish, Bank, Ring };
struct Basket {
    const char* name;
    Shot shot;
    int meters;
    bool clean, board;
    const char* popup;
};
void PrintTo(const Basket& b, std::ostream* os) { *os << b.name; }

const Basket kBaskets[] = {
    {"Swish", Shot::Swish, 3, true, false, PoolNames::uisShowScoreLv2},
    {"CleanBankShot", Shot::Bank, 2, true, true, PoolNames::uisShowScoreLv2},
    {"OffTheRing", Shot::Ring, 1, false, false, PoolNames::uisShowScoreLv1},
};

class DistanceBasket : public ::testing::TestWithParam<Basket> {};

TEST_P(DistanceBasket, AddsItsMetresAndMovesTheShooterBack) {
    const Basket& k = GetParam();
    TempStore store;
    DistanceRun run(store.str());
    ASSERT_TRUE(run.WaitForBall());
    DistanceBall* ball = run.waitingBall();
    const auto court = run.court();
    const float cap = GamePlayDatas::fDistanceThrowMaxPower;
    switch (k.shot) {
        case Shot::Swish: ASSERT_TRUE(run.ThrowInto()); break;
        case Shot::Bank: {
            // The play courts' bank-shot solver (the same hoop as the Arcade's), with this
            // ball's speed per drag: 1.32 / mass per unit of the cap.
            const auto v = playscene::BankInto(run.ballPos(), court.boardFace, court.mouth, cap / D::kBallMass,
                                               D::kBallRadius, 1.32f);
            ASSERT_TRUE(v);
            run.ThrowWithVelocity(*v);
            break;
        }
        case Shot::Ring: {
            // Aimed 0.65 short of the centre: the ball (radius 0.5) meets the
            // near side of the ring (inner edge 1.0 from the centre).
            const auto lob = LobInto(run.ballPos(), court.mouth + Vector3(0.65f, 0, 0), cap);
            ASSERT_TRUE(lob);
            run.ThrowWithVelocity(lob->v);
            break;
        }
    }
    // The frame of the basket: its pop-up, and the sparkle in the net for a clean one.
    ASSERT_TRUE(run.RunUntil([] { return GamePlayDatas::lMeter != 1; }, 8));
    EXPECT_EQ(Spawned(k.popup), 1);
    ASSERT_TRUE(UIManager::_instance && UIManager::_instance->tranTemp);
    EXPECT_EQ(
        UIManager::_instance->tranTemp->GetComponent<ShowScore>()->txtScore->text,
        std::string("+").append(std::to_string(k.meters)) + " m")  // not "+" + string: GCC 12's -Wrestrict misfires
        << "the pop-up counts metres and says so";
    EXPECT_EQ(Spawned(PoolNames::EFX_CLEARBALL), k.clean ? 1 : 0);
    ASSERT_TRUE(run.WaitForNext());
    EXPECT_EQ(ball->bIsClear, k.clean);
    EXPECT_EQ(ball->bIsLanban1, k.board);
    EXPECT_EQ(GamePlayDatas::lMeter, 1 + k.meters);
    EXPECT_EQ(GamePlayDatas::lBestMeter, 1 + k.meters);
    EXPECT_EQ(MeterText(), std::to_string(1 + k.meters) + "m");
    EXPECT_EQ(run.thrower().nLevelAddX, 2 * k.meters);
    EXPECT_FLOAT_EQ(GamePlayDatas::fDistanceThrowMaxPower, CapAt(2 * k.meters));
    ASSERT_TRUE(run.WaitForBall());
    EXPECT_FLOAT_EQ(run.ballPos().x, 17 + 2.0f * k.meters);
}

INSTANTIATE_TEST_SUITE_P(Scene, DistanceBasket, ::testing::ValuesIn(kBaskets),
                         [](const auto& info) { return std::string(info.param.name); });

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

// A drag into the screen edge calls the throw off, visibly: the preview's
// ghost fades out where it was, the ball stays waiting and no metre is at stake.
TEST(DistanceScene, ADragIntoTheScreenEdgeFadesThePreviewOutAndThrowsNothing) {
    TempStore store;
    DistanceRun run(store.str());
    ASSERT_TRUE(run.WaitForBall());
    DistanceThrowBall& t = run.thrower();
    const int64_t meters = GamePlayDatas::lMeter;
    Rigidbody* body = run.waitingObject()->GetComponent<Rigidbody>();
    ASSERT_NO_FATAL_FAILURE(playscene::DragIntoTheEdgeAndExpectTheGhostToFade(run, t, {0.5f, 0.99f}));
    run.RunFor(1.0);
    EXPECT_TRUE(t.bCanThrow) << "the release at the edge threw the ball";
    ASSERT_EQ(run.waitingObject(), body->gameObject());
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(GamePlayDatas::lMeter, meters);
}

// What a tool outside the game reads at exit (--state-out) to aim its own throws.
TEST(DistanceScene, ExitStateHasTheThrowerAndTheCourt) {
    TempStore store;
    DistanceRun run(store.str());
    ASSERT_TRUE(run.WaitForBall());
    ASSERT_TRUE(run.ThrowInto());
    ASSERT_TRUE(run.WaitForNext());
    ASSERT_TRUE(run.WaitForBall());
    nlohmann::ordered_json out;
    content::DescribeState(run.world, out);
    EXPECT_EQ(out["DistanceThrowBall"]["nLevelAddX"], 6);
    EXPECT_EQ(out["GamePlayDatas"]["lMeter"], 4);
    const auto& court = out["court"];
    EXPECT_FLOAT_EQ(court["vecCreateBallPos"][0].get<float>(), 23);
    EXPECT_FLOAT_EQ(court["vecCreateBallPos"][1].get<float>(), run.ballPos().y);
    ASSERT_EQ(court["rims"].size(), 1u);
    EXPECT_EQ(court["rims"][0]["active"], true);
    // The mouth is the pass-1 volume's centre.
    const Vector3 mouth = run.world.Find("Rim1/Rim1Pass1")->transform()->position();
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(court["rims"][0]["mouth"][i].get<float>(), mouth[i]);
    EXPECT_TRUE(out["camera"]["orthographic"]);
}

// ---------------------------------------------------------------- end of the run
struct RunEnd {
    const char* name;
    int swishes;          // made from the start, then misses until no metre is left
    int64_t storedBest;   // the record's best distance before the run
    const char* endText;  // what the end panel shows: the run's highest count, with its unit
    int64_t wantStored;   // the record's best distance after the run
    bool wantPost;        // marked for posting
};
void PrintTo(const RunEnd& r, std::ostream* os) { *os << r.name; }

const RunEnd kRunEnds[] = {
    // 1 -> 0 on the first miss: the run's best is the starting 1.
    {"FirstBallMissedOnAFreshRecord", 0, 0, "1 m", 1, true},
    // 1 -> 4 -> 7, then 5, 3, 1, 0.
    {"TwoSwishesBeatTheRecord", 2, 3, "7 m", 7, true},
    {"TieWithTheRecordPostsAgain", 1, 4, "4 m", 4, true},
    {"BelowTheRecordKeepsIt", 1, 50, "4 m", 50, false},
};

class DistanceRunEnd : public ::testing::TestWithParam<RunEnd> {};

TEST_P(DistanceRunEnd, EndsAtZeroWithTheEndPanelAndTheBestKept) {
    const RunEnd& c = GetParam();
    TempStore store;
    DistanceRun run(store.str());
    ASSERT_TRUE(run.WaitForBall());
    DataManager* record = DataManager::_instance.get();
    ASSERT_TRUE(record);
    record->lBestMeter = c.storedBest;
    record->bPostMeter = false;
    for (int i = 0; i < c.swishes; ++i) {
        ASSERT_TRUE(run.ThrowInto());
        ASSERT_TRUE(run.WaitForNext());
        ASSERT_TRUE(run.WaitForBall());
    }
    ASSERT_EQ(GamePlayDatas::lMeter, 1 + 3 * c.swishes);
    int misses = 0;
    while (GamePlayDatas::lMeter > 0) {
        ASSERT_LT(++misses, 20);
        EXPECT_FALSE(run.PanelShown("FaildUI"));
        run.ThrowShort();
        ASSERT_TRUE(run.WaitForNext());
        if (GamePlayDatas::lMeter > 0) {
            ASSERT_TRUE(run.WaitForBall());
        }
    }
    EXPECT_EQ(MeterText(), "0m");
    EXPECT_TRUE(GamePlayDatas::bGameOver);
    run.RunFor(1);
    EXPECT_TRUE(run.PanelShown("FaildUI"));
    EXPECT_EQ(FaildUI::instance->lblEndScore->text, c.endText);
    EXPECT_EQ(record->lBestMeter, c.wantStored);
    EXPECT_EQ(record->bPostMeter, c.wantPost);
    EXPECT_EQ(playscene::StoredOnDisk(store.str(), "lBestMeter"), c.wantStored) << "saved when the run ended";
    // Over: no ball waits and none comes, whatever the player does.
    EXPECT_FALSE(run.waitingObject());
    run.Drag({-4, 4});
    run.RunFor(3);
    EXPECT_FALSE(run.waitingObject());
    EXPECT_EQ(Spawned(PoolNames::DISTANCEBALL), 0);
}

INSTANTIATE_TEST_SUITE_P(Scene, DistanceRunEnd, ::testing::ValuesIn(kRunEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- advert light and offer
Vector3 LightLocal() { return DistanceMap::_instance->objADSLight->transform()->localPosition(); }
Color LightColour() { return DistanceMap::_instance->sprADSLight->color; }

TEST(DistanceAdvert, LightRisesThenTheOfferTurnsTheNextBallIntoTheAdvertBall) {
    TempStore store;
    DistanceRun run(store.str(), 3, /*fillRate=*/1);
    ASSERT_TRUE(run.WaitForBall());
    const double start = run.loadedAt;  // the set-up starts the rise
    const float rise = DistanceMap::_instance->fADSTime;
    ASSERT_FLOAT_EQ(rise, D::fADSTime);
    EXPECT_EQ(LightColour(), (Color{0.5f, 0.5f, 0.5f, 1}));
    // Linear rise from local y -6 to -2.
    const double risen = (run.now() - start) / rise;
    EXPECT_NEAR(LightLocal().y, -6 + 4 * risen, 0.05);

    // A rewarded advert is loaded within seconds, but the offer waits for the rise.
    run.RunFor(rise - 0.3 - (run.now() - start));
    EXPECT_FALSE(GamePlayDatas::bCanPlayADS);
    ASSERT_TRUE(run.RunUntil([] { return GamePlayDatas::bCanPlayADS; }, 1));
    EXPECT_GE(run.now() - start, rise - 0.02);
    EXPECT_NEAR(LightLocal().y, -2, 1e-4);
    EXPECT_EQ(LightColour(), (Color{0, 0.4745f, 1, 1}));
    // The ball that already waits carries no offer; the next one does.
    EXPECT_FALSE(run.thrower().bCanClickADS);
    ASSERT_TRUE(run.ThrowInto());
    ASSERT_TRUE(run.WaitForNext());
    ASSERT_TRUE(run.WaitForBall());
    ASSERT_TRUE(run.thrower().bCanClickADS);
    EXPECT_TRUE(ShowADS::instance->objCanADSShowParent->activeSelf());
    EXPECT_TRUE(DistanceMap::_instance->colliderADS->enabled());

    // The tap takes the offer: the advert ball, the rewarded advert, the notice.
    const int64_t before = GamePlayDatas::lMeter;
    run.TapWorld(ShowADS::instance->objCanADSShowParent->transform()->position());
    DistanceBall* ball = run.waitingBall();
    ASSERT_TRUE(ball);
    EXPECT_TRUE(ball->bIsADSBall);
    EXPECT_FALSE(GamePlayDatas::bCanPlayADS);
    EXPECT_FALSE(run.thrower().bIsPress) << "the tap must not start a throw";
    EXPECT_FALSE(DistanceMap::_instance->colliderADS->enabled());
    EXPECT_TRUE(run.PanelShown("ADSBonusBallUI"));
    EXPECT_TRUE(run.ads->IsFullScreenShowing());
    // The advert closes by itself; the notice waits for its button.
    ASSERT_TRUE(run.RunUntil([&] { return !run.ads->IsFullScreenShowing(); }, 30));
    run.RunFor(0.5);
    ASSERT_TRUE(run.TapButton("btnOk"));
    run.RunFor(0.5);
    EXPECT_FALSE(run.PanelShown("ADSBonusBallUI"));

    // A swish with the advert ball: 8 metres, the advert pop-up, and the
    // launch starts the next rise from the bottom, in grey.
    ASSERT_TRUE(run.WaitForStillCamera());
    ASSERT_TRUE(run.ThrowInto());
    EXPECT_EQ(LightColour(), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_LT(LightLocal().y, -5.9f);
    ASSERT_TRUE(run.RunUntil([&] { return GamePlayDatas::lMeter != before; }, 8));
    EXPECT_EQ(GamePlayDatas::lMeter, before + 8);
    EXPECT_EQ(Spawned(PoolNames::uisShowScoreADS), 1);
    EXPECT_EQ(Spawned(PoolNames::EFX_ADSINEFX), 1);
    ASSERT_TRUE(run.WaitForNext());
    ASSERT_TRUE(run.WaitForBall());
    EXPECT_FALSE(run.thrower().bCanClickADS);
}

TEST(DistanceAdvert, WithoutARewardedAdvertTheLightWaitsGreyAtTheTop) {
    TempStore store;
    DistanceRun run(store.str(), 3, /*fillRate=*/0);
    ASSERT_TRUE(run.WaitForBall());
    run.RunFor(D::fADSTime + 10);
    EXPECT_FALSE(GamePlayDatas::bCanPlayADS);
    EXPECT_NEAR(LightLocal().y, -2, 1e-4);
    EXPECT_EQ(LightColour(), (Color{0.5f, 0.5f, 0.5f, 1}));
    ASSERT_TRUE(run.ThrowInto());
    ASSERT_TRUE(run.WaitForNext());
    ASSERT_TRUE(run.WaitForBall());
    EXPECT_FALSE(run.thrower().bCanClickADS);
    EXPECT_FALSE(ShowADS::instance->objCanADSShowParent->activeSelf());
}

// ---------------------------------------------------------------- the way out
TEST(DistanceExit, ExitButtonOpensTheDialogNoResumesYesGoesToTheMenu) {
    TempStore store;
    DistanceRun run(store.str());
    ASSERT_TRUE(run.WaitForBall());
    ASSERT_TRUE(run.TapButton("btnGameExitUI"));
    EXPECT_TRUE(run.PanelShown("GameExitUI"));
    EXPECT_FALSE(run.thrower().bIsPress) << "a press on a button is not a throw";
    ASSERT_TRUE(run.TapButton("btnNo"));
    EXPECT_FALSE(run.PanelShown("GameExitUI"));
    // Play goes on: the same ball can be thrown and scores.
    ASSERT_TRUE(run.ThrowInto());
    ASSERT_TRUE(run.WaitForNext());
    EXPECT_EQ(GamePlayDatas::lMeter, 4);

    ASSERT_TRUE(run.WaitForBall());
    ASSERT_TRUE(run.TapButton("btnGameExitUI"));
    ASSERT_TRUE(run.TapButton("btnYes"));
    // An interstitial may come first (it closes by itself); then Loading, then the menu.
    ASSERT_TRUE(run.RunUntil([&] { return run.world.activeSceneName() == "Main"; }, 40));
    ASSERT_GE(run.scenes.size(), 3u);
    EXPECT_EQ(run.scenes[run.scenes.size() - 2], "Loading");
    EXPECT_FALSE(DistanceThrowBall::_instance);
}

}  // namespace
}  // namespace distancescene
