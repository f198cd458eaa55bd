// The real "Distance" as the app runs it, headless and in-process: the
// services the app installs (save store in a temp folder, advert overlay),
// the app's frame loop with the advert suspension, and real pointer events.
//
// Throws are aimed from the scene's own positions: the waiting ball and the
// rim's mouth from the court report, solved with the ballistics of the fixed
// 0.02 s step (arcadescene::VelocityFor), turned into a drag of v x mass /
// 1.32 world units (the thrower's impulse is 1.2 x power 1.1 x the capped
// drag) and into pointer pixels through the play camera.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "content/distance/DistanceScene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/AdNetwork.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "game/distance/DistanceBall.h"
#include "game/distance/DistanceThrowBall.h"
#include "game/frontend/SceneGlobal.h"
#include "game/shared/GamePlayDatas.h"
#include "tests/scenes/arcade_scene_fixture.h"

namespace distancescene {

using namespace eng;
using D = content::distance::DistanceTuning;
using arcadescene::kG;
using arcadescene::kStep;
using arcadescene::TempStore;
using arcadescene::VelocityFor;

// Launch speed per world unit of drag with the scene's ball.
inline constexpr float kSpeedPerDrag = 1.32f / D::kBallMass;

// The cap of the thrower at nLevelAddX, world units of drag: 10 at x = 17,
// one more for every 6.73 units further back.
inline float CapAt(int nLevelAddX) { return static_cast<float>(nLevelAddX) / 6.73f + 10; }

// A lob into the mouth: of the flight times whose launch speed stays within
// `speedShare` of what the cap allows, the one whose descent at the mouth is
// nearest `wantAngle` degrees. Also gives that descent angle.
struct Lob {
    Vector2 v{0};
    float descent = 0;  // degrees below the horizontal at the mouth
};
inline std::optional<Lob> LobInto(Vector3 from, Vector3 mouth, float cap, float wantAngle = 62,
                                  float speedShare = 0.9f) {
    std::optional<Lob> best;
    float bestMiss = 1e9f;
    for (int n = 20; n < 600; ++n) {
        const Vector2 v = VelocityFor(from, mouth, n);
        if (glm::length(v) > speedShare * cap * kSpeedPerDrag) continue;
        const float vyEnd = v.y - kG * kStep * n;
        const float angle = glm::degrees(std::atan2(-vyEnd, std::fabs(v.x)));
        const float miss = std::fabs(angle - wantAngle);
        if (miss < bestMiss) best = Lob{v, angle}, bestMiss = miss;
    }
    return best;
}

class DistanceRun {
public:
    World world;
    std::vector<std::string> lines;  // "tag: text"
    std::vector<std::string> scenes;
    double loadedAt = 0;  // unscaled time of the latest scene load
    LocalAdNetwork* ads = nullptr;
    // What the tests press: a point low on the right, clear of every button.
    Vector2 pressViewport{0.86f, 0.12f};

