// The window and the GL backend on a real context: Xvfb when DISPLAY is set,
// SDL's offscreen EGL driver otherwise; skipped only when neither gives GL.
#include <SDL.h>
#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/gl/GL.h"
#include "engine/gl/detail/Damage.h"
#include "engine/ui/UI.h"

#include "ShotScene.h"

namespace eng {
namespace {

// Restores an environment variable when it goes out of scope.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) had_ = true, old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvOverride() {
        if (had_) setenv(name_.c_str(), old_.c_str(), 1);
        else unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

void ChooseVideoDriver() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

class GLTest : public ::testing::Test {
protected:
    // The shot scene is drawn at the size the game opens with.
    virtual Vector2 WindowSize() const { return {640, 360}; }
    virtual bool KeepBackBuffer() const { return true; }
    void SetUp() override {
        ChooseVideoDriver();
        GLWindowSettings s;
        s.width = static_cast<int>(WindowSize().x);
        s.height = static_cast<int>(WindowSize().y);
        s.vsync = false;
        s.keepBackBuffer = KeepBackBuffer();
        auto made = GLWindow::Create(s);
        if (!made) GTEST_SKIP() << "no OpenGL here: " << made.message;
        window = std::move(made.window);
        renderer = std::make_unique<GLRenderer>(*window);
        renderer->lighting().vignette = 0;  // exact colours in the pixel checks
        window->SyncScreen(world);
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
    }

    // RGBA of the back buffer at a pixel (bottom-left origin), after Render.
    Color Pixel(int x, int y) {
        uint8_t p[4];
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return Color(p[0], p[1], p[2], p[3]) / 255.0f;
    }
    // The whole back buffer, RGBA rows bottom to top.
    std::vector<uint8_t> Pixels() {
        const int w = window->drawableWidth(), h = window->drawableHeight();
        std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }

    Camera* MakeCamera(Color clear, Rect rect = {0, 0, 1, 1}, float depth = 0) {
        GameObject* g = world.CreateGameObject("Cam");
        g->transform()->SetPosition({0, 0, -10});
        auto* c = g->AddComponent<Camera>();
        c->orthographicSize = 5;
        c->backgroundColor = clear;
        c->rect = rect;
        c->depth = depth;
        return c;
    }

    SpriteRenderer* MakeSprite(Vector3 pos, Vector2 size, Color color, int order) {
        GameObject* g = world.CreateGameObject("Sprite");
        g->transform()->SetPosition(pos);
        auto* sr = g->AddComponent<SpriteRenderer>();
        sr->sprite = Sprites::White();
        sr->size = size;
        sr->color = color;
        sr->sortingOrder = order;
        return sr;
    }

