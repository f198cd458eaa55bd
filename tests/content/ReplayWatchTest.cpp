// Watching the best run from the menu as the app does: the menu's button
// asks, the kept run plays in a world of its own, the player's keys and
// pointer steer it through the watch's Input (held: four times as fast; let
// go: real time; Escape or the exit corner: back), and the live game, its
// scene and its record are as they were.
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "content/replay/BestRuns.h"
#include "content/replay/GameSession.h"
#include "content/replay/ReplayWatch.h"
#include "content/replay/WatchBestRun.h"
#include "engine/input/Input.h"
#include "engine/store/Store.h"
#include "game/services/DataManager.h"

using namespace eng;

namespace {

constexpr double kPicture = 1.0 / 60.0;

// Every value of a store, as text.
std::map<std::string, std::string> Values(SaveStore& s) {
    std::map<std::string, std::string> out;
    for (const std::string& k : s.Keys()) {
        switch (s.TypeOf(k).value_or(SaveValueType::String)) {
            case SaveValueType::Bool: out[k] = s.GetBool(k).value_or(false) ? "true" : "false"; break;
            case SaveValueType::Int64: out[k] = std::to_string(s.GetInt64(k).value_or(0)); break;
            case SaveValueType::Double: out[k] = std::to_string(s.GetDouble(k).value_or(0)); break;
            case SaveValueType::String: out[k] = s.GetString(k).value_or(""); break;
        }
    }
    return out;
}

// A session from the start-up scene into Arcade that scores: the best run
// the record keeps.
struct KeptRun {
    std::vector<uint8_t> bytes;
    int64_t best = 0;
};
const KeptRun& Kept() {
    static const KeptRun kept = [] {
        const std::filesystem::path script = std::filesystem::path(SWISH_SOURCE_DIR) /
                                             "tests/scenes/data/menu_to_arcade.input";
        auto parsed = ScriptedInput::ParseFile(script.string());
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        KeptRun k;
        k.bytes = content::RecordHeadlessSession("Start", 9, parsed.events, 60 * 16);
        k.best = content::VerifyReplay(k.bytes).Simulated(content::claim::kArcadeScore);
        return k;
    }();
    return kept;
}

// The live game as the app runs it, at the menu of a returning player whose
// record keeps that run. The record's best is set above the run's, so a
// replay writing to it (the run raises its own record's best) would show.
class WatchFromTheMenu : public ::testing::Test {
protected:
    const content::SessionSeeds seeds = content::SessionSeeds::FromSeed(4);
    World world;
    content::GameServices services;
    std::unique_ptr<content::SessionRecorder> recorder;
    content::BestRunKeeper keeper;
    content::GameFrame frame;
    std::optional<content::BestRunView> view;
    std::unique_ptr<content::ReplayWatch> watch;
    std::map<std::string, std::string> before;

    void SetUp() override {
        ASSERT_GT(Kept().best, 0) << "the scripted run scores";
        const Log::ThreadMute mute;
        content::SeedGame(seeds);
        content::RegisterScenes(world);
        world.screen() = Screen{1280, 720};
        services = content::InstallServices(world, {"", true, true});
        SaveStore& s = store();
        s.SetBool("bFirstGame", false);
        s.SetInt64("lBestScore", Kept().best + 1000);
        s.SetString(DataManager::kBestScoreReplayKey, ReplayToText(Kept().bytes));
        recorder = std::make_unique<content::SessionRecorder>(world, "Start", seeds);
        auto script = ScriptedInput::Parse("3.0 tap btnWatchBestScore\n");
        ASSERT_TRUE(script.ok()) << script.error;
        world.System<ScriptedInput>().SetEvents(script.events);
        world.System<ScriptedInput>().SetTapResolver(content::TapResolver(world));
        content::StartSession(world, "Start", seeds);
        // The menu's button asks; the app takes the request after the frame.
        std::optional<bool> asked;
        for (int i = 0; i < 60 * 6 && !asked; ++i) {
            LiveFrame();
            asked = world.System<content::WatchRequests>().Take();
        }
        ASSERT_EQ(asked, std::optional<bool>(false)) << "the Arcade best's button was tapped";
        ASSERT_EQ(world.activeSceneName(), "Main");
        before = Values(s);
        view = content::OpenBestRun(false);
        ASSERT_TRUE(view);
        EXPECT_GT(view->runStart, 0u) << "the menu before the run goes by unseen";
        watch = std::make_unique<content::ReplayWatch>(*view->run);
    }

    void TearDown() override {
        watch.reset();
        view.reset();
        services.Shutdown();
    }

