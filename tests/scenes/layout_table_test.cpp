// Every screen a player meets, at ten sizes from 9:21 to 21:9 and from 640x480 to 3840x2160:
// what the state dump reports of the UI ("buttons", "labels", "panelRects")
// lies inside the viewport without overlapping (an item inside another, a
// caption on its card, is layering, not overlap), and the court's open rims,
// the shooting position and the waiting ball project inside the view.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "content/shared/LayoutRects.h"
#include "content/shared/SceneParts.h"
#include "engine/physics/Physics.h"
#include "engine/replay/Replay.h"
#include "engine/store/Store.h"
#include "engine/ui/UI.h"
#include "game/classic/ClassicPrefs.h"
#include "game/frontend/MainUI.h"
#include "game/playui/UIManager.h"
#include "game/services/ADSManager.h"
#include "game/services/DataManager.h"
#include "game/services/PlayerSettings.h"
#include "tests/scenes/arcade_scene_fixture.h"
#include "tests/scenes/frontend_scene_fixture.h"

namespace frontscene {
namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{720, 1280},  {1080, 2400}, {800, 600}, {1024, 768},  {1280, 720},
                           {1920, 1080}, {2560, 1080}, {640, 480}, {1080, 2520}, {3840, 2160}};

struct Screen {
    const char* name;
    const char* scene;
    const char* script;  // input played on the way (empty: none)
    double seconds;      // how long the run lasts before the check
    void (*prepare)();   // called a second before the check (nullptr: nothing)
};
void EndPanel() {
    if (UIManager::_instance) UIManager::_instance->ShowFailedUI();
}
// A player's bests on the menu: both best lines and all three classic bests.
void Bests() {
    MainUI* menu = MainUI::_instance.get();
    if (!menu || !DataManager::_instance) return;
    DataManager::_instance->lBestScore = 12345;
    DataManager::_instance->lBestMeter = 88;
    auto& prefs = menu->world().System<ClassicPreferences>();
    prefs.SetInt(ClassicPrefs::kArcadeBestScore, 120);
    prefs.SetInt(ClassicPrefs::kTimeAttackBestScore, 45);
    prefs.SetInt(ClassicPrefs::kDistanceBestScore, 30);
    menu->LoadBest();
}
// The end panel of a player whose best run is kept: its "Watch best run" shows.
void EndPanelWithBestRun() {
    if (!UIManager::_instance) return;
    const uint8_t run[] = {1, 2, 3};
    UIManager::_instance->world().System<SaveStoreService>().store().SetString(DataManager::kBestScoreReplayKey,
                                                                               ReplayToText(run));
    UIManager::_instance->ShowFailedUI();
}
void Interstitial() {
    if (ADSManager::_instance) ADSManager::_instance->ShowInterstitialAd();
}
constexpr Screen kScreens[] = {
    {"Menu", "Main", "", 2.5, nullptr},
    {"MenuWithBests", "Main", "", 2.5, Bests},
    {"QuitDialog", "Main", "1.0 key escape down\n1.05 key escape up\n", 2.0, nullptr},
    {"Leaderboards", "Main", "1.0 tap btnGoogle\n", 4.0, nullptr},
    {"Settings", "Main", "1.0 tap btnSettings\n", 2.0, nullptr},
    {"ResetConfirmation", "Main", "1.0 tap btnReset\n", 2.0, nullptr},
    {"Arcade", "PlayArcade", "", 3.0, nullptr},
    {"ArcadeEnd", "PlayArcade", "", 3.0, EndPanel},
    {"ArcadeEndWithBestRun", "PlayArcade", "", 3.0, EndPanelWithBestRun},
    {"Advert", "PlayArcade", "", 6.0, Interstitial},
    {"ArcadePaused", "PlayArcade", "2.0 key escape down\n2.05 key escape up\n", 3.0, nullptr},
    {"ArcadePausedSettings", "PlayArcade", "2.0 key escape down\n2.05 key escape up\n2.5 tap btnPauseSettings\n", 3.0,
     nullptr},
    {"Distance", "Distance", "", 3.0, nullptr},
    {"DistancePaused", "Distance", "2.0 key escape down\n2.05 key escape up\n", 3.0, nullptr},
    {"ClassicMenu", "Menu", "", 2.0, nullptr},
    {"ClassicArcade", "gameArcade", "", 2.0, nullptr},
    {"ClassicArcadePaused", "gameArcade", "1.0 tap StartButton\n1.5 key escape down\n1.55 key escape up\n", 2.5,
     nullptr},
    {"ClassicArcadePausedSettings", "gameArcade",
     "1.0 tap StartButton\n1.5 key escape down\n1.55 key escape up\n2.0 tap SettingsButton\n", 2.5, nullptr},
    {"ClassicTimeAttack", "gameTimeAttack", "", 2.0, nullptr},
    {"ClassicDistance", "gameDistance", "", 2.0, nullptr},
};

