// Hit tests, the press-over-UI answer, clicks, tints, toggles, panels and
// the scripted tap, on a 2560x1440 screen (2 px per reference unit).
#include "UiTestFixture.h"

using namespace eng;
using eng::test::UiFixture;

namespace {

// Two canvases. "Top" (sorting order 5) is made first, to show that the
// order, not creation, puts it above "Main".
//
//   Main (order 0):
//     panel   400x400 at the centre        -> px x 880..1680, y 320..1120
//       btnA  200x100 at the centre        -> px x 1080..1480, y 620..820
//         caption (label, not a target)      covers btnA
//       cover 150x400 on the panel's right -> px x 1380..1680 (later sibling: on top of btnA's right end)
//     hidden  full screen, inactive
//     ghost   full screen, Image disabled
//   Top (order 5):
//     popup   200x200, centre (-300, 0)    -> px x 480..880, y 520..920
class HitScene : public UiFixture {
protected:
    void SetUp() override {
        GameObject* top = MakeCanvas("Top", 5);
        GameObject* main = MakeCanvas("Main", 0);
        panel = MakeImage("panel", main, RectDef::At({0.5f, 0.5f}, {0, 0}, {400, 400}));
        btnA = MakeButton("btnA", panel->gameObject(), RectDef::At({0.5f, 0.5f}, {0, 0}, {200, 100}));
        Label* caption =
            MakeRect("caption", btnA->gameObject(), RectDef::Stretch())->gameObject()->AddComponent<Label>();
        caption->text = "A";
        cover = MakeImage("cover", panel->gameObject(), RectDef{{1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {150, 0}});
        hidden = MakeImage("hidden", main, RectDef::Stretch());
        hidden->gameObject()->SetActive(false);
        Image* ghost = MakeImage("ghost", main, RectDef::Stretch());
        ghost->SetEnabled(false);
        popup = MakeImage("popup", top, RectDef::At({0.5f, 0.5f}, {-300, 0}, {200, 200}));
    }
    Image* panel = nullptr;
    Button* btnA = nullptr;
    Image* cover = nullptr;
    Image* hidden = nullptr;
    Image* popup = nullptr;
};

struct HitCase {
    const char* name;
    Vector2 point;       // screen pixels
    const char* expect;  // object name, or "" for nothing
};
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class HitTest : public HitScene, public ::testing::WithParamInterface<HitCase> {};

}  // namespace

TEST_P(HitTest, TopmostTargetUnderThePoint) {
    const HitCase& c = GetParam();
    Graphic* g = ui->Raycast(c.point);
    EXPECT_EQ(g ? g->name() : std::string(), std::string(c.expect));
}

INSTANTIATE_TEST_SUITE_P(Cases, HitTest,
                         ::testing::Values(HitCase{"ButtonThroughItsLabel", {1280, 720}, "btnA"},
                                           HitCase{"PanelBesideButton", {900, 720}, "panel"},
                                           HitCase{"LaterSiblingCoversButtonEdge", {1470, 720}, "cover"},
                                           HitCase{"OutsideEverything", {100, 100}, ""},
                                           HitCase{"HigherCanvasOverPanel", {870, 720}, "popup"},
                                           HitCase{"PopupAlone", {500, 900}, "popup"},
                                           HitCase{"PanelCorner", {1680, 1120}, "cover"},
                                           HitCase{"JustOutsidePanel", {1681, 1121}, ""}),
                         [](const ::testing::TestParamInfo<HitCase>& i) { return std::string(i.param.name); });

TEST_F(HitScene, InactiveAndDisabledElementsNeitherDrawNorHit) {
    for (Graphic* g : ui->DrawList()) {
        EXPECT_NE(g->name(), "hidden");
        EXPECT_NE(g->name(), "ghost");
    }
    // Back to front: Main's tree in hierarchy order, then the higher canvas.
    std::vector<std::string> names;
    for (Graphic* g : ui->DrawList()) names.push_back(g->name());
    EXPECT_EQ(names, (std::vector<std::string>{"panel", "btnA", "caption", "cover", "popup"}));

    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(ui->Raycast({100, 100})->name(), "hidden");
    popup->gameObject()->transform()->parent()->gameObject()->SetActive(false);  // the whole Top canvas
    EXPECT_EQ(ui->Raycast({500, 900})->name(), "hidden");
    EXPECT_EQ(ui->Raycast({1280, 720})->name(), "hidden");  // later sibling of the panel: on top of it
}

TEST_F(HitScene, PressOverUiIsTrueOnlyInThePressFrame) {
    Press({1280, 720});
    EXPECT_TRUE(ui->PointerPressStartedOverUI());
    Frame();  // still held
    EXPECT_FALSE(ui->PointerPressStartedOverUI());
    Move({100, 100});
    EXPECT_FALSE(ui->PointerPressStartedOverUI());
    Release({100, 100});
    EXPECT_FALSE(ui->PointerPressStartedOverUI());

    // A press on the court, then a drag over a button: never over UI.
    Press({100, 100});
    EXPECT_FALSE(ui->PointerPressStartedOverUI());
    Move({1280, 720});
    EXPECT_FALSE(ui->PointerPressStartedOverUI());
    Release({1280, 720});

    // A mouse press counts the same way.
    input->Queue(InputEvent::MouseDown({900, 720}));
    Frame();
    EXPECT_TRUE(ui->PointerPressStartedOverUI());
    Frame();
    EXPECT_FALSE(ui->PointerPressStartedOverUI());
}

// The answer is ready before FixedUpdate and Update read it.
TEST_F(HitScene, PressOverUiIsAnsweredBeforeGameCodeRuns) {
    struct Reader : Component {
        UiSystem* ui = nullptr;
        int fixedTrue = 0, updateTrue = 0;
        void FixedUpdate() override { fixedTrue += ui->PointerPressStartedOverUI(); }
        void Update() override { updateTrue += ui->PointerPressStartedOverUI(); }
    };
    Reader* r = world.CreateGameObject("reader")->AddComponent<Reader>();
    r->ui = ui;
    Press({1280, 720});
    EXPECT_EQ(r->fixedTrue, 1);  // one physics step in a 0.02 s frame
    EXPECT_EQ(r->updateTrue, 1);
}

namespace {

struct ClickCase {
    const char* name;
    std::vector<Vector2> path;  // press at the first point, move through the others, release at the last
    int clicks;
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class Clicks : public HitScene, public ::testing::WithParamInterface<ClickCase> {};

constexpr Vector2 kOnA{1280, 720};
constexpr Vector2 kOnLabelEdge{1090, 630};
constexpr Vector2 kOffA{900, 400};
constexpr Vector2 kCourt{100, 100};

}  // namespace

TEST_P(Clicks, OnlyPressAndReleaseOnTheButtonClick) {
    const ClickCase& c = GetParam();
    int clicks = 0;
    btnA->onClick.AddListener([&] { ++clicks; });
    Press(c.path.front());
    for (size_t i = 1; i < c.path.size(); ++i) Move(c.path[i]);
    Release(c.path.back());
    Frame();
    EXPECT_EQ(clicks, c.clicks);
}

INSTANTIATE_TEST_SUITE_P(Cases, Clicks,
                         ::testing::Values(ClickCase{"Tap", {kOnA}, 1},
                                           ClickCase{"TapNearEdgeThroughLabel", {kOnLabelEdge}, 1},
                                           ClickCase{"DragOffAndRelease", {kOnA, kOffA}, 0},
                                           ClickCase{"PressOffReleaseOn", {kOffA, kOnA}, 0},
                                           ClickCase{"PressOnCourtReleaseOn", {kCourt, kOnA}, 0},
                                           ClickCase{"DragOffAndBack", {kOnA, kOffA, kOnA}, 1}),
                         [](const ::testing::TestParamInfo<ClickCase>& i) { return std::string(i.param.name); });

TEST_F(HitScene, PressOnOneButtonReleaseOnAnotherClicksNeither) {
    Button* btnB = MakeButton("btnB", panel->gameObject(), RectDef::At({0.5f, 0}, {0, 60}, {100, 60}));
    int a = 0, b = 0;
    btnA->onClick.AddListener([&] { ++a; });
    btnB->onClick.AddListener([&] { ++b; });
    const Vector2 onB = btnB->GetComponent<RectTransform>()->GetScreenRect().center();
    Press(kOnA);
    Move(onB);
    Release(onB);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    Tap(onB);
    EXPECT_EQ(b, 1);
}

TEST_F(HitScene, NotInteractableButtonBlocksButDoesNotClick) {
    int clicks = 0, hooked = 0;
    btnA->onClick.AddListener([&] { ++clicks; });
    ui->SetClickHook([&](Button&) { ++hooked; });
    btnA->interactable = false;
    Press(kOnA);
    EXPECT_TRUE(ui->PointerPressStartedOverUI());
    Release(kOnA);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(hooked, 0);
    EXPECT_EQ(btnA->currentState(), Selectable::State::Disabled);
    EXPECT_EQ(btnA->target()->stateTint, btnA->colors.disabledColor);
}

TEST_F(HitScene, ClickHookRunsBeforeTheListenersWithTheButton) {
    std::vector<std::string> order;
    btnA->onClick.AddListener([&] { order.push_back("listener"); });
    ui->SetClickHook([&](Button& b) { order.push_back("hook " + b.name()); });
    Tap(kOnA);
    EXPECT_EQ(order, (std::vector<std::string>{"hook btnA", "listener"}));

    btnA->onClick.RemoveAllListeners();
    order.clear();
    Tap(kOnA);
    EXPECT_EQ(order, (std::vector<std::string>{"hook btnA"}));
}

TEST_F(HitScene, ListenerMayHideItsOwnPanel) {
    int clicks = 0;
    btnA->onClick.AddListener([&] {
        ++clicks;
        panel->gameObject()->SetActive(false);
    });
    Tap(kOnA);
    EXPECT_EQ(clicks, 1);
    Tap(kOnA);  // nothing there now
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ui->PointerPressStartedOverUI());
}

// A finger held on a button when the window loses focus: the press is
// released (a later press starts fresh) and nothing clicks.
TEST_F(HitScene, FocusLossReleasesAHeldPressWithoutAClick) {
    int clicks = 0;
    btnA->onClick.AddListener([&] { ++clicks; });
    Press(kOnA);
    EXPECT_EQ(btnA->currentState(), Selectable::State::Pressed);
    input->Queue(InputEvent::FocusLost());
    Frame();
    EXPECT_FALSE(input->GetMouseButton(0));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(btnA->currentState(), Selectable::State::Normal);
    Release(kOnA);  // the device's late release
    EXPECT_EQ(clicks, 0);
    Tap(kOnA);
    EXPECT_EQ(clicks, 1);
}

TEST_F(HitScene, TintsFollowTheState) {
    Graphic* g = btnA->target();
    Frame();
    EXPECT_EQ(g->stateTint, btnA->colors.normalColor);
    Press(kOnA);
    EXPECT_EQ(g->stateTint, btnA->colors.pressedColor);
    Move(kOffA);  // a held finger off the button: not pressed-looking
    EXPECT_EQ(btnA->currentState(), Selectable::State::Normal);
    Move(kOnA);
    EXPECT_EQ(btnA->currentState(), Selectable::State::Pressed);
    Release(kOnA);
    // A touch screen has no hover after the finger lifts.
    EXPECT_EQ(btnA->currentState(), Selectable::State::Normal);

    input->Queue(InputEvent::MouseMove(kOnA));
    Frame();
    EXPECT_EQ(btnA->currentState(), Selectable::State::Highlighted);
    EXPECT_EQ(g->stateTint, btnA->colors.highlightedColor);
    // The drawn colour multiplies the designer's colour with the tint.
    g->color = Color(1, 0.5f, 0, 1);
    EXPECT_EQ(g->drawColor(), Color(1, 0.5f, 0, 1) * btnA->colors.highlightedColor);
}

TEST_F(HitScene, TintFadesOverItsDurationOnUnscaledTime) {
    btnA->colors.fadeDuration = 0.1f;
    world.time().timeScale = 0;  // a paused game's buttons still respond
    Frame();
    input->Queue(InputEvent::TouchDown(kOnA));
    world.Tick(0.05f);  // half way
    const Color half = (btnA->colors.normalColor + btnA->colors.pressedColor) * 0.5f;
    const Color t = btnA->target()->stateTint;
    EXPECT_NEAR(t.r, half.r, 1e-4f);
    EXPECT_NEAR(t.a, half.a, 1e-4f);
    world.Tick(0.05f);
    EXPECT_EQ(btnA->target()->stateTint, btnA->colors.pressedColor);
}

TEST_F(UiFixture, ToggleFlipsOnClickAndShowsItsCheckMark) {
    GameObject* canvas = MakeCanvas("Canvas");
    Image* box = MakeImage("tglSound", canvas, RectDef::At({0.5f, 0.5f}, {0, 0}, {80, 80}));
    Toggle* toggle = box->gameObject()->AddComponent<Toggle>();
    Image* check = MakeImage("check", box->gameObject(), RectDef::Stretch());
    check->raycastTarget = false;
    toggle->graphic = check;
    toggle->SetIsOnWithoutNotify(true);
    std::vector<bool> changes;
    toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });

    Tap({1280, 720});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled());
    Tap({1280, 720});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->enabled());
    toggle->SetIsOn(true);  // no change, no notice
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));

    // Toggles are tappable by name too.
    const auto centre = ui->ButtonCentreViewport("tglSound");
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->x, 0.5f, 1e-6f);
    EXPECT_NEAR(centre->y, 0.5f, 1e-6f);
}

