/*
 * Runs a repeating cycle of shots. CreateBall draws a distance step, spawns the ball and has
 * FrameShot move the camera; the end of that pan, or a timer when there is nothing to pan, calls
 * JSThrow, which works out the impulse and schedules AutoThrow. AutoThrow launches the ball and
 * lets go of it, and the cycle resumes when the ball calls CreateBall through
 * AutoBall::AskNextBall. The stages hand the shot on in shared fields such as power, objNewBall
 * and ThrowForce, so their order matters.
 */
#include "game/frontend/AutoThrowBall.h"

#include <algorithm>
#include <cmath>

#include "engine/pool/Pool.h"
#include "engine/render/Render.h"
#include "engine/tween/Tween.h"
#include "game/frontend/AutoBall.h"
#include "game/pools/PoolNames.h"
#include "game/pools/PoolsManager.h"
#include "game/shared/BallRules.h"
#include "game/shared/ThrowMath.h"

using namespace eng;

// The strings must match those passed to Invoke, which names its target by text.
AutoThrowBall::AutoThrowBall() {
    RegisterInvoke("CreateBall", &AutoThrowBall::CreateBall);
    RegisterInvoke("JSThrow", &AutoThrowBall::JSThrow);
    RegisterInvoke("AutoThrow", &AutoThrowBall::AutoThrow);
}

void AutoThrowBall::Awake() {
    _instance = this;
    vecCreateBallPos = Vector3(kStartX, 0, 0);
    lstColPair.clear();
    // After the menu's set-up, which runs before the first frame and prepares
    // the pool and the ball colour.
    Invoke("CreateBall", kFirstShotDelay);
}

void AutoThrowBall::CreateBall() {
    startx = Random::Range(0, kSteps);
    // Power has to be set before FrameShot, which uses it to predict the height of the lob. Step
    // 10, for example, gives power 1.176 and a shot from x = 45.
    ChangePower(startx);
    vecCreateBallPos = Vector3(static_cast<float>(startx) + kStartX, 0, 0);

    Transform* t = nullptr;
    if (!PoolsManager::SpawnBall(PoolNames::AUTOBALL, vecCreateBallPos, "AutoThrowBall.CreateBall", t)) return;
    objNewBall = t ? t->gameObject() : nullptr;
    AutoBall* ball = objNewBall ? objNewBall->GetComponent<AutoBall>() : nullptr;
    if (ball) ball->InitLanqiu();
    NewBallRigidbody = ball && ball->thisRigidbody ? ball->thisRigidbody.get()
                                                   : (objNewBall ? objNewBall->GetComponent<Rigidbody>() : nullptr);

    // Frame the shot: the size tween is replaced, a pan still running is
    // left alone; the aim follows the end of the pan.
    FrameShot(false);
}

namespace {
Transform* CameraParent(Camera* cam) { return cam ? cam->transform()->parent() : nullptr; }
}  // namespace

