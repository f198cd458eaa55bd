// Rim opening, moving rims and the backboard lights of the thrower's basket
// and miss handlers.
#include <array>
#include <string>
#include <vector>

#include "tests/game/arcade_throw_fixture.h"

namespace throwtest {
namespace {

// Checks how baskets and misses change the rims and the backboard lights, mostly by calling the
// thrower's handlers directly instead of flying a ball into a rim. BallIn counts towards opening
// rims 2 and 3 and, once both are open, towards setting rims in motion; the light setters build up
// a green set that turns into one red light. Rims starts the thrower and holds helpers that read
// its flags, MovingRims adds a table of thresholds, and RedPhase begins with the red light already
// drawn. Rim and light numbers in the helpers run from 1, while arrays and nInLightRedIndex run
// from 0.
class Rims : public ThrowFixture {
protected:
    void SetUp() override {
        ThrowFixture::SetUp();
        thrower->InitThrowBall();
    }
    // Baskets until rim 3 has opened (nOpen2RimNum + nOpen3RimNum of them).
    void OpenAllRims() {
        // The bound is read from the thrower, so it follows changed thresholds; with the fixture's
        // values it is 2 + 2 = 4 baskets. ASSERT_TRUE returns from the function it stands in,
        // which is why this helper has to stay void.
        for (int i = 0; i < thrower->nOpen2RimNum + thrower->nOpen3RimNum; ++i) thrower->BallIn(false);
        ASSERT_TRUE(thrower->bOpen3Rim);
    }
    std::array<bool, 3> Moving() const {
        return {thrower->bUiShowMoveRim1, thrower->bUiShowMoveRim2, thrower->bUiShowMoveRim3};
    }
    // Takes the rim number from 1, so the light for a red index is Light(index + 1). Any number
    // other than 1 or 2 gives light 3.
    SpriteRenderer* Light(int n) const {
        return (n == 1 ? pub->sprLanban1 : n == 2 ? pub->sprLanban2 : pub->sprLanban3).get();
    }
    std::array<bool, 3> Lit() const {
        return {thrower->bRim1LightOpen, thrower->bRim2LightOpen, thrower->bRim3LightOpen};
    }
    void LightOn(int n) {
        n == 1   ? thrower->SetLanbanLight1Open()
        : n == 2 ? thrower->SetLanbanLight2Open()
                 : thrower->SetLanbanLight3Open();
    }
};

// ---------------------------------------------------------------- opening
TEST_F(Rims, BasketsOpenRim2ThenRim3AndRaiseTheThrowCap) {
    EXPECT_FALSE(thrower->objRim2->activeSelf());
    thrower->BallIn(false);
    thrower->BallNoIn();  // misses in between do not delay the opening
    thrower->BallNoIn();
    EXPECT_FALSE(thrower->bOpen2Rim);
    EXPECT_EQ(GamePlayDatas::fThrowMaxPower, 13.0f);
    thrower->BallIn(false);  // the nOpen2RimNum-th basket
    EXPECT_TRUE(thrower->bOpen2Rim);
    EXPECT_TRUE(thrower->objRim2->activeSelf());
    EXPECT_FALSE(thrower->objRim3->activeSelf());
    // The opening counter starts again at 0, so rim 3 needs two further baskets of its own rather
    // than a total of two.
    EXPECT_EQ(thrower->nOpenRimBallCount, 0);
    EXPECT_EQ(GamePlayDatas::fThrowMaxPower, 15.0f);
    EXPECT_FLOAT_EQ(thrower->objDeadZone->transform()->position().x, kRimPos[1].x - 100);

    thrower->BallIn(false);
    EXPECT_FALSE(thrower->bOpen3Rim);
    thrower->BallIn(false);  // the nOpen3RimNum-th basket after rim 2 opened
    EXPECT_TRUE(thrower->bOpen3Rim);
    EXPECT_TRUE(thrower->objRim3->activeSelf());
    EXPECT_EQ(GamePlayDatas::fThrowMaxPower, 17.0f);
    EXPECT_FLOAT_EQ(thrower->objDeadZone->transform()->position().x, kRimPos[2].x - 100);
    // The total goes on through both openings and leaves out the two misses: 2 baskets for rim 2
    // and 2 for rim 3 make 4.
    EXPECT_EQ(thrower->nInBallCount, 4);
}

TEST_F(Rims, TheRaisedCapAppliesToTheNextThrow) {
    for (int i = 0; i < thrower->nOpen2RimNum; ++i) thrower->BallIn(false);
    // The pointer is pressed and moved but not released, so ThrowForce is read while still aiming.
    // With the starting cap of 13 the impulse would be 1.32 x 13 = 17.16, far enough from 19.8 to
    // show which cap was used.
    Press({60, 20});
    MoveTo({60 - 30, 20 + 40});  // 50 long: capped to 15, impulse 1.32 x 15 = 19.8
    EXPECT_NEAR(glm::length(thrower->ThrowForce), 19.8f, 2e-3f);
}

// ---------------------------------------------------------------- moving rims
struct MoveCase {
    std::string name;
    // The thresholds are listed for rim 3, 2, 1, the order in which they are tested, but startsAt
    // is listed for rim 1, 2, 3. Thresholds 1, 2, 3 thus start rim 3 at basket 1, rim 2 at 1 + 2 =
    // 3 and rim 1 at 3 + 3 = 6, written {6, 3, 1}.
    int move3, move2, move1;      // nStartMove3RimNum, nStartMove2RimNum, nStartMove1RimNum
    std::array<int, 3> startsAt;  // basket after rim 3 opened at which rim 1, 2, 3 starts moving
};
// GoogleTest finds this overload by the argument's type and prints the case name in failure
// messages instead of the raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
class MovingRims : public Rims, public ::testing::WithParamInterface<MoveCase> {};

// One shared counter, tested for rim 3, then rim 2, then rim 1; a rim that
// starts resets it before the next test. Worked by hand from that rule.
TEST_P(MovingRims, EachRimStartsAtItsBasket) {
    const MoveCase& c = GetParam();
    thrower->nStartMove3RimNum = c.move3;
    thrower->nStartMove2RimNum = c.move2;
    thrower->nStartMove1RimNum = c.move1;
    OpenAllRims();
    EXPECT_EQ(Moving(), (std::array<bool, 3>{false, false, false})) << "the opening basket is not tested";
    // The latest start in the table is basket 6, so eight baskets also check that a rim keeps
    // moving after it has started. A case with a later start needs a longer loop.
    for (int basket = 1; basket <= 8; ++basket) {
        thrower->BallIn(false);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(Moving()[static_cast<size_t>(r)], basket >= c.startsAt[static_cast<size_t>(r)])
                << "rim " << r + 1 << " after basket " << basket;
        EXPECT_EQ(thrower->bIsOpenLight, basket >= c.startsAt[0]) << "lights start with rim 1";
        // This flag follows rim 3 alone. In Rim1First, rim 1 moves from basket 1 on, yet the flag
        // stays false until basket 6.
        EXPECT_EQ(thrower->bIsStartMoveRim, basket >= c.startsAt[2]);
    }
}

// In Rim1First the count of 1 fails rim 3's 3 and rim 2's 2 but meets rim 1's 1 and is reset; rim
// 2 then starts at basket 1 + 2 = 3 and rim 3 at 3 + 3 = 6. The names become part of the test
// names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Table, MovingRims,
                         ::testing::Values(MoveCase{"OneEach", 1, 1, 1, {3, 2, 1}},
                                           MoveCase{"RisingThresholds", 1, 2, 3, {6, 3, 1}},
                                           // No test waits for another rim: rim 1's low threshold starts it first.
                                           MoveCase{"Rim1First", 3, 2, 1, {1, 3, 6}},
                                           MoveCase{"ZeroStartsWithTheRimBefore", 1, 0, 0, {1, 1, 1}},
                                           // Rim 2's 0 starts it (and rim 1) on the first basket; rim 3 needs two more.
                                           MoveCase{"Rim3Last", 2, 0, 0, {1, 1, 3}}),
                         [](const ::testing::TestParamInfo<MoveCase>& i) { return i.param.name; });

TEST_F(Rims, NoRimMovesBeforeRims2And3AreOpenWhateverTheThresholds) {
    thrower->nStartMove3RimNum = thrower->nStartMove2RimNum = thrower->nStartMove1RimNum = 0;
    // With thresholds of 0 any count is enough, so only the closed rims can hold the movement back
    // here. The loop includes the basket that opens rim 3; the next one starts all three, since a
    // count reset to 0 still meets 0.
    for (int i = 0; i < thrower->nOpen2RimNum + thrower->nOpen3RimNum; ++i) {
        thrower->BallIn(false);
        EXPECT_EQ(Moving(), (std::array<bool, 3>{false, false, false})) << "basket " << i + 1;
    }
    thrower->BallIn(false);
    EXPECT_EQ(Moving(), (std::array<bool, 3>{true, true, true}));
}

TEST_F(Rims, AMovingRimJumpsVerticallyToAHeightFrom123To12) {
    OpenAllRims();
    for (int i = 0; i < 3; ++i) thrower->BallIn(false);  // all three moving (thresholds 1)
    ASSERT_EQ(Moving(), (std::array<bool, 3>{true, true, true}));
    for (int k = 0; k < 20; ++k) {
        thrower->BallIn(false);
        // Fifty frames make one second, so 26 frames last 0.52 s and the height read below is a
        // final one, not a point on the way.
        Frames(26);  // the 0.5 s move is over
        for (int r = 0; r < 3; ++r) {
            const Vector3 p = (r == 0   ? thrower->objRim1
                               : r == 1 ? thrower->objRim2
                                        : thrower->objRim3)
                                  ->transform()
                                  ->position();
            EXPECT_FLOAT_EQ(p.x, kRimPos[r].x);
            EXPECT_FLOAT_EQ(p.z, kRimPos[r].z);
            EXPECT_GE(p.y, 1.23f);
            EXPECT_LE(p.y, 12.0f);
        }
        // Each moving rim gets its own height, and fTemp keeps the last one drawn, so it can be
        // compared with rim 1 only.
        EXPECT_FLOAT_EQ(thrower->objRim1->transform()->position().y, thrower->fTemp) << "rim 1 is drawn last";
    }
}

TEST_F(Rims, BasketsDuringAThreeBallShotCountButMoveNoRimUntilItEnds) {
    OpenAllRims();
    thrower->BallIn(false);  // rim 3 starts moving
    // Lets rim 3's first move finish, so a tween found later can only come from a new one, and y3
    // below is a resting height.
    Frames(26);
    StartThreeBallShot();
    Drag({60, 30}, {56, 33});
    const float y3 = thrower->objRim3->transform()->position().y;
    thrower->BallIn(false);  // a basket of the shot
    // Rim 2's threshold of 1 is met by this count, yet the rim stays still, so the count is kept
    // for the end of the shot.
    EXPECT_EQ(thrower->nOpenRimBallCount, 1);
    EXPECT_FALSE(thrower->bUiShowMoveRim2);
    EXPECT_FALSE(Tweens::IsTweening(thrower->objRim3->transform()));
    for (int i = 0; i < 3; ++i) FinishBall(true);
    // The end of the shot moves the rims, with the shot's basket counted.
    EXPECT_TRUE(thrower->bUiShowMoveRim2);
    EXPECT_TRUE(Tweens::IsTweening(thrower->objRim3->transform()));
    Frames(26);
    EXPECT_NE(thrower->objRim3->transform()->position().y, y3);
}

// ---------------------------------------------------------------- lights
TEST_F(Rims, ThreeGreensMakeOneRed) {
    LightOn(2);
    EXPECT_EQ(Lit(), (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(Light(2)->sprite, pub->sprLightGreen);
    Frames(50);  // one second: the pulse has reached pure green
    EXPECT_NEAR(Light(2)->color.g, 1, 0.02f);
    Frames(50);  // and is back at black
    EXPECT_NEAR(Light(2)->color.g, 0, 0.02f);
    // Were the repeat counted, the calls 2, 2, 1 would already make three and bring the red light
    // too early. The check after LightOn(1) rules that out.
    LightOn(2);  // already lit: no change
    LightOn(1);
    EXPECT_FALSE(thrower->bRedLightOpen);
    LightOn(3);
    EXPECT_TRUE(thrower->bRedLightOpen);
    // All three flags stay set although two lights are now dark. During the red phase they mean
    // that the set is complete, not which light is showing.
    EXPECT_EQ(Lit(), (std::array<bool, 3>{true, true, true}));
    const int red = thrower->nInLightRedIndex;
    ASSERT_GE(red, 0);
    ASSERT_LE(red, 2);
    Frames(50);
    for (int n = 1; n <= 3; ++n) {
        if (n == red + 1) {
            EXPECT_EQ(Light(n)->sprite, pub->sprLightRed);
            EXPECT_NEAR(Light(n)->color.r, 1, 0.02f);
        } else {
            EXPECT_EQ(Light(n)->sprite, pub->sprLightOff);
            EXPECT_EQ(Light(n)->color, Colors::black) << "the others stop pulsing";
        }
    }
}

TEST_F(Rims, RedDrawSplits33_33_34) {
    // The draw r = Random.Range(0, 100): 0..32 rim 1, 33..65 rim 2, 66..99 rim 3.
    // Replaying each seed's first draw checks every boundary value seen.
    std::array<int, 3> counts{};
    std::array<bool, 100> seen{};
    for (uint64_t seed = 1; seed <= 4000; ++seed) {
        Random::Seed(seed);
        const int r = Random::Range(0, 100);
        // Seeding again makes the thrower's first draw equal r. This holds as long as
        // RndOpenLanbanRed picks the rim with the first number it draws.
        Random::Seed(seed);
        thrower->RndOpenLanbanRed();
        const int expected = r <= 32 ? 0 : r <= 65 ? 1 : 2;
        ASSERT_EQ(thrower->nInLightRedIndex, expected) << "r = " << r;
        ++counts[static_cast<size_t>(expected)];
        seen[static_cast<size_t>(r)] = true;
    }
    // With 4000 seeds over 100 values, each value comes up about 40 times on average. The seeds
    // are fixed, so the result does not change between runs.
    for (int r : {0, 32, 33, 65, 66, 99}) EXPECT_TRUE(seen[static_cast<size_t>(r)]) << "boundary " << r << " not drawn";
    // A tolerance of 0.03 allows 120 draws out of 4000 either way, here around 1320. It checks the
    // rough share, while the loop above checks the exact limits.
    EXPECT_NEAR(counts[0] / 4000.0, 0.33, 0.03);
    EXPECT_NEAR(counts[1] / 4000.0, 0.33, 0.03);
    EXPECT_NEAR(counts[2] / 4000.0, 0.34, 0.03);
}

class RedPhase : public Rims {
protected:
    void SetUp() override {
        Rims::SetUp();
        for (int n = 1; n <= 3; ++n) LightOn(n);
        ASSERT_TRUE(thrower->bRedLightOpen);
    }
    // What the ball does after a counted basket through rim n in the light stage.
    void BasketThrough(int n, bool redRim) {
        // BallIn comes first because all three flags are set in the red phase and a lit rim
        // ignores LightOn. After a basket through another rim the flags must be cleared before rim
        // n can become the first green of a new set.
        thrower->BallIn(redRim);
        LightOn(n);
    }
};

TEST_F(RedPhase, RedBasketKeepsOneRedDrawnAnew) {
    const int red = thrower->nInLightRedIndex;
    BasketThrough(red + 1, true);
    EXPECT_TRUE(thrower->bRedLightOpen);
    EXPECT_EQ(Lit(), (std::array<bool, 3>{true, true, true}));
    // The new draw may pick the same rim again, so the test checks for a valid index and exactly
    // one red light, not for a changed index.
    ASSERT_GE(thrower->nInLightRedIndex, 0);
    int reds = 0;
    for (int n = 1; n <= 3; ++n) reds += Light(n)->sprite == pub->sprLightRed;
    EXPECT_EQ(reds, 1);
}

TEST_F(RedPhase, OtherBasketEndsTheRedPhaseAndStartsANewSetWithItsRim) {
    // Gives the number of the rim after the red one, wrapping round: red index 0 gives rim 2, and
    // red index 2 gives (2 + 1) % 3 + 1 = rim 1.
    const int other = (thrower->nInLightRedIndex + 1) % 3 + 1;
    BasketThrough(other, false);
    EXPECT_FALSE(thrower->bRedLightOpen);
    EXPECT_EQ(thrower->nInLightRedIndex, -1);
    std::array<bool, 3> expected{};
    expected[static_cast<size_t>(other - 1)] = true;
    EXPECT_EQ(Lit(), expected);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(Light(n)->sprite, n == other ? pub->sprLightGreen : pub->sprLightOff) << "light " << n;
}

TEST_F(RedPhase, MissPutsEveryLightOut) {
    thrower->BallNoIn();
    EXPECT_FALSE(thrower->bRedLightOpen);
    EXPECT_EQ(thrower->nInLightRedIndex, -1);
    EXPECT_EQ(Lit(), (std::array<bool, 3>{false, false, false}));
    // A pulse still running would show some colour after 0.6 s, so black here means that the
    // tweens were stopped and not just that the colour was set once.
    Frames(30);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(Light(n)->color, Colors::black);
}

TEST_F(Rims, MissBeforeTheRedPhaseKeepsTheGreens) {
    LightOn(1);
    LightOn(3);
    thrower->BallNoIn();
    EXPECT_EQ(Lit(), (std::array<bool, 3>{true, false, true}));
    // The pulse is a tween on the SpriteRenderer itself, so that is the object to ask about; a
    // rim's move is looked up by its transform.
    EXPECT_TRUE(world.System<TweenSystem>().IsTweening(Light(1))) << "still pulsing green";
    EXPECT_TRUE(world.System<TweenSystem>().IsTweening(Light(3)));
}

TEST_F(Rims, BallsCreatedInTheLightStageCarryTheRedIndex) {
    Drag({60, 40}, {55, 48});
    // Set by hand, without a red phase, so that the light stage flag is the one thing that differs
    // between the two creations.
    thrower->nInLightRedIndex = 2;
    FinishBall();
    EXPECT_EQ(WaitingBall()->nLightRedIndex, -1) << "before the light stage the index is not handed on";
    Drag({60, 40}, {55, 48});
    // Set after the drag and before FinishBall, because the index is handed over when the next
    // ball is created. The index is still 2 from above, so the first creation did not reset it.
    thrower->bIsOpenLight = true;
    FinishBall();
    EXPECT_EQ(WaitingBall()->nLightRedIndex, 2);
}

}  // namespace
}  // namespace throwtest
