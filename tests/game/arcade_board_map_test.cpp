// The progress board: lamps lit from the first, symbols grey or ready, the
// rim lamps' three states (told apart by picture as well as colour), the
// advert gauge's rise and poll, and the moving-rim collider follower.
#include <gtest/gtest.h>

#include "engine/render/Render.h"
#include "engine/services/Services.h"
#include "engine/tween/Tween.h"
#include "game/arcade/Map.h"
#include "game/arcade/RingColliders.h"
#include "game/services/ADSManager.h"
#include "game/shared/GamePlayDatas.h"

namespace {

using namespace eng;

// Builds a board with three lamps in each row, two three-ball symbols and one lamp per rim, all
// wired by hand. The world owns what it creates; the raw pointers only borrow, so they are good
// for one test.
class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The flag is static and outlives the world, so an offer left by one test would otherwise
        // show up in the next.
        GamePlayDatas::bCanPlayADS = false;
        world.BeginBatch();
        GameObject* obj = world.CreateGameObject("Map");
        map = obj->AddComponent<Map>();
        for (int i = 0; i < 3; ++i) {
            map->objThreeLightOn.push_back(Child("Three" + std::to_string(i)));
            map->objFireLightOn.push_back(Child("Fire" + std::to_string(i)));
            map->objOpenLanbanLightOn.push_back(Child("Open" + std::to_string(i)));
            map->objMoveLanbanLightOn.push_back(Child("Move" + std::to_string(i)));
        }
        for (int i = 0; i < 2; ++i) map->sprShowThreeBall.push_back(Sprite("ThreeSymbol" + std::to_string(i)));
        map->sprShowFireBall = Sprite("FireSymbol");
        map->objFireBallPs = Child("FirePs");
        map->objLanbanOpen = Child("OpenPanel");
        map->objLanbanMove = Child("MovePanel");
        map->objLanbanLight1 = Child("LightPanel");
        map->objLanban1LightOn = Child("Lit1");
        map->objLanban2LightOn = Child("Lit2");
        map->objLanban3LightOn = Child("Lit3");
        map->sprLanban1Light = Sprite("Lamp1");
        map->sprLanban2Light = Sprite("Lamp2");
        map->sprLanban3Light = Sprite("Lamp3");
        // Three different pictures, so a sprite comparison alone tells which state a lamp is in.
        map->sprLampOff = Sprites::Ring(16);
        map->sprLampGreen = Sprites::Check(16);
        map->sprLampRed = Sprites::Flame(16);
        map->objADSLight = Child("Gauge");
        map->sprADSLight = map->objADSLight->AddComponent<SpriteRenderer>();
        map->colliderADS = Child("Offer")->AddComponent<BoxCollider>();
        // Seconds for the whole rise. The gauge goes from y -6 to y -2, so 4 s makes it one unit a
        // second and the heights expected below can be read off the clock.
        map->fADSTime = 4;
        // The open panel is left out on purpose: it must stay visible when the board starts.
        map->objsStartHid = {map->objLanbanMove, map->objLanbanLight1, map->objFireBallPs};
        world.EndBatch();
    }

    GameObject* Child(const std::string& name) { return world.CreateGameObject(name, map->transform()); }
    SpriteRenderer* Sprite(const std::string& name) {
        auto* s = Child(name)->AddComponent<SpriteRenderer>();
        // White is none of the colours the board is checked for, so a grey symbol proves that the
        // board painted it.
        s->color = Colors::white;
        return s;
    }
    // Counts lit lamps without regard to their order; ProgressLamps checks separately that they
    // are the first ones.
    static int Lit(const std::vector<Ref<GameObject>>& lamps) {
        int n = 0;
        for (auto& l : lamps) n += l->activeSelf() ? 1 : 0;
        return n;
    }
    // Steps whole frames of 0.02 s. The 0.5 rounds to the nearest count, so a quotient such as
    // 14.9999 for 0.3 s still gives 15 frames rather than 14.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) world.Tick(0.02f);
    }

    World world;
    Map* map = nullptr;
};

// SetUp runs no frame, so the single tick here is what lets the board's Start hide objects and
// paint the symbols.
TEST_F(BoardFixture, StartsGreyWithItsStartObjectsHidden) {
    world.Tick(0.02f);  // Start
    EXPECT_FALSE(map->objLanbanMove->activeSelf());
    EXPECT_FALSE(map->objLanbanLight1->activeSelf());
    EXPECT_FALSE(map->objFireBallPs->activeSelf());
    EXPECT_TRUE(map->objLanbanOpen->activeSelf());
    for (auto& s : map->sprShowThreeBall) EXPECT_EQ(s->color, Map::colGrey);
    EXPECT_EQ(map->sprShowFireBall->color, Map::colGrey);
    EXPECT_EQ(map->sprADSLight->color, Map::colGrey);
    EXPECT_EQ(map->sprLanban2Light->color, Map::colGrey);
    EXPECT_EQ(map->sprLanban2Light->sprite, map->sprLampOff);
}