    World world;
    std::unique_ptr<GLWindow> window;
    std::unique_ptr<GLRenderer> renderer;
};

// Pixels of two RGBA pictures whose colour differs by more than rounding.
size_t DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t bad = 0;
    for (size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4)
        for (int k = 0; k < 3; ++k)
            if (std::abs(int(a[i + k]) - int(b[i + k])) > 3) {
                ++bad;
                break;
            }
    return bad;
}

void ExpectColor(Color actual, Color expected, float eps = 0.02f) {
    EXPECT_NEAR(actual.r, expected.r, eps);
    EXPECT_NEAR(actual.g, expected.g, eps);
    EXPECT_NEAR(actual.b, expected.b, eps);
}

TEST_F(GLTest, ScreenFollowsTheDrawable) {
    EXPECT_EQ(world.screen().width, window->drawableWidth());
    EXPECT_EQ(world.screen().height, window->drawableHeight());
    EXPECT_GE(world.screen().width, 640);
    EXPECT_FALSE(window->glVersion().empty());
}

TEST_F(GLTest, CamerasClearTheirViewportsInDepthOrder) {
    MakeCamera({1, 0, 0, 1}, {0, 0, 1, 1}, 0);
    // Drawn after (higher depth), over the right half only.
    MakeCamera({0, 0, 1, 1}, {0.5f, 0, 0.5f, 1}, 1);
    renderer->Render(world);
    const int w = window->drawableWidth(), h = window->drawableHeight();
    ExpectColor(Pixel(w / 4, h / 2), {1, 0, 0, 1});
    ExpectColor(Pixel(3 * w / 4, h / 2), {0, 0, 1, 1});
    EXPECT_EQ(renderer->stats().cameras, 2);
}

TEST_F(GLTest, SortingOrderPutsLaterSpritesOnTopAndOpaqueMeshesHideWhatIsBehind) {
    MakeCamera(Colors::black);
    MakeSprite({-2, 0, 0}, {3, 3}, {1, 0, 0, 1}, 1);   // on top
    MakeSprite({-2, 0, -1}, {3, 3}, {0, 1, 0, 1}, 0);  // nearer, but lower order
    // An unlit opaque box in front of a sprite at x = +2 hides it.
    MakeSprite({2, 0, 1}, {3, 3}, {0, 1, 0, 1}, 100);
    GameObject* box = world.CreateGameObject("Box");
    box->transform()->SetPosition({2, 0, 0});
    auto* mr = box->AddComponent<MeshRenderer>();
    mr->mesh = Meshes::Box(Vector3(2));
    mr->sharedMaterial = Material::Create(ShaderKind::Unlit, {0, 0, 1, 1});
    renderer->Render(world);
    const int w = window->drawableWidth(), h = window->drawableHeight();
    // 5 world units to the half height: x = -2 is at w/2 - 2 * (h/2) / 5.
    const float ppu = h / 10.0f;
    ExpectColor(Pixel(static_cast<int>(w / 2 - 2 * ppu), h / 2), {1, 0, 0, 1});
    ExpectColor(Pixel(static_cast<int>(w / 2 + 2 * ppu), h / 2), {0, 0, 1, 1});
}

// The depth view: solid meshes in grey by their distance, near darker than
// far, over white; sprites (blended) are left out; off again, colours return.
TEST_F(GLTest, DepthViewDrawsSolidMeshesInGreyByDistance) {
    Camera* cam = MakeCamera(Colors::black);
    MakeSprite({0, 3, 0}, {2, 2}, {1, 0, 0, 1}, 1);
    const auto box = [&](float x, float z) {
        GameObject* g = world.CreateGameObject("Box");
        g->transform()->SetPosition({x, 0, z});
        auto* mr = g->AddComponent<MeshRenderer>();
        mr->mesh = Meshes::Box(Vector3(2));
        mr->sharedMaterial = Material::Create(ShaderKind::Unlit, {0, 0, 1, 1});
    };
    box(-2, 0);  // near
    box(2, 6);   // far
    const int w = window->drawableWidth(), h = window->drawableHeight();
    const float ppu = h / 10.0f;
    const int nearX = static_cast<int>(w / 2 - 2 * ppu), farX = static_cast<int>(w / 2 + 2 * ppu);
    const int spriteY = static_cast<int>(h / 2 + 3 * ppu);

    cam->showDepth = true;
    renderer->Render(world);
    const Color nearC = Pixel(nearX, h / 2), farC = Pixel(farX, h / 2);
    for (const Color& c : {nearC, farC}) {
        EXPECT_NEAR(c.r, c.g, 0.01f);
        EXPECT_NEAR(c.g, c.b, 0.01f);
    }
    EXPECT_LT(nearC.r + 0.2f, farC.r) << "the nearer box is darker";
    ExpectColor(Pixel(w / 2, spriteY), {1, 1, 1, 1});  // no sprite: the far white

    cam->showDepth = false;
    renderer->Render(world);
    ExpectColor(Pixel(nearX, h / 2), {0, 0, 1, 1});
    ExpectColor(Pixel(w / 2, spriteY), {1, 0, 0, 1});
}

// Boxes and quads lit per vertex under an orthographic view show the colours
// the light per pixel gives them: faces turned every way (key, ambient,
// specular, rim), emission, a texture, under a camera tilted and turned; a
// ball beside them is lit per pixel either way, and so is everything under
// a perspective view.
TEST_F(GLTest, FlatMeshesLitPerVertexShowTheColoursOfTheLightPerPixel) {
    Camera* cam = MakeCamera({0.1f, 0.1f, 0.2f, 1});
    cam->transform()->SetPosition({0, 3, -10});
    cam->transform()->SetEulerAngles({15, 20, 0});
    auto checker = Image2D::Create(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) checker->SetPixel(x, y, (x + y) % 2 ? Color(1, 0.9f, 0.7f, 1) : Colors::white);
    const auto mesh = [&](MeshPtr m, Vector3 pos, Vector3 euler, Color c, float smooth, float emission, bool textured) {
        GameObject* g = world.CreateGameObject("Mesh");
        g->transform()->SetPosition(pos);
        g->transform()->SetEulerAngles(euler);
        auto* mr = g->AddComponent<MeshRenderer>();
        mr->mesh = std::move(m);
        MaterialPtr mat = Material::Create(ShaderKind::Lit, c);
        mat->smoothness = smooth;
        mat->emission = emission;
        if (textured) mat->mainTexture = checker;
        mr->sharedMaterial = mat;
        return g;
    };
    mesh(Meshes::Box(Vector3(2)), {-3, 0, 0}, {20, 35, 10}, {0.8f, 0.5f, 0.3f, 1}, 0.9f, 0, false);
    mesh(Meshes::Box({3, 1, 2}), {1, -1.5f, 0}, {-10, -25, 0}, {0.9f, 0.9f, 0.9f, 1}, 0.2f, 0, true);
    mesh(Meshes::Quad(3, 2), {2, 2, 1}, {0, 30, 0}, {0.3f, 0.6f, 0.9f, 1}, 0.5f, 0.3f, false);
    // A quad facing the half vector of the key light and the view: all of it in the highlight.
    const Vector3 h = glm::normalize(glm::normalize(renderer->lighting().keyDirection) - cam->transform()->forward());
    const Vector3 facing(0, 0, -1);
    mesh(Meshes::Quad(2, 2), {-1, 2.5f, 1}, {0, 0, 0}, {0.4f, 0.4f, 0.4f, 1}, 0.6f, 0, false)
        ->transform()
        ->SetRotation(glm::angleAxis(std::acos(glm::dot(facing, h)), glm::normalize(glm::cross(facing, h))));
    mesh(Meshes::Sphere(1, 24, 12), {4, -1, 0}, {0, 0, 0}, {0.95f, 0.45f, 0.1f, 1}, 0.7f, 0, false);

    GLRendererDef perPixel;
    perPixel.cacheStatic = false;
    perPixel.vertexLitFlat = false;
    GLRendererDef perVertex = perPixel;
    perVertex.vertexLitFlat = true;
    GLRenderer byVertex(*window, renderer->lighting(), perVertex), byPixel(*window, renderer->lighting(), perPixel);
    for (const bool ortho : {true, false}) {
        cam->orthographic = ortho;
        byVertex.Render(world);
        EXPECT_EQ(byVertex.stats().vertexLitMeshes, ortho ? 4 : 0) << "the boxes and the quads, not the ball";
        const std::vector<uint8_t> a = Pixels();
        byPixel.Render(world);
        EXPECT_EQ(byPixel.stats().vertexLitMeshes, 0);
        EXPECT_EQ(DifferingPixels(a, Pixels()), 0u) << (ortho ? "orthographic" : "perspective");
    }
}

// Mesh textures are stored in the window's channel order: a texel shows its
// own colour, magnified and from a smaller level of a shrunk picture alike.
TEST_F(GLTest, MeshTexturesShowTheirOwnColours) {
    MakeCamera(Colors::black);
    const Color orange(0.9f, 0.4f, 0.1f, 1);
    const auto quad = [&](int texels, float size, float x) {
        auto img = Image2D::Create(texels, texels);
        for (int y = 0; y < texels; ++y)
            for (int i = 0; i < texels; ++i) img->SetPixel(i, y, orange);
        GameObject* g = world.CreateGameObject("Quad");
        g->transform()->SetPosition({x, 0, 0});
        auto* mr = g->AddComponent<MeshRenderer>();
        mr->mesh = Meshes::Quad(size, size);
        mr->sharedMaterial = Material::Create(ShaderKind::Unlit, Colors::white);
        mr->sharedMaterial->mainTexture = img;
    };
    quad(4, 4, -3);     // 36 pixels a unit: magnified 36 times
    quad(64, 0.5f, 3);  // 18 pixels for 64 texels: a smaller level
    renderer->Render(world);
    ExpectColor(Pixel(212, 180), orange);
    ExpectColor(Pixel(428, 180), orange);
}

// A frame drawn in full is composed offscreen, the flat meshes that lie
// behind all they overlap (the wall) drawn first without depth: it must show
// what the frame drawn straight into the window shows, the panes before and
// behind the ball blended over the wall in their order. Each case zooms and
// moves the camera on every frame (new views, drawn in full); the intruders
// reach behind the wall, so that it must be drawn with its depth like the rest.
struct ComposedCase {
    const char* name;
    bool perspective;
    enum { None, BoxThroughTheWall, PaneBehindTheWall } intruder;
    int backdrops;  // drawn first
};
void PrintTo(const ComposedCase& c, std::ostream* os) { *os << c.name; }

class ComposedFullTest : public GLTest, public ::testing::WithParamInterface<ComposedCase> {};

TEST_P(ComposedFullTest, ShowsWhatAFrameDrawnStraightIntoTheWindowShows) {
    const ComposedCase& c = GetParam();
    Camera* cam = MakeCamera({0.1f, 0.1f, 0.2f, 1});
    cam->orthographic = !c.perspective;
    auto bands = Image2D::Create(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            bands->SetPixel(x, y, Color(0.2f + 0.1f * float(x), 0.3f + 0.08f * float(y), (x + y) % 3 ? 0.5f : 0.9f, 1));
    const auto mesh = [&](const char* name, MeshPtr m, Vector3 pos, Color col, ShaderKind kind) {
        GameObject* g = world.CreateGameObject(name);
        g->transform()->SetPosition(pos);
        auto* mr = g->AddComponent<MeshRenderer>();
        mr->mesh = std::move(m);
        mr->sharedMaterial = Material::Create(kind, col);
        return mr;
    };
    mesh("Wall", Meshes::Quad(24, 14), {0, 1, 6}, Colors::white, ShaderKind::Unlit)->sharedMaterial->mainTexture =
        bands;
    mesh("Floor", Meshes::Box({16, 1, 6}), {0, -3, 0}, {0.8f, 0.55f, 0.3f, 1}, ShaderKind::Lit);
    mesh("Ball", Meshes::Sphere(0.8f, 24, 12), {1, 0.5f, 0}, {0.95f, 0.45f, 0.1f, 1}, ShaderKind::Lit);
    MakeSprite({0, 1, 3}, {4, 2}, {1, 1, 0.3f, 0.6f}, -3);              // behind the ball
    MakeSprite({0.5f, 0.5f, -1.5f}, {2, 2}, {0.2f, 0.6f, 1, 0.5f}, 0);  // in front of it
    MakeSprite({1.5f, 1.5f, 4}, {2, 2}, {0.9f, 0.2f, 0.8f, 0.5f}, 5);   // behind it, blended after that one
    if (c.intruder == ComposedCase::BoxThroughTheWall)
        mesh("Box", Meshes::Box(Vector3(2)), {-4, 2, 6}, {0.3f, 0.8f, 0.4f, 1}, ShaderKind::Lit);
    if (c.intruder == ComposedCase::PaneBehindTheWall) MakeSprite({4, 2, 7}, {3, 3}, {1, 0.3f, 0.3f, 0.8f}, -5);

    renderer->lighting().vignette = LightingDef{}.vignette;
    GLRendererDef direct;
    direct.cacheStatic = false;
    direct.composedFull = false;
    GLRenderer reference(*window, renderer->lighting(), direct);
    for (int f = 0; f < 5; ++f) {
        cam->orthographicSize = 5 + 0.1f * float(f);
        cam->transform()->SetPosition({0.05f * float(f), 0, -10 - 0.2f * float(f)});
        renderer->Render(world);
        // The first frame of a run of new views is drawn straight into the window.
        ASSERT_EQ(renderer->stats().composedFull, f > 0) << "frame " << f;
        EXPECT_EQ(renderer->stats().backdrops, f > 0 ? c.backdrops : 0) << "frame " << f;
        const std::vector<uint8_t> composed = Pixels();
        reference.Render(world);
        EXPECT_EQ(DifferingPixels(composed, Pixels()), 0u) << "frame " << f;
    }
}

const ComposedCase kComposedCases[] = {
    {"Orthographic", false, ComposedCase::None, 1},
    {"Perspective", true, ComposedCase::None, 1},
    {"BoxThroughTheWall", false, ComposedCase::BoxThroughTheWall, 0},
    {"PaneBehindTheWall", false, ComposedCase::PaneBehindTheWall, 0},
};
INSTANTIATE_TEST_SUITE_P(Full, ComposedFullTest, ::testing::ValuesIn(kComposedCases),
                         [](const ::testing::TestParamInfo<ComposedCase>& i) { return std::string(i.param.name); });

TEST_F(GLTest, FadingMaterialBlendsAndDestroyedMaterialIsNotDrawn) {
    MakeCamera(Colors::black);
    GameObject* ball = world.CreateGameObject("Ball");
    auto* mr = ball->AddComponent<MeshRenderer>();
    mr->mesh = Meshes::Box(Vector3(4));
    MaterialPtr m = Material::Create(ShaderKind::Unlit, {1, 1, 1, 0.5f});
    mr->SetMaterial(m);
    renderer->Render(world);
    const int w = window->drawableWidth(), h = window->drawableHeight();
    ExpectColor(Pixel(w / 2, h / 2), {0.5f, 0.5f, 0.5f, 1}, 0.03f);
    Material::Destroy(m);
    renderer->Render(world);
    ExpectColor(Pixel(w / 2, h / 2), {0, 0, 0, 1});
}

TEST_F(GLTest, LabelDrawsTextInsideItsRect) {
    MakeCamera(Colors::black);
    GameObject* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>()->referenceResolution = {640, 360};
    GameObject* lbl = world.CreateGameObject("Label", canvas->transform());
    lbl->AddComponent<RectTransform>()->Apply(RectDef::At({0.25f, 0.5f}, {0, 0}, {200, 80}));
    auto* label = lbl->AddComponent<Label>();
    label->text = "HELLO 42";
    label->fontSize = 40;
    label->bold = true;
    label->color = Colors::white;
    renderer->Render(world);
    ASSERT_TRUE(renderer->fontsLoaded());
    const Rect r = lbl->GetComponent<RectTransform>()->GetScreenRect();
    int inside = 0, outside = 0;
    const int w = window->drawableWidth(), h = window->drawableHeight();
    const std::vector<uint8_t> px = Pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool lit = px[(static_cast<size_t>(y) * w + x) * 4] > 128;
            (r.Contains({x + 0.5f, y + 0.5f}) ? inside : outside) += lit;
        }
    EXPECT_GT(inside, 100);  // glyph strokes
    EXPECT_EQ(outside, 0);
}

// Glyph atlases: one per font, pixel size and outline, each with texture
// pages. Text that scales (a panel popping in) passes through many sizes.
class GlyphAtlasTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (!window) return;
        renderer->settings().cacheStatic = false;  // every frame drawn whole: pictures compare exactly
        renderer->settings().glyphIdleFrames = kIdle;
        MakeCamera(Colors::black);
        canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>()->referenceResolution = {640, 360};
    }
    Label* MakeLabel(const char* text, float fontSize, Vector2 size) {
        GameObject* g = world.CreateGameObject("Label", canvas->transform());
        g->AddComponent<RectTransform>()->Apply(RectDef::At({0.5f, 0.5f}, {0, 0}, size));
        auto* label = g->AddComponent<Label>();
        label->text = text;
        label->fontSize = fontSize;
        label->bold = true;
        label->color = Colors::white;
        label->outlineColor = Colors::black;
        label->outlineWidth = 2;
        return label;
    }
    // Frames enough for an atlas idle since now to be swept (sweeps come every 120 frames).
    void RenderPastIdle() {
        for (int f = 0; f < kIdle + 240; ++f) renderer->Render(world);
    }
    static constexpr int kIdle = 10;
    GameObject* canvas = nullptr;
};

