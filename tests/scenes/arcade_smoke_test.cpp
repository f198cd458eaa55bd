/*
 * Throws one ball into rim 0 and, after waiting for the next ball, expects exactly one basket
 * counted.
 */
#include "tests/scenes/arcade_scene_fixture.h"

namespace arcadescene {
namespace {

TEST(ArcadeSmoke, SwishThroughRimOne) {
    TempStore store;
    ArcadeRun run(store.str());
    ASSERT_TRUE(run.WaitForBall());
    // Copied before the throw, so the printout shows where the shot started.
    const Vector3 from = run.ballPos();
    ASSERT_TRUE(run.ThrowInto(0));
    ASSERT_TRUE(run.WaitForNext());
    std::printf("from %.2f %.2f score %lld in %lld have %d\n", from.x, from.y, (long long)GamePlayDatas::lScore,
                (long long)run.thrower().nInBallCount, run.thrower().nHaveBall);
    EXPECT_EQ(run.thrower().nInBallCount, 1);
}

}  // namespace
}  // namespace arcadescene
