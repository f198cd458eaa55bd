// What the play-scene fixtures share: a play scene as the app runs it,
// headless and in-process (the services the app installs with the save store
// in a temp folder and the advert overlay, the app's frame loop with the
// advert suspension, real pointer events), and the ballistics of the fixed
// 0.02 s physics step (semi-implicit Euler: after n steps
// y = y0 + n dt vy - g dt² n (n + 1) / 2) that the throws are solved with.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "content/Scenes.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/services/Services.h"
#include "engine/ui/UI.h"
#include "game/frontend/SceneGlobal.h"

namespace playscene {

using namespace eng;

inline constexpr float kDt = 1.0f / 60;  // the app's headless frame
inline constexpr float kStep = 0.02f;    // physics step
inline constexpr float kG = 9.81f;

// A value of the player record as the save file in dataDir holds it, read on
// a connection of its own: what survives if the process dies now.
inline std::optional<int64_t> StoredOnDisk(const std::string& dataDir, const char* key) {
    sqlite3* db = nullptr;
    std::optional<int64_t> out;
    const std::string file = dataDir + "/swish.db";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM save_values WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return out;
}

// A fresh save-store folder per test.
struct TempStore {
    std::filesystem::path path;
    TempStore() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        path = std::filesystem::temp_directory_path() / ("swish-play-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempStore() { std::filesystem::remove_all(path); }
    std::string str() const { return path.string(); }
};

// The launch velocity that carries a ball from `from` to `to` in n physics steps.
inline Vector2 VelocityFor(Vector3 from, Vector3 to, int n) {
    const float t = n * kStep;
    return {(to.x - from.x) / t, (to.y - from.y + kG * kStep * kStep * n * (n + 1) * 0.5f) / t};
}

// Where the ball is k steps after a launch with v from `from`.
inline Vector3 PositionAfter(Vector3 from, Vector2 v, int k) {
    return {from.x + k * kStep * v.x, from.y + k * kStep * v.y - kG * kStep * kStep * k * (k + 1) * 0.5f, 0};
}

// A bank shot: the ball (radius ballRadius) meets the board face `hb` above
// the ring and comes back into the ring, launched within 0.97 of what the
// cap allows (speedPerDrag: launch speed per world unit of drag). The
// rebound keeps about 0.75 of the incoming horizontal speed (restitution and
// the launch spin together, measured on the play courts' hoop); the flight
// time is the one whose rebound crosses the ring's height at its centre.
inline std::optional<Vector2> BankInto(Vector3 from, Vector3 boardFace, Vector3 mouth, float cap, float ballRadius,
                                       float speedPerDrag, float hb = 1.8f) {
    constexpr float kRebound = 0.75f;
    const Vector3 contact{boardFace.x + ballRadius, mouth.y + hb, 0};
    std::optional<Vector2> best;
    float bestMiss = 1e9f;
    for (int n = 25; n < 300; ++n) {
        const Vector2 v = VelocityFor(from, contact, n);
        if (glm::length(v) > 0.97f * cap * speedPerDrag) continue;
        const float vyc = v.y - kG * kStep * n;
        if (vyc > 0) continue;  // it must be falling when it meets the board
        // Drop hb after the rebound: hb = -vyc t + g t^2 / 2.
        const float t = (vyc + std::sqrt(vyc * vyc + 2 * kG * hb)) / kG;
        const float crossX = contact.x + kRebound * std::fabs(v.x) * t;
        const float miss = std::fabs(crossX - mouth.x);
        if (miss < bestMiss) best = v, bestMiss = miss;
    }
    return best;
}

// A play scene's run; the mode's run loads its scene once its own settings are made.
class PlayRun {
public:
    World world;
    std::vector<std::string> lines;  // "tag: text"
    std::vector<std::string> scenes;
    double loadedAt = 0;  // unscaled time of the latest scene load
    LocalAdNetwork* ads = nullptr;
    // What the tests press: a point low on the right, clear of every button.
    Vector2 pressViewport{0.86f, 0.12f};

    static constexpr float kDt = playscene::kDt;

    std::string dataDir;
    PlayRun(const std::string& dataDir, uint64_t seed, bool quietLog) : dataDir(dataDir) {
        SceneGlobal::STR_LOADSCENE.clear();
        sink_ = Log::AddSink([this](const LogLine& l) { lines.push_back(l.tag + ": " + l.text); });
        if (quietLog) Log::SetStderr(false);
        Random::Seed(seed);
        content::RegisterScenes(world);
        world.AddSceneLoadedHook([this](const std::string& n) {
            scenes.push_back(n);
            loadedAt = now();
        });
        services_ = content::InstallServices(world, {dataDir, true});
        ads = &world.System<LocalAdNetwork>();
        ads->settings().seed = seed + 1;
        ads->Reseed(seed + 1);
    }
    ~PlayRun() {
        services_.Shutdown();
        Log::RemoveSink(sink_);
        Log::SetStderr(true);
    }
    PlayRun(const PlayRun&) = delete;
    PlayRun& operator=(const PlayRun&) = delete;

    // One frame of the app.
    void Frame() {
        if (suspension_.Update(world, *ads)) RunSuspendedFrame(world, kDt);
        else world.Tick(kDt);
    }
    void RunFor(double seconds) {
        const double until = now() + seconds;
        while (now() < until - 1e-9) Frame();
    }
    // Runs until pred holds (true) or the time is up (false).
    bool RunUntil(const std::function<bool()>& pred, double maxSeconds) {
        const double until = now() + maxSeconds;
        while (now() < until) {
            if (pred()) return true;
            Frame();
        }
        return pred();
    }
    double now() const { return world.time().unscaledTime; }