TEST_F(GlyphAtlasTest, ScaledTextLeavesOnlyTheAtlasesOfTheTextStillShown) {
    Label* label = MakeLabel("SCORE 12", 40, {300, 90});
    renderer->Render(world);
    ASSERT_TRUE(renderer->fontsLoaded());
    const std::vector<uint8_t> first = Pixels();
    const GlyphMemory shown = renderer->glyphMemory();
    EXPECT_EQ(shown.atlases, 2);  // the fill and the outline
    // Popping in: 30 sizes, each a fill and an outline atlas of its own.
    for (int i = 0; i < 30; ++i) {
        label->transform()->SetLocalScale(Vector3(0.4f + 0.04f * float(i)));
        renderer->Render(world);
    }
    EXPECT_GE(renderer->glyphMemory().atlases, 40);
    label->transform()->SetLocalScale(Vector3(1));
    RenderPastIdle();
    const GlyphMemory settled = renderer->glyphMemory();
    EXPECT_EQ(settled.atlases, shown.atlases);
    EXPECT_EQ(settled.pages, shown.pages);
    EXPECT_EQ(settled.bytes, shown.bytes);
    // Gone for a while: nothing kept; back: drawn again, the same.
    label->gameObject()->SetActive(false);
    RenderPastIdle();
    EXPECT_EQ(renderer->glyphMemory().atlases, 0);
    EXPECT_EQ(renderer->glyphMemory().bytes, 0u);
    label->gameObject()->SetActive(true);
    renderer->Render(world);
    EXPECT_TRUE(Pixels() == first) << "text rendered again differs from its first drawing";
}

