/*
 * Turns pointer input into a throw: PointerStep opens a press, and on release drops it or calls
 * the thrower's throwBall. In between, the aim helpers turn the drag into ThrowForce and the
 * preview's dots, and FinishAim calls the throw off at the screen edge. StartLaunch and SetOffer
 * keep the waiting ball's flags and the advert board in step. The derived thrower supplies the aim
 * step, the drag cap and the launch.
 */
#include "game/play/DragGesture.h"

#include "engine/input/Input.h"
#include "game/audio/SoundEFX.h"
#include "game/playui/ADSBonusBallUI.h"
#include "game/playui/ShowADS.h"
#include "game/services/ADSManager.h"
#include "game/services/PlayerSettings.h"
#include "game/shared/GamePlayDatas.h"
#include "game/shared/ThrowMath.h"

using namespace eng;

namespace {
constexpr float kOfferTakenVolume = 0.7f;
}  // namespace

void DragGesture::DropPress() {
    bIsPress = false;
    ClearDots();
}

void DragGesture::PointerStep() {
    if (ThrowMath::GameStopped(world())) {
        // A finger held down when the game stopped is not a throw after it.
        if (bIsPress) DropPress();
        return;
    }
    if (GamePlayDatas::bGameOver || ThrowMath::PressStartedOverUi()) return;
    Input& input = world().System<Input>();
    Camera* cam = Camera::main(world());

    if (input.GetMouseButtonDown(0) && !bIsPress) {
        // The offer is tested before a press opens, and only while a created ball carries it;
        // otherwise the same tap would also start an aim.
        if (bCanClickADS && bIsCreated && objNewBall && cam &&
            ThrowMath::TapsAdvertOffer(world(), *cam, input.mousePosition(), ray, rayHit)) {
            TakeAdvertOffer();
            return;  // the tap takes the offer; no press begins
        }
        if (cam) {
            bIsPress = true;
            // Any force still stored belongs to an earlier aim, so the release must not use it
            // unless an aim step runs first.
            bAimedSincePress_ = false;
            const Vector2 m = input.mousePosition();
            vecPressPixel_ = m;
            mouseStartPos = cam->ScreenToWorldPoint(Vector3(m.x, m.y, 0));
            vecInputStartPos = Vector3(mouseStartPos.x, mouseStartPos.y, 0);
        }
    }

    if (input.GetMouseButtonUp(0) && bIsPress) {
        // A release made by a focus loss or a cancelled touch is not the
        // player letting go: the press is dropped as at the screen edge.
        if (input.pointerCanceled()) {
            DropPress();
            return;
        }
        // A tap (or a wobble of the finger) is not a throw: nothing is spent.
        if (ThrowMath::IsTap(input, vecPressPixel_, input.mousePosition())) {
            // Compared in pixels from where the press began, so this test does not depend on the
            // camera.
            DropPress();
            return;
        }
        if (!bIsThrowBall && !bAimedSincePress_) {
            AimStep();
            if (!bIsPress) return;  // dropped at the screen edge
        }
        // The press ends even if the ball is already launched; only a waiting ball is thrown.
        bIsPress = false;
        if (!bIsThrowBall) {
            ClearDots();
            throwBall();
        }
    }
}

void DragGesture::TakeAdvertOffer() {
    // bCanClickADS stays true here. That pair, the ball's offer on and bCanPlayADS off, is how
    // StartLaunch knows the offer was taken and restarts the board's timer.
    GamePlayDatas::bCanPlayADS = false;
    MarkAdvertBall();
    if (ShowADS::instance) ShowADS::instance->CloseADSClick();
    if (AdvertBoard* board = Board()) board->CloseCanADS();
    if (SoundEFX* efx = GetComponent<SoundEFX>()) efx->PlayClipNoLoop(offerTakenSlot_, kOfferTakenVolume);
    if (ADSManager::_instance) ADSManager::_instance->ShowRewardedAd();
    if (ADSBonusBallUI::instance) ADSBonusBallUI::instance->ShowAdsBonusBallUI();
}

bool DragGesture::MayAim() const {
    return !GamePlayDatas::bGameOver && !ThrowMath::PressStartedOverUi() && bIsPress && !bIsThrowBall;
}

