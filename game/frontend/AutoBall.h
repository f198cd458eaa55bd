// The attract-mode ball: a game ball that scores nothing. It reacts to the
// net and the rim's volumes, makes impact sounds, fades out once it comes to
// rest, vanishes in a dead zone, and asks the attract-mode thrower for the
// next ball when it ends. What it shares with the play balls (impact
// sounds, fade, return to the pool, material copies) is PlayBall's.
//
// Units: speeds in world units per second, times in seconds.
#pragma once

#include "game/shared/PlayBall.h"

class AutoBall : public PlayBall {
public:
    AutoBall() = default;

    void InitLanqiu();

    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;

protected:
    void AskNextBall() override;
};