TEST_F(GlyphAtlasTest, TextShownEveryFrameKeepsItsAtlases) {
    MakeLabel("SCORE 12", 40, {300, 90});
    renderer->Render(world);
    const GlyphMemory shown = renderer->glyphMemory();
    RenderPastIdle();
    EXPECT_EQ(renderer->glyphMemory().atlases, shown.atlases);
    EXPECT_EQ(renderer->glyphMemory().bytes, shown.bytes);
    EXPECT_EQ(renderer->glyphMemory().made, shown.made) << "an atlas in use was swept and made again";
}

// A glyph looks the same from any page: the first, small one, or a larger
// one made once the first was full.
TEST_F(GlyphAtlasTest, AGlyphFromALaterLargerPageLooksAsFromTheFirst) {
    Label* alone = MakeLabel("8", 12, {300, 40});
    alone->outlineWidth = 0;
    renderer->Render(world);
    const std::vector<uint8_t> fromFirstPage = Pixels();
    ASSERT_EQ(renderer->glyphMemory().pages, 1);
    alone->gameObject()->SetActive(false);
    RenderPastIdle();
    ASSERT_EQ(renderer->glyphMemory().atlases, 0);
    // Every other printable character first, so that the 8 comes on a later page.
    std::string all;
    for (char c = '!'; c <= '~'; ++c)
        if (c != '8') all += c;
    Label* many = MakeLabel("", 12, {600, 300});
    many->outlineWidth = 0;
    many->wrap = true;
    many->text = all + "8";
    renderer->Render(world);
    EXPECT_GE(renderer->glyphMemory().pages, 2);
    many->gameObject()->SetActive(false);
    alone->gameObject()->SetActive(true);
    renderer->Render(world);
    EXPECT_TRUE(Pixels() == fromFirstPage);
}

TEST_F(GlyphAtlasTest, BestFitMeasuresSizesWithoutRenderingThem) {
    Label* label = MakeLabel("A LONG HEADLINE", 90, {200, 40});
    label->outlineWidth = 0;
    label->bestFit = true;
    renderer->Render(world);
    const GlyphMemory m = renderer->glyphMemory();
    EXPECT_GT(m.atlases, 3);  // sizes tried on the way down
    EXPECT_EQ(m.pages, 1);    // only the size drawn has glyphs rendered
}

TEST_F(GlyphAtlasTest, SmallTextTakesSmallPages) {
    MakeLabel("0123456789", 12, {300, 40})->outlineWidth = 0;
    renderer->Render(world);
    const GlyphMemory m = renderer->glyphMemory();
    EXPECT_EQ(m.pages, 1);
    EXPECT_LE(m.bytes, 128u * 128u * 4u);
}

TEST_F(GLTest, ScreenshotWritesAPngAndABadPathFailsCleanly) {
    MakeCamera({0.2f, 0.4f, 0.6f, 1});
    renderer->Render(world);
    const std::string good = (std::filesystem::temp_directory_path() / "swish_gl_test_shot.png").string();
    ASSERT_TRUE(renderer->SaveScreenshot(good));
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(good.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, window->drawableWidth());
    EXPECT_EQ(h, window->drawableHeight());
    EXPECT_NEAR(data[0] / 255.0f, 0.2f, 0.01f);
    EXPECT_NEAR(data[2] / 255.0f, 0.6f, 0.01f);
    stbi_image_free(data);
    std::filesystem::remove(good);

    std::string logged;
    const int sink = Log::AddSink([&](const LogLine& l) { logged += l.text; });
    const std::string bad = "/nonexistent-dir/for/sure/shot.png";
    EXPECT_FALSE(renderer->SaveScreenshot(bad));
    Log::RemoveSink(sink);
    EXPECT_NE(logged.find(bad), std::string::npos);
}

// ---------------------------------------------------------------- still picture
// The cached background must never show in the picture: every frame drawn
// from it must match, pixel for pixel, the same world drawn in full by a
// second renderer with the cache off. The fixture holds a court in miniature:
// a lit floor, a lit post in front of the ball's path (its depth must hide
// the live ball), a translucent pane in front of the path and one behind it,
// a label and a UI card the ball passes under. Each case moves things in its
// own way; the table names when the cache must be in use.
struct CacheCase {
    const char* name;
    // World positions at a frame.
    Vector3 (*ball)(int frame);
    Vector3 (*post)(int frame);
    std::vector<int> checks;               // frames compared with the full drawing
    std::vector<int> cached;               // of those, frames that must come from the picture
    Vector3 (*view)(int frame) = nullptr;  // the camera's position, when it moves
    bool vignette = false;                 // drawn with the vignette (a panning frame folds it into its copy)
};
void PrintTo(const CacheCase& c, std::ostream* os) { *os << c.name; }

