// The thrower's pointer handling, aiming, trajectory lines and launch.
#include "game/arcade/ThrowBall.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "game/arcade/Balls.h"
#include "game/arcade/Map.h"
#include "game/playui/ShowLeftBallNum.h"
#include "game/services/PlayerSettings.h"
#include "game/shared/GamePlayDatas.h"
#include "game/shared/NoScoreLine.h"
#include "game/shared/ThrowMath.h"

using namespace eng;

namespace {
using ThrowMath::kDeg2Rad;
using ThrowMath::kForceScale;
using ThrowMath::kRad2Deg;

// The unsigned angle in degrees between two vectors; 0 when either is zero.
float AngleDegrees(Vector3 a, Vector3 b) {
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    // A product this small means a vector with practically no length, for which the division below
    // has no useful result.
    if (denom < 1e-15f) return 0;
    // Rounding can carry the cosine just past 1 or -1, where acos would return NaN.
    const float c = std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}
}  // namespace

// Slot 0 of the Arcade thrower's effects sounds a taken offer; the Distance thrower's is 2.
ThrowBall::ThrowBall() : DragGesture(0) { RegisterInvoke("DelayTimeCreateBall", &ThrowBall::DelayTimeCreateBall); }

void ThrowBall::Awake() { _instance = this; }

void ThrowBall::Update() { PointerStep(); }

void ThrowBall::FixedUpdate() { AimStep(); }

// ---------------------------------------------------------------- advert offer
void ThrowBall::MarkAdvertBall() {
    if (Balls* b = objNewBall->GetComponent<Balls>()) b->SetADSBall();
}

AdvertBoard* ThrowBall::Board() const { return Map::_instance.get(); }

// ---------------------------------------------------------------- aim step
void ThrowBall::AimStep() {
    if (!MayAim()) return;
    Camera* cam = Camera::main(world());
    if (!cam) return;
    const Vector2 pointer = world().System<Input>().mousePosition();
    if (!bThreeBall) {
        if (!objNewBall) return;
        AimAtPointer(*cam, pointer);
        AimWaitingBall();
        // MarkNoScore reads the dots in vecLinePos, so it has to follow the aiming of the waiting
        // ball. ThrowForce is an impulse, so dividing by the mass gives the launch velocity: 12
        // N·s on a mass of 2 is 6 units per second.
        MarkNoScore(line.get(), objNewBall.get(), objNewBall->transform()->position(), ThrowForce / WaitingMass(),
                    false);
        FinishAim(*cam, pointer, line.get());
    } else {
        // AimThreeBalls dereferences all three balls without checking, so an incomplete set must
        // be turned away here.
        if (objThreeBalls.size() < 3 || !objThreeBalls[0] || !objThreeBalls[1] || !objThreeBalls[2]) return;
        AimAtPointer(*cam, pointer);
        AimThreeBalls();
        FinishAim(*cam, pointer, lineThree[0].get());
    }
}

// Splits the dots in vecLinePos into a plain part and a marked tail. AimedRim picks the rim the
// throw comes down through, and MarkedFrom returns the first dot to mark, measured from that rim's
// x. The start value of from, the dot count, means that nothing is marked, and it stays so without
// a Balls component or an aimed rim.
void ThrowBall::MarkNoScore(LineRenderer* shown, const GameObject* ball, Vector3 start, Vector3 velocity,
                            bool threeBall) {
    bLineNoScore = false;
    nLineAimRim = -1;
    size_t from = vecLinePos.size();
    const Balls* b = ball ? ball->GetComponent<Balls>() : nullptr;
    // A single easy ball is exempt from the rule; it is never marked.
    if (b && (threeBall || !b->bIsEasy)) {
        std::vector<NoScoreLine::Rim> rims;
        std::vector<int> index;
        const Ref<GameObject>* objs[3] = {&objRim1, &objRim2, &objRim3};
        for (int i = 0; i < 3; ++i) {
            const GameObject* rim = objs[i]->get();
            if (!rim || !rim->activeInHierarchy()) continue;
            const Vector3 p = rim->transform()->position();
            rims.push_back({p.x, p.y});
            // Inactive rims are left out of the list, so k counts list entries, not rims. With
            // only rims 1 and 3 active, k = 1 is looked up as index[1] = 2, which is rim 3.
            index.push_back(i);
        }
        const float g = glm::length(world().System<PhysicsWorld>().gravity());
        const int k = NoScoreLine::AimedRim(start, Vector2(velocity.x, velocity.y), g, rims);
        if (k >= 0) {
            nLineAimRim = index[static_cast<size_t>(k)];
            from = NoScoreLine::MarkedFrom(vecLinePos, rims[static_cast<size_t>(k)].x, b->fNoScoreLineDistance,
                                           threeBall);
        }
    }
    bLineNoScore = from < vecLinePos.size();
    // The shown line stops where the marked tail begins; the two share a dot.
    const size_t join = from > 0 ? from - 1 : 0;
    // With from = 40 of 100 dots, join is 39: the shown line draws 40 dots, 0 to 39, and the tail
    // takes 39 to 99. With from = 0, join stays 0, so one plain dot remains and the tail holds
    // them all.
    if (shown) shown->drawCount = bLineNoScore ? static_cast<int>(join + 1) : -1;
    if (!lineNoScore) return;
    if (!bLineNoScore) {
        if (lineNoScore->enabled()) lineNoScore->SetEnabled(false);
        return;
    }
    lineNoScore->positions.assign(vecLinePos.begin() + static_cast<std::ptrdiff_t>(join), vecLinePos.end());
    if (!lineNoScore->enabled()) lineNoScore->SetEnabled(true);
}

