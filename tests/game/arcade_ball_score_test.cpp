// The score of one basket, case by case, with the points worked out by hand
// from the scoring rules (trunc after every product with a fraction).
#include <ostream>

#include "tests/game/arcade_ball_fixture.h"

namespace balltest {
namespace {

struct ScoreCase {
    const char* name;
    // Inputs.
    bool b1 = false, b2 = false, b3 = false;  // board touches
    bool clean = false, floor = false, fire = false, easy = false, ads = false;
    float d = 0, h = 0, m = 0;  // distance, height difference, peak height (only the sum matters)
    int rim = 0;                // 0..2
    bool moving = false;        // that rim is moving
    bool redOn = false;         // ThrowBall.bRedLightOpen
    int redRim = -1;            // the ball's nLightRedIndex
    // Hand-worked results.
    int points = 0;        // S, what the pop-up shows
    int64_t runTotal = 0;  // S x m
    int ballsGranted = 0;
    int fireProgress = 0, threeProgress = 0;
    std::vector<int> slots;  // effect slots in order
};

void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }

// Laid out by hand: two lines a case.
// clang-format off
const ScoreCase kCases[] = {
    // D + H + M = 33.4 through moving rim 2, clean: 33, x3 = 99, x2 = 198, + trunc(79.2) = 277.
    {.name = "WorkedExampleSwishMovingRim2", .clean = true, .d = 20, .h = 3.4f, .m = 10, .rim = 1, .moving = true,
     .points = 277, .runTotal = 277, .ballsGranted = 2, .fireProgress = 1, .slots = {0, 2}},
    // Same after board 2: 33 / 2 = 16; clean bank 16 + trunc(24) = 40; x2 = 80; + trunc(32) = 112.
    {.name = "WorkedExampleAfterOwnBoard", .b2 = true, .clean = true, .d = 20, .h = 3.4f, .m = 10, .rim = 1,
     .moving = true, .points = 112, .runTotal = 112, .ballsGranted = 1, .threeProgress = 1, .slots = {0, 2}},
    // The worked example after touching the ring: 33, no clean bonus; x2 = 66; + trunc(26.4) = 92.
    {.name = "WorkedExampleAfterRing", .d = 20, .h = 3.4f, .m = 10, .rim = 1, .moving = true, .points = 92,
     .runTotal = 92, .ballsGranted = 1, .slots = {0}},
    // 20.9 through rim 1, swish: 20 x 3 = 60.
    {.name = "SwishRim1", .clean = true, .d = 10, .h = 0.9f, .m = 10, .points = 60, .runTotal = 60,
     .ballsGranted = 2, .fireProgress = 1, .slots = {0, 2}},
    // After board 1, ring touched: 20 / 2 = 10, own board, no cross bonus.
    {.name = "OwnBoardRim1", .b1 = true, .d = 10, .h = 0.9f, .m = 10, .points = 10, .runTotal = 10,
     .ballsGranted = 1, .threeProgress = 1, .slots = {0}},
    // Board 3 then rim 1: 20 / 2 = 10, + trunc(5) = 15.
    {.name = "CrossBoardRim1", .b3 = true, .d = 10, .h = 0.9f, .m = 10, .points = 15, .runTotal = 15,
     .ballsGranted = 1, .threeProgress = 1, .slots = {0}},
    // Board 3 then rim 2, ring touched: 20 / 2 = 10, + trunc(5) = 15; x2 = 30.
    {.name = "Board3ThenRim2", .b3 = true, .d = 10, .h = 0.9f, .m = 10, .rim = 1, .points = 30, .runTotal = 30,
     .ballsGranted = 1, .threeProgress = 1, .slots = {0}},
    // Moving rim 1, ring touched: 20 + trunc(8) = 28.
    {.name = "MovingRim1", .d = 10, .h = 0.9f, .m = 10, .moving = true, .points = 28, .runTotal = 28,
     .ballsGranted = 1, .slots = {0}},
    // Board 1, clean, moving rim 3, 41.7: 41 / 2 = 20; cross 20 + 10 = 30; clean bank 30 + 45 = 75;
    // x3 = 225; + trunc(90) = 315.
    {.name = "CrossBoardCleanMovingRim3", .b1 = true, .clean = true, .d = 30, .h = 1.7f, .m = 10, .rim = 2,
     .moving = true, .points = 315, .runTotal = 315, .ballsGranted = 1, .threeProgress = 1, .slots = {0, 2}},
    // One floor bounce, swish: 60 + trunc(48) = 108.
    {.name = "FloorBounceSwish", .clean = true, .floor = true, .d = 10, .h = 0.9f, .m = 10, .points = 108,
     .runTotal = 108, .ballsGranted = 2, .fireProgress = 1, .slots = {0, 2}},
    // One floor bounce, ring touched: 20 + trunc(6) = 26.
    {.name = "FloorBounceRing", .floor = true, .d = 10, .h = 0.9f, .m = 10, .points = 26, .runTotal = 26,
     .ballsGranted = 1, .slots = {0}},
    // Easy ball, swish: 60, then trunc(18) = 18, one ball only (fire progress still counts).
    {.name = "EasyBallSwish", .clean = true, .easy = true, .d = 10, .h = 0.9f, .m = 10, .points = 18,
     .runTotal = 18, .ballsGranted = 1, .fireProgress = 1, .slots = {0, 2}},
    // Fire ball swish in rim 3, 15.5: 15 x 3 = 45; x5 = 225; x3 = 675.
    {.name = "FireBallSwishRim3", .clean = true, .fire = true, .d = 10, .h = 0.5f, .m = 5, .rim = 2,
     .points = 675, .runTotal = 675, .ballsGranted = 2, .fireProgress = 1, .slots = {0, 2, 1}},
    // Red rim 1, ring touched: 20, run total x5.
    {.name = "RedRim", .d = 10, .h = 0.9f, .m = 10, .redOn = true, .redRim = 0, .points = 20, .runTotal = 100,
     .ballsGranted = 1, .slots = {0, 3, 4}},
    // Red light on another rim: no multiplier.
    {.name = "RedLightOtherRim", .d = 10, .h = 0.9f, .m = 10, .redOn = true, .redRim = 2, .points = 20,
     .runTotal = 20, .ballsGranted = 1, .slots = {0}},
    // Advert ball in the red rim: x10.
    {.name = "AdvertBallRedRim", .ads = true, .d = 10, .h = 0.9f, .m = 10, .redOn = true, .redRim = 0,
     .points = 20, .runTotal = 200, .ballsGranted = 1, .slots = {0, 3, 4, 5}},
    // Advert ball, red light off: x5.
    {.name = "AdvertBallNoRed", .ads = true, .d = 10, .h = 0.9f, .m = 10, .points = 20, .runTotal = 100,
     .ballsGranted = 1, .slots = {0, 3, 5}},
    // Advert ball, another rim red: x5.
    {.name = "AdvertBallOtherRimRed", .ads = true, .d = 10, .h = 0.9f, .m = 10, .redOn = true, .redRim = 1,
     .points = 20, .runTotal = 100, .ballsGranted = 1, .slots = {0, 3, 5}},
};
// clang-format on

class ScoreTable : public BallFixture, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoreTable, PointsRunTotalBallsProgressAndSounds) {
    const ScoreCase& c = GetParam();
    Balls* b = SpawnBall(Vector3(-20, 40, 0));
    b->bMoveLanban1 = c.moving && c.rim == 0;
    b->bMoveLanban2 = c.moving && c.rim == 1;
    b->bMoveLanban3 = c.moving && c.rim == 2;
    b->bIsADSBall = c.ads;
    b->nLightRedIndex = c.redRim;
    thrower->bRedLightOpen = c.redOn;
    GamePlayDatas::lScore = 1000;
    record->lBestScore = 5000;

