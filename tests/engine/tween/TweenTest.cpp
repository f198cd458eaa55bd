/*
 * Checks tweens by running them: a test starts them on objects in a world, ticks that world in
 * fixed 0.02 s frames and compares the driven property with values worked out by hand. One fixture
 * holds the world, its target object and a frame clock, and the parameterised suites for easings,
 * loops and kills add a table of cases to it. Times are given from the start of the test, so
 * within a test they have to go forward. Handles and completion counters then show whether a tween
 * is alive and how often it reported its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/tween/Tween.h"

namespace eng {
namespace {

constexpr float kDt = 0.02f;

// A world with one object at the origin, ticked in 0.02 s frames.
class TweenTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test and each parameter, so the world, the object
    // and the frame count start afresh and no tween carries over from one case to the next.
    void SetUp() override { obj = world.CreateGameObject("obj"); }
    Transform* t() { return obj->transform(); }
    // Ticks without touching frames_, so a RunTo after a direct call would not know of these
    // frames. Tests therefore use this alone or after their last RunTo. A count of zero or less
    // ticks nothing.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kDt);
    }
    // Runs frames until `seconds` of frames have passed since the test began.
    void RunTo(double seconds) {
        // Rounded, not truncated, because 0.02 has no exact float value and the quotient may fall
        // just beside a whole number. For 0.5 s it gives frame 25. Working from the absolute time
        // also keeps rounding errors from adding up over several calls.
        int target = static_cast<int>(std::lround(seconds / kDt));
        Frames(target - frames_);
        frames_ = target;
    }
    World world;
    // A plain pointer into the world, so neither it nor t() may be used once the object has been
    // destroyed.
    GameObject* obj = nullptr;

private:
    int frames_ = 0;
};

// ---------------------------------------------------------------- easings
struct EaseCase {
    std::string name;
    Ease ease;
    // Fractions of the whole distance at 25, 50 and 75 percent of the duration. The test
    // multiplies them by 10, so InQuad's 0.0625 means x = 0.625.
    float at25, at50, at75;  // curve values, worked out by hand
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EaseCase. Failure messages then show the case name instead of the raw bytes.
void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name; }

// Takes WithParamInterface rather than TestWithParam because TweenTest already derives from
// testing::Test, and a second Test base would make the class ambiguous.
class EaseTest : public TweenTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseTest, TweenFollowsTheCurveAtQuarterTimes) {
    const EaseCase& c = GetParam();
    int completed = 0;
    // With a duration of 2 s the quarter points fall on whole frames: 25, 50 and 75, with the end
    // on frame 100.
    TweenHandle h = Tweens::MoveXTo(t(), 10, 2).SetEase(c.ease).OnComplete([&] { ++completed; });
    RunTo(0.5);
    EXPECT_NEAR(t()->position().x, 10 * c.at25, 1e-3);
    RunTo(1.0);
    EXPECT_NEAR(t()->position().x, 10 * c.at50, 1e-3);
    RunTo(1.5);
    EXPECT_NEAR(t()->position().x, 10 * c.at75, 1e-3);
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(completed, 0);
    RunTo(2.0);
    // The end is held to a tighter check than the points on the way: the tween has to land on its
    // end value on frame 100 itself, even though a hundred float steps have been added up.
    EXPECT_FLOAT_EQ(t()->position().x, 10);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(completed, 1);
}

// The last argument makes the test names from the case names, so these must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Curves, EaseTest,
                         ::testing::Values(EaseCase{"Linear", Ease::Linear, 0.25f, 0.5f, 0.75f},
                                           EaseCase{"InQuad", Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
                                           EaseCase{"OutQuad", Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
                                           EaseCase{"InOutQuad", Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
                                           // 1 - cos(pi/8), 1 - cos(pi/4), 1 - cos(3pi/8)
                                           EaseCase{"InSine", Ease::InSine, 0.0761205f, 0.2928932f, 0.6173166f},
                                           // sin(pi/8), sin(pi/4), sin(3pi/8)
                                           EaseCase{"OutSine", Ease::OutSine, 0.3826834f, 0.7071068f, 0.9238795f},
                                           // (1 - cos(pi/4)) / 2, 1/2, (1 + cos(pi/4)) / 2
                                           EaseCase{"InOutSine", Ease::InOutSine, 0.1464466f, 0.5f, 0.8535534f}),
                         [](const auto& info) { return info.param.name; });

TEST(EaseValue, ClampsOutsideTheUnitInterval) {
    // Without the clamp the sine curve would go below its start here: sin(-pi/2) is -1.
    EXPECT_EQ(EaseValue(Ease::OutSine, -1), 0);
    EXPECT_EQ(EaseValue(Ease::InOutQuad, 2), 1);
}

// ---------------------------------------------------------------- loops
struct LoopCase {
    std::string name;
    int loops;
    LoopType type;
    // In ascending order, since RunTo cannot go back. A yoyo at 1.24 s is 0.24 into its backward
    // loop, so x is 10 - 2.4 = 7.6. An incremental tween at 2.8 s has two whole loops behind it,
    // so x is 20 + 8 = 28.
    std::vector<std::pair<double, float>> checkpoints;  // (seconds, x) of a linear 0 -> 10 in 1 s
    bool completes;                                     // at the last checkpoint
};
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class LoopTest : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopTest, ValuesAtChosenTimes) {
    const LoopCase& c = GetParam();
    int completed = 0;
    TweenHandle h = Tweens::MoveXTo(t(), 10, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
        ++completed;
    });
    for (size_t i = 0; i < c.checkpoints.size(); ++i) {
        auto [when, x] = c.checkpoints[i];
        RunTo(when);
        EXPECT_NEAR(t()->position().x, x, 1e-3) << "at " << when << " s";
        bool last = i + 1 == c.checkpoints.size();
        // The callback belongs to the whole tween, not to a loop: the count stays 0 while loops
        // pass and becomes 1 only at the last checkpoint of a case that completes.
        EXPECT_EQ(completed, last && c.completes ? 1 : 0) << "at " << when << " s";
        EXPECT_EQ(h.IsActive(), !(last && c.completes)) << "at " << when << " s";
    }
    Frames(100);  // nothing more happens after the end
    // For the endless cases the extra 100 frames are two more loops, which must still not count as
    // a completion.
    EXPECT_EQ(completed, c.completes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LoopTest,
    ::testing::Values(
        LoopCase{"RestartThreeTimes",
                 3,
                 LoopType::Restart,
                 {{0.5, 5}, {1.5, 5}, {2.26, 2.6f}, {2.98, 9.8f}, {3.0, 10}},
                 true},
        LoopCase{"YoyoTwiceEndsAtStart", 2, LoopType::Yoyo, {{0.5, 5}, {1.24, 7.6f}, {1.9, 1}, {2.0, 0}}, true},
        LoopCase{"YoyoThriceEndsAtEnd", 3, LoopType::Yoyo, {{1.5, 5}, {2.2, 2}, {3.0, 10}}, true},
        LoopCase{"IncrementalThreeTimes", 3, LoopType::Incremental, {{0.5, 5}, {1.5, 15}, {2.8, 28}, {3.0, 30}}, true},
        LoopCase{"EndlessRestart", -1, LoopType::Restart, {{0.5, 5}, {10.3, 3}, {60.7, 7}}, false},
        LoopCase{"EndlessYoyo", -1, LoopType::Yoyo, {{0.5, 5}, {11.24, 7.6f}, {42.1, 1}}, false}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- delay and start value
TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenTheTweenStarts) {
    // The delay comes before the duration, so the movement runs from 0.5 s to 1.5 s.
    Tweens::MoveXTo(t(), 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    RunTo(0.3);
    EXPECT_EQ(t()->position().x, 0);
    t()->SetPosition({2, 0, 0});  // moved during the delay: the tween starts from here
    RunTo(0.5);
    EXPECT_NEAR(t()->position().x, 2, 1e-4);
    RunTo(1.0);
    // A start value read at creation would be 0 and give 5 here instead of 6.
    EXPECT_NEAR(t()->position().x, 6, 1e-3);  // half-way from 2 to 10
    RunTo(1.5);
    EXPECT_FLOAT_EQ(t()->position().x, 10);
}

// A component that starts a tween in its first Update: the tween's clock
// starts then, so the frame that made it adds nothing.
class StartsTweenInUpdate : public Component {
public:
    void Update() override {
        // The guard keeps later frames from starting another tween on the same axis.
        if (!made) made = Tweens::MoveXTo(transform(), 10, 1).SetEase(Ease::Linear);
    }
    TweenHandle made;
};

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsCountingFromThatFrame) {
    auto* c = obj->AddComponent<StartsTweenInUpdate>();
    Frames(1);
    ASSERT_TRUE(c->made.IsActive());
    // If the creating frame counted, x would already be 0.2 here, and 5.2 instead of 5 after the
    // next 25 frames.
    EXPECT_EQ(t()->position().x, 0);
    Frames(25);
    EXPECT_NEAR(t()->position().x, 5, 1e-3);
}

// ---------------------------------------------------------------- kill
struct KillCase {
    std::string name;
    int loops;
    LoopType type;
    bool complete;
    // Completing means the value after the last loop: 0 for two yoyo loops, 30 for three
    // incremental ones. An endless tween has no last loop, so it takes the plain end value, 10,
    // even as a yoyo.
    float xAfterKill;  // killed at 0.5 s of a linear 0 -> 10, 1 s per loop
    int callbacks;
};
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KillTest : public TweenTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillTest, StopsWhereItIsOrJumpsToTheFinalValue) {
    const KillCase& c = GetParam();
    int completed = 0;
    TweenHandle h = Tweens::MoveXTo(t(), 10, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
        ++completed;
    });
    RunTo(0.5);
    h.Kill(c.complete);
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_NEAR(t()->position().x, c.xAfterKill, 1e-3);
    EXPECT_EQ(completed, c.callbacks);
    // This asks for completion on purpose: in the case killed without completing, a handle that
    // still reached its tween would jump to 10 and call back.
    h.Kill(true);  // a second kill is harmless
    RunTo(3);
    EXPECT_NEAR(t()->position().x, c.xAfterKill, 1e-3);
    EXPECT_EQ(completed, c.callbacks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KillTest,
    ::testing::Values(KillCase{"WithoutCompleting", 1, LoopType::Restart, false, 5, 0},
                      KillCase{"Completing", 1, LoopType::Restart, true, 10, 1},
                      KillCase{"CompletingTwoYoyoLoopsEndsAtStart", 2, LoopType::Yoyo, true, 0, 1},
                      KillCase{"CompletingThreeIncrementalLoops", 3, LoopType::Incremental, true, 30, 1},
                      KillCase{"CompletingEndlessEndsAtEndValue", -1, LoopType::Yoyo, true, 10, 1}),
    [](const auto& info) { return info.param.name; });

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    GameObject* other = world.CreateGameObject("other");
    TweenHandle a = Tweens::MoveXTo(t(), 10, 1).SetEase(Ease::Linear);
    TweenHandle b = Tweens::ScaleTo(t(), 3, 1);
    TweenHandle c = Tweens::MoveXTo(other->transform(), 10, 1).SetEase(Ease::Linear);
    RunTo(0.5);
    EXPECT_TRUE(Tweens::IsTweening(t()));
    // The count covers both tweens of this transform, the move and the scale, whichever property
    // they drive.
    EXPECT_EQ(Tweens::Kill(t()), 2);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_TRUE(c.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(t()));
    EXPECT_EQ(Tweens::Kill(obj), 0);  // the object is not its transform's id
    RunTo(1);
    EXPECT_NEAR(t()->position().x, 5, 1e-3);
    EXPECT_FLOAT_EQ(other->transform()->position().x, 10);
}

TEST_F(TweenTest, EmptyHandleIsSafe) {
    TweenHandle h;
    // The setters have to return a usable handle even when there is no tween behind it, or the
    // chain would break. The callback fails the test if completing an empty handle ever calls it.
    h.SetEase(Ease::InQuad).SetLoops(3).SetDelay(1).OnComplete([] { FAIL(); }).Kill(true);
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(Tweens::MoveTo(nullptr, {1, 1, 1}, 1).IsActive());
}

// ---------------------------------------------------------------- callbacks
TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    GameObject* other = world.CreateGameObject("other");
    TweenHandle otherTween = Tweens::MoveXTo(other->transform(), 100, 10).SetEase(Ease::Linear);
    TweenHandle back;
    // The lambda may name first inside its own initialiser because it captures by reference and
    // runs only in a later tick, when the handle has been assigned.
    TweenHandle first = Tweens::MoveXTo(t(), 10, 1).SetEase(Ease::Linear).OnComplete([&] {
        otherTween.Kill();
        first.Kill(true);  // its own handle, already finishing: harmless
        back = Tweens::MoveXTo(t(), 0, 1).SetEase(Ease::Linear);
    });
    RunTo(1);
    // The callback has just started a tween back to 0 on the same axis, but its clock starts in
    // this frame, so x still shows the finished tween's end value.
    EXPECT_FLOAT_EQ(t()->position().x, 10);
    EXPECT_TRUE(back.IsActive());
    EXPECT_FALSE(otherTween.IsActive());
    float otherX = other->transform()->position().x;
    // Moving 100 in 10 s is 0.2 a frame, so 10 includes the step of frame 50. Killed before that
    // step, it would stand at 9.8.
    EXPECT_NEAR(otherX, 10, 1e-3);
    RunTo(1.5);
    EXPECT_NEAR(t()->position().x, 5, 1e-3);
    RunTo(2);
    EXPECT_FLOAT_EQ(t()->position().x, 0);
    EXPECT_EQ(other->transform()->position().x, otherX);
}

// ---------------------------------------------------------------- target lifetime
class Meter : public Component {
public:
    float value = 0;
    int writes = 0;
};

TEST_F(TweenTest, TweensDieSilentlyWithTheirTarget) {
    auto* meter = obj->AddComponent<Meter>();
    int completed = 0;
    TweenHandle move = Tweens::MoveXTo(t(), 10, 1).OnComplete([&] { ++completed; });
    // Both lambdas hold a bare pointer to the meter. The first argument ties the tween to that
    // component's life, so neither may be called after the component is gone.
    TweenHandle level = Tweens::To(
                            meter, [meter] { return meter->value; },
                            [meter](float v) {
                                meter->value = v;
                                ++meter->writes;
                            },
                            1.0f, 1.0f)
                            .OnComplete([&] { ++completed; });
    RunTo(0.5);
    EXPECT_GT(meter->writes, 0);
    world.Destroy(obj);
    RunTo(0.52);  // destroyed at the end of this frame
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(level.IsActive());
    // Well past the 1 s duration, when both callbacks would have run had the tweens lived on.
    RunTo(2);
    move.Kill(true);  // on a dead target: nothing is written, nothing is called
    level.Kill(true);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(world.GetSystem<TweenSystem>()->activeCount(), 0u);
}

TEST_F(TweenTest, HandlesOutliveTheirWorld) {
    TweenHandle h;
    {
        World w;
        GameObject* g = w.CreateGameObject("g");
        h = Tweens::MoveTo(g->transform(), {1, 2, 3}, 1);
        EXPECT_TRUE(h.IsActive());
    }
    // The inner world and its tweens are gone by now, so the handle has to find that out without
    // reaching into freed memory.
    EXPECT_FALSE(h.IsActive());
    h.Kill(true);
}

// ---------------------------------------------------------------- time
TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
    GameObject* other = world.CreateGameObject("other");
    Tweens::MoveXTo(t(), 10, 1).SetEase(Ease::Linear);
    TweenHandle free = Tweens::MoveXTo(other->transform(), 10, 1).SetEase(Ease::Linear).SetUpdate(true);
    RunTo(0.2);
    // RunTo counts frames, not scaled time, so its seconds go on at full speed while the scaled
    // tween stands still.
    world.time().timeScale = 0;
    RunTo(0.6);
    EXPECT_NEAR(t()->position().x, 2, 1e-3);
    EXPECT_NEAR(other->transform()->position().x, 6, 1e-3);
    world.time().timeScale = 0.5f;
    RunTo(1.0);  // 0.4 s at half speed: 0.2 s of scaled time
    EXPECT_NEAR(t()->position().x, 4, 1e-3);
    EXPECT_FALSE(free.IsActive());
}

TEST_F(TweenTest, PausedTweensHoldTheirValue) {
    TweenHandle h = Tweens::MoveXTo(t(), 10, 1).SetEase(Ease::Linear);
    RunTo(0.3);
    h.Pause();
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    RunTo(0.9);
    // The 0.6 s spent paused are not made up later: 0.2 s more after Play brings x from 3 to 5.
    EXPECT_NEAR(t()->position().x, 3, 1e-3);
    h.Play();
    RunTo(1.1);
    EXPECT_NEAR(t()->position().x, 5, 1e-3);
}

// ---------------------------------------------------------------- shortcuts
TEST_F(TweenTest, TransformShortcutsDriveTheirOwnProperty) {
    GameObject* parent = world.CreateGameObject("parent");
    parent->transform()->SetPosition({100, 0, 0});
    // With false the child keeps its local position, 0, and so moves to x = 100 in the world. Had
    // it kept its world position, its local x would start at -100 and world x would be 50
    // half-way.
    t()->SetParent(parent->transform(), false);
    Tweens::LocalMoveTo(t(), {0, 4, 0}, 1).SetEase(Ease::Linear);
    Tweens::ScaleTo(t(), 3, 1).SetEase(Ease::Linear);
    Tweens::LocalRotateTo(t(), {0, 0, 90}, 1).SetEase(Ease::Linear);
    RunTo(0.5);
    EXPECT_NEAR(t()->position().x, 100, 1e-3);
    EXPECT_NEAR(t()->position().y, 2, 1e-3);
    EXPECT_NEAR(t()->localScale().x, 2, 1e-3);
    EXPECT_NEAR(t()->localScale().z, 2, 1e-3);
    // Half of a 90 degree turn about z: the local x axis points at 45 degrees.
    Vector3 right = t()->localRotation() * Vector3(1, 0, 0);
    EXPECT_NEAR(right.x, std::sqrt(0.5f), 1e-3);
    EXPECT_NEAR(right.y, std::sqrt(0.5f), 1e-3);
}

TEST_F(TweenTest, OneAxisTweensLeaveTheOtherAxesFree) {
    t()->SetPosition({0, 0, 7});
    Tweens::MoveXTo(t(), 10, 1).SetEase(Ease::Linear);
    // Shorter than the x tween on purpose: at 0.2 s y is 0.4 of the way, -1.6, while x is 0.2 of
    // the way, 2. If either wrote the whole position, it would overwrite the other's axis or the z
    // of 7.
    Tweens::MoveYTo(t(), -4, 0.5f).SetEase(Ease::Linear);
    RunTo(0.2);
    EXPECT_NEAR(t()->position().x, 2, 1e-3);
    EXPECT_NEAR(t()->position().y, -1.6f, 1e-3);
    EXPECT_FLOAT_EQ(t()->position().z, 7);
    RunTo(1);
    EXPECT_EQ(t()->position(), Vector3(10, -4, 7));
}

TEST_F(TweenTest, GenericToDrivesVectorsAndColours) {
    Color colour = Colors::white;
    Vector2 anchored{0, 0};
    // This overload is given the world directly because there is no target object. The next one
    // passes an object instead. The lambdas refer to locals, which is sound because the world
    // ticks only inside this test.
    Tweens::To(
        world, nullptr, [&] { return colour; }, [&](Color c) { colour = c; }, Colors::clear, 1.0f)
        .SetEase(Ease::Linear);
    Tweens::To(
        obj, [&] { return anchored; }, [&](Vector2 v) { anchored = v; }, Vector2(-200, 50), 1.0f)
        .SetEase(Ease::InOutQuad);
    RunTo(0.5);
    EXPECT_NEAR(colour.r, 0.5f, 1e-3);
    EXPECT_NEAR(colour.a, 0.5f, 1e-3);
    // InOutQuad passes through exactly one half at mid-time, so the vector is half-way, as a
    // linear one would be.
    EXPECT_NEAR(anchored.x, -100, 1e-2);
    EXPECT_NEAR(anchored.y, 25, 1e-2);
    RunTo(1);
    EXPECT_EQ(colour, Colors::clear);
    EXPECT_EQ(anchored, Vector2(-200, 50));
}

}  // namespace
}  // namespace eng
