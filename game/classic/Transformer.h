// A small animator for a widget or an object: an eased move, an eased turn
// and a linear scale that can pulse a number of times or swing without end.
// It steps once per physics step (so it freezes while the game is paused at
// time scale 0). The classic modes only pulse texts and icons with
// ScaleImpulse((1.3, 1.3, 1), 0.4 s, n).
#pragma once

#include "engine/scene/Scene.h"

class Transformer : public eng::Component {
public:
    // Durations and time elapsed into them, seconds.
    float p_lerpTime = 1, r_lerpTime = 1, s_lerpTime = 1;
    float p_currentLerpTime = 0, r_currentLerpTime = 0, s_currentLerpTime = 0;
    bool needMove = false, needRotate = false, needScale = false;
    bool reverse = false;                   // the scale runs back towards fromScale
    bool pingPong = false;                  // the scale swings back and forth without end
    eng::Vector3 fromPos{0}, toPos{0};      // world units
    eng::Vector3 fromScale{1}, toScale{1};  // local scale
    int s_Count = 0;                        // pulses wanted (a pulse ends back at fromScale)
    int s_currentCount = 0;                 // pulses done
    eng::Quaternion toRot{1, 0, 0, 0};

    // Eases (sine ease-out) the world position to targetPos over `time` seconds.
    void Move(eng::Vector3 targetPos, float time);
    // Turns by rotAngle (Euler degrees) over `time` seconds; a call during a
    // turn adds to the turn's target.
    void Rotate(eng::Vector3 rotAngle, float time);
    // Scales linearly from the current local scale to targetScale over `time`
    // seconds; with pingPong it swings back and forth until stopped.
    void Scale(eng::Vector3 targetScale, float time, bool pingPong);
    // `count` pulses: up to targetScale and back in `time` seconds each way.
    // The start scale is the scale at the call, so a pulse started during
    // another one begins and ends at that enlarged scale.
    void ScaleImpulse(eng::Vector3 targetScale, float time, int count);
    void StopMove();

    void FixedUpdate() override;

private:
    void StepMove(float dt);
    void StepRotate(float dt);
    void StepScale(float dt);
};
