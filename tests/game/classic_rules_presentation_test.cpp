// Classic presentation pieces: the pulse animator, the pop-up text's rise,
// fade and hide, and the orbiting look. Expected numbers are worked by hand
// from the 0.02 s step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "game/classic/RotateAndLook.h"
#include "game/classic/TextAnimate.h"
#include "game/classic/Transformer.h"

using namespace eng;

namespace {

// Steps a bare World by hand and compares the scale, position, rotation and alpha that
// Transformer, TextAnimate and RotateAndLook produce with numbers worked out from the step count.
// Times are counted in kStep frames, so 0.4 s is 20 steps, and another fixed step would upset the
// counts. ClassicPresentation owns the world; TransformerPulse adds a case table, and TextFixture
// a camera, a canvas and a label. A test starts a motion or shows the text, steps, then reads the
// result back.
constexpr float kStep = Time::kFixedDeltaTime;
// z is 1, so a pulse leaves the local z alone while x and y grow by 0.3.
const Vector3 kPulse{1.3f, 1.3f, 1};

struct ClassicPresentation : ::testing::Test {
    World w;
    void Steps(int n) {
        for (int i = 0; i < n; ++i) w.Tick(kStep);  // one frame = one physics step
    }
};

// ---------------------------------------------------------------- Transformer

struct PulseCase {
    std::string name;
    int count;
    int steps;      // steps after ScaleImpulse(kPulse, 0.4 s, count) from scale 1
    float expectX;  // local scale x then (z stays 1)
};
void PrintTo(const PulseCase& c, std::ostream* os) { *os << c.name; }

struct TransformerPulse : ClassicPresentation, ::testing::WithParamInterface<PulseCase> {};

TEST_P(TransformerPulse, GrowsAndShrinksLinearlyAndEndsAtTheStartScale) {
    const PulseCase& c = GetParam();
    Transformer* t = w.CreateGameObject("Icon")->AddComponent<Transformer>();
    t->ScaleImpulse(kPulse, 0.4f, c.count);
    Steps(c.steps);
    const Vector3 s = t->transform()->localScale();
    EXPECT_NEAR(s.x, c.expectX, 1e-4);
    EXPECT_NEAR(s.y, c.expectX, 1e-4);
    EXPECT_FLOAT_EQ(s.z, 1);
}

INSTANTIATE_TEST_SUITE_P(Pulses, TransformerPulse,
                         ::testing::Values(PulseCase{"OneQuarterWayUp", 1, 10, 1.15f},  // 0.2 / 0.4 of 0.3
                                           PulseCase{"OneAtThePeak", 1, 20, 1.3f},
                                           PulseCase{"OneHalfWayBack", 1, 30, 1.15f},
                                           PulseCase{"OneDoneAndStill", 1, 60, 1.0f},
                                           PulseCase{"TwoBackDownBetweenPulses", 2, 41, 1.0f + 0.3f * 0.05f},
                                           PulseCase{"TwoAtTheSecondPeak", 2, 60, 1.3f},
                                           PulseCase{"TwoDoneAndStill", 2, 100, 1.0f},
                                           PulseCase{"ThreeStillGoingAfterTwo", 3, 90, 1.0f + 0.3f * 0.5f}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ClassicPresentation, APulseStopsAfterItsCountAndAPulseDuringAPulseKeepsTheEnlargedSize) {
    Transformer* t = w.CreateGameObject("Score")->AddComponent<Transformer>();
    t->ScaleImpulse(kPulse, 0.4f, 1);
    Steps(45);
    EXPECT_FALSE(t->needScale) << "one pulse is 0.8 s";
    EXPECT_EQ(t->s_currentCount, 1);

    t->ScaleImpulse(kPulse, 0.4f, 1);
    Steps(10);  // 1.15, half way up
    ASSERT_NEAR(t->transform()->localScale().x, 1.15f, 1e-4);
    // The running pulse is dropped and the current 1.15 becomes the new start, with the peak still
    // at the absolute 1.3. Ten steps on it stands at 1.225, and the way back ends at 1.15, not at
    // 1.
    t->ScaleImpulse(kPulse, 0.4f, 1);  // starts over from 1.15
    EXPECT_EQ(t->s_currentCount, 0);
    Steps(10);
    EXPECT_NEAR(t->transform()->localScale().x, 1.15f + 0.15f * 0.5f, 1e-4);
    Steps(10);
    EXPECT_NEAR(t->transform()->localScale().x, 1.3f, 1e-4);
    Steps(30);
    EXPECT_FALSE(t->needScale);
    EXPECT_NEAR(t->transform()->localScale().x, 1.15f, 1e-4) << "it ends where the second pulse began";
}

TEST_F(ClassicPresentation, PingPongScaleSwingsUntilStoppedAndAPausedGameFreezesIt) {
    Transformer* t = w.CreateGameObject("Glow")->AddComponent<Transformer>();
    t->Scale(Vector3(2), 0.2f, true);
    // Both begin at the opposite end, so the later checks pass only if the swing really reached 1
    // and 2.
    float lo = 2, hi = 1;
    int turns = 0;
    bool wasReverse = false;
    for (int i = 0; i < 200; ++i) {  // 4 s: about ten swings of 0.2 s each way
        Steps(1);
        lo = std::min(lo, t->transform()->localScale().x);
        hi = std::max(hi, t->transform()->localScale().x);
        turns += t->reverse != wasReverse;
        wasReverse = t->reverse;
    }
    EXPECT_TRUE(t->needScale);
    EXPECT_FLOAT_EQ(lo, 1);
    EXPECT_FLOAT_EQ(hi, 2);
    EXPECT_GE(turns, 17);
    // The direction flips at the far end and again at the start, so a return is every second flip;
    // the integer division leaves out a swing still under way.
    EXPECT_EQ(t->s_currentCount, turns / 2) << "every return to the start is counted, none twice";
    const float now = t->transform()->localScale().x;
    w.time().timeScale = 0;
    Steps(20);
    EXPECT_EQ(t->transform()->localScale().x, now) << "no physics step, no scale step";
}

TEST_F(ClassicPresentation, MoveEasesOutAlongASineAndRotationsAddUp) {
    Transformer* t = w.CreateGameObject("Sign")->AddComponent<Transformer>();
    t->transform()->SetPosition(Vector3(2, 1, 0));
    t->Move(Vector3(12, 1, 0), 1.0f);
    Steps(25);
    // Half the time gives sin(45 degrees) = 0.707 of the way, x = 9.07, where a linear move would
    // be at 7.
    EXPECT_NEAR(t->transform()->position().x, 2 + 10 * std::sin(std::numbers::pi_v<float> / 4), 1e-3);
    Steps(26);
    EXPECT_NEAR(t->transform()->position().x, 12, 1e-4);
    EXPECT_FALSE(t->needMove);

    t->Rotate(Vector3(0, 0, 60), 0.5f);
    Steps(5);
    // Adds to the old target of 60, not to the angle reached after 5 steps. The 30 steps that
    // follow outlast a full 0.5 s turn, which takes 25.
    t->Rotate(Vector3(0, 0, 60), 0.5f);  // during the turn: the target becomes 120
    Steps(30);
    EXPECT_FALSE(t->needRotate);
    const Vector3 right = t->transform()->right();
    EXPECT_NEAR(right.x, std::cos(glm::radians(120.0f)), 1e-4);
    EXPECT_NEAR(right.y, std::sin(glm::radians(120.0f)), 1e-4);
}

// ---------------------------------------------------------------- TextAnimate

// A screen-space canvas at a chosen scale (screen pixels per reference unit)
// and a label anchored at the centre, with the main camera of a 100 x 100
// world view (x 0..100, y 0..100).
struct TextFixture : ClassicPresentation {
    Label* label = nullptr;
    TextAnimate* anim = nullptr;
    Camera* cam = nullptr;

    // The screen is 1000 * scale pixels square against a reference of 1000 units, which gives
    // scale pixels per unit. An orthographic half height of 50 around (50, 50) gives the 0 to 100
    // view. Passing active = false hides the text, so that the test chooses the moment it is
    // shown.
    void Build(float scale, bool active = true) {
        w.screen() = Screen{static_cast<int>(1000 * scale), static_cast<int>(1000 * scale)};
        GameObject* camObj = w.CreateGameObject("Main Camera");
        camObj->SetTag("MainCamera");
        camObj->transform()->SetPosition(Vector3(50, 50, -10));
        cam = camObj->AddComponent<Camera>();
        cam->orthographicSize = 50;
        GameObject* canvasObj = w.CreateGameObject("Canvas");
        Canvas* canvas = canvasObj->AddComponent<Canvas>();
        canvas->referenceResolution = Vector2(1000, 1000);
        GameObject* text = w.CreateGameObject("PlusScore", canvasObj->transform());
        text->AddComponent<RectTransform>()->Apply(RectDef::At({0.5f, 0.5f}, {0, 100}, {200, 60}));
        label = text->AddComponent<Label>();
        label->color = Colors::red;
        anim = text->AddComponent<TextAnimate>();
        anim->speed = 1;
        anim->fadeSpeed = 2;
        if (!active) text->SetActive(false);
    }
    Vector2 PivotPixels() const {
        const Rect r = label->rectTransform()->GetScreenRect();
        return r.center();  // pivot 0.5
    }
};

TEST_F(TextFixture, RisesAHundredUnitsPerSecondPerSpeedWaitsThenFadesAndHidesItself) {
    Build(1);
    Steps(10);
    // That is 20 units. The local position holds the rise alone; the 100 units of the anchored
    // position are not in it.
    EXPECT_NEAR(anim->transform()->localPosition().y, 10 * 0.02f * 100, 1e-3);
    Steps(9);  // 0.38 s: not fading yet
    EXPECT_FLOAT_EQ(label->color.a, 1);
    EXPECT_EQ(label->color.r, 1);
    Steps(10);  // fading 0.02 a frame (0.01 x fadeSpeed) for 9 or 10 frames
    // 9 frames of fading leave 0.82 and 10 leave 0.80, so the middle with a tolerance of 0.011
    // takes either.
    EXPECT_NEAR(label->color.a, 0.81f, 0.011f);
    EXPECT_EQ(label->color.r, 1) << "only the alpha fades";

    // Shown again while still fading: nothing restarts.
    const float alpha = label->color.a;
    label->gameObject()->SetActive(true);
    Steps(1);
    EXPECT_NEAR(label->color.a, alpha - 0.02f, 1e-4);

    Steps(60);
    EXPECT_FALSE(label->gameObject()->activeSelf()) << "faded out, it hides itself";
    EXPECT_FLOAT_EQ(label->color.a, 1) << "hidden, it is opaque again for the next showing";
    EXPECT_EQ(anim->timer, 0);
}

TEST_F(TextFixture, EachShowingStartsOpaqueAtItsStartOrOverThePivot) {
    Build(2, false);  // 2 screen pixels per reference unit
    GameObject* rim = w.CreateGameObject("RimAnchor");
    rim->transform()->SetPosition(Vector3(30, 80, 0));  // pixel (600, 1600) at scale 2

    label->gameObject()->SetActive(true);  // first showing: at its start
    EXPECT_NEAR(anim->transform()->localPosition().y, 0, 1e-4);
    Steps(10);
    EXPECT_NEAR(PivotPixels().y, 1000 + 2 * 100 + 2 * 20, 1e-2) << "20 reference units risen are 40 pixels";
    label->gameObject()->SetActive(false);

    anim->pivot = rim;
    label->color = Colors::green;
    label->gameObject()->SetActive(true);
    // 2000 pixels over 100 world units make 20 a unit, so 30 becomes 600 and 80 becomes 1600. The
    // rise of the last showing has to be gone as well.
    EXPECT_NEAR(PivotPixels().x, 600, 1e-2);
    EXPECT_NEAR(PivotPixels().y, 1600, 1e-2);
    Steps(30);
    EXPECT_EQ(label->color.g, 1) << "the colour is read at each showing";
    EXPECT_LT(label->color.a, 1);
    // Hidden in the middle of its fade: the next showing has to start over, not go on from the old
    // alpha and timer.
    label->gameObject()->SetActive(false);
    label->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(label->color.a, 1);
    EXPECT_EQ(anim->timer, 0);
}

TEST_F(TextFixture, ARotatingTextStartsHalfTurnedAndUntwists) {
    Build(1, false);
    anim->rotate = true;
    label->gameObject()->SetActive(true);
    const Vector3 right = anim->transform()->right();
    EXPECT_NEAR(right.x, std::cos(glm::radians(-179.0f)), 1e-4);
    EXPECT_NEAR(right.y, std::sin(glm::radians(-179.0f)), 1e-4);
    Steps(30);
    // Each frame leaves 0.8 of the angle, so 179 * 0.8^30 is about 0.2 degrees; the bound of 0.99
    // would still allow about 8.
    EXPECT_GT(anim->transform()->right().x, 0.99f) << "0.2 of the way each frame: square after 0.6 s";
}

// ---------------------------------------------------------------- RotateAndLook

TEST_F(ClassicPresentation, RotateAndLookOrbitsTheTargetAboutUpAndFacesIt) {
    GameObject* target = w.CreateGameObject("Ball");
    target->transform()->SetPosition(Vector3(5, 2, 0));
    RotateAndLook* r = w.CreateGameObject("Orbit")->AddComponent<RotateAndLook>();
    r->transform()->SetPosition(Vector3(15, 3, 0));
    r->target = target;
    r->speed = 90;
    Steps(50);  // 1 s: a quarter turn, from +x of the target to -z of it
    // The offset from the target goes from (10, 1, 0) to (0, 1, -10), so the radius of 10 is kept.
    const Vector3 p = r->transform()->position();
    EXPECT_NEAR(p.x, 5, 1e-3);
    EXPECT_NEAR(p.y, 3, 1e-4) << "the height stays";
    EXPECT_NEAR(p.z, -10, 1e-3);
    const Vector3 toTarget = glm::normalize(target->transform()->position() - p);
    const Vector3 f = r->transform()->forward();
    EXPECT_NEAR(f.x, toTarget.x, 1e-4);
    EXPECT_NEAR(f.y, toTarget.y, 1e-4);
    EXPECT_NEAR(f.z, toTarget.z, 1e-4);
    // Without roll, up stays in the vertical plane through forward, so its y is the cosine of the
    // pitch: toTarget.y = -1 / sqrt(101) gives about 0.995.
    EXPECT_NEAR(r->transform()->up().y, std::sqrt(1 - toTarget.y * toTarget.y), 1e-4) << "no roll";
}

}  // namespace