struct Item {
    std::string name;
    float x0, y0, x1, y1;
    bool Contains(const Item& o) const {
        constexpr float e = 1e-4f;
        return o.x0 >= x0 - e && o.x1 <= x1 + e && o.y0 >= y0 - e && o.y1 <= y1 + e;
    }
    bool Overlaps(const Item& o) const {
        constexpr float e = 1e-4f;
        return o.x0 < x1 - e && x0 < o.x1 - e && o.y0 < y1 - e && y0 < o.y1 - e;
    }
};

std::vector<Item> Items(const nlohmann::json& ui) {
    std::vector<Item> out;
    for (const char* list : {"buttons", "labels", "panelRects"})
        for (const auto& b : ui[list]) {
            const auto& r = b["rect"];
            const float x = r[0], y = r[1], w = r[2], h = r[3];
            out.push_back({std::string(list) + ":" + b["name"].get<std::string>(), x, y, x + w, y + h});
        }
    return out;
}

using Case = std::tuple<Screen, Size>;
class LayoutTable : public ::testing::TestWithParam<Case> {};

// What a player sees now: the UI's rectangles on screen and apart, the text
// readable, the court's open rims, their boards, the shooting position and
// the ball in view. Returns the state dump it judged.
nlohmann::json ExpectLaidOut(World& world) {
    nlohmann::ordered_json state;
    content::DescribeState(world, state);
    const nlohmann::json j = state;

    const std::vector<Item> items = Items(j["ui"]);
    EXPECT_FALSE(items.empty());
    for (const Item& a : items) {
        EXPECT_TRUE(a.x0 >= -1e-4f && a.y0 >= -1e-4f && a.x1 <= 1 + 1e-4f && a.y1 <= 1 + 1e-4f)
            << a.name << " leaves the screen: " << a.x0 << " " << a.y0 << " .. " << a.x1 << " " << a.y1;
        for (const Item& b : items)
            if (&a < &b && a.Overlaps(b) && !a.Contains(b) && !b.Contains(a))
                ADD_FAILURE() << a.name << " overlaps " << b.name;
    }
    // A dialog's card whole on screen, not only its buttons and captions,
    // and opaque: nothing of the scene reads through it.
    for (UIPanel* panel : world.FindObjectsOfType<UIPanel>())
        if (Transform* card = panel->gameObject()->activeInHierarchy() ? panel->transform()->Find("Card") : nullptr)
            if (auto* rt = card->gameObject()->GetComponent<RectTransform>()) {
                if (auto* image = card->gameObject()->GetComponent<Image>()) {
                    EXPECT_FLOAT_EQ(image->color.a, 1)
                        << panel->gameObject()->name() << "'s card lets the scene through";
                }
                const Rect r = rt->GetViewportRect();
                EXPECT_TRUE(r.x >= -1e-4f && r.y >= -1e-4f && r.x + r.width <= 1 + 1e-4f && r.y + r.height <= 1 + 1e-4f)
                    << panel->gameObject()->name() << "'s card leaves the screen: " << r.x << " " << r.y << " "
                    << r.width << " " << r.height;
            }
    // Readable at every size: no text below 12 screen pixels.
    for (Graphic* gr : world.System<UiSystem>().DrawList()) {
        if (auto* l = dynamic_cast<Label*>(gr); l && !l->text.empty()) {
            EXPECT_GE(l->PixelFontSize(), 12.0f - 1e-3f) << l->gameObject()->name() << " \"" << l->text << "\"";
        }
    }
    // The world-space HUD's texts too, as the play camera shows them (a
    // line's height in screen pixels).
    std::vector<std::string> shown;  // the HUD groups the dump lists (none under a full-screen panel)
    for (const auto& l : j["ui"]["labels"]) shown.push_back(l["name"].get<std::string>());
    if (Camera* cam = Camera::main(world)) {
        for (content::ViewAnchor* anchor : world.FindObjectsOfType<content::ViewAnchor>())
            for (TextMesh* t : anchor->gameObject()->GetComponentsInChildren<TextMesh>()) {
                if (std::find(shown.begin(), shown.end(), anchor->gameObject()->name()) == shown.end()) break;
                if (t->text.empty() || t->color.a <= 0.02f) continue;
                const Vector3 a = cam->WorldToViewportPoint(t->transform()->position());
                const Vector3 b = cam->WorldToViewportPoint(t->transform()->TransformPoint({0, t->characterSize, 0}));
                const float pixels = std::fabs(b.y - a.y) * static_cast<float>(world.screen().height);
                EXPECT_GE(pixels, 12.0f - 0.05f) << anchor->gameObject()->name() << " \"" << t->text << "\"";
            }
    }
    if (!j.contains("court")) return j;
    Camera* cam = Camera::main(world);
    if (!cam) {
        ADD_FAILURE() << "no camera";
        return j;
    }
    const auto inView = [&](const nlohmann::json& p, const std::string& what) {
        const Vector3 v = cam->WorldToViewportPoint(Vector3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>()));
        EXPECT_TRUE(v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1) << what << " at " << v.x << " " << v.y;
    };
    inView(j["court"]["vecCreateBallPos"], "the shooting position");
    const auto objectInView = [&](GameObject* o, const std::string& what) {
        const Vector3 p = o->transform()->position();
        inView(nlohmann::json::array({p.x, p.y, p.z}), what);
    };
    // Play in the open (no dialog up): no HUD item covers an open rim's
    // mouth or the top of its board.
    const bool open = j["ui"]["panelRects"].empty();
    const auto uncovered = [&](Vector3 p, const std::string& what) {
        const Vector3 v = cam->WorldToViewportPoint(p);
        for (const Item& item : items)
            if (open && v.x > item.x0 && v.x < item.x1 && v.y > item.y0 && v.y < item.y1)
                ADD_FAILURE() << item.name << " covers " << what;
    };
    for (const auto& rim : j["court"]["rims"])
        if (rim["active"].get<bool>()) {
            const int n = rim["index"].get<int>() + 1;
            inView(rim["mouth"], "rim " + std::to_string(n));
            const auto& m = rim["mouth"];
            uncovered(Vector3(m[0].get<float>(), m[1].get<float>(), m[2].get<float>()), "rim " + std::to_string(n));
            for (GameObject* board : world.FindGameObjectsWithTag("RimBoard" + std::to_string(n))) {
                if (auto* box = board->GetComponentInChildren<BoxCollider>())
                    uncovered(board->transform()->TransformPoint({0, box->size().y * 0.5f, 0}),
                              "the top of board " + std::to_string(n));
                objectInView(board, "board " + std::to_string(n));
                Transform* hoop = board->transform()->parent();
                // The pole runs down under the floor: across is what counts.
                if (Transform* pole = hoop ? hoop->Find("pole") : nullptr) {
                    const float x = cam->WorldToViewportPoint(pole->position()).x;
                    EXPECT_TRUE(x > 0 && x < 1) << "pole " << n << " at " << x;
                }
            }
        }
    for (GameObject* offer : world.FindGameObjectsWithTag("ShowADS")) objectInView(offer, "the advert offer");
    const int ballLayer = world.NameToLayer("Ball");
    for (Rigidbody* body : world.FindObjectsOfType<Rigidbody>())
        if (body->gameObject()->layer() == ballLayer) objectInView(body->gameObject(), "the waiting ball");
    return j;
}