Vector3 Sweep(int f) { return {-4.0f + 0.12f * static_cast<float>(f % 70), 0.8f, 0}; }
Vector3 Parked(int) { return {1.5f, 0.8f, 0}; }
Vector3 MovesThenRests(int f) { return {-4.0f + 0.15f * static_cast<float>(std::min(f, 20)), 0.8f, 0}; }
Vector3 PostStill(int) { return {0.5f, 0.5f, -1}; }
Vector3 PostJumpsAt12(int f) { return f < 12 ? Vector3(0.5f, 0.5f, -1) : Vector3(-2.5f, 0.5f, -1); }
// Pans by fractions of a pixel (36 px a unit), then rests.
Vector3 PansRight(int f) { return {0.13f * static_cast<float>(std::min(f, 70)) - 4, 0, -10}; }
Vector3 PansDiagonally(int f) {
    return {-0.07f * static_cast<float>(f % 60), 0.031f * static_cast<float>(f % 60), -10};
}

const CacheCase kCacheCases[] = {
    // The ball passes behind the post and the near pane, over the far one and under the card.
    {"BallSweepsPastStillThings", Sweep, PostStill, {2, 6, 20, 33, 45, 60}, {6, 20, 33, 45, 60}},
    // A still object that moves after it went into the picture leaves no ghost.
    {"StillPostMovesAway", Parked, PostJumpsAt12, {10, 12, 13, 16, 30}, {10, 16, 30}},
    // The ball comes to rest: drawn live first, then from a redrawn picture.
    {"BallComesToRest", MovesThenRests, PostStill, {10, 22, 26, 60, 90}, {10, 22, 26, 60, 90}},
    // The camera pans past the margin of its picture (60 px here) again and
    // again while the ball sweeps and the post jumps out of the picture.
    {"CameraPansWhileThingsMove",
     Sweep,
     PostJumpsAt12,
     {6, 12, 13, 20, 33, 45, 60, 69, 75, 90},
     {6, 13, 20, 33, 45, 60, 69, 75, 90},
     PansRight},
    {"CameraPansDiagonallyAndJumpsBack",
     MovesThenRests,
     PostStill,
     {8, 20, 40, 59, 60, 64, 80, 100},
     {8, 20, 40, 59, 64, 80, 100},
     PansDiagonally,
     true},
};

class StillPictureTest : public GLTest, public ::testing::WithParamInterface<CacheCase> {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (!window) return;
        renderer->settings().cacheSamples = 0;  // exact comparison: no multisampled edges
        GLRendererDef full;
        full.cacheStatic = false;
        reference = std::make_unique<GLRenderer>(*window, renderer->lighting(), full);

        camera = MakeCamera({0.1f, 0.1f, 0.2f, 1})->transform();
        const auto mesh = [this](const char* name, MeshPtr m, Color c, Vector3 pos, ShaderKind k = ShaderKind::Lit) {
            GameObject* g = world.CreateGameObject(name);
            g->transform()->SetPosition(pos);
            auto* mr = g->AddComponent<MeshRenderer>();
            mr->mesh = std::move(m);
            mr->sharedMaterial = Material::Create(k, c);
            return g->transform();
        };
        mesh("Floor", Meshes::Box({12, 1, 6}), {0.8f, 0.55f, 0.3f, 1}, {0, -0.5f, 0});
        post = mesh("Post", Meshes::Cylinder(0.4f, 3, 16), {0.3f, 0.3f, 0.35f, 1}, PostStill(0));
        ball = mesh("Ball", Meshes::Sphere(0.5f, 24, 12), {0.95f, 0.45f, 0.1f, 1}, Sweep(0));
        MakeSprite({-1.5f, 1, -2}, {1.5f, 2.5f}, {0.2f, 0.6f, 1, 0.5f}, 5);  // near pane, drawn late
        MakeSprite({2.5f, 1.2f, 3}, {2, 2}, {1, 1, 0.3f, 0.45f}, -5);        // far pane, drawn early

        GameObject* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>()->referenceResolution = {640, 360};
        GameObject* card = world.CreateGameObject("Card", canvas->transform());
        card->AddComponent<RectTransform>()->Apply(RectDef::At({0.5f, 0.5f}, {-60, 0}, {120, 60}));
        card->AddComponent<Image>()->color = Color(0.1f, 0.1f, 0.1f, 0.6f);
        GameObject* lbl = world.CreateGameObject("Label", canvas->transform());
        lbl->AddComponent<RectTransform>()->Apply(RectDef::At({0, 1}, {20, -20}, {200, 40}, {0, 1}));
        auto* label = lbl->AddComponent<Label>();
        label->text = "SCORE 12";
        label->fontSize = 28;
        label->color = Colors::white;
    }

    void TearDown() override {
        reference.reset();  // while the context is alive
        GLTest::TearDown();
    }

    // Share of pixels whose colour differs between the two renderers.
    double Mismatch() {
        const std::vector<uint8_t> a = Pixels();
        reference->Render(world);
        return static_cast<double>(DifferingPixels(a, Pixels())) / static_cast<double>(a.size() / 4);
    }

    void Place(const CacheCase& c, int f) {
        ball->SetPosition(c.ball(f));
        post->SetPosition(c.post(f));
        if (c.view) camera->SetPosition(c.view(f));
    }

    std::unique_ptr<GLRenderer> reference;
    Transform* ball = nullptr;
    Transform* post = nullptr;
    Transform* camera = nullptr;
};

TEST_P(StillPictureTest, EveryFrameMatchesTheFullDrawing) {
    const CacheCase& c = GetParam();
    const int last = c.checks.back();
    int panned = 0;
    if (c.vignette) renderer->lighting().vignette = reference->lighting().vignette = LightingDef{}.vignette;
    for (int f = 0; f <= last; ++f) {
        Place(c, f);
        renderer->Render(world);
        panned += renderer->stats().panned;
        if (std::find(c.checks.begin(), c.checks.end(), f) != c.checks.end()) {
            const RenderStats st = renderer->stats();
            if (std::find(c.cached.begin(), c.cached.end(), f) != c.cached.end()) {
                EXPECT_TRUE(st.cacheUsed) << "frame " << f;
                // A window that kept the last frame gets only the live boxes copied back.
                if (window->keepsBackBuffer() && !st.cacheRebuilt && !st.panned) {
                    EXPECT_TRUE(st.pictureRepaired) << "frame " << f;
                }
            }
            // Under 0.1 %: a ghost or a missing object is thousands of pixels.
            EXPECT_LT(Mismatch(), 0.001) << "frame " << f;
        }
        window->Swap();
    }
    if (c.view) {
        EXPECT_GT(panned, last / 2) << "a panning view is drawn from its picture";
    }
}

