// The real "PlayArcade" as the app runs it (tests/scenes/play_scene_fixture.h).
//
// Throws are aimed from the scene's own positions: the waiting ball's
// position and a target point (a rim's mouth, a board face), solved with the
// ballistics of the fixed 0.02 s physics step, then turned into a drag of
// v / 1.32 world units and into pointer pixels through the play camera.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "content/arcade/ArcadeScene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/pool/Pool.h"
#include "engine/render/Render.h"
#include "engine/services/Services.h"
#include "engine/ui/UI.h"
#include "game/arcade/Balls.h"
#include "game/arcade/ThrowBall.h"
#include "game/frontend/SceneGlobal.h"
#include "game/pools/PoolNames.h"
#include "game/services/DataManager.h"
#include "game/shared/GamePlayDatas.h"
#include "tests/scenes/play_scene_fixture.h"

namespace arcadescene {

using namespace eng;
using T = content::arcade::ArcadeTuning;

using playscene::kDt;
using playscene::kG;
using playscene::kStep;
using playscene::PositionAfter;
using playscene::TempStore;
using playscene::VelocityFor;

inline constexpr float kForcePerDrag = 1.32f;  // 1.2 x the thrower's power 1.1, mass 1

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

// A bank shot off rim's board (playscene::BankInto) with this court's ball.
inline std::optional<Vector2> BankInto(Vector3 from, Vector3 boardFace, Vector3 mouth, float cap, float hb = 1.8f) {
    return playscene::BankInto(from, boardFace, mouth, cap, T::kBallRadius, kForcePerDrag, hb);
}

class ArcadeRun : public playscene::PlayRun {
public:
    explicit ArcadeRun(const std::string& dataDir, uint64_t seed = 3, bool quietLog = true)
        : PlayRun(dataDir, seed, quietLog) {
        world.LoadScene(content::arcade::kSceneName);
    }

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

    // Waits for a single ball (or three) to wait at the shooting position and
    // for the camera to settle on it.
    bool WaitForBall(double maxSeconds = 8) {
        const bool ok = RunUntil([this] { return ThrowBall::_instance && thrower().bCanThrow; }, maxSeconds);
        RunFor(1.2);
        return ok;
    }

    using PlayRun::Drag;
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
};

}  // namespace arcadescene
