// The real "Distance" as the app runs it (tests/scenes/play_scene_fixture.h).
//
// Throws are aimed from the scene's own positions: the waiting ball and the
// rim's mouth from the court report, solved with the ballistics of the fixed
// 0.02 s step (playscene::VelocityFor), turned into a drag of v x mass /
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
#include "engine/render/Render.h"
#include "engine/services/Services.h"
#include "engine/ui/UI.h"
#include "game/distance/DistanceBall.h"
#include "game/distance/DistanceThrowBall.h"
#include "game/frontend/SceneGlobal.h"
#include "game/shared/GamePlayDatas.h"
#include "tests/scenes/play_scene_fixture.h"

namespace distancescene {

using namespace eng;
using D = content::distance::DistanceTuning;
using playscene::kG;
using playscene::kStep;
using playscene::TempStore;
using playscene::VelocityFor;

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

class DistanceRun : public playscene::PlayRun {
public:
    // fillRate: chance that an advert load finds one (the offer needs a rewarded advert).
    explicit DistanceRun(const std::string& dataDir, uint64_t seed = 3, float fillRate = 0.9f)
        : PlayRun(dataDir, seed, true) {
        ads->settings().fillRate = fillRate;
        world.LoadScene(content::distance::kSceneName);
    }

    DistanceThrowBall& thrower() { return *DistanceThrowBall::_instance; }
    GameObject* waitingObject() { return thrower().objNewBall.get(); }
    DistanceBall* waitingBall() { return waitingObject() ? waitingObject()->GetComponent<DistanceBall>() : nullptr; }
    content::distance::CourtState court() { return content::distance::DescribeCourt(world); }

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

    // A throw that leaves with launch velocity v (units/s).
    void ThrowWithVelocity(Vector2 v) { Drag(v / kSpeedPerDrag); }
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
};

}  // namespace distancescene
