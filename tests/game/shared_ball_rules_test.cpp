// The rules the three judged balls share (BallRules), on their own: the floor
// and net rules, the fade of a failed ball and of the advert effects, the
// ball's material copies and its trail's template look.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/render/Render.h"
#include "engine/scene/Scene.h"
#include "game/shared/BallRules.h"
#include "game/shared/GamePublicObjects.h"

namespace {

using namespace eng;

// ---------------------------------------------------------------- floor
struct FloorCase {
    const char* name;
    // Contacts before the one under test; with 1 here, the tested contact is the second.
    int floorsBefore;
    // In order: the ball went through the mouth, it touched something, and it asked, which excuses
    // a second bounce.
    bool pass1, any, asked;
    bool ends;
    // Whether this contact sets the floor mark, which is separate from whether it ends the ball.
    bool floorMarked;
};
// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of its
// raw bytes.
void PrintTo(const FloorCase& c, std::ostream* os) { *os << c.name; }

// Rows two and three differ only in asked: the count goes from 1 to 2 in both, but only the ball
// that has not asked ends. In the last row the mouth was passed, so even a first contact ends the
// ball, and the mark stays false.
const FloorCase kFloorCases[] = {
    {"FirstBounceOfAnUntouchedBallIsAllowed", 0, false, false, false, false, true},
    {"SecondBounceEndsIt", 1, false, false, false, true, true},
    {"SecondBounceAfterItAskedGoesOn", 1, false, false, true, false, true},
    {"BounceAfterTouchingSomethingEndsIt", 0, false, true, false, true, true},
    {"FloorAfterTheMouthEndsItUnmarked", 0, true, true, false, true, false},
};

class FloorRule : public ::testing::TestWithParam<FloorCase> {};

TEST_P(FloorRule, EndsTheBallOrLetsItBounce) {
    const FloorCase& c = GetParam();
    // A local copy, because FloorEndsBall raises the count through its reference.
    int floors = c.floorsBefore;
    bool marked = false;
    EXPECT_EQ(BallRules::FloorEndsBall(floors, marked, c.pass1, c.any, c.asked), c.ends);
    EXPECT_EQ(floors, c.floorsBefore + 1) << "every floor contact counts";
    EXPECT_EQ(marked, c.floorMarked);
}

INSTANTIATE_TEST_SUITE_P(BallRules, FloorRule, ::testing::ValuesIn(kFloorCases),
                         [](const ::testing::TestParamInfo<FloorCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- net
TEST(BallRules, NetAfterTheMouthSlowsTheBallNetWithoutItFails) {
    World w;
    GameObject* g = w.CreateGameObject("Ball");
    RigidbodyDef def;
    // Without gravity the speed stays exactly 4, which the drag check relies on.
    def.useGravity = false;
    auto* body = g->AddComponent<Rigidbody>(def);
    g->AddComponent<SphereCollider>(0.25f);
    body->SetVelocity(Vector3(0, -4, 0));
    bool pass2 = false;
    EXPECT_FALSE(BallRules::EnterNet(false, pass2, body)) << "from below or the side";
    // A refused entry must leave both the flag and the drag as they were.
    EXPECT_FALSE(pass2);
    EXPECT_FLOAT_EQ(body->drag(), 0);
    EXPECT_TRUE(BallRules::EnterNet(true, pass2, body));
    EXPECT_TRUE(pass2);
    // The speed is 4, so the drag becomes 0.5 x 4 = 2.
    EXPECT_FLOAT_EQ(body->drag(), 2) << "0.5 x the speed";
}

// ---------------------------------------------------------------- fades
TEST(BallRules, FailedBallFadesInTwentyStepsAndStopsWithItsMaterial) {
    MaterialPtr m = Material::Create(ShaderKind::Transparent);
    Color c = Colors::white;
    int steps = 0;
    BallRules::Fade f;
    while ((f = BallRules::FadeStep(c, m)) == BallRules::Fade::Fading) ++steps;
    EXPECT_EQ(f, BallRules::Fade::Faded);
    // The loop counts only the steps that answer Fading, 19 of them; the step that reaches 0
    // answers Faded and is added here.
    EXPECT_EQ(steps + 1, 20) << "1 / 0.05";
    // An exact comparison works because the alpha is held at 0; repeated float subtraction of 0.05
    // need not land on it.
    EXPECT_EQ(c.a, 0);
    EXPECT_EQ(m->GetColor("_Color").a, 0);
    EXPECT_EQ(BallRules::FadeStep(c, m), BallRules::Fade::Faded) << "never below 0";

    Color d = Colors::white;
    // The colour is fresh and opaque, so a step that ignored the dead material would show as an
    // alpha of 0.95.
    Material::Destroy(m);
    EXPECT_EQ(BallRules::FadeStep(d, m), BallRules::Fade::Gone);
    EXPECT_EQ(d.a, 1) << "nothing changes once the material is gone";
}

TEST(BallRules, AdvertEffectsFadeTogetherAndStopWhenTheParticlesAreGone) {
    World w;
    GameObject* g = w.CreateGameObject("Ball");
    auto* ps = g->AddComponent<ParticleSystem>();
    auto* trail = g->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    std::vector<Ref<ParticleSystem>> systems{Ref<ParticleSystem>(ps)};
    Color particles = Colors::white, trailColour = Colors::white;
    float alpha = 0.5647f;
    // One call takes 0.3 off the particles' alpha, 0.1 s off the trail's time and 0.2 off its
    // alpha: 1 to 0.7, 0.5 to 0.4 and 0.5647 to 0.3647.
    EXPECT_FALSE(BallRules::FadeAdvertEffects(particles, systems, trail, alpha, trailColour));
    EXPECT_NEAR(ps->startColor.a, 0.7f, 1e-6f);
    EXPECT_NEAR(trail->time, 0.4f, 1e-6f);
    EXPECT_NEAR(trail->startColor.a, 0.3647f, 1e-5f);
    EXPECT_FALSE(BallRules::FadeAdvertEffects(particles, systems, trail, alpha, trailColour));
    EXPECT_FALSE(BallRules::FadeAdvertEffects(particles, systems, trail, alpha, trailColour));
    // After three calls 0.5647 - 0.6 would be negative, so the value is held at 0.
    EXPECT_EQ(alpha, 0) << "the trail's alpha stops at 0";
    // The particles alone decide the end: 1, 0.7, 0.4, 0.1, then 0 on the fourth call. The trail
    // still has 0.1 s left at that point.
    EXPECT_TRUE(BallRules::FadeAdvertEffects(particles, systems, trail, alpha, trailColour)) << "1 - 4 x 0.3";
    EXPECT_NEAR(trail->time, 0.1f, 1e-6f);

    // A shorter trail (the pooled object's template may be) stops at no length.
    trail->time = 0.15f;
    particles = Colors::white;
    BallRules::FadeAdvertEffects(particles, systems, trail, alpha, trailColour);
    // 0.15 falls to 0.05 and would then go to -0.05.
    BallRules::FadeAdvertEffects(particles, systems, trail, alpha, trailColour);
    EXPECT_EQ(trail->time, 0) << "never a negative trail time";
}

// ---------------------------------------------------------------- reset pieces
TEST(BallRules, EveryResetMakesFreshMaterialCopiesAndDestroysTheOldOnes) {
    World w;
    // RemakeMaterials is not handed this object; it finds the shared templates through it, so it
    // has to exist first.
    auto* pub = w.CreateGameObject("GamePublicObjects")->AddComponent<GamePublicObjects>();
    pub->matBallNomal = Material::Create(ShaderKind::Lit, Color(1, 0.5f, 0, 1), "ball");
    pub->matBallFailed = Material::Create(ShaderKind::Transparent, Colors::grey, "ballFailed");
    pub->colBallNomalColor = Color(1, 0.5f, 0, 1);
    MaterialPtr nomal, failed;
    // Starts as a different colour, so the equality below shows that the reset wrote it.
    Color colour = Colors::clear;
    BallRules::RemakeMaterials(nomal, failed, colour);
    ASSERT_TRUE(nomal && failed);
    EXPECT_NE(nomal, pub->matBallNomal) << "the ball's own copy, not the shared one";
    EXPECT_EQ(colour, pub->colBallNomalColor);
    // These handles outlast the second reset, so the old materials can still be asked whether they
    // are alive.
    const MaterialPtr firstNomal = nomal, firstFailed = failed;
    BallRules::RemakeMaterials(nomal, failed, colour);
    EXPECT_FALSE(firstNomal->IsAlive()) << "a ball reset twice leaks no pair";
    EXPECT_FALSE(firstFailed->IsAlive());
    EXPECT_TRUE(nomal->IsAlive() && failed->IsAlive());
    // Only the ball's own copies may be destroyed; the shared template has to serve the next
    // reset.
    EXPECT_TRUE(pub->matBallNomal->IsAlive());
}

TEST(BallRules, TrailKeepsItsTemplateLookAtTheFirstResetAndGetsItBackLater) {
    World w;
    auto* trail = w.CreateGameObject("Ball")->AddComponent<TrailRenderer>();
    trail->time = 0.2f;
    trail->startColor = Color(1, 0.88f, 0.62f, 0.5647f);
    BallRules::TrailLook look;
    // The look is still empty, so this call records the trail's values; later calls write them
    // back.
    BallRules::RestoreTrail(look, trail);
    EXPECT_FLOAT_EQ(trail->time, 0.2f) << "the first reset changes nothing";
    // The state a finished advert fade leaves behind: no length and no alpha.
    trail->time = 0;
    trail->startColor.a = 0;
    BallRules::RestoreTrail(look, trail);
    EXPECT_FLOAT_EQ(trail->time, 0.2f);
    EXPECT_EQ(trail->startColor, Color(1, 0.88f, 0.62f, 0.5647f));
    BallRules::RestoreTrail(look, nullptr);  // a ball without a trail
}

}  // namespace