// A canvas below another canvas is a tree of its own, drawn by its own order.
// A canvas grown by contentScale (the larger text) is hit where it is drawn:
// an edge-anchored button keeps its edge, grows about it, and a press where
// it stood at scale 1 but is no longer misses.
TEST_F(UiFixture, AGrownCanvasIsHitWhereItIsDrawn) {
    GameObject* canvas = MakeCanvas("Canvas");
    canvas->GetComponent<Canvas>()->contentScale = 1.25f;  // 2 pixels per unit become 2.5
    Button* b = MakeButton("btnCorner", canvas, RectDef::At({1, 0.5f}, {-100, 0}, {80, 80}));
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    Frame();
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->size().x, 1024, 1e-3f);
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->size().y, 576, 1e-3f);
    eng::test::ExpectRect(b->GetComponent<RectTransform>()->GetScreenRect(), 2210, 620, 200, 200);
    Tap({2425, 720});  // inside the button at scale 1 (2280..2440), outside as drawn (2210..2410)
    EXPECT_EQ(clicks, 0);
    Tap({2220, 720});  // inside as drawn only
    EXPECT_EQ(clicks, 1);
    const auto centre = ui->ButtonCentreViewport("btnCorner");
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->x, 2310.0f / 2560, 1e-5f);
}