bool DragGesture::FinishAim(const Camera& cam, Vector2 pointer, const LineRenderer* shown) {
    // Set before the edge test, so an aim that is called off counts as done too.
    bAimedSincePress_ = true;
    if (!ThrowMath::AtScreenEdge(cam.ScreenToViewportPoint(Vector3(pointer.x, pointer.y, 0)))) return false;
    // The preview fades out where it was: the throw was called off.
    if (lineCancelFade && shown && shown->enabled()) lineCancelFade->Play(*shown);
    DropPress();
    return true;
}

// ---------------------------------------------------------------- aim
void DragGesture::AimAtPointer(const Camera& cam, Vector2 pointer) {
    const Vector3 p = cam.ScreenToWorldPoint(Vector3(pointer.x, pointer.y, 0));
    // Pulling back mirrors the pointer through the press point: pressed at x = 2 and dragged to x
    // = 5, the aim is at 2 * 2 - 5 = -1, as far to the other side.
    if (world().System<PlayerSettings>().bPullBackAim)
        vecMouseMovePos = Vector3(2 * vecInputStartPos.x - p.x, 2 * vecInputStartPos.y - p.y, 0);
    else vecMouseMovePos = Vector3(p.x, p.y, 0);
}

float DragGesture::WaitingMass() const {
    // A missing body or a mass of 0 gives 1, so the division in AimWaitingBall stays defined.
    return NewBallRigidbody && NewBallRigidbody->mass() > 0 ? NewBallRigidbody->mass() : 1.0f;
}

void DragGesture::AimWaitingBall() {
    const Vector2 f = ThrowMath::kForceScale * GetForceFrom(mouseStartPos, vecMouseMovePos);
    ThrowForce = Vector3(f.x, f.y, 0);
    // An impulse divided by the mass is a launch velocity: 6 on a mass of 2 is previewed at 3
    // units per second.
    UpdateTrajectory(objNewBall->transform()->position(), ThrowForce / WaitingMass());
}

Vector2 DragGesture::GetForceFrom(Vector3 fromPos, Vector3 toPos) {
    // The cap comes before the multiplier, so at the default power of 1.1 a drag capped to length
    // 2 gives 2.2, more than the cap itself.
    vec2Temp = ThrowMath::CapDrag(fromPos, toPos, DragCap());
    vec2MaxPower = vec2Temp;
    return vec2Temp * power;
}

// The dot buffer follows nDotsNum (15; 100 for the Arcade's easy ball)
// before the shared arithmetic fills it; the working values stay readable.
void DragGesture::FillTrajectory(Vector3 startPos, Vector3 forceVector) {
    // A negative count cast to size_t would ask for an enormous buffer.
    if (nDotsNum < 0) nDotsNum = 0;
    if (vecLinePos.size() != static_cast<size_t>(nDotsNum))
        vecLinePos.assign(static_cast<size_t>(nDotsNum), Vector3(0));
    // Only the strength of gravity is passed on, not its direction.
    const float g = glm::length(world().System<PhysicsWorld>().gravity());
    const ThrowMath::TrajectoryWork w = ThrowMath::FillTrajectory(vecLinePos, startPos, forceVector, g);
    velocity = w.velocity, angle = w.angle, timeStep = w.timeStep, dx = w.dx, dy = w.dy, vecDotsPos = w.vecDotsPos;
}

void DragGesture::ShowDots(LineRenderer* l) {
    if (!l) return;
    l->SetPositions(vecLinePos);
    if (!l->enabled()) l->SetEnabled(true);
}

void DragGesture::UpdateTrajectory(Vector3 startPos, Vector3 forceVector) {
    FillTrajectory(startPos, forceVector);
    ShowDots(line.get());
    // With no dots, back() would be undefined; fLineLastX then keeps its last value.
    if (!vecLinePos.empty()) fLineLastX = vecLinePos.back().x;
}

bool DragGesture::StartLaunch() {
    if (!bCanThrow) return false;
    // Cleared at once, so a second call returns false until another ball is made ready.
    bCanThrow = false;
    if (bCanClickADS && !GamePlayDatas::bCanPlayADS) {
        bCanClickADS = false;
        if (AdvertBoard* board = Board()) board->StartADSTimeCount();
    }
    bIsThrowBall = true;
    return true;
}

void DragGesture::SetOffer(bool open) {
    AdvertBoard* board = Board();
    if (open) {
        if (ShowADS::instance) ShowADS::instance->ShowADSClick();
        if (board) board->OpenCanADS();
    } else {
        if (ShowADS::instance) ShowADS::instance->CloseADSClick();
        if (board) board->CloseCanADS();
    }
    bCanClickADS = open;
}
