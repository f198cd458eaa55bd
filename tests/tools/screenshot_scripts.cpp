// Writes the input scripts behind the documentation's screenshots of the
// Arcade and classic scenes (and the replay tests' classic Time Attack run), into the directory it is given, and
// prints the swish command that takes each screenshot from its script.
//
//   screenshot_scripts OUT_DIR [--gtest_filter=Arcade*|Classic*]
//
// The scripts are recorded from real throws through the real scenes, so
// they follow the court: run this again after a change to a court or to the
// throw, then the printed commands under xvfb-run -a. Not a test: CTest does
// not run it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/scenes/arcade_scene_fixture.h"
#include "tests/scenes/classic_scene_fixture.h"

namespace {

std::filesystem::path outDir;

void WriteScript(const std::string& file, const std::string& script) {
    const std::filesystem::path path = outDir / file;
    std::ofstream out(path);
    out << script;
    ASSERT_TRUE(out.good()) << "cannot write " << path;
    std::printf("wrote %s\n", path.c_str());
}

}  // namespace

namespace arcadescene {

// Real throws that open rims 2 and 3, then a basket in rim 1 with the next
// drag already held, so that the last frame shows the pop-up, the falling
// ball and the new ball's dotted line.
TEST(ArcadeScreenshot, Script) {
    TempStore store;
    std::string script =
        "# swish --scene PlayArcade --seed 3: opens rims 2 and 3, then a basket with the next drag held\n";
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
    WriteScript("arcade_screenshot.input", script);
    std::printf(
        "xvfb-run -a ./app/swish --scene PlayArcade --seed 3 --input %s --seconds %.2f "
        "--screenshot docs/images/arcade.png\n",
        (outDir / "arcade_screenshot.input").c_str(), judged + 0.4);
}

// The three rims open at the shapes of screen the layout shots are taken
// at: rims 2 and 3 opened by real throws, then a lob into rim 3 caught in
// flight.
class ArcadeRimsScreenshot : public ::testing::TestWithParam<Vector2> {};

TEST_P(ArcadeRimsScreenshot, Script) {
    const int w = static_cast<int>(GetParam().x), h = static_cast<int>(GetParam().y);
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    TempStore store;
    std::string script = "# swish --scene PlayArcade --seed 3 --size " + size +
                         ": rims 2 and 3 opened, a lob into rim 3\n";
    ArcadeRun run(store.str());
    run.world.screen() = Screen{w, h};
    run.record = &script;
    auto basket = [&](int rim) {
        ASSERT_TRUE(run.WaitForBall());
        run.RunFor(1.5);
        const int64_t before = run.thrower().nInBallCount;
        ASSERT_TRUE(run.ThrowInto(rim));
        ASSERT_TRUE(run.WaitForNext());
        ASSERT_EQ(run.thrower().nInBallCount, before + 1);
    };
    for (int i = 0; i < T::nOpen2RimNum; ++i) basket(0);
    for (int i = 0; i < T::nOpen3RimNum; ++i) basket(1);
    ASSERT_TRUE(run.thrower().bOpen3Rim);
    ASSERT_TRUE(run.WaitForBall());
    run.RunFor(2.5);  // the view has taken in the third rim
    ASSERT_TRUE(run.ThrowInto(2));
    const std::string file = "arcade_rims_" + size + ".input";
    WriteScript(file, script);
    std::printf(
        "xvfb-run -a ./app/swish --scene PlayArcade --seed 3 --size %s --input %s --seconds %.2f "
        "--screenshot docs/images/layout-arcade-%s.png\n",
        size.c_str(), (outDir / file).c_str(), run.now() + 0.7, size.c_str());
}
INSTANTIATE_TEST_SUITE_P(Sizes, ArcadeRimsScreenshot,
                         ::testing::Values(Vector2(720, 1280), Vector2(800, 600), Vector2(2560, 1080)));

}  // namespace arcadescene

namespace classicscene {

// The help panel's PLAY, one solved lob into the rim, and the next drag held
// while the pop-up rises, so that the last frame shows the score, the pop-up,
// the ball in the net and the new ball's dotted line.
class ClassicScreenshot : public ClassicRun {};

TEST_F(ClassicScreenshot, Script) {
    std::string script = "# swish --scene gameArcade --seed 20261222: a basket, then the next drag held\n";
    run.record = &script;
    Load("gameArcade");
    StartRun();
    Outcomes o;
    Throw(LobDrag());
    ASSERT_TRUE(AwaitOutcome(o, 0));
    ASSERT_EQ(o.goals, 1);
    ASSERT_TRUE(run.RunUntil([&] { return shooter()->currentBall && !shooter()->isBallThrown; }, 2));
    const Vector2 p0 = run.world.System<Input>().ViewportToScreen({0.72f, 0.2f});
    run.Queue(InputEvent::MouseDown(p0));
    run.Frame();
    run.Queue(InputEvent::MouseMove(run.PixelAt(p0, LobDrag() * 0.8f)));
    run.Frame();
    WriteScript("classic_arcade.input", script);
    std::printf(
        "xvfb-run -a ./app/swish --scene gameArcade --seed 20261222 --input %s --seconds %.2f "
        "--screenshot docs/images/classic-arcade.png\n",
        (outDir / "classic_arcade.input").c_str(), run.now() + 0.25);
}

// Time Attack: PLAY, two solved lobs into the rim, the second while the
// clock still runs; the replay tests record and verify a session of it.
TEST_F(ClassicScreenshot, TimeAttackScript) {
    std::string script = "# swish --scene gameTimeAttack --seed 20261222: two baskets against the clock\n";
    run.record = &script;
    Load("gameTimeAttack");
    StartRun();
    Outcomes o;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(run.RunUntil([&] { return shooter()->currentBall && !shooter()->isBallThrown; }, 3));
        run.RunFor(0.3);
        Throw(LobDrag());
        ASSERT_TRUE(AwaitOutcome(o, i));
        ASSERT_EQ(o.goals, i + 1);
    }
    WriteScript("classic_timeattack.input", script);
    std::printf(
        "xvfb-run -a ./app/swish --scene gameTimeAttack --seed 20261222 --input %s --seconds %.2f "
        "--screenshot docs/images/classic-timeattack.png\n",
        (outDir / "classic_timeattack.input").c_str(), run.now() + 0.25);
}

}  // namespace classicscene

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR [--gtest_filter=...]\n", argv[0]);
        return 2;
    }
    outDir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec || !std::filesystem::is_directory(outDir)) {
        std::fprintf(stderr, "%s: cannot make the directory %s\n", argv[0], argv[1]);
        return 2;
    }
    return RUN_ALL_TESTS();
}