void ThrowBall::AimThreeBalls() {
    const Vector3 S = mouseStartPos;
    const Vector3 I = vecInputStartPos;
    const Vector3 M = vecMouseMovePos;
    auto massOf = [this](int i) {
        const Rigidbody* rb = static_cast<size_t>(i) < ThreeBallsRigidbody.size() ? ThreeBallsRigidbody[i].get()
                                                                                  : nullptr;
        // A missing body or a mass of zero counts as 1, which keeps the division by mass defined.
        return rb && rb->mass() > 0 ? rb->mass() : 1.0f;
    };
    auto aimAt = [&](int i, Vector3 target) {
        const Vector2 f = kForceScale * GetForceFrom(S, target);
        ThreeThrowForce[static_cast<size_t>(i)] = Vector3(f.x, f.y, 0);
        UpdateTrajectoryThreeBall(objThreeBalls[static_cast<size_t>(i)]->transform()->position(),
                                  ThreeThrowForce[static_cast<size_t>(i)] / massOf(i), i);
    };
    if (ThreeThrowForce.size() < 3) ThreeThrowForce.resize(3, Vector3(0));

    aimAt(0, M);
    // Must come before balls 1 and 2 are aimed, because each aimAt refills the shared vecLinePos.
    // Only the first ball's path is therefore judged.
    MarkNoScore(lineThree[0].get(), objThreeBalls[0].get(), objThreeBalls[0]->transform()->position(),
                ThreeThrowForce[0] / massOf(0), true);

    // For a drag of M - I = (-4, -3), the angle is about 143.13, the offsets are 3 / 2.5 = 1.2 and
    // 4 * 0.25 = 1, and d is 5. That makes a1 about 142.93 and a2 about 142.73, so the targets lie
    // about 3.99 and 3.98 left of I.
    fThreeBallOffAngle = AngleDegrees(M - I, Vector3(1, 0, 0));
    fThreeBallAngleOffx = std::fabs(M.y - I.y) / 2.5f;
    fThreeBallAngleOffy = std::fabs(M.x - I.x) * 0.25f;
    const float d = glm::length(M - I);

    const float a1 = fThreeBallOffAngle - fThreeBallAngleOffx + fThreeBallAngleOffy;
    // The angle feeds only x; the height is the pointer's plus a step. With fThreeBallOffY at 0.4,
    // ball 1 aims 0.4 above the pointer and ball 2 about 0.87 above it.
    aimAt(1, Vector3(I.x + std::cos(a1 * kDeg2Rad) * d, M.y + fThreeBallOffY, 0));
    const float a2 = fThreeBallOffAngle - 2 * fThreeBallAngleOffx + 2 * fThreeBallAngleOffy;
    aimAt(2, Vector3(I.x + std::cos(a2 * kDeg2Rad) * d, M.y + 2.179f * fThreeBallOffY, 0));
}

// ---------------------------------------------------------------- drag to force
// 13, 15, 17 as the rims open.
float ThrowBall::DragCap() const { return GamePlayDatas::fThrowMaxPower; }

