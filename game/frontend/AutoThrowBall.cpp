#include "game/frontend/AutoThrowBall.h"

#include <cmath>

#include "engine/pool/Pool.h"
#include "engine/render/Render.h"
#include "engine/tween/Tween.h"
#include "game/frontend/AutoBall.h"
#include "game/shared/BallRules.h"
#include "game/shared/PoolNames.h"
#include "game/shared/PoolsManager.h"
#include "game/shared/ThrowMath.h"

using namespace eng;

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
    ChangePower(startx);
    vecCreateBallPos = Vector3(static_cast<float>(startx) + kStartX, 0, 0);

    ObjectPool* pool = PoolsManager::POOL_OBJS.get();
    if (!pool) {
        Log::Error("game", "AutoThrowBall.CreateBall: null reference (PoolsManager.POOL_OBJS)");
        return;
    }
    Transform* t = pool->Spawn(PoolNames::AUTOBALL, vecCreateBallPos, kIdentity);
    objNewBall = t ? t->gameObject() : nullptr;
    AutoBall* ball = objNewBall ? objNewBall->GetComponent<AutoBall>() : nullptr;
    if (ball) ball->InitLanqiu();
    NewBallRigidbody = ball && ball->thisRigidbody ? ball->thisRigidbody.get()
                                                   : (objNewBall ? objNewBall->GetComponent<Rigidbody>() : nullptr);

    // Frame the shooter and the rim: the size tween is replaced, a pan still
    // running is left alone; the aim follows the end of the pan.
    const float rimX = transCameraRimPos ? transCameraRimPos->position().x : vecCreateBallPos.x;
    Camera* cam = Camera::main(world());
    Transform* parent = cam ? cam->transform()->parent() : nullptr;
    if (cam) {
        Tweens::Kill(cam);
        Tweens::OrthoSizeTo(cam, std::fabs(vecCreateBallPos.x - rimX) * 0.25f, kSizeTweenTime)
            .SetEase(Ease::InOutQuad);
    }
    if (parent) {
        Ref<AutoThrowBall> self(this);
        Tweens::MoveXTo(parent, (vecCreateBallPos.x + rimX) * 0.5f + 2, kPanTweenTime)
            .SetEase(Ease::InOutQuad)
            .OnComplete([self] {
                if (self) self->JSThrow();
            });
    } else {
        // No camera rig to wait for: aim after the same time.
        Invoke("JSThrow", kPanTweenTime);
    }
}

void AutoThrowBall::JSThrow() {
    if (!objNewBall) return;  // the waiting ball went with its scene
    const Vector3 p = objNewBall->transform()->position();
    vecStartPosForce = Vector3(p.x, p.y, 0);
    const float r = Random::Range(-fOffx, fOffx);
    viewX = r + kLobOffset;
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
    objNewBall.reset();
    NewBallRigidbody.reset();
}

void AutoThrowBall::ChangePower(int nX) {
    if (nX >= 0 && nX < static_cast<int>(kPowerTable.size())) power = kPowerTable[static_cast<size_t>(nX)];
}

void AutoThrowBall::AddToCloth(const ClothColliderPair& col) { BallRules::AddToNet(lstColPair, netCloth.get(), col); }

void AutoThrowBall::DelToCloth(const ClothColliderPair& col) { BallRules::DelFromNet(lstColPair, netCloth.get(), col); }