    SaveStore& store() { return world.System<SaveStoreService>().store(); }
    void LiveFrame() {
        frame.Run(world, static_cast<float>(kPicture));
        recorder->AfterFrame(world, static_cast<float>(kPicture));
        keeper.AfterFrame(world, *recorder);
    }
    double Simulated() { return view->run->world().time().unscaledTime; }
    Input& controls() { return watch->controls(); }
    Vector2 At(float x, float y) { return controls().ViewportToScreen({x, y}); }
    // Seconds of the replay that `pictures` pictures of real time show.
    double Show(int pictures) {
        const double t0 = Simulated();
        for (int i = 0; i < pictures; ++i) EXPECT_TRUE(watch->Frame(kPicture)) << "still watching at " << i;
        return Simulated() - t0;
    }
    // Back in the live game: its scene, its record as it was, the game
    // going on.
    void ExpectTheLiveGameUntouched() {
        EXPECT_EQ(world.activeSceneName(), "Main");
        EXPECT_EQ(Values(store()), before);
        for (int i = 0; i < 30; ++i) LiveFrame();
        EXPECT_EQ(world.activeSceneName(), "Main");
        EXPECT_EQ(store().GetInt64("lBestScore"), Kept().best + 1000) << "no best raised";
        EXPECT_EQ(store().GetString(DataManager::kBestScoreReplayKey), ReplayToText(Kept().bytes))
            << "no run kept in its place";
    }
};

struct Hold {
    const char* name;
    InputEvent down, up;  // pixels of a 1280 x 720 screen
};
void PrintTo(const Hold& h, std::ostream* os) { *os << h.name; }

}  // namespace

// Every hold the player has: four seconds of the run a second while held,
// real time again once let go.
TEST_F(WatchFromTheMenu, HoldingRunsAtFourTimesRealTimeAndLettingGoAtRealTime) {
    const Hold holds[] = {
        {"Space", InputEvent::KeyDown(KeyCode::Space), InputEvent::KeyUp(KeyCode::Space)},
        {"RightArrow", InputEvent::KeyDown(KeyCode::RightArrow), InputEvent::KeyUp(KeyCode::RightArrow)},
        {"Mouse", InputEvent::MouseDown({640, 360}), InputEvent::MouseUp({640, 360})},
        {"Finger", InputEvent::TouchDown({400, 300}, 7), InputEvent::TouchUp({400, 300}, 7)},
    };
    const int quarter = 15;  // pictures: a quarter of a second
    EXPECT_NEAR(Show(quarter), 0.25, 1.5 * kPicture) << "untouched: real time";
    for (const Hold& h : holds) {
        SCOPED_TRACE(h.name);
        controls().Queue(h.down);
        EXPECT_NEAR(Show(quarter), 1.0, 1.5 * kPicture) << "held";
        EXPECT_TRUE(watch->fast());
        controls().Queue(h.up);
        EXPECT_NEAR(Show(quarter), 0.25, 1.5 * kPicture) << "let go";
        EXPECT_FALSE(watch->fast());
    }
    EXPECT_FALSE(watch->left());
    ExpectTheLiveGameUntouched();
}

// Watched to its end, the run has raised the best of the replay's own
// record, and none of it reached the player's.
TEST_F(WatchFromTheMenu, ShownToItsEndItEndsTheWatch) {
    int pictures = 0;
    while (watch->Frame(kPicture) && pictures < 60 * 30) ++pictures;
    EXPECT_TRUE(watch->finished());
    EXPECT_FALSE(watch->left());
    view->run->Do([&](content::ReplayRun& r) {
        EXPECT_EQ(r.frameIndex(), view->frames);
        EXPECT_EQ(r.world().System<SaveStoreService>().store().GetInt64("lBestScore"), Kept().best);
    });
    EXPECT_NEAR(pictures, static_cast<double>(view->frames - view->runStart), 2) << "shown at real time";
    ExpectTheLiveGameUntouched();
}

class LeavingTheWatch : public WatchFromTheMenu, public ::testing::WithParamInterface<Hold> {};

// Escape (a phone's back button) or a press on the exit corner, by mouse or
// finger, ends the watch at once, the run unfinished, and the player is back
// at the menu.
TEST_P(LeavingTheWatch, EndsItAndReturnsToTheMenu) {
    Show(30);
    const double at = Simulated();
    controls().Queue(GetParam().down);
    EXPECT_FALSE(watch->Frame(kPicture));
    EXPECT_TRUE(watch->left());
    EXPECT_FALSE(watch->finished());
    EXPECT_EQ(Simulated(), at) << "nothing more of the run is shown";
    ExpectTheLiveGameUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeavingTheWatch,
    ::testing::Values(Hold{"Escape", InputEvent::KeyDown(KeyCode::Escape), InputEvent::KeyUp(KeyCode::Escape)},
                      Hold{"ExitCornerMouse", InputEvent::MouseDown({1270, 10}), InputEvent::MouseUp({1270, 10})},
                      Hold{"ExitCornerFinger", InputEvent::TouchDown({1200, 40}, 3),
                           InputEvent::TouchUp({1200, 40}, 3)}),
    [](const auto& info) { return std::string(info.param.name); });

// A press beside the exit corner is a hold, not an exit.
TEST_F(WatchFromTheMenu, APressBesideTheExitCornerHolds) {
    controls().Queue(InputEvent::MouseDown({1000, 10}));
    EXPECT_NEAR(Show(15), 1.0, 1.5 * kPicture);
    EXPECT_FALSE(watch->left());
}
