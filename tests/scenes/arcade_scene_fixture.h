// The real "PlayArcade" as the app runs it, headless and in-process: the
// services the app installs (save store in a temp folder, advert overlay),
// the app's frame loop with the advert suspension, and real pointer events.
//
// Throws are aimed from the scene's own positions: the waiting ball's
// position and a target point (a rim's mouth, a board face), solved with the
// ballistics of the fixed 0.02 s physics step (semi-implicit Euler: after n
// steps y = y0 + n dt vy - g dt² n (n + 1) / 2), then turned into a drag of
// v / 1.32 world units and into pointer pixels through the play camera.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "content/arcade/ArcadeScene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/AdNetwork.h"
#include "engine/pool/Pool.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "game/arcade/Balls.h"
#include "game/arcade/ThrowBall.h"
#include "game/frontend/SceneGlobal.h"
#include "game/services/DataManager.h"
#include "game/shared/GamePlayDatas.h"
#include "game/shared/PoolNames.h"

namespace arcadescene {

using namespace eng;
using T = content::arcade::ArcadeTuning;

inline constexpr float kDt = 1.0f / 60;    // the app's headless frame
inline constexpr float kStep = 0.02f;      // physics step
inline constexpr float kG = 9.81f;
inline constexpr float kForcePerDrag = 1.32f;  // 1.2 x the thrower's power 1.1, mass 1

// A fresh save-store folder per test.
struct TempStore {
    std::filesystem::path path;
    TempStore() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        path = std::filesystem::temp_directory_path() / ("swish-arcade-" + name + "-" + std::to_string(::getpid()));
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

// A lob into a rim's mouth: the flight time whose descent at the mouth is
// the steepest up to `wantAngle` degrees, within `speedShare` of the cap and
// with the aiming line (0.7 s) ending short of the rim by more than the
// bad-ball distance. nullopt when the cap allows no such lob.
inline std::optional<Vector2> LobInto(Vector3 from, Vector3 mouth, float cap, float wantAngle = 62,
                                      float speedShare = 0.97f,
                                      const std::function<bool(float lineEnd)>& lineOk = nullptr) {
    std::optional<Vector2> best;
    float bestMiss = 1e9f;
    for (int n = 25; n < 400; ++n) {
        const Vector2 v = VelocityFor(from, mouth, n);
        if (glm::length(v) > speedShare * cap * kForcePerDrag) continue;
        const float lineEnd = from.x + v.x * 0.7f;
        if (lineOk ? !lineOk(lineEnd) : lineEnd < mouth.x + T::fNoScoreLineDistance + 0.5f) continue;
        const float vyEnd = v.y - kG * kStep * n;
        const float angle = glm::degrees(std::atan2(-vyEnd, std::fabs(v.x)));
        const float miss = std::fabs(angle - wantAngle);
        if (miss < bestMiss) best = v, bestMiss = miss;
    }
    return best;
}

// A bank shot: the ball meets the board face `hb` above the ring and comes
// back into the ring. The rebound keeps about 0.75 of the incoming
// horizontal speed (restitution and the launch spin together, measured on
// this court); the flight time is the one whose rebound crosses the ring's
// height at its centre.
inline std::optional<Vector2> BankInto(Vector3 from, Vector3 boardFace, Vector3 mouth, float cap, float hb = 1.8f) {
    constexpr float kRebound = 0.75f;
    const Vector3 contact{boardFace.x + T::kBallRadius, mouth.y + hb, 0};
    std::optional<Vector2> best;
    float bestMiss = 1e9f;
    for (int n = 25; n < 300; ++n) {
        const Vector2 v = VelocityFor(from, contact, n);
        if (glm::length(v) > 0.97f * cap * kForcePerDrag) continue;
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

class ArcadeRun {
public:
    World world;
    std::vector<std::string> lines;  // "tag: text"
    std::vector<std::string> scenes;
    LocalAdNetwork* ads = nullptr;
    // What the tests press: a point low on the right, clear of every button.
    Vector2 pressViewport{0.86f, 0.12f};

    explicit ArcadeRun(const std::string& dataDir, uint64_t seed = 3, bool quietLog = true) {
        SceneGlobal::STR_LOADSCENE.clear();
        sink_ = Log::AddSink([this](const LogLine& l) { lines.push_back(l.tag + ": " + l.text); });
        if (quietLog) Log::SetStderr(false);
        Random::Seed(seed);
        content::RegisterScenes(world);
        world.AddSceneLoadedHook([this](const std::string& n) { scenes.push_back(n); });
        services_ = content::InstallServices(world, {dataDir, true});
        ads = &world.System<LocalAdNetwork>();
        ads->settings().seed = seed + 1;
        ads->Reseed(seed + 1);
        world.LoadScene(content::arcade::kSceneName);
    }
    ~ArcadeRun() {
        services_.Shutdown();
        Log::RemoveSink(sink_);
        Log::SetStderr(true);
    }

    // One frame of the app.
    void Frame() {
        if (suspension_.Update(world, *ads))
            RunSuspendedFrame(world, kDt);
        else
            world.Tick(kDt);
    }
    void RunFor(double seconds) {
        const double until = world.time().unscaledTime + seconds;
        while (world.time().unscaledTime < until - 1e-9) Frame();
    }
    // Runs until pred holds (true) or the time is up (false).
    bool RunUntil(const std::function<bool()>& pred, double maxSeconds) {
        const double until = world.time().unscaledTime + maxSeconds;
        while (world.time().unscaledTime < until) {
            if (pred()) return true;
            Frame();
        }
        return pred();
    }
    double now() const { return world.time().unscaledTime; }

    ThrowBall& thrower() { return *ThrowBall::_instance; }
    // The waiting single ball, or ball 0 of a three-ball shot.
    GameObject* waitingObject() {
        ThrowBall& t = thrower();
        if (t.objNewBall) return t.objNewBall.get();
        return !t.objThreeBalls.empty() && t.objThreeBalls[0] ? t.objThreeBalls[0].get() : nullptr;
    }
    Balls* waitingBall() { return waitingObject() ? waitingObject()->GetComponent<Balls>() : nullptr; }
    content::arcade::CourtState court() { return content::arcade::DescribeCourt(world); }
    Vector3 mouth(int rim) { return court().rims[static_cast<size_t>(rim)].mouth; }
    Camera& camera() { return *Camera::main(world); }
    int Count(const std::string& needle) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(needle) != std::string::npos;
        }));
    }
    bool PanelShown(const std::string& name) {
        auto p = world.System<UiSystem>().ActivePanels();
        return std::find(p.begin(), p.end(), name) != p.end();
    }