// ---------------------------------------------------------------- trajectory lines
void ThrowBall::UpdateTrajectoryThreeBall(Vector3 startPos, Vector3 forceVector, int nIndex) {
    if (nIndex < 0 || nIndex > 2) return;
    FillTrajectory(startPos, forceVector);
    ShowDots(lineThree[static_cast<size_t>(nIndex)].get());
    // Taken from the first ball alone; Launch later copies this one value to each ball of the
    // shot.
    if (nIndex == 0 && !vecLinePos.empty()) fLineLastX = vecLinePos.back().x;
}

void ThrowBall::ClearDots() {
    if (lineNoScore && lineNoScore->enabled()) lineNoScore->SetEnabled(false);
    // The flag selects which lines are hidden, so a call made after it has changed leaves the
    // other set as it was.
    if (bThreeBall) {
        for (auto& l : lineThree)
            if (l) l->SetEnabled(false);
    } else if (line && line->enabled()) {
        line->SetEnabled(false);
    }
}

namespace {
void SizeLines(ThrowBall& t) {
    // The dot buffer and the lines of the current kind of shot get the same length; the lines of
    // the other kind keep theirs.
    t.vecLinePos.assign(static_cast<size_t>(t.nDotsNum), Vector3(0));
    if (t.bThreeBall) {
        for (auto& l : t.lineThree)
            if (l) l->SetPositionCount(t.nDotsNum);
    } else if (t.line) {
        t.line->SetPositionCount(t.nDotsNum);
    }
}
}  // namespace

void ThrowBall::InitLine15() {
    nDotsNum = 15;
    SizeLines(*this);
}

void ThrowBall::InitLine50() {
    nDotsNum = 100;
    SizeLines(*this);
}

// ---------------------------------------------------------------- launch
void ThrowBall::Launch(GameObject* ball, Rigidbody* body, Vector3 force) {
    ThrowMath::LaunchBody(body, force);
    if (ball) {
        if (Balls* b = ball->GetComponent<Balls>()) {
            b->SetThrow();
            b->fLastLineX = fLineLastX;
        }
    }
}

namespace {
// The whoosh plays on the ball's own source; a three-ball shot plays one,
// on its first ball.
void PlayLaunchSound(GameObject* ball) {
    Balls* b = ball ? ball->GetComponent<Balls>() : nullptr;
    if (b) ThrowMath::PlayLaunchWhoosh(b->audioSource.get());
}
}  // namespace

void ThrowBall::throwBall() {
    if (!StartLaunch()) return;
    if (bNextIs15) {
        bNextIs15 = false;
        // Runs while bThreeBall still describes the departing shot, so SizeLines resizes that
        // shot's lines.
        InitLine15();
    }

    if (bThreeBall) {
        bThreeBall = false;
        nThreeBallCount = 0;
        if (Map::_instance) Map::_instance->ShowThreeBallPrg(0, nThreeBallNum);
        // Forces three slots in each list, so the indexed loops below stay in range; added slots
        // are empty.
        objThreeBalls.resize(3);
        ThreeBallsRigidbody.resize(3);
        ThreeThrowForce.resize(3, Vector3(0));
        for (size_t i = 0; i < 3; ++i) Launch(objThreeBalls[i].get(), ThreeBallsRigidbody[i].get(), ThreeThrowForce[i]);
        // The sound is found through the ball, so it has to play before the references are
        // dropped.
        PlayLaunchSound(objThreeBalls[0].get());
        for (size_t i = 0; i < 3; ++i) {
            objThreeBalls[i].reset();
            ThreeBallsRigidbody[i].reset();
            ThreeThrowForce[i] = Vector3(0);
        }
    } else {
        Launch(objNewBall.get(), NewBallRigidbody.get(), ThrowForce);
        PlayLaunchSound(objNewBall.get());
        // Letting go of the ball and its body ends the thrower's hold on them, so later aiming
        // cannot touch a ball in flight.
        objNewBall.reset();
        NewBallRigidbody.reset();
    }

    if (bThrowFireBall) {
        bThrowFireBall = false;
        // The count is passed as it stands, not as zero, so the board shows whatever
        // nFireBallCount holds at launch.
        if (Map::_instance) Map::_instance->ShowFireBallPrg(nFireBallCount, nFireBallNum);
    }
    // Runs once per throw, so a three-ball shot also costs a single ball of the supply.
    nHaveBall -= 1;
    if (ShowLeftBallNum::Instance) ShowLeftBallNum::Instance->ShowBalls(nHaveBall);
    bIsCreated = false;
}
