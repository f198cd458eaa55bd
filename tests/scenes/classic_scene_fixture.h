// The classic scenes as the app runs them (headless, in-process, the app's
// services and frame loop, real pointer events), for the scene tests and the
// screenshot-script tool: loading a scene, starting a run, solved lobs into
// the rim turned into drags, and waiting for a ball's outcome. Throws are
// solved with the ballistics of the fixed 0.02 s step (playscene::VelocityFor)
// and turned into a drag of v x mass / power world units, then into pointer
// pixels through the play camera.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>

#include "content/classic/ClassicScenes.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UI.h"
#include "game/audio/SoundController.h"
#include "game/classic/AdaptiveCamera.h"
#include "game/classic/AutoThrow.h"
#include "game/classic/Ball.h"
#include "game/classic/ClassicPrefs.h"
#include "game/classic/ControllerArcade.h"
#include "game/classic/ControllerDistance.h"
#include "game/classic/ControllerTimeAttack.h"
#include "game/classic/GameController.h"
#include "game/classic/MenuController.h"
#include "game/classic/Shooter.h"
#include "game/services/SoundSwitches.h"
#include "game/shared/GamePlayDatas.h"
#include "tests/scenes/play_scene_fixture.h"

namespace classicscene {

using namespace eng;
using playscene::kG;
using playscene::kStep;
using playscene::TempStore;
using playscene::VelocityFor;
using T = content::classic::ClassicTuning;

// Counts the ball events of the run.
struct Outcomes {
    int goals = 0, fails = 0;
    bool clear = false;
    int g, f;
    Outcomes() {
        g = Ball::OnGoal.Subscribe([this](float, float, bool, bool c, bool) { ++goals, clear = c; });
        f = Ball::OnFail.Subscribe([this] { ++fails; });
    }
    ~Outcomes() {
        Ball::OnGoal.Unsubscribe(g);
        Ball::OnFail.Unsubscribe(f);
    }
    Outcomes(const Outcomes&) = delete;
    Outcomes& operator=(const Outcomes&) = delete;
};

class ClassicRun : public ::testing::Test {
protected:
    TempStore store;
    playscene::PlayRun run{store.str(), 20261222, true};

    void TearDown() override { Shooter::aimDotsNum = 60; }

    void Load(const char* scene) {
        run.world.LoadScene(scene);
        run.RunFor(0.2);
    }
    GameController* gc() { return GameController::data.get(); }
    Shooter* shooter() { return gc()->shooter.get(); }
    Vector3 Mouth() { return run.world.Find("trigger1")->transform()->position(); }

    // Taps the help panel's start button, waits for the first ball and its zoom.
    void StartRun() {
        ASSERT_TRUE(run.TapButton("StartButton"));
        ASSERT_TRUE(run.RunUntil([&] { return shooter()->currentBall && !AdaptiveCamera::needResize; }, 3));
        run.RunFor(0.3);  // the left-edge hold settles
    }

    // A lob from the waiting ball that falls into the mouth at about
    // `descent` degrees (the mouth is aimed 0.1 above the trigger's centre).
    Vector2 LobDrag(float descent = 55) {
        const Vector3 from = shooter()->currentBall->transform()->position();
        const Vector3 to = Mouth() + Vector3(0, 0.1f, 0);
        std::optional<Vector2> best;
        float bestMiss = 1e9f;
        for (int n = 20; n < 500; ++n) {
            const Vector2 v = VelocityFor(from, to, n);
            const float vyEnd = v.y - kG * kStep * static_cast<float>(n);
            const float angle = glm::degrees(std::atan2(-vyEnd, std::fabs(v.x)));
            if (std::fabs(angle - descent) < bestMiss) best = v, bestMiss = std::fabs(angle - descent);
        }
        const float mass = shooter()->ballRigidbody->mass();
        return *best * mass / shooter()->power;
    }

    // Throws `drag` world units from a press placed so that the whole drag
    // stays inside the safe area of the screen.
    void Throw(Vector2 drag) {
        Input& in = run.world.System<Input>();
        const Vector2 press0 = in.ViewportToScreen({0.5f, 0.5f});
        const Vector2 span = run.PixelAt(press0, drag) - press0;  // pixels of the drag
        const Vector2 screen{static_cast<float>(run.world.screen().width),
                             static_cast<float>(run.world.screen().height)};
        // Centre the drag on the screen.
        const Vector2 press = screen * 0.5f - span * 0.5f;
        ASSERT_LT(std::fabs(span.x), screen.x * 0.9f);
        ASSERT_LT(std::fabs(span.y), screen.y * 0.9f);
        run.Drag(drag, press);
    }

    // Waits until the ball in flight has been judged.
    bool AwaitOutcome(const Outcomes& o, int before) {
        return run.RunUntil([&] { return o.goals + o.fails > before; }, 8);
    }
};

}  // namespace classicscene
