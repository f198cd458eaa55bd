// The Distance board's advert-ball light (rise, poll, offer allowed) as the
// thrower meets it, and the play panel's exit button during a run.
#include <string>

#include "game/frontend/PlayUI.h"
#include "tests/game/distance_fixture.h"

namespace distancetest {
namespace {

class DistanceLight : public DistanceFixture {
protected:
    float LightY() const { return map->objADSLight->transform()->localPosition().y; }
};

// fADSTime is 4 s in the fixture: -6 to -2, one unit a second.
TEST_F(DistanceLight, RisesLinearlyInGreyThenTurnsBlueWithAnAdvertReady) {
    map->StartADSTimeCount();
    EXPECT_FLOAT_EQ(LightY(), -6);
    EXPECT_EQ(map->sprADSLight->color, DistanceMap::colGrey);
    LoadRewarded();  // ready while it rises: noticed only once it has risen
    Run(2);
    EXPECT_NEAR(LightY(), -4, 0.05);
    EXPECT_FALSE(GamePlayDatas::bCanPlayADS);
    Run(2.05f);
    EXPECT_FLOAT_EQ(LightY(), -2);
    EXPECT_TRUE(GamePlayDatas::bCanPlayADS) << "the first check runs at the end of the rise";
    EXPECT_EQ(map->sprADSLight->color, Color(0, 0.4745f, 1, 1));
    EXPECT_FALSE(map->IsInvoking("CheckVideoADS")) << "the poll stops";
}

TEST_F(DistanceLight, WithoutAnAdvertItWaitsGreyAtTheTopPollingEveryHalfSecond) {
    map->StartADSTimeCount();
    Run(10);
    EXPECT_FLOAT_EQ(LightY(), -2);
    EXPECT_EQ(map->sprADSLight->color, DistanceMap::colGrey);
    EXPECT_FALSE(GamePlayDatas::bCanPlayADS);
    EXPECT_TRUE(map->IsInvoking("CheckVideoADS"));
    LoadRewarded();
    int frames = 0;
    while (!GamePlayDatas::bCanPlayADS && frames < 100) Frame(), ++frames;
    EXPECT_LE(frames * Time::kFixedDeltaTime, 0.52f) << "seen at the next 0.5 s poll";
}

TEST_F(DistanceLight, RestartWhileRisingStartsFromTheBottom) {
    map->StartADSTimeCount();
    Run(3);
    map->StartADSTimeCount();
    EXPECT_FLOAT_EQ(LightY(), -6);
    Run(3);
    EXPECT_NEAR(LightY(), -3, 0.05) << "the first rise no longer drives it";
    EXPECT_FALSE(map->IsInvoking("CheckVideoADS"));
}

// The first offer of a run comes no earlier than fADSTime after the set-up,
// even with an advert loaded from the start; once allowed and never taken,
// it comes with every ball for the rest of the run.
TEST_F(DistanceLight, OfferOpensForBallsCreatedAfterTheRiseAndStaysUntilTaken) {
    LoadRewarded();
    thrower->InitThrowBall();  // starts the rise
    Run(3.5f);
    Drag({60, 40}, {55, 48});
    thrower->CreateBall();
    EXPECT_FALSE(thrower->bCanClickADS) << "3.5 s in: the light is still rising";
    EXPECT_FALSE(map->colliderADS->enabled());
    Run(1);
    for (int i = 0; i < 3; ++i) {
        Drag({60, 40}, {55, 48});
        thrower->CreateBall();
        EXPECT_TRUE(thrower->bCanClickADS) << "ball " << i;
        EXPECT_TRUE(map->colliderADS->enabled());
        EXPECT_TRUE(GamePlayDatas::bCanPlayADS);
        EXPECT_EQ(map->sprADSLight->color, Color(0, 0.4745f, 1, 1));
    }
}

// ---------------------------------------------------------------- play panel
TEST_F(DistanceFixture, ExitButtonOpensTheLeaveDialogAndThrowsNothing) {
    thrower->InitThrowBall();
    world.BeginBatch();
    GameObject* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>()->scaleWithScreenSize = false;
    GameObject* btn = world.CreateGameObject("btnGameExitUI", canvas->transform());
    btn->AddComponent<RectTransform>()->Apply(RectDef::At({0.9f, 0.9f}, {0, 0}, {100, 100}));
    btn->AddComponent<Image>();
    GameObject* dialog = world.CreateGameObject("GameExitUI");
    dialog->SetActive(false);
    auto* panel = world.CreateGameObject("DistancePlayUI")->AddComponent<DistancePlayUI>();
    panel->btnGameExitUI = btn->AddComponent<Button>();
    panel->objGameExitUI = dialog;
    world.EndBatch();
    Frame();
    ASSERT_EQ(DistancePlayUI::_instance.get(), panel);

    Press({90, 90});  // the button's centre
    EXPECT_FALSE(thrower->bIsPress) << "a press on the button is no throw";
    Release({90, 90});
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_TRUE(thrower->bCanThrow) << "the ball still waits";
    EXPECT_TRUE(thrower->NewBallRigidbody->isKinematic());
}

}  // namespace
}  // namespace distancetest