// With three lamps in a row, lit is the smaller of value and 3, while ready depends on value
// reaching max. The two can disagree: 5 of 9 fills the row but is not ready.
struct ProgressCase {
    int value, max;
    int lit;
    bool ready;
};

class ProgressLamps : public BoardFixture, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressLamps, LightTheFirstNAndTurnReadyAtTheMax) {
    const ProgressCase c = GetParam();
    map->ShowThreeBallPrg(c.value, c.max);
    EXPECT_EQ(Lit(map->objThreeLightOn), c.lit);
    for (size_t i = 0; i < map->objThreeLightOn.size(); ++i)
        EXPECT_EQ(map->objThreeLightOn[i]->activeSelf(), static_cast<int>(i) < c.lit) << "lit from the first";
    for (auto& s : map->sprShowThreeBall) EXPECT_EQ(s->color, c.ready ? Map::colYellow : Map::colGrey);

    // The same numbers go through the fire-ball row, which differs in its ready colour and in
    // having a particle object that is active only when ready.
    map->ShowFireBallPrg(c.value, c.max);
    EXPECT_EQ(Lit(map->objFireLightOn), c.lit);
    EXPECT_EQ(map->sprShowFireBall->color, c.ready ? Map::colRed : Map::colGrey);
    EXPECT_EQ(map->objFireBallPs->activeSelf(), c.ready);
}

// Covers nothing earned, part of the way, exactly at the maximum, past it (7 of 3 must not run
// beyond the third lamp) and a maximum larger than the row.
INSTANTIATE_TEST_SUITE_P(Map, ProgressLamps,
                         ::testing::Values(ProgressCase{0, 3, 0, false}, ProgressCase{2, 3, 2, false},
                                           ProgressCase{3, 3, 3, true}, ProgressCase{7, 3, 3, true},
                                           ProgressCase{5, 9, 3, false}),
                         [](const ::testing::TestParamInfo<ProgressCase>& i) {
                             // Test names must be unique and free of punctuation, hence
                             // "Value7Of3" rather than "7/3".
                             return "Value" + std::to_string(i.param.value) + "Of" + std::to_string(i.param.max);
                         });

// Rims 2 and 3 share one row of lamps in the opening stage and another in the moving stage. Each
// hide call has to empty the row, or the next rim would start with the lamps of the previous one.
TEST_F(BoardFixture, StageLampsCountAgainAfterEachStage) {
    map->ShowRim2Opne(2, 5);
    EXPECT_EQ(Lit(map->objOpenLanbanLightOn), 2);
    map->HidRim2();
    EXPECT_EQ(Lit(map->objOpenLanbanLightOn), 0);
    map->ShowRim3Opne(1, 5);
    EXPECT_EQ(Lit(map->objOpenLanbanLightOn), 1);
    map->HidRim3();
    map->ShowMoveRim();
    EXPECT_FALSE(map->objLanbanOpen->activeSelf());
    EXPECT_TRUE(map->objLanbanMove->activeSelf());
    // Fills the row completely before rim 2 uses it, so the count of 1 that follows shows that no
    // lamp was left over.
    map->ShowRim3Move(3, 3);
    EXPECT_EQ(Lit(map->objMoveLanbanLightOn), 3);
    map->HidRim3Move();
    map->ShowRim2Move(1, 3);
    EXPECT_EQ(Lit(map->objMoveLanbanLightOn), 1);
    map->HidRim2Move();
    EXPECT_EQ(Lit(map->objMoveLanbanLightOn), 0);
    map->HidRim1Move();
    map->ShowLightRim();
    EXPECT_FALSE(map->objLanbanMove->activeSelf());
    EXPECT_TRUE(map->objLanbanLight1->activeSelf());
}

TEST_F(BoardFixture, RimLampStatesDifferInPictureAsWellAsColour) {
    // Rim 1 is lit first so that the red on rim 2 has something to put out.
    map->SetRim1LightOn();
    EXPECT_TRUE(map->objLanban1LightOn->activeSelf());
    EXPECT_EQ(map->sprLanban1Light->color, Map::colGreen);
    EXPECT_EQ(map->sprLanban1Light->sprite, map->sprLampGreen);

    // Red on rim 2 puts rim 1 out.
    map->SetRim2LightRedOn();
    EXPECT_FALSE(map->objLanban1LightOn->activeSelf());
    EXPECT_EQ(map->sprLanban1Light->color, Map::colGrey);
    EXPECT_EQ(map->sprLanban1Light->sprite, map->sprLampOff);
    EXPECT_TRUE(map->objLanban2LightOn->activeSelf());
    EXPECT_EQ(map->sprLanban2Light->color, Map::colRed);
    EXPECT_EQ(map->sprLanban2Light->sprite, map->sprLampRed);
    EXPECT_FALSE(map->objLanban3LightOn->activeSelf());

    map->SetRim2LightOff();
    EXPECT_FALSE(map->objLanban2LightOn->activeSelf());
    EXPECT_EQ(map->sprLanban2Light->sprite, map->sprLampOff);
    // Without these two checks the sprite comparisons above could pass with one picture shared
    // between states.
    EXPECT_NE(map->sprLampOff, map->sprLampGreen);
    EXPECT_NE(map->sprLampGreen, map->sprLampRed);
}