    const int s = b->SetScore(c.b1, c.b2, c.b3, c.clean, c.floor, c.fire, c.easy, c.d, c.h, c.m, c.rim);

    EXPECT_EQ(s, c.points);
    EXPECT_EQ(b->nScore, c.points);
    EXPECT_EQ(GamePlayDatas::lScore, 1000 + c.runTotal);
    EXPECT_EQ(b->nAddBall, c.ballsGranted);
    EXPECT_EQ(thrower->nHaveBall, 5 + c.ballsGranted);
    EXPECT_EQ(thrower->nFireBallCount, c.fireProgress);
    EXPECT_EQ(thrower->nThreeBallCount, c.threeProgress);
    EXPECT_EQ(b->GetComponent<RecordingSoundEFX>()->Slots(), c.slots);
    EXPECT_EQ(score->text, std::to_string(1000 + c.runTotal)) << "the run-total counter is redrawn";
    EXPECT_FALSE(record->bPostScore) << "below the best: nothing to post";
    EXPECT_EQ(record->lBestScore, 5000);
}

INSTANTIATE_TEST_SUITE_P(Balls, ScoreTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScoreCase>& i) { return std::string(i.param.name); });

TEST_F(BallFixture, SlotVolumesFollowTheirRoles) {
    Balls* b = SpawnBall(Vector3(-20, 40, 0));
    b->bIsADSBall = true;
    b->SetScore(false, false, false, true, false, true, false, 10, 0.9f, 10, 0);
    const auto& plays = b->GetComponent<RecordingSoundEFX>()->plays;
    const std::vector<std::pair<int, float>> expected = {{0, 0.7f}, {2, 0.2f}, {1, 1.0f}, {3, 1.0f}, {5, 1.0f}};
    EXPECT_EQ(plays, expected);
}

TEST_F(BallFixture, ReachingTheBestExactlyMarksItForPosting) {
    Balls* b = SpawnBall(Vector3(-20, 40, 0));
    GamePlayDatas::lScore = 40;
    record->lBestScore = 100;
    b->SetScore(false, false, false, true, false, false, false, 10, 0.9f, 10, 0);  // +60
    EXPECT_EQ(GamePlayDatas::lScore, 100);
    EXPECT_TRUE(record->bPostScore);
    EXPECT_EQ(record->lBestScore, 100);

    record->bPostScore = false;
    b->SetScore(false, false, false, false, false, false, false, 10, 0.9f, 10, 0);  // +20
    EXPECT_TRUE(record->bPostScore);
    EXPECT_EQ(record->lBestScore, 120) << "the best follows the run total live";
}

TEST_F(BallFixture, RunTotalIsSixtyFourBit) {
    Balls* b = SpawnBall(Vector3(-20, 40, 0));
    GamePlayDatas::lScore = int64_t{1} << 40;
    b->bIsADSBall = true;
    b->nLightRedIndex = 2;
    thrower->bRedLightOpen = true;
    // 300.5 through red rim 3, fire ball swish: 300 x 3 = 900; x5 = 4500; x3 = 13500; run total x10.
    const int s = b->SetScore(false, false, false, true, false, true, false, 200, 0.5f, 100, 2);
    EXPECT_EQ(s, 13500);
    EXPECT_EQ(GamePlayDatas::lScore, (int64_t{1} << 40) + 135000);
}

}  // namespace
}  // namespace balltest