    // fillRate: chance that an advert load finds one (the offer needs a rewarded advert).
    explicit DistanceRun(const std::string& dataDir, uint64_t seed = 3, float fillRate = 0.9f) {
        SceneGlobal::STR_LOADSCENE.clear();
        sink_ = Log::AddSink([this](const LogLine& l) { lines.push_back(l.tag + ": " + l.text); });
        Log::SetStderr(false);
        Random::Seed(seed);
        content::RegisterScenes(world);
        world.AddSceneLoadedHook([this](const std::string& n) {
            scenes.push_back(n);
            loadedAt = now();
        });
        services_ = content::InstallServices(world, {dataDir, true});
        ads = &world.System<LocalAdNetwork>();
        ads->settings().seed = seed + 1;
        ads->settings().fillRate = fillRate;
        ads->Reseed(seed + 1);
        world.LoadScene(content::distance::kSceneName);
    }
    ~DistanceRun() {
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

    DistanceThrowBall& thrower() { return *DistanceThrowBall::_instance; }
    GameObject* waitingObject() { return thrower().objNewBall.get(); }
    DistanceBall* waitingBall() { return waitingObject() ? waitingObject()->GetComponent<DistanceBall>() : nullptr; }
    content::distance::CourtState court() { return content::distance::DescribeCourt(world); }
    Camera& camera() { return *Camera::main(world); }
    bool PanelShown(const std::string& name) {
        auto p = world.System<UiSystem>().ActivePanels();
        return std::find(p.begin(), p.end(), name) != p.end();
    }
    int Count(const std::string& needle) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(needle) != std::string::npos;
        }));
    }

    // Waits for a ball to wait at the shooting position and for the view to
    // stop moving (the rig and the re-framing tweens), so that a drag reads
    // the same world distance from its press to its release.
    bool WaitForBall(double maxSeconds = 10) {
        if (!RunUntil([this] { return DistanceThrowBall::_instance && thrower().bCanThrow && waitingObject(); },
                      maxSeconds))
            return false;
        return WaitForStillCamera();
    }
    bool WaitForStillCamera(double maxSeconds = 8) {
        Vector3 last = camera().transform()->position();
        float lastSize = camera().orthographicSize;
        int still = 0;
        return RunUntil(
            [&] {
                const Vector3 p = camera().transform()->position();
                const float s = camera().orthographicSize;
                still = (glm::length(p - last) < 1e-4f && std::fabs(s - lastSize) < 1e-4f) ? still + 1 : 0;
                last = p, lastSize = s;
                return still >= 10;
            },
            maxSeconds);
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

    // Press, drag in a few moves, release: a throw of `drag` world units.
    void Drag(Vector2 drag) {
        Input& in = world.System<Input>();
        const Vector2 press = PressPixel();
        const Vector2 end = PixelAt(press, drag);
        in.Queue(InputEvent::MouseDown(press));
        Frame();
        for (int i = 1; i <= 4; ++i) {
            in.Queue(InputEvent::MouseMove(press + (end - press) * (i / 4.0f)));
            Frame();
        }
        Frame();
        in.Queue(InputEvent::MouseUp(end));
        Frame();
    }
    // A throw that leaves with launch velocity v (units/s).
    void ThrowWithVelocity(Vector2 v) { Drag(v / kSpeedPerDrag); }
    // A press and release on a world point (a tap on the advert offer).
    void TapWorld(Vector3 p) {
        const Vector3 s = camera().WorldToScreenPoint(p);
        Input& in = world.System<Input>();
        in.Queue(InputEvent::MouseDown(Vector2(s.x, s.y)));
        Frame();
        in.Queue(InputEvent::MouseUp(Vector2(s.x, s.y)));
        Frame();
    }
    // A tap on an active button by object name; false if there is none.
    bool TapButton(const std::string& name) {
        auto vp = world.System<UiSystem>().ButtonCentreViewport(name);
        if (!vp) return false;
        const Vector2 px = world.System<Input>().ViewportToScreen(*vp);
        Input& in = world.System<Input>();
        in.Queue(InputEvent::MouseDown(px));
        Frame();
        in.Queue(InputEvent::MouseUp(px));
        Frame();
        return true;
    }

    Vector3 ballPos() {
        GameObject* b = waitingObject();
        EXPECT_TRUE(b) << "no ball waits";
        return b ? b->transform()->position() : thrower().vecCreateBallPos;
    }

    // Lobs the waiting ball into the mouth with the cap it has now; false if
    // the cap allows no lob.
    bool ThrowInto(float wantAngle = 62) {
        const auto lob = LobInto(ballPos(), court().mouth, GamePlayDatas::fDistanceThrowMaxPower, wantAngle);
        if (!lob) return false;
        ThrowWithVelocity(lob->v);
        return true;
    }
    // A lob that lands on the floor halfway to the rim, touching nothing: an
    // air ball that fails on its second bounce.
    void ThrowShort() {
        const Vector3 from = ballPos();
        const Vector3 land{(from.x + court().mouth.x) * 0.5f, D::kFloorTop + D::kBallRadius, 0};
        ThrowWithVelocity(VelocityFor(from, land, 60));
    }

    // Runs until the launched ball has asked for the next one (or the run ended).
    bool WaitForNext(double maxSeconds = 15) {
        return RunUntil([this] { return GamePlayDatas::bGameOver || thrower().bCanThrow; }, maxSeconds);
    }

    static constexpr float kDt = 1.0f / 60;  // the app's headless frame

private:
    content::GameServices services_;
    AdSuspension suspension_;
    int sink_ = 0;
};

}  // namespace distancescene