// ---------------------------------------------------------------- advert gauge
class GaugeFixture : public BoardFixture {
protected:
    // The base set-up comes first because it creates the board; the tick then runs Start before a
    // test starts the gauge, so Start cannot undo it.
    void SetUp() override {
        BoardFixture::SetUp();
        // A network that never answers: the test alone decides when a rewarded advert is loaded.
        world.System<LocalAdNetwork>().settings().initAnswers = false;
        GameObject* g = world.CreateGameObject("ADSManager");
        ads = g->AddComponent<ADSManager>();
        world.Tick(0.02f);  // Start of the board
    }
    // Calls the manager's load callback directly with the rewarded unit's id, standing in for the
    // silent network.
    void LoadRewarded() { ads->OnAdLoaded(ads->_adRewardedUnitId); }
    float GaugeY() const { return map->objADSLight->transform()->localPosition().y; }
    ADSManager* ads = nullptr;
};

TEST_F(GaugeFixture, RisesLinearlyThenOffersOnceARewardedAdvertIsLoaded) {
    map->StartADSTimeCount();
    EXPECT_FLOAT_EQ(GaugeY(), -6);
    Run(2);
    EXPECT_NEAR(GaugeY(), -4, 0.05) << "linear: half way after half of fADSTime";
    LoadRewarded();
    // Slightly more than the 2 s left, so the frames after the end of the rise can run the first
    // check for an advert.
    Run(2.05f);
    EXPECT_FLOAT_EQ(GaugeY(), -2);
    EXPECT_TRUE(GamePlayDatas::bCanPlayADS) << "an advert already loaded: at once";
    EXPECT_EQ(map->sprADSLight->color, map->advertReadyColor());
    EXPECT_FALSE(map->IsInvoking("CheckVideoADS")) << "the poll stops";
}

TEST_F(GaugeFixture, PollsEveryHalfSecondUntilAnAdvertLoads) {
    map->StartADSTimeCount();
    // The rise takes 4 s, which leaves about 6 s of half-second polls that all find nothing.
    Run(10);
    EXPECT_FALSE(GamePlayDatas::bCanPlayADS) << "none loaded: never offered";
    EXPECT_TRUE(map->IsInvoking("CheckVideoADS"));
    EXPECT_EQ(map->sprADSLight->color, Map::colGrey);
    LoadRewarded();
    EXPECT_FALSE(GamePlayDatas::bCanPlayADS) << "the board learns it from its poll";
    // The cap of 100 frames, 2 s, ends the loop even if the offer never comes. The bound below is
    // one poll interval plus one frame: 0.5 + 0.02 s.
    int frames = 0;
    while (!GamePlayDatas::bCanPlayADS && frames < 100) world.Tick(0.02f), ++frames;
    EXPECT_LE(frames * 0.02f, 0.52f) << "seen at the next 0.5 s poll";
    EXPECT_FALSE(map->IsInvoking("CheckVideoADS"));
}

// The first rise would end 1 s into the second run and begin polling. With no advert loaded that
// poll would still be running at the end, so the last check also catches a rise that was not
// cancelled.
TEST_F(GaugeFixture, RestartWhileRisingStartsAgainFromTheBottom) {
    map->StartADSTimeCount();
    Run(3);
    map->StartADSTimeCount();
    EXPECT_FLOAT_EQ(GaugeY(), -6);
    Run(3);
    EXPECT_NEAR(GaugeY(), -3, 0.05) << "the first rise no longer drives it";
    EXPECT_FALSE(map->IsInvoking("CheckVideoADS"));
}

TEST_F(GaugeFixture, OfferColliderFollowsOpenAndClose) {
    map->CloseCanADS();
    EXPECT_FALSE(map->colliderADS->enabled());
    map->OpenCanADS();
    EXPECT_TRUE(map->colliderADS->enabled());
}

TEST(RingColliders, CopyTheMovingRimsLocalPoseAfterTheFrame) {
    World world;
    GameObject* rim = world.CreateGameObject("Rim2");
    GameObject* colliders = world.CreateGameObject("Rim2Colliders");
    colliders->AddComponent<RingColliders>()->tranFllowRin = rim->transform();
    Tweens::LocalMoveYTo(rim->transform(), 4, 1).SetEase(Ease::Linear);
    rim->transform()->SetLocalEulerAngles(Vector3(0, 0, 10));
    // 25 frames are 0.5 s, half of a linear 1 s move to 4, so y is about 2. The rim moves 0.08 a
    // frame, so a follower that copied before the tween moved it would miss the 1e-5 tolerance.
    for (int i = 0; i < 25; ++i) world.Tick(0.02f);
    EXPECT_NEAR(colliders->transform()->localPosition().y, rim->transform()->localPosition().y, 1e-5);
    EXPECT_NEAR(colliders->transform()->localPosition().y, 2, 0.05);
    EXPECT_NEAR(colliders->transform()->localEulerAngles().z, 10, 1e-3);
}

}  // namespace