void AutoThrowBall::FrameShot(bool snap) {
    Camera* cam = Camera::main(world());
    Transform* parent = CameraParent(cam);
    // The box: from beyond the rim (its board and pole) to the shooter, from
    // the floor to the top of the lob (the launch's rise, v² / 2g).
    const float rimX = transCameraRimPos ? transCameraRimPos->position().x : vecCreateBallPos.x;
    const float mass = NewBallRigidbody ? std::max(NewBallRigidbody->mass(), 1e-3f) : 1.0f;
    // The same vertical impulse JSThrow will give, divided by the mass. With power 1.5 and mass 1,
    // vy is 29.85 and the rise about 45.4 units.
    const float vy = viewY * power / mass;
    const float apex = vecCreateBallPos.y + vy * vy / (2 * 9.81f);
    vecFrameMin = Vector2(std::min(rimX, vecCreateBallPos.x) - kCourtBeyondRim - kFrameRoom, -1.5f - kFrameRoom);
    vecFrameMax = Vector2(std::max(rimX, vecCreateBallPos.x) + kFrameRoom, apex + kFrameRoom);
    if (!cam) {
        if (!snap) Invoke("JSThrow", kPanTweenTime);  // no camera to wait for: aim after the same time
        return;
    }
    const Rect r = rectCourtView;
    const float aspect = std::max(cam->aspect(), 1e-3f);
    const Vector2 box = vecFrameMax - vecFrameMin;
    // Orthographic size is half the visible height. Each term is the size at which one side of the
    // box just fills its share of the screen, and the larger one fits both. A 60 by 48 box in a
    // full view of aspect 1.5 needs 20 for its width and 24 for its height, so 24 is used.
    const float size = std::max(box.x / (2 * std::max(r.width, 0.05f) * aspect),
                                box.y / (2 * std::max(r.height, 0.05f)));
    // Offsets the camera so that the box is centred in rectCourtView, not on the screen. If the
    // view is the right half (x 0.5, width 0.5), its centre is 0.75 and centreX drops by a quarter
    // of the visible width.
    const float centreX = (vecFrameMin.x + vecFrameMax.x) * 0.5f + (0.5f - (r.x + r.width * 0.5f)) * 2 * size * aspect;
    Tweens::Kill(cam);
    if (snap) {
        cam->orthographicSize = size;
        // A running pan is left to finish, because its completion is what calls JSThrow for the
        // waiting ball.
        if (parent && !Tweens::IsTweening(parent)) {
            Vector3 p = parent->position();
            parent->SetPosition({centreX, p.y, p.z});
        }
        return;
    }
    Tweens::OrthoSizeTo(cam, size, kSizeTweenTime).SetEase(Ease::InOutQuad);
    if (parent) {
        Ref<AutoThrowBall> self(this);
        Tweens::MoveXTo(parent, centreX, kPanTweenTime).SetEase(Ease::InOutQuad).OnComplete([self] {
            if (self) self->JSThrow();
        });
    } else {
        Invoke("JSThrow", kPanTweenTime);
    }
}

float AutoThrowBall::FrameCentreY(float size) const {
    const Rect& r = rectCourtView;
    // The vertical counterpart of centreX in FrameShot; the aspect drops out because size already
    // measures height.
    return (vecFrameMin.y + vecFrameMax.y) * 0.5f + (0.5f - (r.y + r.height * 0.5f)) * 2 * size;
}

void AutoThrowBall::JSThrow() {
    if (!objNewBall) return;  // the waiting ball went with its scene
    const Vector3 p = objNewBall->transform()->position();
    vecStartPosForce = Vector3(p.x, p.y, 0);
    const float r = Random::Range(-fOffx, fOffx);
    viewX = r + kLobOffset;
    // The rim lies towards smaller x, so viewX is subtracted. The spread alters only the
    // horizontal part: with r = 0.5 and power 1.2 the impulse is about (-24.48, 23.88).
    vecEndPosForce = Vector3(vecStartPosForce.x - viewX, vecStartPosForce.y + viewY, 0);
    ThrowForce = Vector3((vecEndPosForce.x - vecStartPosForce.x) * power,
                         (vecEndPosForce.y - vecStartPosForce.y) * power, 0);
    Invoke("AutoThrow", kThrowDelay);
}

void AutoThrowBall::AutoThrow() {
    ThrowMath::LaunchBody(NewBallRigidbody.get(), ThrowForce);
    if (AutoBall* ball = objNewBall ? objNewBall->GetComponent<AutoBall>() : nullptr) {
        ball->bIsThrow = true;
        ThrowMath::PlayLaunchWhoosh(ball->audioSource.get());
    }
    // From here the ball runs on its own; with objNewBall empty, JSThrow returns early until
    // CreateBall supplies another.
    objNewBall.reset();
    NewBallRigidbody.reset();
}

void AutoThrowBall::ChangePower(int nX) {
    // A step outside the table leaves the previous power in place.
    if (nX >= 0 && nX < static_cast<int>(kPowerTable.size())) power = kPowerTable[static_cast<size_t>(nX)];
}

void AutoThrowBall::AddToCloth(const ClothColliderPair& col) { BallRules::AddToNet(lstColPair, netCloth.get(), col); }

void AutoThrowBall::DelToCloth(const ClothColliderPair& col) { BallRules::DelFromNet(lstColPair, netCloth.get(), col); }