// A picture redrawn only where it changed (the multisampled one the game
// uses) must equal one drawn whole from the same world. Each case runs on
// until everything has come to rest and gone into the picture; then a second
// renderer, new, draws that world until its own picture holds it.
TEST_P(StillPictureTest, PartlyRedrawnPictureEqualsAWholeOne) {
    const CacheCase& c = GetParam();
    renderer->settings().cacheSamples = 4;
    bool partial = false;
    const int last = c.checks.back();
    for (int f = 0; f <= last + 45; ++f) {
        Place(c, std::min(f, last));
        renderer->Render(world);
        partial = partial || renderer->stats().cachePartial;
    }
    ASSERT_TRUE(renderer->stats().cacheUsed);
    ASSERT_EQ(renderer->stats().liveRenderers, 0);
    const std::vector<uint8_t> a = Pixels();
    GLRendererDef def;
    def.cacheSamples = 4;
    GLRenderer fresh(*window, renderer->lighting(), def);
    for (int i = 0; i < 6; ++i) fresh.Render(world);
    ASSERT_TRUE(fresh.stats().cacheUsed);
    EXPECT_TRUE(a == Pixels()) << "the partly redrawn picture differs from a whole one";
    EXPECT_TRUE(partial) << "no partial redraw happened";
}

// The multisampled panning picture the game uses (drawn upside down,
// redrawn and resolved region by region as things come to rest or jump
// out of it) shows a view as the still picture of that view does. The
// camera pans slowly, within the picture's margin (so that only those
// partial redraws change it), and stops at a few places; there the panned
// frame, with everything at rest, is compared with the still picture's.
TEST_F(StillPictureTest, PannedFramesShowWhatTheStillPictureOfTheirViewShows) {
    if (!window) GTEST_SKIP();
    renderer->settings().cacheSamples = 4;
    renderer->lighting().vignette = LightingDef{}.vignette;
    bool partial = false;
    int f = 0;
    const auto slowPan = [](int i) {
        return Vector3(-0.01f * static_cast<float>(i), 0.004f * static_cast<float>(i), -10);
    };
    for (int stop : {60, 100, 140}) {
        for (; f <= stop; ++f) {
            ball->SetPosition(MovesThenRests(f));
            post->SetPosition(PostJumpsAt12(f));
            camera->SetPosition(slowPan(f));
            renderer->Render(world);
            partial = partial || (renderer->stats().panned && renderer->stats().cachePartial);
        }
        ASSERT_TRUE(renderer->stats().panned) << "at " << stop;
        ASSERT_EQ(renderer->stats().liveRenderers, renderer->stats().canvases > 0 ? 2 : 0)
            << "at " << stop << ": only the UI is live in a panned frame at rest";
        const std::vector<uint8_t> panned = Pixels();
        for (int i = 0; i < 8; ++i) renderer->Render(world);
        ASSERT_TRUE(renderer->stats().cacheUsed && !renderer->stats().panned) << "at " << stop;
        // Under 0.1 %: the UI, live over a pan, has single-sampled edges
        // (about 50 pixels here); a misplaced region is thousands.
        EXPECT_LT(DifferingPixels(panned, Pixels()), panned.size() / 4 / 1000) << "at " << stop;
    }
    EXPECT_TRUE(partial) << "no panned frame redrew its picture in part";
}

INSTANTIATE_TEST_SUITE_P(Cache, StillPictureTest, ::testing::ValuesIn(kCacheCases),
                         [](const ::testing::TestParamInfo<CacheCase>& i) { return std::string(i.param.name); });

TEST_F(GLTest, StillWorldIsDrawnFromThePictureAndRedrawnWhenTheCameraMoves) {
    Camera* cam = MakeCamera({0.1f, 0.1f, 0.2f, 1});
    MakeSprite({0, 0, 0}, {2, 2}, {1, 0, 0, 1}, 0);
    for (int i = 0; i < 5; ++i) renderer->Render(world);
    EXPECT_TRUE(renderer->stats().cacheUsed);
    EXPECT_EQ(renderer->stats().liveRenderers, 0);
    renderer->Render(world);
    EXPECT_FALSE(renderer->stats().cacheRebuilt);  // drawn once, then only copied
    EXPECT_EQ(renderer->stats().drawCalls, 0);
    // A pan is drawn from the panning view's picture at the new offset.
    cam->transform()->SetPosition({1, 0, -10});
    renderer->Render(world);
    EXPECT_TRUE(renderer->stats().panned);
    const int w = window->drawableWidth(), h = window->drawableHeight();
    // The sprite is 1 unit left of the view centre now: 36 px at this size.
    ExpectColor(Pixel(w / 2 - static_cast<int>(h / 10.0f), h / 2), {1, 0, 0, 1});
    ExpectColor(Pixel(w / 2 + static_cast<int>(h / 10.0f * 0.5f), h / 2), {0.1f, 0.1f, 0.2f, 1});
    // A zoom changes every pixel: no picture until it settles.
    cam->orthographicSize = 4;
    renderer->Render(world);
    EXPECT_FALSE(renderer->stats().cacheUsed);
    ExpectColor(Pixel(w / 2 - static_cast<int>(h / 8.0f), h / 2), {1, 0, 0, 1});
}

// The vignette scales what lies under it: towards the corners by its opacity
// there, not at all in the middle, alike in a frame drawn in full, from the
// still picture, from the panning one and in a zoom.
TEST_F(GLTest, VignetteDarkensTheCornersAlikeWhicheverWayAFrameIsDrawn) {
    renderer->lighting().vignette = LightingDef{}.vignette;
    Camera* cam = MakeCamera({0.6f, 0.6f, 0.6f, 1});
    MakeSprite({3, 2, 0}, {1, 1}, {1, 0, 0, 1}, 0);  // something still, so that there is a picture
    const int w = window->drawableWidth(), h = window->drawableHeight();
    // At the corner the opacity is 0.35 x 0.978 (the smoothstep of its
    // distance from the middle): 0.6 x 0.658.
    const auto expectVignette = [&](const char* frame) {
        SCOPED_TRACE(frame);
        ExpectColor(Pixel(0, 0), {0.395f, 0.395f, 0.395f, 1});
        ExpectColor(Pixel(w - 1, h - 1), {0.395f, 0.395f, 0.395f, 1});
        ExpectColor(Pixel(w / 2, h / 2), {0.6f, 0.6f, 0.6f, 1}, 1.5f / 255);
    };
    renderer->Render(world);
    ASSERT_FALSE(renderer->stats().cacheUsed);
    expectVignette("drawn in full");
    for (int i = 0; i < 5; ++i) renderer->Render(world);
    ASSERT_TRUE(renderer->stats().cacheUsed);
    expectVignette("from the still picture");
    cam->transform()->SetPosition({1, 0, -10});
    renderer->Render(world);
    ASSERT_TRUE(renderer->stats().panned);
    expectVignette("from the panning picture");
    cam->orthographicSize = 4;
    renderer->Render(world);
    ASSERT_FALSE(renderer->stats().cacheUsed);
    expectVignette("a zoom");
}

