// Canvas scaling and anchored layout, with expected rects worked out by hand
// from the reference resolution 1280x720.
#include <algorithm>
#include <cmath>

#include "UiTestFixture.h"

using namespace eng;
using eng::test::ExpectRect;
using eng::test::UiFixture;

struct ScaleCase {
    const char* name;
    Screen screen;
    Vector2 reference;
    float match;
    float expected;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class CanvasScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, FollowsWidthHeightOrTheirMean) {
    const ScaleCase& c = GetParam();
    World world;
    world.screen() = c.screen;
    Canvas* canvas = world.CreateGameObject("Canvas")->AddComponent<Canvas>();
    canvas->referenceResolution = c.reference;
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4f);
    EXPECT_NEAR(canvas->size().x * c.expected, static_cast<float>(c.screen.width), 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasScale,
                         ::testing::Values(ScaleCase{"Reference", {1280, 720}, {1280, 720}, 0.5f, 1.0f},
                                           ScaleCase{"DoubleBoth", {2560, 1440}, {1280, 720}, 0.3f, 2.0f},
                                           ScaleCase{"FullHd", {1920, 1080}, {1280, 720}, 0.0f, 1.5f},
                                           // Twice as tall only: width says 1, height says 2, the mean sqrt(2).
                                           ScaleCase{"TallMatchWidth", {1280, 1440}, {1280, 720}, 0.0f, 1.0f},
                                           ScaleCase{"TallMatchHeight", {1280, 1440}, {1280, 720}, 1.0f, 2.0f},
                                           ScaleCase{"TallMean", {1280, 1440}, {1280, 720}, 0.5f, 1.41421356f},
                                           // A portrait phone against a landscape reference: 0.5625 x 1.7778 = 1.
                                           ScaleCase{"PortraitMean", {720, 1280}, {1280, 720}, 0.5f, 1.0f},
                                           ScaleCase{"PortraitReference", {1080, 1920}, {720, 1280}, 0.0f, 1.5f}),
                         [](const ::testing::TestParamInfo<ScaleCase>& i) { return std::string(i.param.name); });

// Expand: the smaller of the two ratios, so the reference rectangle fits;
// corner items stay in their corners on an upright or a very wide screen.
struct ExpandCase {
    const char* name;
    Screen screen;
    float expected;
};
class CanvasExpand : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(CanvasExpand, FitsTheReferenceAndKeepsCornersInTheirCorners) {
    const ExpandCase& c = GetParam();
    World world;
    world.screen() = c.screen;
    GameObject* g = world.CreateGameObject("Canvas");
    Canvas* canvas = g->AddComponent<Canvas>();
    canvas->expand = true;
    EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4f);
    EXPECT_GE(canvas->size().x, 1280 - 1e-2f);
    EXPECT_GE(canvas->size().y, 720 - 1e-2f);
    // A 400-wide button 72 in from the right edge, and one 40 in from the left.
    GameObject* right = world.CreateGameObject("Right", g->transform());
    right->AddComponent<RectTransform>()->Apply(RectDef::At({1, 0.5f}, {-72, 0}, {400, 100}, {1, 0.5f}));
    GameObject* left = world.CreateGameObject("Left", g->transform());
    left->AddComponent<RectTransform>()->Apply(RectDef::At({0, 0.5f}, {40, 0}, {600, 100}, {0, 0.5f}));
    const Rect r = right->GetComponent<RectTransform>()->GetViewportRect();
    const Rect l = left->GetComponent<RectTransform>()->GetViewportRect();
    EXPECT_LE(r.x + r.width, 1.0f);
    EXPECT_GE(l.x, 0.0f);
    EXPECT_LE(l.x + l.width, r.x) << "apart at 16:9, apart here";
}

INSTANTIATE_TEST_SUITE_P(Shapes, CanvasExpand,
                         ::testing::Values(ExpandCase{"Reference", {1280, 720}, 1.0f},
                                           ExpandCase{"Upright", {720, 1280}, 0.5625f},
                                           ExpandCase{"UprightTall", {1080, 2520}, 0.84375f},
                                           ExpandCase{"FourThree", {640, 480}, 0.5f},
                                           ExpandCase{"Wide", {2560, 1080}, 1.5f}),
                         [](const ::testing::TestParamInfo<ExpandCase>& i) { return std::string(i.param.name); });