    Camera& camera() { return *Camera::main(world); }
    int Count(const std::string& needle) const {
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
    }
    bool PanelShown(const std::string& name) {
        auto p = world.System<UiSystem>().ActivePanels();
        return std::find(p.begin(), p.end(), name) != p.end();
    }

    // The pixel that is `drag` world units (x, y) away from `fromPixel`, as
    // the thrower reads it (the camera's screen-to-world at depth 0).
    Vector2 PixelAt(Vector2 fromPixel, Vector2 drag) {
        Camera& cam = camera();
        const Vector3 w0 = cam.ScreenToWorldPoint(Vector3(fromPixel, 0));
        const Vector3 wx = cam.ScreenToWorldPoint(Vector3(fromPixel + Vector2(1, 0), 0)) - w0;
        const Vector3 wy = cam.ScreenToWorldPoint(Vector3(fromPixel + Vector2(0, 1), 0)) - w0;
        const float det = wx.x * wy.y - wx.y * wy.x;
        const float px = (drag.x * wy.y - drag.y * wy.x) / det;
        const float py = (wx.x * drag.y - wx.y * drag.x) / det;
        return fromPixel + Vector2(px, py);
    }
    Vector2 PressPixel() { return world.System<Input>().ViewportToScreen(pressViewport); }

    // When set, every pointer event the run queues is also written here as a
    // line of an input script (viewport units, unscaled time), so that the
    // app can replay the same throws (`swish --input`).
    std::string* record = nullptr;
    void Queue(const InputEvent& e) {
        world.System<Input>().Queue(e);
        if (!record) return;
        const Vector2 vp = world.System<Input>().ScreenToViewport(e.position);
        const char* verb = e.type == InputEvent::Type::PointerDown ? "press"
                           : e.type == InputEvent::Type::PointerUp ? "release"
                                                                   : "move";
        char line[128];
        std::snprintf(line, sizeof line, "%.4f %s %.6f %.6f\n", now() + 0.001, verb, vp.x, vp.y);
        *record += line;
    }

    // Press, drag in a few moves, release: a throw of `drag` world units.
    void Drag(Vector2 drag, Vector2 pressPixel) {
        const Vector2 end = PixelAt(pressPixel, drag);
        Queue(InputEvent::MouseDown(pressPixel));
        Frame();
        for (int i = 1; i <= 4; ++i) {
            Queue(InputEvent::MouseMove(pressPixel + (end - pressPixel) * (i / 4.0f)));
            Frame();
        }
        Frame();
        Queue(InputEvent::MouseUp(end));
        Frame();
    }
    void Drag(Vector2 drag) { Drag(drag, PressPixel()); }

    // A press and release on a world point (a tap on the advert offer).
    void TapWorld(Vector3 p) {
        const Vector3 s = camera().WorldToScreenPoint(p);
        Queue(InputEvent::MouseDown(Vector2(s.x, s.y)));
        Frame();
        Queue(InputEvent::MouseUp(Vector2(s.x, s.y)));
        Frame();
    }
    // A tap on an active button by object name; false if there is none.
    bool TapButton(const std::string& name) {
        auto vp = world.System<UiSystem>().ButtonCentreViewport(name);
        if (!vp) return false;
        const Vector2 px = world.System<Input>().ViewportToScreen(*vp);
        Queue(InputEvent::MouseDown(px));
        Frame();
        Queue(InputEvent::MouseUp(px));
        Frame();
        return true;
    }

private:
    content::GameServices services_;
    AdSuspension suspension_;
    int sink_ = 0;
};

// Presses on the waiting ball, drags a little, then into the screen's edge
// at `edge` (a viewport point), and releases there: the press is dropped, the
// preview goes at once and its ghost fades out where the preview was. The
// caller checks what the mode stakes on a throw.
template <class Run, class Thrower>
void DragIntoTheEdgeAndExpectTheGhostToFade(Run& run, Thrower& t, Vector2 edgeViewport) {
    ASSERT_TRUE(t.lineCancelFade);
    auto* ghost = t.lineCancelFade->template GetComponent<LineRenderer>();
    ASSERT_TRUE(ghost);
    EXPECT_FALSE(ghost->enabled());
    const Vector2 press = run.PressPixel();
    run.Queue(InputEvent::MouseDown(press));
    run.Frame();
    run.Queue(InputEvent::MouseMove(run.PixelAt(press, {-4, 4})));
    run.Frame();
    run.Frame();
    ASSERT_TRUE(t.line->enabled());
    const Vector2 edge = run.world.template System<Input>().ViewportToScreen(edgeViewport);
    run.Queue(InputEvent::MouseMove(edge));
    run.Frame();
    run.Frame();
    EXPECT_FALSE(t.bIsPress);
    EXPECT_FALSE(t.line->enabled()) << "the preview itself goes at once";
    ASSERT_TRUE(ghost->enabled()) << "nothing showed that the throw was called off";
    EXPECT_EQ(ghost->positions, t.line->positions);
    const float alpha = ghost->startColor.a;
    run.RunFor(0.15);
    EXPECT_LT(ghost->startColor.a, alpha) << "the ghost does not fade";
    run.RunFor(0.3);
    EXPECT_FALSE(ghost->enabled());
    run.Queue(InputEvent::MouseUp(edge));
    run.Frame();
}

}  // namespace playscene
