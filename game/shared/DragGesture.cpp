#include "game/shared/DragGesture.h"

#include "engine/input/Input.h"
#include "game/audio/SoundEFX.h"
#include "game/playui/ADSBonusBallUI.h"
#include "game/playui/ShowADS.h"
#include "game/services/ADSManager.h"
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
        if (OfferTappable() && cam && ThrowMath::TapsAdvertOffer(world(), *cam, input.mousePosition(), ray, rayHit)) {
            TakeAdvertOffer();
            return;  // the tap takes the offer; no press begins
        }
        if (cam) {
            bIsPress = true;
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
            DropPress();
            return;
        }
        if (!bIsThrowBall && !bAimedSincePress_) {
            AimStep();
            if (!bIsPress) return;  // dropped at the screen edge
        }
        bIsPress = false;
        if (!bIsThrowBall) {
            ClearDots();
            throwBall();
        }
    }
}

void DragGesture::TakeAdvertOffer() {
    GamePlayDatas::bCanPlayADS = false;
    OfferTaken();
    if (ShowADS::instance) ShowADS::instance->CloseADSClick();
    if (SoundEFX* efx = GetComponent<SoundEFX>()) efx->PlayClipNoLoop(offerTakenSlot_, kOfferTakenVolume);
    if (ADSManager::_instance) ADSManager::_instance->ShowRewardedAd();
    if (ADSBonusBallUI::instance) ADSBonusBallUI::instance->ShowAdsBonusBallUI();
}

bool DragGesture::MayAim() const {
    return !GamePlayDatas::bGameOver && !ThrowMath::PressStartedOverUi() && bIsPress && !bIsThrowBall;
}

bool DragGesture::FinishAim(const Camera& cam, Vector2 pointer, const LineRenderer* shown) {
    bAimedSincePress_ = true;
    if (!ThrowMath::AtScreenEdge(cam.ScreenToViewportPoint(Vector3(pointer.x, pointer.y, 0)))) return false;
    // The preview fades out where it was: the throw was called off.
    if (lineCancelFade && shown && shown->enabled()) lineCancelFade->Play(*shown);
    DropPress();
    return true;
}