TEST_F(UiFixture, NestedCanvasDrawsByItsOwnOrder) {
    GameObject* outer = MakeCanvas("Outer", 1);
    GameObject* inner = world.CreateGameObject("Inner", outer->transform());
    inner->AddComponent<Canvas>()->sortingOrder = 0;
    Image* innerImg = MakeImage("innerImg", inner, RectDef::Stretch());
    Image* outerImg = MakeImage("outerImg", outer, RectDef::Stretch());
    (void)innerImg;
    (void)outerImg;
    std::vector<std::string> names;
    for (Graphic* g : ui->DrawList()) names.push_back(g->name());
    EXPECT_EQ(names, (std::vector<std::string>{"innerImg", "outerImg"}));
    EXPECT_EQ(ui->Raycast({10, 10})->name(), "outerImg");
}

TEST_F(UiFixture, ActivePanelsListsShownPanelsInTheOrderFirstShown) {
    GameObject* canvas = MakeCanvas("Canvas");
    RectTransform* end = MakeRect("FaildUI", canvas, RectDef::Stretch());
    end->gameObject()->SetActive(false);  // made hidden, as end panels are
    end->gameObject()->AddComponent<UIPanel>();
    RectTransform* dialog = MakeRect("GameExitUI", canvas, RectDef::Stretch());
    dialog->gameObject()->AddComponent<UIPanel>();
    EXPECT_EQ(ui->ActivePanels(), (std::vector<std::string>{"GameExitUI"}));
    end->gameObject()->SetActive(true);
    EXPECT_EQ(ui->ActivePanels(), (std::vector<std::string>{"GameExitUI", "FaildUI"}));
    dialog->gameObject()->SetActive(false);
    EXPECT_EQ(ui->ActivePanels(), (std::vector<std::string>{"FaildUI"}));
    world.DestroyImmediate(end->gameObject());
    EXPECT_TRUE(ui->ActivePanels().empty());
}

