// The press-drag-release gesture both play throwers turn into a throw: the
// press (or, on the waiting ball's advert offer, the tap that takes it), the
// press dropped when the game stops, by a cancelled pointer, as a tap or at
// the screen edge, the one aim step a release makes when no physics step
// aimed since the press, and the launch on release. A thrower derives from
// it and answers the hooks; what it aims and launches stays its own.
//
// Units: positions in world units of the play camera, pointer in pixels.
#pragma once

#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"
#include "game/shared/LineFade.h"

class DragGesture : public eng::Component {
public:
    // offerTakenSlot: the slot of the thrower's effects that sounds a taken offer.
    explicit DragGesture(int offerTakenSlot) : offerTakenSlot_(offerTakenSlot) {}

    bool bIsPress = false;             // a press is in progress and aiming
    bool bIsThrowBall = false;         // the ball (or the three) is launched, the next not created yet
    eng::Vector3 mouseStartPos{0};     // world point under the pointer at the press (camera depth kept)
    eng::Vector3 vecInputStartPos{0};  // the same, z = 0
    eng::Ref<LineFade> lineCancelFade;  // set in the scene: fades a preview the screen edge cancelled
    eng::Ray ray;                       // the advert-offer tap's ray and what it hit
    eng::RaycastHit rayHit;

    // The thrower's ball, its preview and its launch.
    virtual void ClearDots() = 0;
    virtual void throwBall() = 0;

protected:
    // The pointer step (call from Update).
    void PointerStep();
    // An aim step may run: the run goes on, the press did not start over the
    // interface, a press is held and the waiting ball is not launched yet.
    bool MayAim() const;
    // Ends an aim step that computed the force: remembers it, and at the
    // screen edge drops the press, fading `shown` (the preview as drawn).
    // True when the edge dropped it.
    bool FinishAim(const eng::Camera& cam, eng::Vector2 pointer, const eng::LineRenderer* shown);
    // A new ball waits: the last aim was for the previous one.
    void ForgetAim() { bAimedSincePress_ = false; }

    virtual void AimStep() = 0;
    // A ball waits and carries the advert offer.
    virtual bool OfferTappable() const = 0;
    // The offer was taken: the ball becomes the advert ball, the board's offer closes.
    virtual void OfferTaken() = 0;

private:
    void DropPress();
    void TakeAdvertOffer();

    const int offerTakenSlot_;

    // An aim step has computed the force of the waiting ball(s) since the
    // press began or the ball was created. A release in a frame with no
    // physics step before it would otherwise launch with the force of the
    // previous throw (and skip the screen-edge guard): it aims once first.
    bool bAimedSincePress_ = false;
    eng::Vector2 vecPressPixel_{0};  // where the press began, screen pixels
};
