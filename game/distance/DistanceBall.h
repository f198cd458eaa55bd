// The Distance ball: records the rim's mouth, the net, and what it touched,
// judges its own basket against the one rim, adds the metres of a basket to
// the run (the only place metres are added), reports basket or miss to the
// Distance thrower, asks once for the next ball and fades back into the pool.
// What it shares with the Arcade ball (contacts, net, floor, failure, the
// advert ball) is JudgedBall's.
//
// Units: positions and distances in world units, times in seconds.
#pragma once

#include "game/shared/JudgedBall.h"

class DistanceBall : public JudgedBall {
public:
    int nAddMeter = 0;  // working value and result of AddMeter

    // The x beyond which the bad-ball test (fNoScoreLineDistance) applies, as
    // the ball leaves the net, world units.
    static constexpr float kBadBallMinX = 35;

    DistanceBall();

    // ------------------------------------------------ called by the thrower
    void InitLanqiu();

    // ------------------------------------------------ engine hooks
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;

    // ------------------------------------------------ internal, public for tests
    // Metres of one basket (1, 2, 3; advert ball 4 or 8), added to the run;
    // keeps the run's best and the record's best distance.
    int AddMeter(bool bLanban1, bool bClear, bool bFloor);

protected:
    void AskNextBall() override;
    void ReportMiss() override;

private:
    void Judge(eng::GameObject* volume);
};