// One screen at one size, with the player's text size normal or larger.
void ExpectScreenLaidOut(const Screen& screen, Size size, bool largerText) {
    TempStore store;
    GameRun g(store.str(), 3);
    g.world.screen() = eng::Screen{size.w, size.h};
    if (largerText) g.world.System<PlayerSettings>().SetLargerText(true);
    if (*screen.script) g.Script(screen.script);
    g.Start(screen.scene);
    if (screen.prepare) {
        g.RunUntil(screen.seconds - 1);
        screen.prepare();
    }
    g.RunUntil(screen.seconds);
    const nlohmann::json j = ExpectLaidOut(g.world);
    const std::string name = screen.name;
    if (name == "Leaderboards") {
        EXPECT_TRUE(g.PanelShown("LeaderboardScreen"));
    }
    if (name == "QuitDialog" || name == "Settings" || name == "ResetConfirmation" || name == "ArcadeEnd" ||
        name == "Advert" || name.ends_with("Paused")) {
        EXPECT_FALSE(j["ui"]["panelRects"].empty()) << "the dialog is up";
    }
    if (name.ends_with("Settings")) {
        EXPECT_TRUE(g.PanelShown("SettingsUI"));
    }
    if (name == "ArcadeEndWithBestRun") {
        GameObject* watch = g.world.Find("btnWatchBestRun");
        EXPECT_TRUE(watch && watch->activeInHierarchy()) << "the kept run's button is not shown";
    }
}

TEST_P(LayoutTable, NothingOverlapsOrLeavesTheScreenAndTheCourtIsInView) {
    ExpectScreenLaidOut(std::get<0>(GetParam()), std::get<1>(GetParam()), false);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& i) {
    const Screen& s = std::get<0>(i.param);
    const Size& z = std::get<1>(i.param);
    return std::string(s.name) + "_" + std::to_string(z.w) + "x" + std::to_string(z.h);
}
INSTANTIATE_TEST_SUITE_P(Screens, LayoutTable,
                         ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::ValuesIn(kSizes)), CaseName);

