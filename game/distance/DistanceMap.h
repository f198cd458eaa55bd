// The Distance board's advert-ball light: it rises in grey for fADSTime
// seconds, then waits (polling every 0.5 s) for a rewarded advert; once one
// is ready it turns blue and the advert ball may be offered. It also
// switches the offer's tap target on and off for the thrower.
#pragma once

#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"
#include "game/shared/AdvertGauge.h"

class DistanceMap : public eng::Component, public AdvertBoard {
public:
    static inline thread_local eng::Ref<DistanceMap> _instance;

    // ------------------------------------------------ fields, in declared order
    eng::Ref<eng::GameObject> objADSLight;      // set in the scene: the light that rises (local y -6 to -2)
    eng::Ref<eng::SpriteRenderer> sprADSLight;  // set in the scene: its sprite
    eng::Ref<eng::BoxCollider> colliderADS;     // set in the scene: the offer's tap target ("ShowADS", "SADS")
    eng::Vector3 vecADSStartPos = AdvertGauge::kStartPos;  // the light's local start position, set at creation
    eng::Color colADS = AdvertGauge::kReadyColor;          // blue: the offer is allowed; set at creation
    float fADSTime = 30;                                   // set in the scene: seconds the rise takes

    static constexpr eng::Color colGrey = AdvertGauge::kGrey;
    static constexpr float kTopY = AdvertGauge::kTopY;  // local y where the rise ends
    static constexpr float kPollSeconds = AdvertGauge::kPollSeconds;

    DistanceMap();
    void Awake() override;

    void StartADSTimeCount() override;
    void OpenCanADS() override;
    void CloseCanADS() override;

    // Internal steps, in the order they run.
    void CheckRewardedVideoAdReady();  // the rise's completion
    void CheckVideoADS();              // by name, every 0.5 s
    void SetCanShowADS();
};