// The safe area: every canvas lays out inside the screen less the insets.
TEST(CanvasSafeArea, InsetsKeepEdgeItemsClearOfTheNotch) {
    World world;
    world.screen() = Screen{1280, 720};
    auto& ui = world.System<UiSystem>();
    ui.safeAreaInsets = Vector4(80, 0, 40, 20);  // left, bottom, right, top pixels
    GameObject* g = world.CreateGameObject("Canvas");
    Canvas* canvas = g->AddComponent<Canvas>();
    canvas->expand = true;
    GameObject* corner = world.CreateGameObject("TopLeft", g->transform());
    corner->AddComponent<RectTransform>()->Apply(RectDef::At({0, 1}, {0, 0}, {100, 100}, {0, 1}));
    GameObject* full = world.CreateGameObject("Full", g->transform());
    full->AddComponent<RectTransform>()->Apply(RectDef::Stretch());
    // The usable area is 1160 x 700: the scale is min(1160/1280, 700/720).
    const float k = std::min(1160.0f / 1280, 700.0f / 720);
    EXPECT_NEAR(canvas->scaleFactor(), k, 1e-5f);
    ExpectRect(corner->GetComponent<RectTransform>()->GetScreenRect(), 80, 700 - 100 * k, 100 * k, 100 * k);
    ExpectRect(full->GetComponent<RectTransform>()->GetScreenRect(), 80, 0, 1160, 700);
    ExpectRect(ui.SafeArea(), 80, 0, 1160, 700);
}

TEST(CanvasScaleMode, ConstantPixelSizeIgnoresTheScreen) {
    World world;
    world.screen() = Screen{3000, 1000};
    Canvas* canvas = world.CreateGameObject("Canvas")->AddComponent<Canvas>();
    canvas->scaleWithScreenSize = false;
    canvas->constantScaleFactor = 2;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
}