// The same table with the larger-text setting on: the HUD and the dialogs
// grow and still fit apart on every screen.
class LayoutTableLargerText : public LayoutTable {};
TEST_P(LayoutTableLargerText, NothingOverlapsOrLeavesTheScreen) {
    ExpectScreenLaidOut(std::get<0>(GetParam()), std::get<1>(GetParam()), true);
}
INSTANTIATE_TEST_SUITE_P(Screens, LayoutTableLargerText,
                         ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::ValuesIn(kSizes)), CaseName);

// The window changes while a ball flies: upright, then to a pixel, to
// nothing (minimised) and to an absurd strip, then back. Everything is laid
// out again in the very next frame, the camera never holds a NaN, and the
// game goes on.
TEST(LayoutResize, AResizeMidThrowReLaysAtOnceAndBadSizesPassHarmlessly) {
    TempStore store;
    GameRun g(store.str(), 3);
    // A real throw at 16:9 (the first drag of the Arcade screenshot script).
    g.Script(
        "2.7010 press 0.86 0.12\n2.7177 move 0.836326 0.208379\n2.7343 move 0.812653 0.296759\n"
        "2.7510 move 0.788979 0.385138\n2.7677 move 0.765306 0.473518\n2.8010 release 0.765306 0.473518\n");
    g.Start("PlayArcade");
    g.RunUntil(3.2);
    bool flying = false;
    for (Rigidbody* body : g.world.FindObjectsOfType<Rigidbody>())
        flying |= body->gameObject()->layer() == g.world.NameToLayer("Ball") && !body->isKinematic();
    ASSERT_TRUE(flying) << "the ball is in the air when the window changes";

    g.world.screen() = eng::Screen{720, 1280};
    g.RunFor(GameRun::kDt);
    {
        SCOPED_TRACE("turned upright mid-throw");
        ExpectLaidOut(g.world);
    }
    for (const eng::Screen bad : {eng::Screen{1, 1}, eng::Screen{0, 0}, eng::Screen{3840, 1}, eng::Screen{1, 2160}}) {
        g.world.screen() = bad;
        for (int i = 0; i < 20; ++i) {
            g.RunFor(GameRun::kDt);
            Camera* cam = Camera::main(g.world);
            ASSERT_NE(cam, nullptr);
            const Vector3 p = cam->transform()->position();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
                        std::isfinite(cam->orthographicSize) && cam->orthographicSize > 0)
                << bad.width << "x" << bad.height;
        }
        content::DescribeLayout(g.world);  // the dump's layout is computed at any size
    }
    g.world.screen() = eng::Screen{800, 600};
    g.RunFor(GameRun::kDt);
    SCOPED_TRACE("back at 800x600");
    ExpectLaidOut(g.world);
    EXPECT_EQ(g.scene(), "PlayArcade");
}

// Arcade with its three rims open (by real baskets) at every size, with
// normal and larger text: the three rims, their boards, the shooter and the
// ball in view, the HUD apart.
class LayoutThreeRims : public ::testing::TestWithParam<std::tuple<Size, bool>> {};

TEST_P(LayoutThreeRims, EveryOpenRimAndTheShooterAreInView) {
    const Size size = std::get<0>(GetParam());
    arcadescene::TempStore store;
    arcadescene::ArcadeRun run(store.path.string());
    run.world.screen() = eng::Screen{size.w, size.h};
    if (std::get<1>(GetParam())) run.world.System<PlayerSettings>().SetLargerText(true);
    const auto basket = [&](int rim) {
        ASSERT_TRUE(run.WaitForBall());
        const int64_t before = run.thrower().nInBallCount;
        ASSERT_TRUE(run.ThrowInto(rim));
        ASSERT_TRUE(run.WaitForNext());
        ASSERT_EQ(run.thrower().nInBallCount, before + 1) << "rim " << rim + 1;
    };
    for (int i = 0; i < run.thrower().nOpen2RimNum; ++i) ASSERT_NO_FATAL_FAILURE(basket(0));
    for (int i = 0; i < run.thrower().nOpen3RimNum; ++i) ASSERT_NO_FATAL_FAILURE(basket(1));
    ASSERT_TRUE(run.thrower().bOpen3Rim);
    ASSERT_TRUE(run.WaitForBall());
    run.RunFor(2.5);  // the rig has taken in the third rim
    const nlohmann::json j = ExpectLaidOut(run.world);
    int open = 0;
    for (const auto& rim : j["court"]["rims"]) open += rim["active"].get<bool>();
    EXPECT_EQ(open, 3);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutThreeRims, ::testing::Combine(::testing::ValuesIn(kSizes), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Size, bool>>& i) {
                             const Size z = std::get<0>(i.param);
                             return std::to_string(z.w) + "x" + std::to_string(z.h) +
                                    (std::get<1>(i.param) ? "_LargerText" : "");
                         });

}  // namespace
}  // namespace frontscene