    // Waits for a single ball (or three) to wait at the shooting position and
    // for the camera to settle on it.
    bool WaitForBall(double maxSeconds = 8) {
        const bool ok = RunUntil([this] { return ThrowBall::_instance && thrower().bCanThrow; }, maxSeconds);
        RunFor(1.2);
        return ok;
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
                           : e.type == InputEvent::Type::PointerUp ? "release" : "move";
        char line[128];
        std::snprintf(line, sizeof line, "%.4f %s %.6f %.6f\n", now() + 0.001, verb, vp.x, vp.y);
        *record += line;
    }

    // Press, drag in a few moves, release: a throw of `drag` world units.
    void Drag(Vector2 drag, Vector2 pressPixel) {
        ArcadeRun& in = *this;
        const Vector2 end = PixelAt(pressPixel, drag);
        in.Queue(InputEvent::MouseDown(pressPixel));
        Frame();
        for (int i = 1; i <= 4; ++i) {
            in.Queue(InputEvent::MouseMove(pressPixel + (end - pressPixel) * (i / 4.0f)));
            Frame();
        }
        Frame();
        in.Queue(InputEvent::MouseUp(end));
        Frame();
    }
    void Drag(Vector2 drag) { Drag(drag, PressPixel()); }
    // A throw that leaves with launch velocity v (units/s).
    void ThrowWithVelocity(Vector2 v) { Drag(v / kForcePerDrag); }

    // The waiting ball's position (where the launch starts).
    Vector3 ballPos() {
        GameObject* b = waitingObject();
        EXPECT_TRUE(b) << "no ball waits";
        return b ? b->transform()->position() : thrower().vecCreateBallPos;
    }

    // Lobs the waiting ball into rim `rim`'s mouth; false if the cap allows no lob.
    bool ThrowInto(int rim, float wantAngle = 62) {
        const Vector3 from = ballPos();
        const auto v = LobInto(from, mouth(rim), GamePlayDatas::fThrowMaxPower, wantAngle);
        if (!v) return false;
        ThrowWithVelocity(*v);
        return true;
    }

    bool BankInto(int rim) {
        const auto c = court();
        const auto v = arcadescene::BankInto(ballPos(), c.rims[static_cast<size_t>(rim)].boardFace,
                                             c.rims[static_cast<size_t>(rim)].mouth, GamePlayDatas::fThrowMaxPower);
        if (!v) return false;
        ThrowWithVelocity(*v);
        return true;
    }

    // Runs until the launched ball has asked for the next one (or the run ended).
    bool WaitForNext(double maxSeconds = 12) {
        return RunUntil([this] { return GamePlayDatas::bGameOver || thrower().bCanThrow; }, maxSeconds);
    }

private:
    content::GameServices services_;
    AdSuspension suspension_;
    int sink_ = 0;
};

}  // namespace arcadescene
