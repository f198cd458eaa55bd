// What a ball's special kinds change on the pooled ball and what a reset puts
// back: the fire ball's material and flames, the advert ball's trail and
// glow, their fades on a failed ball; and which pop-up a basket shows.
#include <ostream>

#include "tests/game/arcade_ball_fixture.h"

namespace balltest {
namespace {

class BallEffects : public BallFixture {
protected:
    void SetUp() override {
        BallFixture::SetUp();
        ball = SpawnBall(Vector3(-20, 40, 0));
        ball->SetThrow();
    }
    MaterialPtr Worn() const { return ball->GetComponent<MeshRenderer>()->sharedMaterial; }
    TrailRenderer* Trail() const { return ball->trailADS.get(); }
    Balls* ball = nullptr;
};

TEST_F(BallEffects, FireBallWearsTheFailedMaterialAndItsFlamesFadeOutOnAMiss) {
    EXPECT_EQ(Worn(), ball->matNomal);
    ball->SetFireBall();
    EXPECT_EQ(Worn(), ball->matFailed) << "the fire ball's own look";
    EXPECT_TRUE(ball->objParticlesParent->activeSelf());

    ball->SetFailed();
    Run(0.45f);  // steps at 0, 0.1, ... 0.4 s: alpha 1 - 4 x 0.3 is spent after the fourth
    EXPECT_LE(ball->colParticle.a, 0);
    EXPECT_LE(ball->ps[0]->startColor.a, 0);
    EXPECT_FALSE(ball->IsInvoking("DelFireEFX")) << "the fade stops once the flames are gone";
}

TEST_F(BallEffects, AdvertBallWearsTheFailedMaterialAndAFailedOneFadesItsGlowAndTrail) {
    ball->SetADSBall();
    EXPECT_EQ(Worn(), ball->matFailed) << "the advert ball's own look";
    EXPECT_TRUE(ball->objAdsParticlesParent->activeSelf());
    EXPECT_FLOAT_EQ(Trail()->time, 0.5f) << "the advert ball's longer trail";
    EXPECT_NEAR(Trail()->startColor.a, 0.5647f, 1e-4f);
    ball->SetFailed();
    Run(0.45f);
    EXPECT_LE(ball->psADS[0]->startColor.a, 0);
    EXPECT_FALSE(ball->IsInvoking("DelADSEFX"));
    EXPECT_NEAR(Trail()->time, 0.1f, 1e-4f) << "0.5 - 4 x 0.1";
    EXPECT_EQ(Trail()->startColor.a, 0) << "0.5647 - 4 x 0.2, not below 0";
}

// A pooled ball used as a special kind, then reset for the next throw, looks
// like a fresh one: the template's trail, white particles hidden, the normal
// material.
struct ResetCase {
    const char* name;
    bool fire = false, advert = false;
    bool failed = false;  // missed and faded out (2.5 s), else it scored
};
void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }

class ResetAfterSpecialBall : public BallEffects, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetAfterSpecialBall, RestoresTrailParticlesAndMaterial) {
    const ResetCase& c = GetParam();
    if (c.fire) ball->SetFireBall();
    if (c.advert) ball->SetADSBall();
    if (c.failed) {
        ball->SetFailed();
        Run(2.5f);
    }
    ball->InitLanqiu();
    EXPECT_FLOAT_EQ(Trail()->time, kTrailTime);
    EXPECT_EQ(Trail()->startColor, kTrailColour);
    EXPECT_EQ(ball->ps[0]->startColor, Colors::white);
    EXPECT_EQ(ball->psADS[0]->startColor, Colors::white);
    EXPECT_FALSE(ball->objParticlesParent->activeSelf());
    EXPECT_FALSE(ball->objAdsParticlesParent->activeSelf());
    EXPECT_EQ(Worn(), ball->matNomal);

    // And an advert ball thrown next gets its full trail again.
    ball->SetADSBall();
    EXPECT_FLOAT_EQ(Trail()->time, 0.5f);
    EXPECT_NEAR(Trail()->startColor.a, 0.5647f, 1e-4f);
}

const ResetCase kResetCases[] = {
    {.name = "FailedAdvertBall", .advert = true, .failed = true},
    {.name = "AdvertBallThatScored", .advert = true},
    {.name = "FailedFireBall", .fire = true, .failed = true},
};
INSTANTIATE_TEST_SUITE_P(Balls, ResetAfterSpecialBall, ::testing::ValuesIn(kResetCases),
                         [](const ::testing::TestParamInfo<ResetCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- pop-ups
struct PopupCase {
    const char* name;
    bool advert = false;
    bool redRim = false;  // the basket is in the lit red rim
    bool ring = false;    // the ball touched the ring
    const char* popup;
};
void PrintTo(const PopupCase& c, std::ostream* os) { *os << c.name; }

const PopupCase kPopupCases[] = {
    {.name = "CleanBasket", .popup = PoolNames::uisShowScoreLv2},
    {.name = "RingTouched", .ring = true, .popup = PoolNames::uisShowScoreLv1},
    {.name = "RedRim", .redRim = true, .ring = true, .popup = PoolNames::uisShowScoreLv3},
    {.name = "AdvertBall", .advert = true, .popup = PoolNames::uisShowScoreADS},
    {.name = "AdvertBallInTheRedRim", .advert = true, .redRim = true, .popup = PoolNames::uisShowScoreADS_X5},
};

class PopupTable : public BallEffects, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PopupTable, BasketShowsItsOwnPopupOnly) {
    const PopupCase& c = GetParam();
    if (c.advert) ball->SetADSBall();
    if (c.redRim) {
        thrower->bRedLightOpen = true;
        thrower->nInLightRedIndex = 0;
        ball->nLightRedIndex = 0;
    }
    if (c.ring) ball->bIsClear = false;
    GameObject* mouth = world.CreateGameObject("Rim1Pass1");
    mouth->SetTag("Rim1Pass1");
    GameObject* net = world.CreateGameObject("Rim1Pass2");
    net->SetTag("Rim1Pass2");
    net->transform()->SetPosition(Vector3(10, 9, 0));
    auto* mouthBox = mouth->AddComponent<BoxCollider>();
    auto* netBox = net->AddComponent<BoxCollider>();
    mouthBox->SetTrigger(true);
    netBox->SetTrigger(true);
    ball->OnTriggerEnter(mouthBox);
    ball->OnTriggerEnter(netBox);
    ball->OnTriggerExit(netBox);
    ASSERT_EQ(thrower->nInBallCount, 1);
    for (const char* item : {PoolNames::uisShowScoreLv1, PoolNames::uisShowScoreLv2, PoolNames::uisShowScoreLv3,
                             PoolNames::uisShowScoreADS, PoolNames::uisShowScoreADS_X5})
        EXPECT_EQ(SpawnedCount(item), std::string(item) == c.popup ? 1 : 0) << item;
}

INSTANTIATE_TEST_SUITE_P(Balls, PopupTable, ::testing::ValuesIn(kPopupCases),
                         [](const ::testing::TestParamInfo<PopupCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace balltest