// Children of a canvas on a 2560x1440 screen: two screen pixels per reference unit.
struct LayoutCase {
    const char* name;
    RectDef def;
    Rect expected;  // screen pixels
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class AnchoredLayout : public UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(AnchoredLayout, PlacesTheRectOnScreen) {
    const LayoutCase& c = GetParam();
    RectTransform* rt = MakeRect("e", MakeCanvas("Canvas"), c.def);
    ExpectRect(rt->GetScreenRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    ExpectRect(rt->GetViewportRect(), c.expected.x / 2560, c.expected.y / 1440, c.expected.width / 2560,
               c.expected.height / 1440, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnchoredLayout,
    ::testing::Values(
        LayoutCase{"Centre", RectDef::At({0.5f, 0.5f}, {0, 0}, {200, 100}), {1080, 620, 400, 200}},
        LayoutCase{"CentreOffset", RectDef::At({0.5f, 0.5f}, {-100, 50}, {200, 100}), {880, 720, 400, 200}},
        LayoutCase{"BottomLeftCorner", RectDef::At({0, 0}, {20, 30}, {100, 50}, {0, 0}), {40, 60, 200, 100}},
        LayoutCase{"TopRightCorner", RectDef::At({1, 1}, {-10, -10}, {100, 50}, {1, 1}), {2340, 1320, 200, 100}},
        // Pivot at the centre, anchor at the top-right corner: half the box sticks out.
        LayoutCase{"CornerAnchorCentrePivot", RectDef::At({1, 1}, {0, 0}, {100, 50}), {2460, 1390, 200, 100}},
        LayoutCase{"StretchFull", RectDef::Stretch(), {0, 0, 2560, 1440}},
        LayoutCase{"StretchInsets", RectDef::Stretch({100, 0, 0, 50}), {200, 0, 2360, 1340}},
        LayoutCase{"TopBar", RectDef{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}}, {0, 1280, 2560, 160}},
        LayoutCase{
            "LeftColumnHalfHeight", RectDef{{0, 0.25f}, {0, 0.75f}, {0, 0.5f}, {10, 0}, {60, 0}}, {20, 360, 120, 720}}),
    [](const ::testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });

class NestedLayout : public UiFixture {};

TEST_F(NestedLayout, ChildAnchorsToItsParentAndScalesWithIt) {
    GameObject* canvas = MakeCanvas("Canvas");
    RectTransform* panel = MakeRect("panel", canvas, RectDef::At({0.5f, 0.5f}, {100, 0}, {400, 300}));
    RectTransform* corner = MakeRect("corner", panel->gameObject(), RectDef::At({1, 0}, {0, 0}, {50, 50}, {1, 0}));
    // Panel centre (1480, 720) px, 800 x 600 px.
    ExpectRect(panel->GetScreenRect(), 1080, 420, 800, 600);
    ExpectRect(corner->GetScreenRect(), 1780, 420, 100, 100);

    // A pop scale of 1.5 on the panel grows it about its centre, child included.
    panel->transform()->SetLocalScale({1.5f, 1.5f, 1});
    ExpectRect(panel->GetScreenRect(), 880, 270, 1200, 900);
    ExpectRect(corner->GetScreenRect(), 1930, 270, 150, 150);
    EXPECT_EQ(corner->ScreenScale(), Vector2(3, 3));

    // Moving the Transform moves the element, in the parent's units (3 px each here).
    corner->transform()->SetLocalPosition({-10, 20, 0});
    ExpectRect(corner->GetScreenRect(), 1930 - 30, 270 + 60, 150, 150);
}

TEST_F(NestedLayout, StretchedChildFollowsAResizedParent) {
    GameObject* canvas = MakeCanvas("Canvas");
    RectTransform* panel = MakeRect("panel", canvas, RectDef::At({0.5f, 0.5f}, {0, 0}, {400, 300}));
    RectTransform* fill = MakeRect("fill", panel->gameObject(), RectDef::Stretch({10, 10, 10, 10}));
    ExpectRect(fill->GetScreenRect(), 880 + 20, 420 + 20, 760, 560);
    panel->sizeDelta = {600, 300};
    ExpectRect(fill->GetScreenRect(), 680 + 20, 420 + 20, 1160, 560);
}

// The same layout on two screens of one aspect: equal viewport rects. On a
// wider screen a corner button keeps its reference distance from its corner.
TEST(ScreenSizes, LayoutScalesWithTheScreen) {
    Rect viewports[2];
    const Screen screens[2] = {{1280, 720}, {1920, 1080}};
    for (int i = 0; i < 2; ++i) {
        World world;
        world.screen() = screens[i];
        GameObject* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* e = world.CreateGameObject("e", canvas->transform());
        RectTransform* rt = e->AddComponent<RectTransform>();
        rt->Apply(RectDef::At({0.5f, 0.5f}, {300, -100}, {240, 120}));
        viewports[i] = rt->GetViewportRect();
    }
    ExpectRect(viewports[1], viewports[0].x, viewports[0].y, viewports[0].width, viewports[0].height, 1e-5f);

    World wide;
    wide.screen() = Screen{2560, 720};  // twice as wide; match 0.5 gives sqrt(2)
    GameObject* canvas = wide.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* e = wide.CreateGameObject("btn", canvas->transform());
    RectTransform* rt = e->AddComponent<RectTransform>();
    rt->Apply(RectDef::At({1, 0}, {-20, 20}, {100, 100}, {1, 0}));
    const float s = std::sqrt(2.0f);
    ExpectRect(rt->GetScreenRect(), 2560 - 120 * s, 20 * s, 100 * s, 100 * s);
}

TEST_F(NestedLayout, ElementOutsideAnyCanvasUsesScreenPixels) {
    GameObject* g = world.CreateGameObject("loose");
    RectTransform* rt = g->AddComponent<RectTransform>();
    rt->Apply(RectDef::At({0, 0}, {10, 10}, {100, 50}, {0, 0}));
    ExpectRect(rt->GetScreenRect(), 10, 10, 100, 50);
    EXPECT_EQ(rt->canvas(), nullptr);
}

// ---------------------------------------------------------------- image geometry
class ImageGeometry : public UiFixture {
protected:
    Image* image = nullptr;
    void SetUp() override {
        // 200 x 100 reference units at the centre: 400 x 200 px from (1080, 620).
        image = MakeImage("img", MakeCanvas("Canvas"), RectDef::At({0.5f, 0.5f}, {0, 0}, {200, 100}));
    }
};

TEST_F(ImageGeometry, LinearFillCutsRectAndTexture) {
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Horizontal;
    image->fillAmount = 0.25f;
    Image::Quad q = image->GetDrawQuad();
    ExpectRect(q.screen, 1080, 620, 100, 200);
    ExpectRect(q.uv, 0, 0, 0.25f, 1);

    image->fillOrigin = 1;  // from the right
    q = image->GetDrawQuad();
    ExpectRect(q.screen, 1380, 620, 100, 200);
    ExpectRect(q.uv, 0.75f, 0, 0.25f, 1);

    image->fillMethod = FillMethod::Vertical;
    image->fillOrigin = 0;
    image->fillAmount = 2;  // clamped
    ExpectRect(image->GetDrawQuad().screen, 1080, 620, 400, 200);
    image->fillAmount = 0.5f;
    ExpectRect(image->GetDrawQuad().screen, 1080, 620, 400, 100);
}

TEST_F(ImageGeometry, RadialFillSweepsThroughTheCorners) {
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    image->fillOrigin = 2;  // top
    image->fillAmount = 0.25f;
    auto pts = image->RadialFillPolygon();
    std::vector<Vector2> expected{{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0.5f}};
    ASSERT_EQ(pts.size(), expected.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(pts[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(pts[i].y, expected[i].y, 1e-5f) << i;
    }

    // Half a turn clockwise from the bottom goes by the left side to the top.
    image->fillOrigin = 0;
    image->fillAmount = 0.5f;
    pts = image->RadialFillPolygon();
    expected = {{0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {0, 1}, {0.5f, 1}};
    ASSERT_EQ(pts.size(), expected.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(pts[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(pts[i].y, expected[i].y, 1e-5f) << i;
    }

    // Counter-clockwise from the right, an eighth of a turn ends at the top-right corner.
    image->fillOrigin = 1;
    image->fillClockwise = false;
    image->fillAmount = 0.125f;
    pts = image->RadialFillPolygon();
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_NEAR(pts[2].x, 1, 1e-5f);
    EXPECT_NEAR(pts[2].y, 1, 1e-5f);

    image->fillAmount = 0;
    EXPECT_TRUE(image->RadialFillPolygon().empty());
    image->fillAmount = 1;
    EXPECT_EQ(image->RadialFillPolygon().size(), 7u);  // centre, start, 4 corners, start again
}

TEST_F(ImageGeometry, PreserveAspectFitsTheSpriteByThePivot) {
    auto wide = Image2D::Create(100, 100);  // square picture into a 2:1 rect
    image->sprite = Sprites::FromImage(wide, "square");
    image->preserveAspect = true;
    ExpectRect(image->GetDrawQuad().screen, 1180, 620, 200, 200);
    image->rectTransform()->pivot = {0, 0.5f};  // left pivot: the picture keeps to the left
    const Rect r = image->rectTransform()->GetScreenRect();
    ExpectRect(image->GetDrawQuad().screen, r.x, r.y, 200, 200);
}

TEST_F(ImageGeometry, SlicedBordersScaleWithTheCanvasAndShrinkToFit) {
    image->type = ImageType::Sliced;
    image->sprite = Sprites::FromImage(Image2D::Create(64, 64), "card", 100, Vector2(0.5f), Vector4(16));
    // 16 image px = 16 reference units at 100 px/unit, 2 screen px each.
    const Vector4 b = image->SlicedBorderPixels();
    EXPECT_NEAR(b.x, 32, 1e-4f);
    EXPECT_NEAR(b.w, 32, 1e-4f);
    image->rectTransform()->sizeDelta = {200, 20};  // 40 px high, borders want 64
    const Vector4 s = image->SlicedBorderPixels();
    EXPECT_NEAR(s.y + s.w, 40, 1e-4f);
    EXPECT_NEAR(s.x, 32, 1e-4f);
}

TEST_F(ImageGeometry, LabelFontSizeFollowsTheScaleChain) {
    Label* label = image->gameObject()->AddComponent<Label>();
    label->fontSize = 32;
    EXPECT_FLOAT_EQ(label->PixelFontSize(), 64);
    image->transform()->SetLocalScale({1.5f, 1.5f, 1});
    EXPECT_FLOAT_EQ(label->PixelFontSize(), 96);
    EXPECT_FALSE(label->raycastTarget);
}
