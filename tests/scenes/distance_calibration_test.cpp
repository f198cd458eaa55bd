// Calibration of the Distance court: from every part of the thrower's ladder
// (x = 17 to 118, at the lowest and the highest height the thrower draws
// there) a real lob within 90 % of the cap of that position drops into the
// rim steeply and scores; and a whole run climbs the ladder to its far end
// with nothing but real lobs from wherever the thrower puts the ball, the
// view keeping the ball, the rim and the floor on screen all the way.
#include "tests/scenes/distance_scene_fixture.h"

namespace distancescene {
namespace {

// Heights the thrower draws: [1.35, 8] at the start, [0, 8] nearer than
// x = 36, [0, nLevelAddX / 3] from there on.
float LowestY(int nLevelAddX) { return nLevelAddX == 0 ? 1.35f : 0.0f; }
float HighestY(int nLevelAddX) {
    return static_cast<float>(nLevelAddX) + 17 < 36 ? 8.0f : static_cast<float>(nLevelAddX) / 3;
}

struct Spot {
    const char* name;
    int nLevelAddX;
    bool high;  // the highest height drawn there, else the lowest
};
void PrintTo(const Spot& s, std::ostream* os) { *os << s.name; }

const Spot kSpots[] = {
    {"StartLow", 0, false},  {"StartHigh", 0, true}, {"X23Low", 6, false},  {"X37Low", 20, false},
    {"X37High", 20, true},   {"X57Low", 40, false},  {"X57High", 40, true}, {"X77Low", 60, false},
    {"X77High", 60, true},   {"X97Low", 80, false},  {"X97High", 80, true}, {"X118Low", 101, false},
    {"X118High", 101, true},
};

class DistanceCalibration : public ::testing::TestWithParam<Spot> {};

TEST_P(DistanceCalibration, EveryShootingPositionScoresWithItsCap) {
    const Spot& s = GetParam();
    TempStore store;
    DistanceRun run(store.str());
    ASSERT_TRUE(run.WaitForBall());
    DistanceThrowBall& t = run.thrower();
    // The position under test, as a run that got there has it: the cap of
    // that distance, the ball, the marker and the back dead zone.
    const float x = 17 + static_cast<float>(s.nLevelAddX);
    const float y = s.high ? HighestY(s.nLevelAddX) : LowestY(s.nLevelAddX);
    t.nLevelAddX = s.nLevelAddX;
    GamePlayDatas::fDistanceThrowMaxPower = CapAt(s.nLevelAddX);
    t.vecCreateBallPos = {x, y, 0};
    run.waitingObject()->transform()->SetPosition(t.vecCreateBallPos);
    t.tranShootpos->SetPosition({std::max(x, 28.0f), y, 0});
    t.objDeadZoneBack->transform()->SetPosition({x + 10, 0, 0});
    ASSERT_TRUE(run.WaitForStillCamera());

    const auto lob = LobInto(run.ballPos(), run.court().mouth, GamePlayDatas::fDistanceThrowMaxPower);
    ASSERT_TRUE(lob) << "no lob within 90 % of the cap";
    EXPECT_GE(lob->descent, 50) << "the steepest lob the cap allows falls too flat to drop in cleanly";
    DistanceBall* ball = run.waitingBall();
    run.ThrowWithVelocity(lob->v);
    ASSERT_TRUE(run.WaitForNext());
    EXPECT_TRUE(ball->bPass2) << "missed the net";
    EXPECT_GT(GamePlayDatas::lMeter, 1) << "no metres for the basket";
    EXPECT_EQ(t.nLevelAddX, std::min(s.nLevelAddX + 2 * static_cast<int>(GamePlayDatas::lMeter - 1), 101));
}

INSTANTIATE_TEST_SUITE_P(Scene, DistanceCalibration, ::testing::ValuesIn(kSpots),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole ladder in one run: every basket moves the shooter back (6 units
// for a swish) to a new height, and from each the next lob scores again,
// until the shooter stands at the far end with the full cap.
TEST(DistanceLadder, RealLobsClimbFromTheNearestToTheFurthestPosition) {
    TempStore store;
    DistanceRun run(store.str(), 11);
    int baskets = 0;
    while (true) {
        ASSERT_TRUE(run.WaitForBall()) << "after " << baskets << " baskets";
        DistanceThrowBall& t = run.thrower();
        const int before = t.nLevelAddX;
        const int64_t meters = GamePlayDatas::lMeter;
        // Where the thrower put the ball: on its ladder, at a height it draws there.
        ASSERT_FLOAT_EQ(run.ballPos().x, 17 + static_cast<float>(before));
        ASSERT_GE(run.ballPos().y, 0);
        ASSERT_LE(run.ballPos().y, std::max(8.0f, static_cast<float>(before) / 3) + 1e-4f);
        ASSERT_FLOAT_EQ(GamePlayDatas::fDistanceThrowMaxPower, CapAt(before));
        // The view holds both the ball and the rim, wherever the shooter stands.
        for (Vector3 p : {run.ballPos(), run.court().mouth}) {
            const Vector3 vp = run.camera().ScreenToViewportPoint(run.camera().WorldToScreenPoint(p));
            EXPECT_TRUE(vp.x > 0.02f && vp.x < 0.98f && vp.y > 0.02f && vp.y < 0.98f)
                << "out of view at x = " << 17 + before << ": (" << vp.x << ", " << vp.y << ")";
        }
        // The floor stays near the bottom of the view: from far back the
        // view is wide, and centring it on the targets alone would fill half
        // the screen with the front of the floor.
        {
            const Vector3 under{run.ballPos().x, D::kFloorTop, 0};
            const Vector3 vp = run.camera().ScreenToViewportPoint(run.camera().WorldToScreenPoint(under));
            EXPECT_TRUE(vp.y > 0.02f && vp.y < 0.3f) << "floor at viewport y " << vp.y << " from x = " << 17 + before;
        }
        if (before == 101) break;
        ASSERT_TRUE(run.ThrowInto()) << "no lob from x = " << 17 + before;
        ASSERT_TRUE(run.WaitForNext());
        ASSERT_GT(GamePlayDatas::lMeter, meters)
            << "missed from x = " << 17 + before << ", y = " << run.thrower().vecCreateBallPos.y;
        const int gained = static_cast<int>(GamePlayDatas::lMeter - meters);
        ASSERT_EQ(run.thrower().nLevelAddX, std::min(before + 2 * gained, 101));
        ++baskets;
        ASSERT_LT(baskets, 60);
    }
    EXPECT_GE(baskets, 17);  // at most 6 units a swish over 101
    EXPECT_NEAR(GamePlayDatas::fDistanceThrowMaxPower, 25.0f, 0.01f);
    // The far end holds: one more basket leaves the shooter at x = 118.
    ASSERT_TRUE(run.ThrowInto());
    ASSERT_TRUE(run.WaitForNext());
    EXPECT_EQ(run.thrower().nLevelAddX, 101);
}

}  // namespace
}  // namespace distancescene
