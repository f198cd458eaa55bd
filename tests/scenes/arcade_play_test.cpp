// Whole-scene play of "PlayArcade": real drags through the real court, one
// case per row. Expected scores come from the scoring rule worked by hand
// on the measured flight (start position, the third board, the apex).
#include <cmath>

#include "engine/cloth/Cloth.h"
#include "game/arcade/Map.h"
#include "game/playui/ShowGameScore.h"
#include "game/playui/UIManager.h"
#include "game/services/DataManager.h"
#include "game/shared/GamePublicObjects.h"
#include "tests/scenes/arcade_scene_fixture.h"

namespace arcadescene {
namespace {

// Points before the rim factor and multipliers: trunc(D + H + M) for the
// ball's own start, the third board and its apex.
int BaseScore(const Balls& b, Vector3 pass2) {
    const Vector3 board3 = GamePublicObjects::_instance->objLanban3->transform()->position();
    const float d = glm::distance(b.vecStartPos, board3);
    const float h = std::fabs(b.vecStartPos.y - pass2.y);
    return static_cast<int>(d + h + b.fMaxHeight);
}

Vector3 Pass2Of(ArcadeRun& run, int rim) {
    const std::string n = std::to_string(rim + 1);
    GameObject* r = rim == 0   ? run.thrower().objRim1.get()
                    : rim == 1 ? run.thrower().objRim2.get()
                               : run.thrower().objRim3.get();
    return r->transform()->Find("Rim" + n + "Pass2")->position();
}

// Swishes the waiting ball into `rim`; fails the test when no basket comes.
void Basket(ArcadeRun& run, int rim) {
    ASSERT_TRUE(run.WaitForBall());
    const int64_t before = run.thrower().nInBallCount;
    ASSERT_TRUE(run.ThrowInto(rim)) << "no lob into rim " << rim + 1 << " within the cap";
    ASSERT_TRUE(run.WaitForNext());
    ASSERT_EQ(run.thrower().nInBallCount, before + 1) << "rim " << rim + 1 << " from " << run.ballPos().x;
}

void Miss(ArcadeRun& run) {
    ASSERT_TRUE(run.WaitForBall());
    run.ThrowWithVelocity({-3, 2});  // a feeble throw that lands short
    ASSERT_TRUE(run.WaitForNext());
}

// ---------------------------------------------------------------- cases
void SwishThroughRimOne(ArcadeRun& run) {
    ASSERT_TRUE(run.WaitForBall());
    Balls* b = run.waitingBall();
    const Vector3 from = run.ballPos();
    const auto v = LobInto(from, run.mouth(0), 13);
    ASSERT_TRUE(v);
    run.ThrowWithVelocity(*v);
    ASSERT_TRUE(run.WaitForNext());
    EXPECT_EQ(run.thrower().nInBallCount, 1);
    EXPECT_TRUE(b->bIsClear);
    EXPECT_FALSE(b->bIsLanban1 || b->bIsLanban2 || b->bIsLanban3);
    // The apex the ball reached is the one of its launch.
    float apex = from.y;
    for (int k = 0; k < 400; ++k) apex = std::max(apex, PositionAfter(from, *v, k).y);
    EXPECT_NEAR(b->fMaxHeight, apex, 0.1f);
    // A swish: x3, rim 1, still: the run total is 3 x trunc(D + H + M).
    EXPECT_EQ(GamePlayDatas::lScore, 3 * BaseScore(*b, Pass2Of(run, 0)));
    EXPECT_EQ(ShowGameScore::Instance->txt3dScore->text, std::to_string(GamePlayDatas::lScore));
    EXPECT_EQ(run.thrower().nFireBallCount, 1);
    EXPECT_EQ(run.thrower().nHaveBall, T::nMaxBall);  // one thrown, two back, capped
}

void BankShotOffTheBoard(ArcadeRun& run) {
    ASSERT_TRUE(run.WaitForBall());
    Balls* b = run.waitingBall();
    ASSERT_TRUE(run.BankInto(0));
    ASSERT_TRUE(run.WaitForNext());
    EXPECT_EQ(run.thrower().nInBallCount, 1);
    EXPECT_TRUE(b->bIsLanban1);
    EXPECT_EQ(run.thrower().nThreeBallCount, 1);
    EXPECT_EQ(run.thrower().nFireBallCount, 0);  // a board touch is no swish
    // Halved, then +150 % when clean, else as it stands.
    const int s = BaseScore(*b, Pass2Of(run, 0)) / 2;
    EXPECT_EQ(GamePlayDatas::lScore, b->bIsClear ? s + static_cast<int>(s * 1.5f) : s);
}

void AMiss(ArcadeRun& run) {
    Miss(run);
    EXPECT_EQ(run.thrower().nInBallCount, 0);
    EXPECT_EQ(run.thrower().nNoIn, 1);
    EXPECT_EQ(run.thrower().nHaveBall, T::nMaxBall - 1);
    EXPECT_EQ(GamePlayDatas::lScore, 0);
}

void DeadZoneBeforePassOne(ArcadeRun& run) {
    ASSERT_TRUE(run.WaitForBall());
    GameObject* ball = run.thrower().objNewBall.get();
    // Thrown backwards, into the dead zone behind the shooting position
    // (pressed mid-screen, so that the drag stays clear of the edge).
    run.Drag(Vector2(9, 6) / kForcePerDrag, run.world.System<Input>().ViewportToScreen({0.45f, 0.12f}));
    const double launched = run.now();
    ASSERT_TRUE(run.WaitForNext(4));
    EXPECT_LT(run.now() - launched, 1.6);  // vanished at once, the next ball with it
    EXPECT_FALSE(ball->activeSelf());
    EXPECT_EQ(run.thrower().nNoIn, 1);
}

void DeadZoneAfterPassOne(ArcadeRun& run) {
    ASSERT_TRUE(run.WaitForBall());
    // A dead zone in the net, under the mouth and above the pass-2 volume.
    GameObject* dz = run.thrower().objDeadZone.get();
    dz->transform()->SetPosition(run.mouth(0) + Vector3(0, -0.3f, 0));
    dz->GetComponent<BoxCollider>()->SetSize({1.6f, 0.1f, 1.6f});
    Balls* b = run.waitingBall();
    ASSERT_TRUE(run.ThrowInto(0));
    ASSERT_TRUE(run.WaitForNext());
    EXPECT_TRUE(b->bPass1);
    EXPECT_FALSE(b->bPass2);
    EXPECT_EQ(run.thrower().nNoIn, 0);  // neither a basket nor a miss
    EXPECT_EQ(run.thrower().nInBallCount, 0);
    EXPECT_FALSE(b->gameObject()->activeSelf());
}

// Bounces off a floor and a ring are too lively to aim one throw at an exact
// outcome, so the next two cases throw a short series of candidates worked
// out from the court (one ball each) and judge the first ball that does the
// thing under test.
template <class Aim, class Happened, class Check>
void FirstThatHappens(ArcadeRun& run, int candidates, Aim aim, Happened happened, Check check) {
    for (int i = 0; i < candidates; ++i) {
        ASSERT_TRUE(run.WaitForBall());
        Balls* b = run.waitingBall();
        const std::optional<Vector2> v = aim(i);
        if (!v) continue;
        run.ThrowWithVelocity(*v);
        const int64_t in = run.thrower().nInBallCount;
        const int noIn = run.thrower().nNoIn;
        const bool seen = run.RunUntil([&] { return happened(*b); }, 8);
        if (seen) {
            check(*b, in, noIn);
            return;
        }
        ASSERT_TRUE(run.WaitForNext());
    }
    FAIL() << "none of " << candidates << " throws did it";
}

void EnteringFromBelowDoesNotCount(ArcadeRun& run) {
    // Lobs that land just in front of the board's foot, under the ring, and
    // rise into the net off the floor.
    FirstThatHappens(
        run, 10,
        [&](int i) -> std::optional<Vector2> {
            const Vector3 m = run.mouth(0);
            const Vector2 v = VelocityFor(
                run.ballPos(), {m.x - 1.5f + 0.25f * (i % 3), T::kFloorTop + T::kBallRadius, 0}, 84 + 4 * (i / 3));
            if (glm::length(v) > 0.97f * 13 * kForcePerDrag) return std::nullopt;
            return v;
        },
        // In the net without having passed the mouth.
        [](const Balls& b) { return b.transNet && !b.bPass1; },
        [&](Balls& b, int64_t in, int noIn) {
            EXPECT_TRUE(b.bFailed);  // it fails at once and fades
            ASSERT_TRUE(run.WaitForNext());
            EXPECT_EQ(run.thrower().nInBallCount, in);
            EXPECT_EQ(run.thrower().nNoIn, noIn + 1);
        });
}

void BallAtRestOnARimFades(ArcadeRun& run) {
    // Dropped steeply into the gap between the ring's far side and the board,
    // narrower than the ball: it wedges there and the physics puts it to sleep.
    FirstThatHappens(
        run, 14,
        [&](int i) {
            const auto c = run.court();
            const Vector3 gap{c.rims[0].boardFace.x + T::kBallRadius + 0.05f * (i % 5), c.rims[0].mouth.y + 0.9f, 0};
            return LobInto(run.ballPos(), gap, 13, 70 + 7 * (i / 5), 0.97f, [](float) { return true; });
        },
        [](const Balls& b) { return b.bFailed && b.nFloorCount == 0 && b.thisRigidbody->IsSleeping(); },
        [&](Balls& b, int64_t, int) {
            const double failedAt = run.now();
            const Vector3 at = b.transform()->position();
            EXPECT_GT(at.y, run.mouth(0).y);  // up on the rim, not down on the floor
            ASSERT_TRUE(run.WaitForNext(5));
            EXPECT_NEAR(run.now() - failedAt, 2.0, 0.25);  // 20 fade steps of 0.1 s
        });
}

void BadBall(ArcadeRun& run) {
    ASSERT_TRUE(run.WaitForBall());
    Balls* b = run.waitingBall();
    const Vector3 mouth = run.mouth(0);
    // A quick lob whose 0.7 s aiming line ends within the bad-ball distance.
    const auto v = LobInto(run.ballPos(), mouth, 13, 60, 0.97f,
                           [&](float end) { return end < mouth.x + T::fNoScoreLineDistance - 0.5f; });
    ASSERT_TRUE(v);
    run.ThrowWithVelocity(*v);
    ASSERT_TRUE(run.RunUntil([&] { return b->bNoScore; }, 6));
    EXPECT_TRUE(b->bPass2);
    EXPECT_TRUE(UIManager::_instance->uisBadball->activeSelf());
    ASSERT_TRUE(run.WaitForNext());
    EXPECT_EQ(run.thrower().nInBallCount, 0);
    EXPECT_EQ(run.thrower().nNoIn, 0);
    EXPECT_EQ(GamePlayDatas::lScore, 0);
    run.RunFor(2.2);
    EXPECT_FALSE(UIManager::_instance->uisBadball->activeSelf());
}

void OpenRimTwoThenThree(ArcadeRun& run) {
    ThrowBall& t = run.thrower();
    EXPECT_FALSE(t.objRim2->activeSelf());
    for (int i = 0; i < T::nOpen2RimNum; ++i) Basket(run, 0);
    EXPECT_TRUE(t.bOpen2Rim);
    EXPECT_TRUE(t.objRim2->activeSelf());
    EXPECT_FLOAT_EQ(GamePlayDatas::fThrowMaxPower, 15);
    EXPECT_FALSE(t.objRim3->activeSelf());
    for (int i = 0; i < T::nOpen3RimNum; ++i) Basket(run, 1);
    EXPECT_TRUE(t.bOpen3Rim);
    EXPECT_TRUE(t.objRim3->activeSelf());
    EXPECT_FLOAT_EQ(GamePlayDatas::fThrowMaxPower, 17);
    const int64_t before = GamePlayDatas::lScore;
    ASSERT_TRUE(run.WaitForBall());
    Balls* b = run.waitingBall();
    ASSERT_TRUE(run.ThrowInto(2));
    ASSERT_TRUE(run.WaitForNext());
    ASSERT_EQ(t.nInBallCount, T::nOpen2RimNum + T::nOpen3RimNum + 1);
    // The seeded run makes this a swish by a fire ball (earned by the
    // swishes before it) through a still rim 3: x3 for the swish, x5 for the
    // fire ball, x3 for the rim.
    ASSERT_TRUE(b->bIsClear && b->bIsSpecialFireBall);
    ASSERT_FALSE(b->bIsLanban1 || b->bIsLanban2 || b->bIsLanban3 || b->bIsFloor || b->bMoveLanban3);
    EXPECT_EQ(GamePlayDatas::lScore - before, 45 * BaseScore(*b, Pass2Of(run, 2)));
    EXPECT_EQ(b->nTemp, GamePlayDatas::lScore - before) << "no multiplier outside the light stage";
}

void RimsStartMoving(ArcadeRun& run) {
    ThrowBall& t = run.thrower();
    for (int i = 0; i < T::nOpen2RimNum; ++i) Basket(run, 0);
    for (int i = 0; i < T::nOpen3RimNum; ++i) Basket(run, 1);
    const float y3 = t.objRim3->transform()->position().y;
    for (int i = 0; i < T::nStartMove3RimNum; ++i) Basket(run, 2);
    EXPECT_TRUE(t.bUiShowMoveRim3);
    EXPECT_FALSE(t.bUiShowMoveRim2);
    run.RunFor(0.6);
    EXPECT_NE(t.objRim3->transform()->position().y, y3);
    for (int i = 0; i < T::nStartMove2RimNum; ++i) Basket(run, 1);
    EXPECT_TRUE(t.bUiShowMoveRim2);
    for (int i = 0; i < T::nStartMove1RimNum; ++i) Basket(run, 0);
    EXPECT_TRUE(t.bUiShowMoveRim1);
    EXPECT_TRUE(t.bIsOpenLight);
    for (const Ref<GameObject>* r : {&t.objRim1, &t.objRim2, &t.objRim3}) {
        const float y = (*r)->transform()->position().y;
        EXPECT_GE(y, 1.23f - 1e-4f);
        EXPECT_LE(y, 12 + 1e-4f);
    }
}

// Opens every rim and sets all three moving: the light stage.
void ReachLightStage(ArcadeRun& run) {
    for (int i = 0; i < T::nOpen2RimNum; ++i) Basket(run, 0);
    for (int i = 0; i < T::nOpen3RimNum; ++i) Basket(run, 1);
    for (int i = 0; i < T::nStartMove3RimNum; ++i) Basket(run, 2);
    for (int i = 0; i < T::nStartMove2RimNum; ++i) Basket(run, 1);
    for (int i = 0; i < T::nStartMove1RimNum; ++i) Basket(run, 0);
    ASSERT_TRUE(run.thrower().bIsOpenLight);
}

void LightsGreenThenOneRedThenX5(ArcadeRun& run) {
    ReachLightStage(run);
    if (::testing::Test::HasFatalFailure()) return;
    ThrowBall& t = run.thrower();
    GamePublicObjects& pub = *GamePublicObjects::_instance;
    Basket(run, 0);
    EXPECT_TRUE(t.bRim1LightOpen);
    EXPECT_EQ(pub.sprLanban1->sprite, pub.sprLightGreen);  // a check mark, not only a colour
    Basket(run, 1);
    Basket(run, 2);
    ASSERT_TRUE(t.bRedLightOpen);
    const int red = t.nInLightRedIndex;
    ASSERT_GE(red, 0);
    SpriteRenderer* lights[3] = {pub.sprLanban1.get(), pub.sprLanban2.get(), pub.sprLanban3.get()};
    EXPECT_EQ(lights[red]->sprite, pub.sprLightRed);  // the flame
    // A ball made after the draw carries the red rim: its basket counts x5.
    ASSERT_TRUE(run.WaitForBall());
    Balls* b = run.waitingBall();
    EXPECT_EQ(b->nLightRedIndex, red);
    const int64_t before = GamePlayDatas::lScore;
    ASSERT_TRUE(run.ThrowInto(red));
    ASSERT_TRUE(run.WaitForNext());
    ASSERT_TRUE(b->bNoScore && b->bPass2);
    EXPECT_EQ(GamePlayDatas::lScore - before, 5 * b->nTemp);
}

void FireBallAfterTheSwishCount(ArcadeRun& run) {
    for (int i = 0; i < T::nFireBallNum; ++i) Basket(run, 0);
    ThrowBall& t = run.thrower();
    ASSERT_TRUE(run.WaitForBall());
    Balls* b = run.waitingBall();
    EXPECT_TRUE(b->bIsSpecialFireBall);
    EXPECT_TRUE(b->objParticlesParent->activeSelf());
    EXPECT_EQ(Map::_instance->sprShowFireBall->color, Map::colRed);
    const int64_t before = GamePlayDatas::lScore;
    ASSERT_TRUE(run.ThrowInto(t.bOpen2Rim ? 1 : 0));
    EXPECT_EQ(Map::_instance->sprShowFireBall->color, Map::colGrey);  // the launch resets the progress
    ASSERT_TRUE(run.WaitForNext());
    ASSERT_TRUE(b->bPass2 && b->bNoScore);
    EXPECT_EQ(b->nTemp % 5, 0);
    EXPECT_EQ(GamePlayDatas::lScore - before, b->nTemp);
    EXPECT_EQ(run.world.System<PoolRegistry>()
                  .Find(PoolNames::POOL)
                  ->InstanceCount(b->bIsClear ? PoolNames::EFX_FIREBALL_LEVEL2 : PoolNames::EFX_FIREBALL_LEVEL1),
              1);
}

void ThreeBallShotAfterTheBankCount(ArcadeRun& run) {
    for (int i = 0; i < T::nThreeBallNum; ++i) {
        ASSERT_TRUE(run.WaitForBall());
        const int before = run.thrower().nThreeBallCount;
        ASSERT_TRUE(run.BankInto(0));
        ASSERT_TRUE(run.WaitForNext());
        ASSERT_EQ(run.thrower().nThreeBallCount, before + 1) << "bank shot " << i + 1 << " did not count";
    }
    ThrowBall& t = run.thrower();
    ASSERT_TRUE(run.WaitForBall());
    ASSERT_EQ(t.objThreeBalls.size(), 3u);
    Balls* balls[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(t.objThreeBalls[static_cast<size_t>(i)]);
        balls[i] = t.objThreeBalls[static_cast<size_t>(i)]->GetComponent<Balls>();
        EXPECT_TRUE(balls[i]->bIsThreeBall);
    }
    const int have = t.nHaveBall;
    // Aim ball 0 into rim 1 and look at the fan mid-drag.
    const Vector3 from = t.objThreeBalls[0]->transform()->position();
    const auto v = LobInto(from, run.mouth(0), GamePlayDatas::fThrowMaxPower);
    ASSERT_TRUE(v);
    Input& in = run.world.System<Input>();
    const Vector2 p0 = run.PressPixel(), p1 = run.PixelAt(p0, *v / kForcePerDrag);
    in.Queue(InputEvent::MouseDown(p0));
    run.Frame();
    in.Queue(InputEvent::MouseMove(p1));
    run.Frame();
    run.Frame();
    for (auto& l : t.lineThree) EXPECT_TRUE(l->enabled());
    EXPECT_NE(t.lineThree[1]->positions.back(), t.lineThree[0]->positions.back());
    const int64_t scoreBefore = GamePlayDatas::lScore;
    in.Queue(InputEvent::MouseUp(p1));
    run.Frame();
    EXPECT_EQ(t.nHaveBall, have - 1);  // the shot costs one ball
    EXPECT_FALSE(t.bThreeBall);
    ASSERT_TRUE(run.WaitForNext(20));
    // The next ball came only after all three had finished. In the seeded run
    // the fan puts all three through rim 1 (two clean, one off the ring), each
    // judged once: three baskets, and the run total grew by their three scores.
    int64_t points = 0;
    for (Balls* b : balls) {
        EXPECT_TRUE(b->bFailed);
        EXPECT_TRUE(b->bPass2 && b->bNoScore);
        points += b->nTemp;
    }
    EXPECT_EQ(t.nInBallCount, T::nThreeBallNum + 3);
    EXPECT_EQ(GamePlayDatas::lScore - scoreBefore, points);
    EXPECT_FALSE(t.bShanggeThreeBall);
}

void EasyBallAfterTheMissCount(ArcadeRun& run) {
    for (int i = 0; i < T::nEasyBallNum; ++i) Miss(run);
    ThrowBall& t = run.thrower();
    ASSERT_TRUE(run.WaitForBall());
    EXPECT_TRUE(t.bNextIs15);
    Balls* b = run.waitingBall();
    EXPECT_TRUE(b->bIsEasy);
    EXPECT_FALSE(t.bCanClickADS);
    // The line shows nearly the whole flight while aiming.
    Input& in = run.world.System<Input>();
    const Vector2 p0 = run.PressPixel();
    in.Queue(InputEvent::MouseDown(p0));
    run.Frame();
    in.Queue(InputEvent::MouseMove(run.PixelAt(p0, {-5, 6})));
    run.Frame();
    run.Frame();
    EXPECT_EQ(t.line->positionCount(), 100);
    in.Queue(InputEvent::MouseUp(run.PixelAt(p0, {-5, 6})));
    run.Frame();
    EXPECT_EQ(t.line->positionCount(), 15);
}

// Waits for the advert gauge and a loaded rewarded advert, then for a ball
// made with the offer.
void WaitForOffer(ArcadeRun& run) {
    ASSERT_TRUE(run.RunUntil([] { return GamePlayDatas::bCanPlayADS; }, T::fADSTime + 10));
    Miss(run);
    ASSERT_TRUE(run.WaitForBall());
    ASSERT_TRUE(run.thrower().bCanClickADS);
}

void TapTheOffer(ArcadeRun& run) {
    BoxCollider* offer = Map::_instance->colliderADS.get();
    ASSERT_TRUE(offer && offer->enabled() && offer->gameObject()->activeInHierarchy());
    const Vector3 px = run.camera().WorldToScreenPoint(offer->transform()->position());
    Input& in = run.world.System<Input>();
    in.Queue(InputEvent::MouseDown({px.x, px.y}));
    run.Frame();
    in.Queue(InputEvent::MouseUp({px.x, px.y}));
    run.Frame();
}

void AdvertOfferTakenGivesTheAdvertBall(ArcadeRun& run) {
    WaitForOffer(run);
    if (::testing::Test::HasFatalFailure()) return;
    Balls* b = run.waitingBall();
    EXPECT_TRUE(Map::_instance->objADSLight->transform()->localPosition().y > -2.01f);
    TapTheOffer(run);
    EXPECT_TRUE(b->bIsADSBall);
    EXPECT_FALSE(GamePlayDatas::bCanPlayADS);
    EXPECT_FALSE(run.thrower().bIsPress);  // the tap starts no throw
    run.Frame();
    EXPECT_TRUE(run.ads->IsFullScreenShowing());
    ASSERT_TRUE(run.RunUntil([&] { return !run.ads->IsFullScreenShowing(); }, 30));
    EXPECT_TRUE(run.PanelShown("ADSBonusBallUI"));
    const auto ok = run.world.System<UiSystem>().ButtonCentreViewport("btnOk");
    ASSERT_TRUE(ok);
    Input& in = run.world.System<Input>();
    const Vector2 okPx = in.ViewportToScreen(*ok);
    in.Queue(InputEvent::MouseDown(okPx));
    run.Frame();
    in.Queue(InputEvent::MouseUp(okPx));
    run.Frame();
    EXPECT_FALSE(run.PanelShown("ADSBonusBallUI"));
    const int64_t before = GamePlayDatas::lScore;
    run.RunFor(1.0);
    ASSERT_TRUE(run.ThrowInto(0));
    ASSERT_TRUE(run.WaitForNext());
    ASSERT_TRUE(b->bPass2 && b->bNoScore);
    EXPECT_EQ(GamePlayDatas::lScore - before, 5 * b->nTemp);  // no red rim: x5
}

void AdvertBallInTheRedRimCountsX10(ArcadeRun& run) {
    ReachLightStage(run);
    if (::testing::Test::HasFatalFailure()) return;
    ThrowBall& t = run.thrower();
    for (int rim : {0, 1, 2}) Basket(run, rim);
    ASSERT_TRUE(t.bRedLightOpen);
    // Misses would put the red light out: wait for the offer on a basket instead.
    ASSERT_TRUE(run.RunUntil([] { return GamePlayDatas::bCanPlayADS; }, T::fADSTime + 10));
    if (!t.bCanClickADS) Basket(run, t.nInLightRedIndex);
    ASSERT_TRUE(run.WaitForBall());
    ASSERT_TRUE(t.bCanClickADS);
    ASSERT_TRUE(t.bRedLightOpen);
    Balls* b = run.waitingBall();
    TapTheOffer(run);
    ASSERT_TRUE(b->bIsADSBall);
    ASSERT_TRUE(run.RunUntil([&] { return !run.ads->IsFullScreenShowing(); }, 30));
    const auto ok = run.world.System<UiSystem>().ButtonCentreViewport("btnOk");
    ASSERT_TRUE(ok);
    Input& in = run.world.System<Input>();
    in.Queue(InputEvent::MouseDown(in.ViewportToScreen(*ok)));
    run.Frame();
    in.Queue(InputEvent::MouseUp(in.ViewportToScreen(*ok)));
    run.RunFor(1.0);
    const int64_t before = GamePlayDatas::lScore;
    ASSERT_TRUE(run.ThrowInto(b->nLightRedIndex));
    ASSERT_TRUE(run.WaitForNext());
    ASSERT_TRUE(b->bPass2 && b->bNoScore);
    EXPECT_EQ(GamePlayDatas::lScore - before, 10 * b->nTemp);
}

void SupplyRunsOutOnce(ArcadeRun& run) {
    Basket(run, 0);
    const int64_t score = GamePlayDatas::lScore;
    ASSERT_GT(score, 0);
    EXPECT_EQ(playscene::StoredOnDisk(run.dataDir, "lBestScore"), score) << "a new best is saved at once";
    DataManager::_instance->bIsMusic = false;  // a change no save point has taken yet
    int throws = 0;
    while (!GamePlayDatas::bGameOver && throws < 40) {
        Miss(run);
        ++throws;
    }
    ASSERT_TRUE(GamePlayDatas::bGameOver);
    EXPECT_EQ(run.thrower().nHaveBall, 0);
    EXPECT_TRUE(run.PanelShown("FaildUI"));
    EXPECT_EQ(DataManager::_instance->lBestScore, score);
    EXPECT_TRUE(DataManager::_instance->bPostScore);
    EXPECT_EQ(playscene::StoredOnDisk(run.dataDir, "bIsMusic"), 0) << "the record is saved when the run ends";
    // Input after the end throws nothing and asks for no ball.
    run.Drag({-6, 7});
    run.RunFor(3);
    EXPECT_EQ(run.thrower().nHaveBall, 0);
    EXPECT_FALSE(run.thrower().bCanThrow);
}

void RetryReloadsAFreshRun(ArcadeRun& run) {
    for (int i = 0; i < 40 && !GamePlayDatas::bGameOver; ++i) Miss(run);
    ASSERT_TRUE(GamePlayDatas::bGameOver);
    Ref<ThrowBall> old(&run.thrower());  // reads empty once the old scene is gone
    const auto retry = run.world.System<UiSystem>().ButtonCentreViewport("btnRetry");
    ASSERT_TRUE(retry);
    Input& in = run.world.System<Input>();
    in.Queue(InputEvent::MouseDown(in.ViewportToScreen(*retry)));
    run.Frame();
    in.Queue(InputEvent::MouseUp(in.ViewportToScreen(*retry)));
    const bool reloaded = run.RunUntil(
        [&] {
            return std::count(run.scenes.begin(), run.scenes.end(), std::string(content::arcade::kSceneName)) == 2 &&
                   !old && ThrowBall::_instance;
        },
        20);
    if (!reloaded)
        for (const auto& l : run.lines) std::printf("%s\n", l.c_str());
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(std::count(run.scenes.begin(), run.scenes.end(), std::string("Loading")), 1);
    run.Frame();
    EXPECT_FALSE(GamePlayDatas::bGameOver);
    EXPECT_EQ(GamePlayDatas::lScore, 0);
    EXPECT_FLOAT_EQ(GamePlayDatas::fThrowMaxPower, 13);
    EXPECT_EQ(run.thrower().nHaveBall, T::nMaxBall);
    EXPECT_FALSE(run.PanelShown("FaildUI"));
}

struct Case {
    const char* name;
    void (*play)(ArcadeRun&);
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"SwishThroughRimOne", SwishThroughRimOne},
    {"BankShotOffTheBoard", BankShotOffTheBoard},
    {"EnteringFromBelowDoesNotCount", EnteringFromBelowDoesNotCount},
    {"AMiss", AMiss},
    {"DeadZoneBeforePassOne", DeadZoneBeforePassOne},
    {"DeadZoneAfterPassOne", DeadZoneAfterPassOne},
    {"BallAtRestOnARimFades", BallAtRestOnARimFades},
    {"BadBall", BadBall},
    {"OpenRimTwoThenThree", OpenRimTwoThenThree},
    {"RimsStartMoving", RimsStartMoving},
    {"LightsGreenThenOneRedThenX5", LightsGreenThenOneRedThenX5},
    {"AdvertBallInTheRedRimCountsX10", AdvertBallInTheRedRimCountsX10},
    {"FireBallAfterTheSwishCount", FireBallAfterTheSwishCount},
    {"ThreeBallShotAfterTheBankCount", ThreeBallShotAfterTheBankCount},
    {"EasyBallAfterTheMissCount", EasyBallAfterTheMissCount},
    {"AdvertOfferTakenGivesTheAdvertBall", AdvertOfferTakenGivesTheAdvertBall},
    {"SupplyRunsOutOnce", SupplyRunsOutOnce},
    {"RetryReloadsAFreshRun", RetryReloadsAFreshRun},
};

class ArcadePlay : public ::testing::TestWithParam<Case> {};

TEST_P(ArcadePlay, Plays) {
    TempStore store;
    ArcadeRun run(store.str());
    GetParam().play(run);
}

INSTANTIATE_TEST_SUITE_P(Scene, ArcadePlay, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace arcadescene
