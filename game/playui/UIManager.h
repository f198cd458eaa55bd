// The play scene's pop-up spawner: score pop-ups over a rim, added-balls
// pop-ups at the ball counter, the bad-ball notice and the end panel. It
// decides nothing; the ball and the thrower call it.
#pragma once

#include "engine/scene/Scene.h"

class UIManager : public eng::Component {
public:
    static inline thread_local eng::Ref<UIManager> _instance;

    // Set in the scene.
    eng::Ref<eng::GameObject> uisBadball;  // the bad-ball notice; hidden at creation
    eng::Ref<eng::GameObject> Falidui;     // the end panel's object
    // The pop-up spawned last.
    eng::Ref<eng::GameObject> tranTemp;

    // How long the bad-ball notice stays after the last bad ball, seconds.
    static constexpr float kBadBallSeconds = 2;
    // The bad-ball buzz: slot and volume of the SoundEFX on this object (if any).
    static constexpr int kBadBallSlot = 0;
    static constexpr float kBadBallVolume = 0.8f;

    UIManager();
    void Awake() override;

    void ShowBadBall();
    void DisableBadBall();  // by name, 2 s after the last ShowBadBall
    // Score pop-ups at transFl (a rim's score anchor; the pass volume in Distance).
    void ShowLv1Score(eng::Transform* transFl, int nScore, bool bIsLightRed, bool bIsADS);    // plain basket
    void ShowLv2Score(eng::Transform* transFl, int nScore, bool bIsLightRed, bool bIsADS);    // clean basket
    void ShowLv3Score(eng::Transform* transFl, int nScore, bool bIsLightRed, bool bIsADS);    // red rim
    void ShowADSScore(eng::Transform* transFl, int nScore, bool bIsLightRed, bool bIsADS);    // advert ball
    void ShowADSX5Score(eng::Transform* transFl, int nScore, bool bIsLightRed, bool bIsADS);  // advert ball, red rim
    void ShowAddBall(int nAddBall);
    void ShowFailedUI();

private:
    void ShowScorePopup(const char* item, eng::Transform* transFl, int nScore, bool bIsLightRed, bool bIsADS);
};