// A window that keeps its back buffer across presents must really keep it:
// the renderer repaints only what changed on top of what it finds there.
TEST_F(GLTest, AKeptBackBufferHoldsThePresentedFrame) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string r = window->glRenderer();
    if (driver && std::string(driver) == "x11" && r.find("llvmpipe") != std::string::npos) {
        EXPECT_TRUE(window->keepsBackBuffer()) << "a software rasteriser on X presents by copying";
    }
    if (!window->keepsBackBuffer())
        GTEST_SKIP() << "this window swaps its buffers (" << (driver ? driver : "?") << ", " << r << ")";
    const int w = window->drawableWidth(), h = window->drawableHeight();
    for (const Color c : {Color(1, 0, 0, 1), Color(0, 1, 0, 1)}) {
        renderer->Clear(c);
        window->Swap();
        window->Swap();  // nothing drawn in between
        ExpectColor(Pixel(3, 3), c);
        ExpectColor(Pixel(w - 3, h - 3), c);
    }
}

// New buffers (a resize, a restore, F11...) make the next frame whole: the
// back buffer may hold anything then.
TEST_F(GLTest, AWindowEventThatMayRenewTheBuffersForcesAWholeFrame) {
    if (!window->keepsBackBuffer()) GTEST_SKIP() << "this window swaps its buffers (" << window->glRenderer() << ")";
    MakeCamera({0.1f, 0.1f, 0.2f, 1});
    MakeSprite({-2, 0, 0}, {2, 2}, {1, 0, 0, 1}, 0);
    SpriteRenderer* moving = MakeSprite({0, 0, 0}, {1, 1}, {0, 1, 0, 1}, 1);
    const auto frame = [&](int f) {
        moving->transform()->SetPosition({0.1f * static_cast<float>(f), 0, 0});
        renderer->Render(world);
        window->Swap();
        return renderer->stats().pictureRepaired;
    };
    int f = 0;
    while (f < 8) frame(f++);
    ASSERT_TRUE(frame(f++));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window->sdlWindow());
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    window->HandleEvent(e, world);
    EXPECT_FALSE(frame(f++));
    EXPECT_TRUE(frame(f++));
}

// ---------------------------------------------------------------- a whole scene
class ShotTest : public GLTest {
protected:
    Vector2 WindowSize() const override { return {1280, 720}; }
    void ExpectEveryFrameMatchesAFullDrawing();
};

TEST_F(ShotTest, RendersAFullPicture) {
    world.RegisterScene(gltest::kShotScene, gltest::BuildShotScene);
    ASSERT_TRUE(world.LoadScene(gltest::kShotScene));
    // About the moment the ball drops into the net: flight, trail, burst.
    const int frames = std::getenv("SWISH_GL_SHOT_FRAMES") ? std::atoi(std::getenv("SWISH_GL_SHOT_FRAMES")) : 140;
    // Drawn every frame, as the game does, so the picture is the steady one
    // (the still court from the renderer's cached background).
    renderer->lighting().vignette = LightingDef{}.vignette;
    for (int i = 0; i < frames; ++i) {
        world.Tick(1 / 60.0f);
        renderer->Render(world);
    }
    // The button, bottom right, in the game's yellow (its label is dark, so
    // look beside it): the UI shows over the vignette whichever way it is drawn.
    const Rect button = world.Find("btnShoot")->GetComponent<RectTransform>()->GetScreenRect();
    ExpectColor(Pixel(static_cast<int>(button.x + 12), static_cast<int>(button.y + button.height / 2)),
                {1, 235 / 255.0f, 4 / 255.0f, 1}, 0.06f);
    const std::string path = (std::filesystem::temp_directory_path() / "swish_gl_shot.png").string();
    ASSERT_TRUE(renderer->SaveScreenshot(path));
    if (const char* keep = std::getenv("SWISH_GL_SHOT_SCREENSHOT"))
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);

    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_NE(data, nullptr);
    // Not blank: many distinct colours, and every horizontal band of the
    // picture (wall, hoop, floor) has some of them.
    std::set<uint32_t> colours;
    std::set<uint32_t> perBand[4];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = data + (static_cast<size_t>(y) * w + x) * 3;
            const uint32_t c = (p[0] >> 2) << 12 | (p[1] >> 2) << 6 | (p[2] >> 2);
            colours.insert(c);
            perBand[y * 4 / h].insert(c);
        }
    stbi_image_free(data);
    EXPECT_GT(colours.size(), 1000u);
    for (const auto& band : perBand) EXPECT_GT(band.size(), 40u);
    // The still court comes from the cached picture, the moving ball and net are drawn live.
    const RenderStats& st = renderer->stats();
    EXPECT_TRUE(st.cacheUsed);
    EXPECT_GT(st.cachedRenderers, 10);
    EXPECT_GT(st.liveRenderers, 2);
    EXPECT_GT(st.batchedQuads, 200);
    EXPECT_EQ(renderer->stats().canvases, 1);
}

// ---------------------------------------------------------------- failures
TEST(GLWindowErrors, TooNewAVersionIsAClearErrorNotACrash) {
    ChooseVideoDriver();
    GLWindowSettings s;
    s.hidden = true;
    s.glMajor = 9;
    s.glMinor = 0;
    auto made = GLWindow::Create(s);
    if (made.error == GLWindowError::NoDisplay) GTEST_SKIP() << made.message;
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error, GLWindowError::ContextTooOld);
    EXPECT_NE(made.message.find("OpenGL 9.0"), std::string::npos) << made.message;
}

TEST(GLWindowErrors, NoDisplayNamesHeadlessAndXvfb) {
    EnvOverride driver("SDL_VIDEODRIVER", "dummy");
    auto made = GLWindow::Create();
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error, GLWindowError::NoDisplay);
    EXPECT_NE(made.message.find("--headless"), std::string::npos) << made.message;
    EXPECT_NE(made.message.find("xvfb-run"), std::string::npos) << made.message;
}

// ---------------------------------------------------------------- mesh levels
// A grid mesh (sphere, torus) small on screen is drawn from fewer triangles,
// and its outline must stay where the true surface is: every pixel well
// inside the closed-form outline covered, none well outside it. Seen face-on
// through the test camera (36 pixels per world unit), unlit white on black.
struct LodCase {
    const char* name;
    MeshPtr (*make)();
    float scale;    // of the object
    float outerPx;  // outline radius on screen, pixels
    float innerPx;  // hole radius (a ring), 0 for a disc
    bool coarser;   // fewer triangles than the mesh has
};
void PrintTo(const LodCase& c, std::ostream* os) { *os << c.name; }

