// The press-drag-release gesture both play throwers turn into a throw: the
// press (or, on the waiting ball's advert offer, the tap that takes it), the
// press dropped when the game stops, by a cancelled pointer, as a tap or at
// the screen edge, the one aim step a release makes when no physics step
// aimed since the press, and the launch on release; and the waiting ball's
// aim both throwers share (the capped drag, the preview's dots). A thrower
// derives from it and answers the hooks; its cap, its balls and what else
// it aims (the Arcade fan) stay its own.
//
// Units: positions in world units of the play camera, pointer in pixels.
#pragma once

#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"
#include "game/shared/AdvertGauge.h"
#include "game/shared/LineFade.h"

class DragGesture : public eng::Component {
public:
    // offerTakenSlot: the slot of the thrower's effects that sounds a taken offer.
    explicit DragGesture(int offerTakenSlot) : offerTakenSlot_(offerTakenSlot) {}

    bool bIsPress = false;              // a press is in progress and aiming
    bool bIsThrowBall = false;          // the ball (or the three) is launched, the next not created yet
    eng::Vector3 mouseStartPos{0};      // world point under the pointer at the press (camera depth kept)
    eng::Vector3 vecInputStartPos{0};   // the same, z = 0
    eng::Ref<LineFade> lineCancelFade;  // set in the scene: fades a preview the screen edge cancelled
    eng::Ray ray;                       // the advert-offer tap's ray and what it hit
    eng::RaycastHit rayHit;

    // The waiting ball.
    eng::Ref<eng::GameObject> objNewBall;
    eng::Ref<eng::Rigidbody> NewBallRigidbody;
    bool bCanThrow = false;     // a created ball waits for launch
    bool bCanClickADS = false;  // the waiting ball carries the advert offer
    bool bIsCreated = false;    // a ball was created (Arcade: and not launched yet): gates the offer tap

    // Its aim.
    int nDotsNum = 15;                     // dots of the preview (the scene's value only sizes the first buffer)
    float power = 1.1f;                    // multiplier of the capped drag vector
    eng::Ref<eng::LineRenderer> line;      // the single ball's preview, on this object (taken at initialisation)
    eng::Vector3 vecMouseMovePos{0};       // world point under the pointer at the latest aim step, z = 0
    eng::Vector3 ThrowForce{0};            // impulse of the waiting ball (z = 0)
    std::vector<eng::Vector3> vecLinePos;  // dot buffer, nDotsNum long (the Arcade fan's lines share it)
    float fLineLastX = 0;                  // x of the last dot of the latest preview (the fan's: of line 0)
    // Working values of the preview as its last dot left them (angle in degrees).
    float velocity = 0, angle = 0, timeStep = 0, dx = 0, dy = 0;
    eng::Vector3 vecDotsPos{0};
    eng::Vector2 vec2Temp{0}, vec2MaxPower{0};  // vec2MaxPower: the drag after the cap

    // The drag from fromPos to toPos, capped at the thrower's cap, times power.
    eng::Vector2 GetForceFrom(eng::Vector3 fromPos, eng::Vector3 toPos);
    // The single ball's preview from startPos for a launch velocity forceVector.
    void UpdateTrajectory(eng::Vector3 startPos, eng::Vector3 forceVector);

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
    // The pointer as the aim reads it, z = 0, kept in vecMouseMovePos:
    // mirrored through the press point when the player pulls back to throw.
    void AimAtPointer(const eng::Camera& cam, eng::Vector2 pointer);
    // The waiting ball aimed at vecMouseMovePos: its force and its preview.
    void AimWaitingBall();
    float WaitingMass() const;  // of the waiting ball; 1 without a body
    // Fills vecLinePos (nDotsNum dots) for a flight from startPos.
    void FillTrajectory(eng::Vector3 startPos, eng::Vector3 forceVector);
    // The dots shown on a preview line.
    void ShowDots(eng::LineRenderer* l);
    // A new ball carries the offer or not: the offer's visual and the board follow.
    void SetOffer(bool open);
    // The launch begins (false when no ball waits): a taken offer restarts
    // the board's timer; an offer left open stays open for the next ball.
    bool StartLaunch();

    virtual void AimStep() = 0;
    virtual float DragCap() const = 0;  // world units
    // The offer was taken: the waiting ball becomes the advert ball.
    virtual void MarkAdvertBall() = 0;
    virtual AdvertBoard* Board() const = 0;  // the scene's, or none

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
