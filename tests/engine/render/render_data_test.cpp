// Render data without GL: procedural sprites and meshes, materials and their
// instances, trails, particles and the tween shortcuts.
#include <cmath>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Render.h"

namespace eng {
namespace {

// ---------------------------------------------------------------- sprites
float AlphaAt(const SpritePtr& s, float u, float v) {
    // Pixel index is the fraction times the size, cut to an integer: 0.92 in a 64-pixel image
    // gives 58. The min keeps u or v = 1 on the last pixel, where the product alone would be one
    // past the end. Nothing clamps below 0, so callers must pass 0..1. Row 0 is the bottom, so v
    // grows upwards.
    const Image2D& img = *s->image;
    const int x = std::min(img.width - 1, static_cast<int>(u * img.width));
    const int y = std::min(img.height - 1, static_cast<int>(v * img.height));
    return img.GetPixel(x, y).a;
}

struct SpriteCase {
    std::string name;
    // A plain function pointer, so the table's lambdas may not capture. The sprite is made when
    // the test calls it, and calling it twice is how the test checks the cache.
    SpritePtr (*make)();
    Vector2 inside;   // a point (0..1) that must be opaque
    Vector2 outside;  // and one that must be clear
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SpriteCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const SpriteCase& c, std::ostream* os) { *os << c.name; }
class SpriteShapes : public ::testing::TestWithParam<SpriteCase> {};

TEST_P(SpriteShapes, CoverTheirShapeOnly) {
    const SpriteCase& c = GetParam();
    SpritePtr s = c.make();
    // Must stop the test here, since AlphaAt dereferences both pointers.
    ASSERT_TRUE(s && s->image);
    EXPECT_GT(AlphaAt(s, c.inside.x, c.inside.y), 0.95f) << "inside";
    EXPECT_LT(AlphaAt(s, c.outside.x, c.outside.y), 0.05f) << "outside";
    // Anti-aliased: some partly covered pixels exist on the edge.
    int partial = 0;
    // Starts at 3 and steps by 4 to visit only the alpha byte of each RGBA pixel. The && yields 0
    // or 1, so partial counts pixels that are neither almost clear nor almost solid.
    for (size_t i = 3; i < s->image->rgba.size(); i += 4) partial += s->image->rgba[i] > 20 && s->image->rgba[i] < 235;
    EXPECT_GT(partial, 0);
    // Cached: the same call gives the same sprite (one GL texture).
    EXPECT_EQ(c.make(), s);
}

// The two points are picked to tell each shape from its neighbours: the ring must be clear at the
// very centre where the circle is solid, and the cross must be clear straight above its centre. A
// new shape needs an outside point that its soft edge doesn't reach.
INSTANTIATE_TEST_SUITE_P(
    Procedural, SpriteShapes,
    ::testing::Values(
        SpriteCase{"Circle", [] { return Sprites::Circle(64); }, {0.5f, 0.5f}, {0.03f, 0.03f}},
        SpriteCase{"Ring", [] { return Sprites::Ring(64, 8); }, {0.5f, 0.92f}, {0.5f, 0.5f}},
        // The tick's corner sits at (0.42, 0.28); its arms leave the top-left empty.
        SpriteCase{"Check", [] { return Sprites::Check(64); }, {0.42f, 0.30f}, {0.2f, 0.85f}},
        SpriteCase{"Cross", [] { return Sprites::Cross(64); }, {0.5f, 0.5f}, {0.5f, 0.85f}},
        SpriteCase{"Star", [] { return Sprites::Star(64); }, {0.5f, 0.5f}, {0.5f, 0.1f}},
        SpriteCase{"Flame", [] { return Sprites::Flame(64); }, {0.5f, 0.3f}, {0.1f, 0.9f}},
        SpriteCase{"Dot", [] { return Sprites::Dot(32); }, {0.5f, 0.5f}, {0.05f, 0.5f}},
        SpriteCase{"RoundedRectCorner", [] { return Sprites::RoundedRect(64, 64, 16); }, {0.5f, 0.5f}, {0.0f, 0.0f}}),
    [](const auto& info) { return info.param.name; });

TEST(Sprites, RoundedRectSlicesAtItsCornerRadius) {
    SpritePtr s = Sprites::RoundedRect(64, 48, 12);
    EXPECT_TRUE(s->sliced());
    // Radius 12 gives a border of 13: the whole rounded corner and one pixel more stay outside the
    // stretched middle.
    EXPECT_FLOAT_EQ(s->border.x, 13);
    EXPECT_FLOAT_EQ(s->border.w, 13);
    // Only the radius differs from the first call, so a cache key that left it out would hand back
    // the same sprite and fail here.
    EXPECT_NE(Sprites::RoundedRect(64, 48, 10), s);  // other parameters, other image
}

TEST(Sprites, GradientRunsBottomToTop) {
    SpritePtr s = Sprites::VerticalGradient(Colors::black, Colors::white, 2, 64);
    EXPECT_LT(s->image->GetPixel(0, 0).r, 0.02f);
    EXPECT_GT(s->image->GetPixel(0, 63).r, 0.98f);
    // 64 rows make 63 steps, so row 32 is 32/63, about 0.508, and not exactly a half. The
    // tolerance covers rounding to 8 bits, and reading column 1 shows that the second column is
    // filled too.
    EXPECT_NEAR(s->image->GetPixel(1, 32).r, 32.0f / 63.0f, 0.01f);
}

TEST(Sprites, ImagesGetDistinctIds) {
    auto a = Image2D::Create(4, 4), b = Image2D::Create(4, 4);
    EXPECT_NE(a->id, 0u);
    EXPECT_NE(a->id, b->id);
    EXPECT_EQ(a->rgba.size(), 64u);
}

// ---------------------------------------------------------------- meshes
struct MeshCase {
    std::string name;
    // Unlike a sprite case, this holds the finished mesh: it is built while the parameter list is
    // evaluated, and both parameterised tests read the same object, so they must not change it.
    MeshPtr mesh;
};
void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }
class MeshShapes : public ::testing::TestWithParam<MeshCase> {};

// Every triangle winds counter-clockwise seen from the side its normals face,
// and normals are unit length; the GL backend and any culling rely on it.
TEST_P(MeshShapes, WindingAgreesWithNormals) {
    const Mesh& m = *GetParam().mesh;
    // One index picks a position, a normal and a uv together, so the three arrays must have equal
    // length before anything below may subscript them.
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    int checked = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        // Checked before the subscripts that follow; an index past the end would otherwise read
        // outside the arrays.
        ASSERT_LT(std::max({a, b, c}), m.positions.size());
        // The cross product of two edges points to the side from which a, b, c run
        // counter-clockwise. Its length is twice the triangle's area, which is why a near-zero
        // length marks a collapsed triangle with no usable direction.
        const Vector3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        if (glm::length(face) < 1e-7f) continue;  // a sliver at a pole
        // The sum stands in for the average normal. It needs no normalising because only the sign
        // of the dot product matters, and using all three vertices suits smooth shapes whose
        // normals differ from corner to corner.
        const Vector3 n = m.normals[a] + m.normals[b] + m.normals[c];
        EXPECT_GT(glm::dot(face, n), 0) << "triangle " << i / 3;
        ++checked;
    }
    // Guards against a mesh that is empty or made of slivers only, for which the loop would pass
    // without testing anything.
    EXPECT_GT(checked, 0);
    for (const Vector3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
}

// A shape marked closed (the renderer then skips its back faces) must be
// watertight: each edge, by position, is crossed once in each direction.
TEST_P(MeshShapes, ClosedShapesAreWatertight) {
    const Mesh& m = *GetParam().mesh;
    if (!m.closed) {
        // Naming the open shapes makes a solid that loses its closed flag fail here instead of
        // skipping the edge check. A new open shape has to be added to this condition.
        EXPECT_TRUE(GetParam().name == "Quad" || GetParam().name == "LightBeam");  // the open, flat shapes
        return;
    }
    // Vertices at one place may be stored several times with different normals or uvs, so edges
    // are matched by position, not by index. Rounding to 1/10000 hides float noise, and 0.5
    // becomes 5000. Being integers, the parts also make 0.0 and -0.0 the same key.
    const auto key = [](Vector3 p) {
        return std::to_string(std::lround(p.x * 1e4f)) + "," + std::to_string(std::lround(p.y * 1e4f)) + "," +
               std::to_string(std::lround(p.z * 1e4f));
    };
    std::map<std::pair<std::string, std::string>, int> edges;
    for (size_t i = 0; i < m.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            // The modulo closes the triangle: k = 0, 1, 2 gives the edges 0-1, 1-2 and 2-0, each
            // kept in its winding direction.
            const std::string a = key(m.positions[m.indices[i + k]]), b = key(m.positions[m.indices[i + (k + 1) % 3]]);
            // An edge whose ends fall on the same key has collapsed to a point, as at a sphere's
            // pole, and has no opposite to look for.
            if (a != b) ++edges[{a, b}];
        }
    int unmatched = 0;
    for (const auto& [e, n] : edges) {
        // Neighbouring triangles with the same winding cross their common edge in opposite
        // directions. A hole leaves rim edges with no reverse, and a flipped triangle repeats its
        // neighbours' directions, so either one shows up as unmatched.
        const auto back = edges.find({e.second, e.first});
        if (back == edges.end() || back->second != n) ++unmatched;
    }
    EXPECT_EQ(unmatched, 0);
}

INSTANTIATE_TEST_SUITE_P(Procedural, MeshShapes,
                         ::testing::Values(MeshCase{"Box", Meshes::Box({1, 2, 3})},
                                           MeshCase{"Sphere", Meshes::Sphere(0.5f, 16, 8)},
                                           MeshCase{"Cylinder", Meshes::Cylinder(0.3f, 2, 12)},
                                           MeshCase{"Tube", Meshes::Tube(0.5f, 0.4f, 1, 12)},
                                           MeshCase{"Torus", Meshes::Torus(1, 0.1f, 24, 8)},
                                           MeshCase{"Quad", Meshes::Quad(2, 1)},
                                           MeshCase{"LightBeam", Meshes::LightBeam(10, 1, 4)}),
                         [](const auto& info) { return info.param.name; });

TEST(Meshes, ShapesHaveTheirSize) {
    const MeshPtr box = Meshes::Box({1, 2, 3});
    // The box is centred on the origin, so its bounds are half the size on either side. Halves of
    // 1, 2 and 3 are exact in floating point, which allows an exact comparison.
    EXPECT_EQ(box->boundsMax(), Vector3(0.5f, 1, 1.5f));
    EXPECT_EQ(box->boundsMin(), Vector3(-0.5f, -1, -1.5f));
    const MeshPtr sphere = Meshes::Sphere(0.7f);
    for (const Vector3& p : sphere->positions) EXPECT_NEAR(glm::length(p), 0.7f, 1e-5f);
    // Every torus vertex lies minorRadius from the ring circle of radius 2 in x/z.
    const MeshPtr torus = Meshes::Torus(2, 0.15f);
    for (const Vector3& p : torus->positions) {
        // Distance from the y axis. Together with y it places the vertex in the tube's round
        // cross-section: the outermost point (2.15, 0, 0) has ring - 2 = 0.15 and y = 0, hence a
        // distance of 0.15.
        const float ring = std::hypot(p.x, p.z);
        EXPECT_NEAR(std::hypot(ring - 2, p.y), 0.15f, 1e-4f);
    }
    // The quad faces an unrotated camera (-z).
    const MeshPtr quad = Meshes::Quad();
    for (const Vector3& n : quad->normals) EXPECT_EQ(n, Vector3(0, 0, -1));
    // Meshes are not cached as sprites are: two equal calls give two meshes with ids of their own.
    EXPECT_NE(Meshes::Quad()->id, Meshes::Quad()->id);
}

// The beam widens evenly from its top at the origin to its foot, and its
// uvs follow it: u across at every height, v down its length.
TEST(Meshes, LightBeamWidensDownItsLengthWithUvsAlongIt) {
    const MeshPtr beam = Meshes::LightBeam(10, 1, 4);
    EXPECT_NEAR(beam->boundsMax().y, 0, 1e-6f);
    EXPECT_NEAR(beam->boundsMin().y, -10, 1e-5f);
    // The arguments are length 10, top width 1 and foot width 4, so the foot reaches 2 to either
    // side.
    EXPECT_NEAR(beam->boundsMin().x, -2, 1e-5f);
    EXPECT_NEAR(beam->boundsMax().x, 2, 1e-5f);
    for (size_t i = 0; i < beam->positions.size(); ++i) {
        const Vector3 p = beam->positions[i];
        const Vector2 uv = beam->uvs[i];
        EXPECT_NEAR(uv.y, -p.y / 10, 1e-5f);
        const float half = 0.5f + 1.5f * uv.y;  // 0.5 at the top, 2 at the foot
        // Maps u from 0..1 to -1..1 and scales it by the half width at that height. Halfway down,
        // v = 0.5 gives half = 1.25, so u = 0 must lie at x = -1.25 and u = 1 at 1.25.
        EXPECT_NEAR(p.x, (2 * uv.x - 1) * half, 1e-5f);
        EXPECT_EQ(beam->normals[i], Vector3(0, 0, -1));
    }
}

// ---------------------------------------------------------------- materials
class RenderWorld : public ::testing::Test {
protected:
    GameObject* Make(const std::string& name) { return world.CreateGameObject(name); }
    // GoogleTest builds a new fixture for each test, so each one starts with a world of its own
    // and no renderers left over from another.
    World world;
};

TEST_F(RenderWorld, MaterialInstanceIsPrivateAndSharedStaysShared) {
    MaterialPtr shared = Material::Create(ShaderKind::Lit, {1, 0.5f, 0, 1}, "Ball");
    MeshRenderer* a = Make("A")->AddComponent<MeshRenderer>();
    MeshRenderer* b = Make("B")->AddComponent<MeshRenderer>();
    a->sharedMaterial = b->sharedMaterial = shared;
    // The first call to material() gives this renderer a copy of the shared material and draws
    // with it from then on. Writing through sharedMaterial instead would recolour B as well.
    Material* own = a->material();
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(a->material(), own);  // made once
    own->SetColor("_Color", Colors::red);
    EXPECT_EQ(a->drawnMaterial()->color(), Colors::red);
    EXPECT_EQ(b->drawnMaterial()->color(), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(shared->color(), Color(1, 0.5f, 0, 1));
}

TEST_F(RenderWorld, SetMaterialDrawsThatMaterialAndMaterialReturnsIt) {
    MaterialPtr inst = Material::Create()->Instantiate();
    MeshRenderer* r = Make("Ball")->AddComponent<MeshRenderer>();
    r->SetMaterial(inst);
    // An instance handed in through SetMaterial is used as it is. If material() copied it again,
    // later changes through inst would no longer reach the renderer.
    EXPECT_EQ(r->material(), inst.get());
    inst->SetColor(Color(0, 0, 1, 0.5f));
    EXPECT_TRUE(r->drawnMaterial()->transparent());  // a fading lit ball blends
}

TEST_F(RenderWorld, DestroyedMaterialReadsEmptyAndIsNotDrawn) {
    MaterialPtr m = Material::Create()->Instantiate();
    Ref<Material> ref(m.get());
    MeshRenderer* r = Make("Ball")->AddComponent<MeshRenderer>();
    r->SetMaterial(m);
    Material::Destroy(m);
    // The pointer m still holds the object, so destruction is a state that Ref and drawnMaterial
    // have to look at, not the release of the memory.
    EXPECT_FALSE(ref);
    EXPECT_EQ(r->drawnMaterial(), nullptr);
}

TEST(Material, ColorPropertiesByName) {
    Material m(ShaderKind::Unlit, Colors::green);
    EXPECT_EQ(m.GetColor("_Color"), Colors::green);
    EXPECT_FALSE(m.HasProperty("_EmissionColor"));
    // Reading a property that was not set gives white and is no error; HasProperty is the way to
    // tell the two apart.
    EXPECT_EQ(m.GetColor("_EmissionColor"), Colors::white);
    m.SetColor("_EmissionColor", Colors::red);
    EXPECT_EQ(m.Instantiate()->GetColor("_EmissionColor"), Colors::red);
    EXPECT_FALSE(m.transparent());
    // Sprite materials blend whatever their colour, while the opaque unlit one above does not.
    EXPECT_TRUE(Material(ShaderKind::Sprite).transparent());
}

// ---------------------------------------------------------------- registry
TEST_F(RenderWorld, RegistryFollowsEnableAndActivation) {
    GameObject* go = Make("Sprite");
    auto* sr = go->AddComponent<SpriteRenderer>();
    auto& reg = world.System<RenderRegistry>();
    // The renderer is registered by AddComponent itself; no tick is needed before it is listed.
    ASSERT_EQ(reg.renderers().size(), 1u);
    go->SetActive(false);
    EXPECT_TRUE(reg.renderers().empty());
    go->SetActive(true);
    // The object is active again here, so the renderer's own switch is tested alone. Either switch
    // being off must take it out of the registry.
    sr->SetEnabled(false);
    EXPECT_TRUE(reg.renderers().empty());
    sr->SetEnabled(true);
    EXPECT_EQ(reg.renderers().size(), 1u);
    world.DestroyImmediate(go);
    EXPECT_TRUE(reg.renderers().empty());
}

// ---------------------------------------------------------------- trail
TEST_F(RenderWorld, TrailDropsOldPointsAndClearsOnEnable) {
    GameObject* ball = Make("Ball");
    auto* trail = ball->AddComponent<TrailRenderer>();
    trail->time = 0.25f;
    trail->minVertexDistance = 0.1f;
    // The position is set before the tick, so the point at x = i is laid at time (i + 1) * 0.05.
    for (int i = 0; i < 10; ++i) {  // 1 unit per 0.05 s frame
        ball->transform()->SetPosition({float(i), 0, 0});
        world.Tick(0.05f);
    }
    // Points laid at t = 0.05 .. 0.5; those older than 0.25 s are gone.
    ASSERT_GE(trail->positionCount(), 5);
    // At t = 0.5 the point at x = 4, laid at 0.25, is right at the age limit. Rounding in the
    // summed time decides whether it stays, so 5 and 6 points are both right.
    ASSERT_LE(trail->positionCount(), 6);
    EXPECT_EQ(trail->points().back().position, Vector3(9, 0, 0));
    EXPECT_GE(trail->points().front().position.x, 4);
    // A small move (below minVertexDistance) lays no point.
    const int n = trail->positionCount();
    ball->transform()->SetPosition({9.05f, 0, 0});
    // A zero-length tick lets no point grow older, so the count could change only by a new point
    // being laid.
    world.Tick(0.0f);
    EXPECT_EQ(trail->positionCount(), n);
    // Pool round trip: the trail starts empty where the ball reappears.
    ball->SetActive(false);
    ball->SetActive(true);
    EXPECT_EQ(trail->positionCount(), 0);
}

// ---------------------------------------------------------------- particles
class Particles : public RenderWorld {
protected:
    ParticleSystem* MakeSystem(GameObject* parent = nullptr) {
        GameObject* go = world.CreateGameObject("Burst", parent ? parent->transform() : nullptr);
        auto* ps = go->AddComponent<ParticleSystem>();
        // A burst is a time within the cycle and a count: 30 particles at the start. These
        // settings are made after AddComponent, and tests may still change them until the first
        // tick or Simulate.
        ps->bursts = {{0, 30}};
        ps->startLifetime = 0.5f;
        ps->startSpeed = 4;
        ps->duration = 0.2f;
        // A fixed seed makes the random directions the same on every run.
        ps->SetSeed(7);
        return ps;
    }
};

TEST_F(Particles, BurstLivesItsLifetimeThenTheSystemDies) {
    ParticleSystem* ps = MakeSystem();
    EXPECT_TRUE(ps->isPlaying());  // played on awake
    world.Tick(0.02f);
    EXPECT_EQ(ps->particleCount(), 30);
    for (int i = 0; i < 20; ++i) world.Tick(0.02f);  // 0.42 s
    EXPECT_EQ(ps->particleCount(), 30);
    // isPlaying covers emission only, while IsAlive stays true as long as particles remain. Code
    // that waits for an effect to finish must ask IsAlive.
    EXPECT_FALSE(ps->isPlaying());  // one 0.2 s cycle, no loop
    EXPECT_TRUE(ps->IsAlive());
    for (int i = 0; i < 5; ++i) world.Tick(0.02f);  // 0.52 s
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(Particles, SpeedAndGravityMoveParticlesBallistically) {
    ParticleSystem* ps = MakeSystem();
    ps->transform()->SetPosition({2, 3, 0});
    // With a point shape all particles start at the object's position, so a single fallen point
    // serves for all of them.
    ps->shape = ParticleSystem::ShapeType::Point;
    ps->gravityModifier = 1;
    ps->startLifetime = 10;
    ps->Simulate(0);  // the burst at time 0
    ASSERT_EQ(ps->particleCount(), 30);
    // The step is small because error grows with it: a simple Euler step is off by about g * t *
    // dt / 2, here 0.0025, well inside the 0.02 allowed. Steps of 0.02 would be off by about 0.05.
    const float dt = 0.001f;
    for (int i = 0; i < 500; ++i) ps->Simulate(dt);
    // x(t) = x0 + v t + g t² / 2 along each particle's own direction: the
    // distance from the point where gravity alone would have taken it is v t.
    const Vector3 fallen = Vector3(2, 3, 0) + Vector3(0, -9.81f, 0) * 0.5f * 0.25f;
    for (const auto& p : ps->particles()) EXPECT_NEAR(glm::distance(p.position, fallen), 4 * 0.5f, 0.02f);
}

TEST_F(Particles, ConeEmitsUpwardWithinItsAngle) {
    ParticleSystem* ps = MakeSystem();
    ps->shape = ParticleSystem::ShapeType::Cone;
    ps->shapeAngle = 30;
    ps->shapeRadius = 0.2f;
    ps->Simulate(0);
    for (const auto& p : ps->particles()) {
        // The y part of a unit vector is the cosine of its angle to straight up. The extra 0.01
        // degree below absorbs rounding in acos.
        const float angle = glm::degrees(std::acos(glm::normalize(p.velocity).y));
        EXPECT_LE(angle, 30.01f);
    }
}

TEST_F(Particles, LoopingRepeatsBurstsEachCycleAndStopEndsEmission) {
    ParticleSystem* ps = MakeSystem();
    ps->loop = true;
    ps->bursts = {{0, 5}, {0.1f, 3}};
    // Longer than the whole test, so no particle expires and the count equals all that was
    // emitted.
    ps->startLifetime = 100;
    ps->Simulate(0.05f);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Simulate(0.1f);  // to 0.15: second burst
    EXPECT_EQ(ps->particleCount(), 8);
    ps->Simulate(0.1f);  // to 0.25: a new cycle began at 0.2
    // Passing 0.2 starts the cycle again and repeats the burst of 5, giving 8 + 5 = 13. The burst
    // of 3 is not due again until 0.3.
    EXPECT_EQ(ps->particleCount(), 13);
    ps->Stop();
    ps->Simulate(1);
    EXPECT_EQ(ps->particleCount(), 13);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());
    // With true the living particles are removed at once; the plain Stop above left them to live
    // on.
    ps->Stop(true);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(Particles, RateEmitsPerSecondAndRespectsTheCap) {
    ParticleSystem* ps = MakeSystem();
    ps->bursts.clear();
    ps->loop = true;
    ps->rateOverTime = 50;
    ps->startLifetime = 100;
    for (int i = 0; i < 50; ++i) ps->Simulate(0.02f);  // 1 s
    // 50 per second at 0.02 s a step is one particle per step. Rounding in the running sum may
    // move the last one over the edge, hence the tolerance of 1.
    EXPECT_NEAR(ps->particleCount(), 50, 1);
    // Another second would bring the count to about 100, so ending at exactly 60 shows the cap at
    // work.
    ps->maxParticles = 60;
    for (int i = 0; i < 50; ++i) ps->Simulate(0.02f);
    EXPECT_EQ(ps->particleCount(), 60);
}

TEST_F(Particles, IsAliveAsksChildrenAndPoolingReplays) {
    GameObject* parent = Make("Effect");
    ParticleSystem* child = MakeSystem(parent);
    EXPECT_TRUE(child->IsAlive());
    auto* own = parent->AddComponent<ParticleSystem>();
    own->playOnAwake = false;  // set before the first update: it never plays
    EXPECT_FALSE(own->IsAlive(false));
    // The argument chooses whether children count: own has nothing to show, but its child is still
    // playing.
    EXPECT_TRUE(own->IsAlive(true));
    // Despawned: inactive objects hold nothing; respawned: plays again.
    parent->SetActive(false);
    EXPECT_FALSE(own->IsAlive(true));
    parent->SetActive(true);
    world.Tick(0.02f);
    EXPECT_EQ(child->particleCount(), 30);
}

TEST_F(Particles, TimeScaleZeroFreezesParticles) {
    ParticleSystem* ps = MakeSystem();
    world.Tick(0.02f);
    const Vector3 p = ps->particles().front().position;
    world.time().timeScale = 0;
    // At speed 4 a tick of 0.1 s would move the particle 0.4 units if the time scale were ignored.
    world.Tick(0.1f);
    EXPECT_EQ(ps->particles().front().position, p);
}

TEST(Gradient, EvaluatesBetweenKeys) {
    const Gradient g{{{0, Colors::white}, {0.5f, Colors::red}, {1, Colors::clear}}};
    // Times outside the keys take the nearest end key's colour. Between keys all four channels
    // blend linearly: 0.75 is halfway from red to clear, which halves red and alpha alike.
    EXPECT_EQ(g.Evaluate(-1), Colors::white);
    EXPECT_EQ(g.Evaluate(0.25f), Color(1, 0.5f, 0.5f, 1));
    EXPECT_EQ(g.Evaluate(0.75f), Color(0.5f, 0, 0, 0.5f));
    EXPECT_EQ(g.Evaluate(2), Colors::clear);
    EXPECT_FLOAT_EQ(Curve::Linear(1, 0).Evaluate(0.3f), 0.7f);
    // A curve without keys is 1 everywhere.
    EXPECT_FLOAT_EQ(Curve{}.Evaluate(0.3f), 1.0f);
}

// ---------------------------------------------------------------- tweens
TEST_F(RenderWorld, TweenShortcutsDriveColourFadeAndSize) {
    Camera* cam = Make("Cam")->AddComponent<Camera>();
    cam->orthographicSize = 10;
    Tweens::OrthoSizeTo(cam, 20, 1).SetEase(Ease::Linear);
    MaterialPtr m = Material::Create(ShaderKind::Lit, Colors::white);
    Tweens::FadeTo(world, m.get(), 0, 1).SetEase(Ease::Linear);
    auto* sr = Make("S")->AddComponent<SpriteRenderer>();
    Tweens::ColorTo(sr, Colors::black, 1).SetEase(Ease::Linear);
    world.Tick(0.0f);  // made this frame; counting starts next frame
    // 25 ticks of 0.02 s are half of each one-second tween, so linear easing puts the size at 15
    // and both fades at 0.5.
    for (int i = 0; i < 25; ++i) world.Tick(0.02f);
    EXPECT_NEAR(cam->orthographicSize, 15, 0.01f);
    EXPECT_NEAR(m->color().a, 0.5f, 0.01f);
    EXPECT_NEAR(sr->color.r, 0.5f, 0.01f);
    // A destroyed material ends its tween without a write.
    Material::Destroy(m);
    // The second half: the camera tween must still reach 20, so the end of the material's tween
    // doesn't disturb the others.
    for (int i = 0; i < 25; ++i) world.Tick(0.02f);
    EXPECT_NEAR(m->color().a, 0.5f, 0.01f);
    EXPECT_NEAR(cam->orthographicSize, 20, 0.01f);
}

}  // namespace
}  // namespace eng