MeshPtr Ball() { return Meshes::Sphere(0.5f, 40, 20); }
MeshPtr Rim() { return Meshes::Torus(0.55f, 0.07f, 48, 12); }

const LodCase kLodCases[] = {
    // 0.5 * 0.45 units * 36 px = 8.1 px.
    {"SmallBall", Ball, 0.45f, 8.1f, 0, true},
    // 0.5 * 8 * 36 = 144 px: every triangle.
    {"LargeBall", Ball, 8, 144, 0, false},
    // Ring (0.55 +- 0.07) * 0.8 * 36: 13.8 .. 17.9 px; a tube 4 pixels thick
    // needs half of its 12 sides.
    {"ThinRing", Rim, 0.8f, 17.856f, 13.824f, true},
};

class MeshLevelTest : public GLTest, public ::testing::WithParamInterface<LodCase> {};

TEST_P(MeshLevelTest, OutlineStaysOnTheSurface) {
    const LodCase& c = GetParam();
    MakeCamera(Colors::black);
    GameObject* g = world.CreateGameObject("Shape");
    g->transform()->SetLocalScale(Vector3(c.scale));
    g->transform()->SetLocalEulerAngles({90, 0, 0});  // a torus faces the camera
    auto* mr = g->AddComponent<MeshRenderer>();
    mr->mesh = c.make();
    mr->sharedMaterial = Material::Create(ShaderKind::Unlit, Colors::white);
    renderer->Render(world);

    const int full = static_cast<int>(mr->mesh->indices.size() / 3);
    if (c.coarser) {
        EXPECT_LT(renderer->stats().triangles, full);
    } else {
        EXPECT_EQ(renderer->stats().triangles, full);
    }
    const int w = window->drawableWidth(), h = window->drawableHeight();
    ASSERT_EQ(h, 360) << "the radii assume 36 pixels per unit";
    const std::vector<uint8_t> px = Pixels();
    int holes = 0, spills = 0;
    constexpr float kMargin = 1.5f;  // a pixel's reach plus the levels' 0.3-pixel bound
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = std::hypot(x + 0.5f - w * 0.5f, y + 0.5f - h * 0.5f);
            const bool lit = px[(static_cast<size_t>(y) * w + x) * 4] > 128;
            const bool inside = d < c.outerPx - kMargin && d > c.innerPx + kMargin;
            const bool outside = d > c.outerPx + kMargin || d < c.innerPx - kMargin;
            holes += inside && !lit;
            spills += outside && lit;
        }
    EXPECT_EQ(holes, 0);
    EXPECT_EQ(spills, 0);
}

INSTANTIATE_TEST_SUITE_P(Lod, MeshLevelTest, ::testing::ValuesIn(kLodCases),
                         [](const ::testing::TestParamInfo<LodCase>& i) { return std::string(i.param.name); });

// The whole shot scene (ball, trail, net, burst, pop-up, score) through a shot and
// the next, presented each frame: every frame drawn over the kept one must
// equal the same world drawn in full.
void ShotTest::ExpectEveryFrameMatchesAFullDrawing() {
    world.RegisterScene(gltest::kShotScene, gltest::BuildShotScene);
    ASSERT_TRUE(world.LoadScene(gltest::kShotScene));
    renderer->settings().cacheSamples = 0;  // exact comparison: no multisampled edges
    GLRendererDef full;
    full.cacheStatic = false;
    GLRenderer reference(*window, renderer->lighting(), full);
    int repaired = 0;
    for (int f = 1; f <= 330; ++f) {
        world.Tick(1 / 60.0f);
        renderer->Render(world);
        repaired += renderer->stats().pictureRepaired;
        if (f % 30 == 0) {
            const std::vector<uint8_t> a = Pixels();
            reference.Render(world);
            // A ghost or a dot blended twice is a hundred pixels.
            EXPECT_LE(DifferingPixels(a, Pixels()), 10u) << "frame " << f;
        }
        window->Swap();
    }
    if (window->keepsBackBuffer()) {
        EXPECT_GT(repaired, 250);
    } else {
        EXPECT_EQ(repaired, 0);
    }
}

TEST_F(ShotTest, FramesRepairedOverTheLastOneMatchAFullDrawing) { ExpectEveryFrameMatchesAFullDrawing(); }

// A window that swaps its buffers gets the whole picture copied every frame.
class ShotSwapTest : public ShotTest {
protected:
    bool KeepBackBuffer() const override { return false; }
};

TEST_F(ShotSwapTest, FramesOverAnUnkeptBackBufferMatchAFullDrawing) {
    ASSERT_FALSE(window->keepsBackBuffer());
    ExpectEveryFrameMatchesAFullDrawing();
}

// ---------------------------------------------------------------- repaint rectangles
struct MergeCase {
    const char* name;
    std::vector<gl_detail::PixelRect> in;
    size_t maxCount;
    size_t expectCount;
};
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

const MergeCase kMergeCases[] = {
    {"OverlappingBecomeOne", {{0, 0, 100, 100}, {50, 50, 150, 150}}, 4, 1},
    {"ContainedIsAbsorbed", {{0, 0, 100, 100}, {10, 10, 20, 20}}, 4, 1},
    {"TouchingNeighboursJoin", {{0, 0, 100, 40}, {100, 0, 200, 40}}, 4, 1},
    {"FarApartStaySeparate", {{0, 0, 40, 40}, {600, 300, 640, 340}}, 4, 2},
    {"CapForcesTheCheapestMerges",
     {{0, 0, 40, 40}, {200, 0, 240, 40}, {600, 300, 640, 340}, {900, 600, 940, 640}},
     2,
     2},
    {"EmptyOnesDrop", {{0, 0, 0, 40}, {5, 5, 5, 5}, {0, 0, 10, 10}}, 4, 1},
    {"NothingStaysNothing", {}, 2, 0},
};

class MergeRectsTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeRectsTest, CoversEveryInputWithinTheCap) {
    const MergeCase& c = GetParam();
    std::vector<gl_detail::PixelRect> out = c.in;
    gl_detail::MergeRects(out, c.maxCount);
    EXPECT_EQ(out.size(), c.expectCount);
    for (const auto& r : c.in) {
        if (r.Empty()) continue;
        EXPECT_TRUE(std::any_of(out.begin(), out.end(), [&](const gl_detail::PixelRect& o) { return o.Contains(r); }))
            << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1 << " is not covered";
    }
}

INSTANTIATE_TEST_SUITE_P(Repaint, MergeRectsTest, ::testing::ValuesIn(kMergeCases),
                         [](const ::testing::TestParamInfo<MergeCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace eng
