// The Arcade progress board: lamps and symbols that show how far the run has
// come (rims to open, rims to set moving, rim lights, three-ball and
// fire-ball progress), and the advert gauge whose rise decides when the
// advert ball may be offered. It keeps no game state: the thrower and the
// ball decide and call it.
#pragma once

#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"
#include "game/shared/AdvertGauge.h"

class Map : public eng::Component, public AdvertBoard {
public:
    static inline thread_local eng::Ref<Map> _instance;

    // ------------------------------------------------ set in the scene
    std::vector<eng::Ref<eng::GameObject>> objsStartHid;          // hidden when the board starts
    std::vector<eng::Ref<eng::GameObject>> objThreeLightOn;       // three-ball progress lamps
    std::vector<eng::Ref<eng::SpriteRenderer>> sprShowThreeBall;  // grey charging, yellow ready
    std::vector<eng::Ref<eng::GameObject>> objFireLightOn;        // fire-ball progress lamps
    eng::Ref<eng::SpriteRenderer> sprShowFireBall;                // grey charging, red ready
    eng::Ref<eng::GameObject> objFireBallPs;                      // shown while the fire ball is ready
    eng::Ref<eng::GameObject> objLanbanOpen;                      // rim-opening panel
    std::vector<eng::Ref<eng::GameObject>> objOpenLanbanLightOn;  // rim 2, then rim 3
    eng::Ref<eng::GameObject> objLanbanMove;                      // moving-rims panel
    std::vector<eng::Ref<eng::GameObject>> objMoveLanbanLightOn;  // rim 3, then 2, then 1
    eng::Ref<eng::GameObject> objLanbanLight1;                    // rim-light panel
    eng::Ref<eng::GameObject> objLanban1LightOn, objLanban2LightOn, objLanban3LightOn;  // lit parts
    eng::Ref<eng::SpriteRenderer> sprLanban1Light, sprLanban2Light, sprLanban3Light;    // rim lamps
    eng::Ref<eng::GameObject> objADSLight;      // the advert gauge, moved along its local y
    eng::Ref<eng::SpriteRenderer> sprADSLight;  // grey waiting, blue when an advert ball can be had
    eng::Ref<eng::BoxCollider> colliderADS;     // the tappable offer (tag "ShowADS", layer "SADS")
    float fADSTime = 30;                        // seconds the gauge takes to rise

    // Set in the scene, optional: the rim lamp's picture per state, so that
    // off, green and red differ by shape or symbol as well as by colour (for
    // colour-blind players). An empty one keeps the lamp's current picture.
    eng::SpritePtr sprLampOff, sprLampGreen, sprLampRed;

    // Colours of the board.
    static constexpr eng::Color colGrey = AdvertGauge::kGrey;
    static constexpr eng::Color colYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
    static constexpr eng::Color colGreen{0, 1, 0, 1};
    static constexpr eng::Color colRed{1, 0, 0, 1};

    Map();
    void Awake() override;
    void Start() override;  // InitSprColor, then StartHidObjs

    void StartHidObjs();
    void InitSprColor();
    void StartADSTimeCount() override;
    void CheckRewardedVideoAdReady();
    void CheckVideoADS();  // by name, every 0.5 s
    void SetCanShowADS();
    void OpenCanADS() override;
    void CloseCanADS() override;

    void ShowThreeBallPrg(int nValue, int nMax);
    void ShowFireBallPrg(int nValue, int nMax);
    void ShowRim2Opne(int nValue, int nMax);
    void ShowRim3Opne(int nValue, int nMax);
    void HidRim2();
    void HidRim3();
    void ShowMoveRim();
    void ShowRim3Move(int nValue, int nMax);
    void ShowRim2Move(int nValue, int nMax);
    void ShowRim1Move(int nValue, int nMax);
    void HidRim3Move();
    void HidRim2Move();
    void HidRim1Move();
    void ShowLightRim();
    void SetRim1LightOn();
    void SetRim2LightOn();
    void SetRim3LightOn();
    void SetRim1LightOff();
    void SetRim2LightOff();
    void SetRim3LightOff();
    void SetRim1LightRedOn();
    void SetRim2LightRedOn();
    void SetRim3LightRedOn();

    eng::Vector3 advertGaugeStart() const { return vecADSStartPos; }
    eng::Color advertReadyColor() const { return colADS; }

private:
    enum class Lamp { Off, Green, Red };
    void SetRimLamp(int n, Lamp state);
    static void LightFirst(const std::vector<eng::Ref<eng::GameObject>>& lamps, int n);

    eng::Vector3 vecADSStartPos = AdvertGauge::kStartPos;  // the gauge's local start position
    eng::Color colADS = AdvertGauge::kReadyColor;          // blue
};
