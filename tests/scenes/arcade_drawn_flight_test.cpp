// A real "PlayArcade" throw drawn at 60 and 144 frames a second: between the
// 50 Hz physics steps the ball is drawn moving every frame, evenly, toward the rim.
#include <algorithm>

#include "tests/scenes/arcade_scene_fixture.h"

namespace arcadescene {
namespace {

class ArcadeDrawnFlight : public ::testing::TestWithParam<float> {};

TEST_P(ArcadeDrawnFlight, TheThrownBallIsDrawnMovingEveryFrameEvenly) {
    const float hz = GetParam();
    TempStore store;
    ArcadeRun run(store.path.string());
    ASSERT_TRUE(run.WaitForBall());
    Ref<GameObject> ball = run.waitingObject();
    const Vector3 mouth = run.mouth(0);
    ASSERT_TRUE(run.ThrowInto(0));

    std::vector<float> xs;  // drawn x, frame by frame, until the ball nears the rim
    while (ball && ball->transform()->position().x > mouth.x + 1.5f && xs.size() < 3 * hz) {
        run.world.Tick(1.0f / hz);
        StepInterpolation::DrawScope drawn(run.world);
        xs.push_back(ball->transform()->position().x);
    }
    ASSERT_GT(xs.size(), static_cast<size_t>(hz / 4)) << "the flight is too short to judge";
    std::vector<float> steps;
    for (size_t i = 1; i < xs.size(); ++i) {
        ASSERT_LT(xs[i], xs[i - 1]) << "frame " << i << " at " << hz << " Hz shows the ball where it was";
        steps.push_back(xs[i - 1] - xs[i]);
    }
    std::vector<float> sorted = steps;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_LE(sorted.back(), 1.5f * sorted[sorted.size() / 2]) << hz << " Hz";
}
INSTANTIATE_TEST_SUITE_P(FrameRates, ArcadeDrawnFlight, ::testing::Values(60.0f, 144.0f));

}  // namespace
}  // namespace arcadescene