// ---------------------------------------------------------------- buttons for automation
TEST_F(HitScene, ActiveButtonsAreTheOnesATapCanReach) {
    Button* btnB = MakeButton("btnB", panel->gameObject(), RectDef::At({0.5f, 0}, {0, 60}, {100, 60}));
    Button* btnOff = MakeButton("btnOff", panel->gameObject(), RectDef::At({0.5f, 1}, {0, -40}, {100, 60}));
    btnOff->interactable = false;
    Button* under = MakeButton("btnUnderPopup", panel->gameObject(), RectDef::At({0, 0.5f}, {-100, 0}, {20, 20}));
    (void)under;  // centre (-300 ref from the centre) lies below the popup of the higher canvas

    const auto buttons = ui->ActiveButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].name, "btnA");
    EXPECT_EQ(buttons[1].name, "btnB");
    // btnA: px x 1080..1480, y 620..820 on 2560x1440.
    EXPECT_NEAR(buttons[0].viewport.x, 1080.0f / 2560, 1e-6f);
    EXPECT_NEAR(buttons[0].viewport.y, 620.0f / 1440, 1e-6f);
    EXPECT_NEAR(buttons[0].viewport.width, 400.0f / 2560, 1e-6f);
    EXPECT_NEAR(buttons[0].viewport.height, 200.0f / 1440, 1e-6f);

    // Every listed rectangle is where a tap lands: its centre clicks it.
    for (const ButtonInfo& info : buttons) {
        int clicks = 0;
        Button* b = world.Find(info.name)->GetComponent<Button>();
        b->onClick.AddListener([&] { ++clicks; });
        Tap({info.viewport.center().x * 2560, info.viewport.center().y * 1440});
        EXPECT_EQ(clicks, 1) << info.name;
        b->onClick.RemoveAllListeners();
    }
    EXPECT_FALSE(ui->ButtonCentreViewport("btnOff").has_value());
    EXPECT_FALSE(ui->ButtonCentreViewport("btnUnderPopup").has_value());
    EXPECT_FALSE(ui->ButtonCentreViewport("nobody").has_value());
    (void)btnB;
}

