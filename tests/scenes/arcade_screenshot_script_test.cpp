// Writes the input script behind docs/images/arcade.png: real throws that
// open rims 2 and 3, then a basket in rim 1 with the next drag already held,
// so that the last frame shows the pop-up, the falling ball and the new
// ball's dotted line. Run by hand (it is a tool, hence disabled):
//   test_scenes --gtest_also_run_disabled_tests --gtest_filter='*ScreenshotScript*'
// then the command it prints, under xvfb-run -a.
#include <fstream>

#include "tests/scenes/arcade_scene_fixture.h"

namespace arcadescene {
namespace {

TEST(ArcadeScreenshotScript, DISABLED_WriteScreenshotScript) {
    TempStore store;
    std::string script = "# swish --scene PlayArcade --seed 3: opens rims 2 and 3, then a basket with the next drag held\n";
    ArcadeRun run(store.str());
    run.record = &script;
    auto basket = [&](int rim) {
        ASSERT_TRUE(run.WaitForBall());
        run.RunFor(1.5);  // the rig has settled: the same drag gives the same throw in a window
        const int64_t before = run.thrower().nInBallCount;
        ASSERT_TRUE(run.ThrowInto(rim));
        ASSERT_TRUE(run.WaitForNext());
        ASSERT_EQ(run.thrower().nInBallCount, before + 1);
    };
    for (int i = 0; i < T::nOpen2RimNum; ++i) basket(0);
    for (int i = 0; i < T::nOpen3RimNum; ++i) basket(1);
    ASSERT_TRUE(run.thrower().bOpen3Rim);
    ASSERT_TRUE(run.WaitForBall());
    run.RunFor(1.5);
    Balls* b = run.waitingBall();
    ASSERT_TRUE(run.ThrowInto(0));
    // The next drag starts while the ball flies: it aims the next ball the
    // moment that ball is made.
    run.RunFor(0.4);
    const Vector2 p0 = run.PressPixel();
    run.Queue(InputEvent::MouseDown(p0));
    run.Frame();
    run.Queue(InputEvent::MouseMove(run.PixelAt(p0, {-6, 7.5f})));
    run.Frame();
    ASSERT_TRUE(run.RunUntil([&] { return b->bNoScore; }, 8));
    const double judged = run.now();
    ASSERT_TRUE(run.RunUntil([&] { return run.thrower().bCanThrow; }, 3));
    std::printf("judged %.3f, next ball %.3f\n", judged, run.now());
    std::ofstream(std::filesystem::path(__FILE__).parent_path() / "data" / "arcade_screenshot.input") << script;
    std::printf("xvfb-run -a ./app/swish --scene PlayArcade --seed 3 --input tests/scenes/data/arcade_screenshot.input "
                "--seconds %.2f --screenshot docs/images/arcade.png\n",
                judged + 0.4);
}

}  // namespace
}  // namespace arcadescene