TEST_F(HitScene, ScriptedTapOfAButtonNameClicksIt) {
    auto& script = world.System<ScriptedInput>();
    script.SetTapResolver(ui->MakeTapResolver());
    auto parsed = ScriptedInput::Parse("0.1 tap btnA\n0.2 tap btnMissing\n0.3 tap btnA\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    script.SetEvents(parsed.events);
    int clicks = 0;
    btnA->onClick.AddListener([&] { ++clicks; });
    std::vector<std::string> logged;
    const int sink = Log::AddSink([&](const LogLine& l) {
        if (l.tag == "input") logged.push_back(l.text);
    });
    bool pressFrameOverUi = false;
    for (int i = 0; i < 25; ++i) {
        Frame();
        pressFrameOverUi |= ui->PointerPressStartedOverUI();
    }
    Log::RemoveSink(sink);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(pressFrameOverUi);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("btnMissing"), std::string::npos);

    // Hidden by the time its tap is due: logged, nothing clicks, no crash.
    btnA->gameObject()->SetActive(false);
    script.SetEvents(ScriptedInput::Parse("1.0 tap btnA\n").events);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(clicks, 2);
}

// ---------------------------------------------------------------- tweens
TEST_F(UiFixture, AnchorAndFadeTweensReachTheirValues) {
    GameObject* canvas = MakeCanvas("Canvas");
    Image* img = MakeImage("bar", canvas, RectDef::At({0.5f, 0.5f}, {0, 0}, {100, 100}));
    RectTransform* rt = img->rectTransform();
    Tweens::AnchorPosYTo(rt, 100, 1.0f).SetEase(Ease::Linear);
    Tweens::AnchorPosXTo(rt, -50, 0.5f);  // default ease OutQuad: 1 - (1 - t)^2
    Tweens::FadeTo(img, 0, 1.0f).SetEase(Ease::Linear);
    Tweens::FillAmountTo(img, 0, 1.0f).SetEase(Ease::Linear);
    world.Tick(0.25f);
    EXPECT_NEAR(rt->anchoredPosition.y, 25, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition.x, -50 * 0.75f, 1e-3f);
    EXPECT_NEAR(img->color.a, 0.75f, 1e-4f);
    EXPECT_NEAR(img->fillAmount, 0.75f, 1e-4f);
    EXPECT_EQ(Vector3(img->color), Vector3(1, 1, 1));  // fade leaves the colour alone
    world.Tick(0.75f);
    EXPECT_NEAR(rt->anchoredPosition.y, 100, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition.x, -50, 1e-3f);
    EXPECT_NEAR(img->color.a, 0, 1e-4f);

    Tweens::ColorTo(img, Color(0, 0, 1, 1), 0.5f).SetEase(Ease::Linear);
    Tweens::AnchorPosTo(rt, {10, 10}, 0.5f);
    world.Tick(0.5f);
    EXPECT_EQ(img->color, Color(0, 0, 1, 1));
    EXPECT_EQ(rt->anchoredPosition, Vector2(10, 10));

    // Killed with their component.
    Tweens::AnchorPosYTo(rt, 500, 1.0f);
    world.DestroyImmediate(img->gameObject());
    world.Tick(0.5f);
    EXPECT_EQ(Tweens::AnchorPosYTo(nullptr, 1, 1), TweenHandle());
}

namespace {
// UI types a game derives from the engine's, and a component with no UI role.
class Badge : public Image {};
class RoundButton : public Button {};
class PaddedRect : public RectTransform {};
class Note : public Component {};
}  // namespace

// A game's own subclasses of the UI types draw, hit and click as the engine's
// do, whatever else sits on the object and in whichever order: the snapshot
// tells the types apart once per type, not once per object.
TEST_F(UiFixture, DerivedUiTypesDrawHitAndClickBesideOtherComponents) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* plain = MakeButton("plain", canvas, RectDef::At({0.5f, 0.5f}, {-300, 0}, {100, 100}))->gameObject();
    plain->AddComponent<Note>();
    GameObject* g = world.CreateGameObject("badge", canvas->transform());
    g->AddComponent<Note>();
    g->AddComponent<PaddedRect>()->Apply(RectDef::At({0.5f, 0.5f}, {300, 0}, {100, 100}));
    Badge* badge = g->AddComponent<Badge>();
    int clicks = 0;
    g->AddComponent<RoundButton>()->onClick.AddListener([&] { ++clicks; });
    Frame();

    const std::vector<Graphic*> drawn = ui->DrawList();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), badge), drawn.end());
    EXPECT_EQ(ui->Raycast({1280 + 600, 720}), badge);
    std::vector<std::string> buttons;
    for (const ButtonInfo& b : ui->ActiveButtons()) buttons.push_back(b.name);
    EXPECT_EQ(buttons, (std::vector<std::string>{"plain", "badge"}));
    Tap({1280 + 600, 720});
    EXPECT_EQ(clicks, 1);
}
