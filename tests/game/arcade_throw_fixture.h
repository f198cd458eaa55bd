// A small Arcade court for the thrower's tests: a camera, the pool with the
// ball template, the thrower and the real board, HUD and record components
// it talks to, but no rims, boards or nets that a ball could hit. Drags are
// given in world units and turned into pointer pixels through the camera.
#pragma once

#include "engine/cloth/Cloth.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/pool/Pool.h"
#include "engine/render/Render.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "game/arcade/Balls.h"
#include "game/arcade/Map.h"
#include "game/arcade/ThrowBall.h"
#include "game/playui/ADSBonusBallUI.h"
#include "game/playui/AddBallShow.h"
#include "game/playui/FaildUI.h"
#include "game/playui/ShowADS.h"
#include "game/playui/ShowLeftBallNum.h"
#include "game/playui/UIManager.h"
#include "game/pools/PoolNames.h"
#include "game/pools/PoolsManager.h"
#include "game/services/DataManager.h"
#include "game/shared/CheckIsClickUGUI.h"
#include "game/shared/GamePlayDatas.h"
#include "game/shared/GamePublicObjects.h"
#include "tests/game/play_fixture.h"

namespace throwtest {

using namespace eng;
using playtest::kUnitsPerPixel;
using playtest::PixelOf;

// Builds a complete court in code before each test, with the thrower's references and thresholds
// already set. SetUp registers the pool templates and makes the public objects, board, HUD and
// thrower inside one batch, then runs the init calls once the batch has ended. It does not call
// InitThrowBall, so a derived fixture calls this SetUp first and then starts the thrower itself.
// Tests work the thrower through drags or by calling its handlers directly, and FinishBall takes
// the place of a ball reporting that its flight is over.
class ThrowFixture : public playtest::PlayFixture {
protected:
    void SetUp() override {
        // The fixed seed gives each test the same sequence of draws, so random rim heights and red
        // lights repeat from run to run.
        Random::Seed(20240601);
        world.screen() = kScreen;
        // MakeBall and MakeBoardAndHud look layers up by name, so the names have to be defined
        // before anything is built.
        DefineLayers();
        physics = &world.System<PhysicsWorld>();
        input = &world.System<Input>();
        ui = &world.System<UiSystem>();

        // The builders add a component first and fill in its references on later lines. They stay
        // between BeginBatch and EndBatch, and the init calls follow, so those calls meet a fully
        // wired court.
        world.BeginBatch();
        camera = MakePointerCamera();

        record = world.CreateGameObject("DataManager")->AddComponent<DataManager>();

        GameObject* poolObj = world.CreateGameObject("Pools");
        pool = poolObj->AddComponent<ObjectPool>(PoolNames::POOL);
        // The pool is given factories rather than finished objects. The builders are static and
        // take the World as an argument, so the lambdas need no capture of the fixture.
        pool->AddItem(PoolNames::BALL, [](World& w) { return MakeBall(w); });
        pool->AddItem(PoolNames::uisShowAddBalls, [](World& w) { return MakeAddBalls(w); });
        poolObj->AddComponent<PoolsManager>();

        GameObject* pubObj = world.CreateGameObject("GamePublicObjects");
        pub = pubObj->AddComponent<GamePublicObjects>();
        pub->matBallNomal = Material::Create(ShaderKind::Lit, Color(1, 0.5f, 0, 1), "ball");
        pub->matBallFailed = Material::Create(ShaderKind::Transparent, Colors::grey, "ballFailed");
        Cloth* nets[3];
        SpriteRenderer* lights[3];
        for (int i = 0; i < 3; ++i) {
            nets[i] = world.CreateGameObject("Net" + std::to_string(i + 1))->AddComponent<Cloth>();
            GameObject* board = world.CreateGameObject("Lanban" + std::to_string(i + 1));
            // The light is a child of its board and starts black, the colour the light tests
            // expect of a light that is out.
            lights[i] = world.CreateGameObject("Light", board->transform())->AddComponent<SpriteRenderer>();
            lights[i]->color = Colors::black;
            (i == 0 ? pub->objLanban1 : i == 1 ? pub->objLanban2 : pub->objLanban3) = board;
        }
        pub->clothNet = nets[0], pub->clothNet2 = nets[1], pub->clothNet3 = nets[2];
        pub->sprLanban1 = lights[0], pub->sprLanban2 = lights[1], pub->sprLanban3 = lights[2];
        // The light tests tell off, green and red apart by comparing these sprites, so the three
        // must stay different objects.
        pub->sprLightOff = Sprites::Ring(16);
        pub->sprLightGreen = Sprites::Check(16);
        pub->sprLightRed = Sprites::Flame(16);

        world.CreateGameObject("CheckIsClickUGUI")->AddComponent<CheckIsClickUGUI>();
        MakeBoardAndHud();
        MakeThrower();
        world.EndBatch();

        GamePlayDatas::InitPlayDatas();
        // Set after InitPlayDatas, so that nothing this call writes can turn the music back on for
        // the test.
        GamePlayDatas::b_Music = false;
        // Comes after both AddItem calls, so the ball and the added-balls text are registered by
        // the time the pool is initialised.
        PoolsManager::_instance->InitPool();
        pub->InitPublicObjs();
    }

    // ---------------------------------------------------------------- builders
    static GameObject* MakeBall(World& w) {
        GameObject* g = w.CreateGameObject("Ball");
        g->SetLayer(w.NameToLayer("Ball"));
        RigidbodyDef def;
        def.isKinematic = true;  // waits in place until the launch
        def.constraints = RigidbodyConstraints::FreezeAll;
        g->AddComponent<Rigidbody>(def);
        g->AddComponent<SphereCollider>(0.5f);
        g->AddComponent<AudioSource>();
        Balls* b = g->AddComponent<Balls>();
        b->audioSource = g->GetComponent<AudioSource>();
        return g;
    }

    static GameObject* MakeAddBalls(World& w) {
        GameObject* g = w.CreateGameObject("AddBalls");
        GameObject* move = w.CreateGameObject("Move", g->transform());
        AddBallShow* show = g->AddComponent<AddBallShow>();
        // The text sits on the child that tranMove points to, so moving that child carries the
        // text along while the root keeps its place.
        show->tranMove = move->transform();
        show->txtBall = move->AddComponent<TextMesh>();
        return g;
    }

    void MakeBoardAndHud() {
        GameObject* mapObj = world.CreateGameObject("Map");
        map = mapObj->AddComponent<Map>();
        GameObject* gauge = world.CreateGameObject("ADSLight", mapObj->transform());
        map->objADSLight = gauge;
        map->sprADSLight = gauge->AddComponent<SpriteRenderer>();
        // The advert offer's tap target, right above the shooting position.
        GameObject* offer = world.CreateGameObject("ADSCollider");
        offer->SetTag("ShowADS");
        offer->SetLayer(world.NameToLayer("SADS"));
        offer->transform()->SetPosition(kOfferPos);
        BoxCollider* box = offer->AddComponent<BoxCollider>(Vector3(4, 4, 4));
        // As a trigger the box can be found as a tap target without being a solid obstacle in the
        // court.
        box->SetTrigger(true);
        map->colliderADS = box;

        GameObject* showAds = world.CreateGameObject("ShowADS");
        ShowADS* sa = showAds->AddComponent<ShowADS>();
        sa->objCanADSShowParent = world.CreateGameObject("OfferVisual", showAds->transform());
        sa->tranMoveShow = world.CreateGameObject("Bob", sa->objCanADSShowParent->transform())->transform();

        GameObject* bonus = world.CreateGameObject("ADSBonusBallUI");
        bonus->AddComponent<ADSBonusBallUI>();

        GameObject* uiObj = world.CreateGameObject("UIManager");
        uiManager = uiObj->AddComponent<UIManager>();
        uiManager->uisBadball = world.CreateGameObject("BadBall");
        GameObject* panel = world.CreateGameObject("FaildUI");
        endPanel = panel->AddComponent<FaildUI>();
        endPanel->lblEndScore = world.CreateGameObject("EndScore", panel->transform())->AddComponent<Label>();
        uiManager->Falidui = panel;

        GameObject* left = world.CreateGameObject("LeftBalls");
        left->AddComponent<TextMesh>();
        leftBalls = left->AddComponent<ShowLeftBallNum>();
        leftBalls->tranShowAddBallPos = world.CreateGameObject("AddBallPos")->transform();
    }

    void MakeThrower() {
        GameObject* t = world.CreateGameObject("ThrowBall");
        // The lines start hidden, as in the scene.
        t->AddComponent<LineRenderer>()->SetEnabled(false);
        thrower = t->AddComponent<ThrowBall>();
        for (int i = 0; i < 3; ++i) {
            auto* l = world.CreateGameObject("Line" + std::to_string(i), t->transform())->AddComponent<LineRenderer>();
            l->SetEnabled(false);
            thrower->lineThree[static_cast<size_t>(i)] = l;
        }
        thrower->nDotsNum = 50;  // the scene's value only sizes the lines at initialisation
        thrower->tranShootpos = world.CreateGameObject("ShootPos")->transform();
        thrower->objDeadZoneBack = world.CreateGameObject("DeadZoneBack");
        thrower->objDeadZone = world.CreateGameObject("DeadZone");
        for (int i = 0; i < 3; ++i) {
            GameObject* rim = world.CreateGameObject("Rim" + std::to_string(i + 1));
            rim->transform()->SetPosition(kRimPos[i]);
            // Only rim 1 starts active. The opening tests rely on rims 2 and 3 being inactive
            // until enough baskets have been made.
            if (i > 0) rim->SetActive(false);
            (i == 0 ? thrower->objRim1 : i == 1 ? thrower->objRim2 : thrower->objRim3) = rim;
        }
        // Small thresholds keep the tests short. With 2 baskets for rim 2 and 2 more for rim 3,
        // all rims are open after 4, and the three start values of 1 then set one more rim moving
        // on each of the next three baskets.
        thrower->nMaxBall = 10;
        thrower->nEasyBallNum = 3;
        thrower->nFireBallNum = 3;
        thrower->nThreeBallNum = 2;
        thrower->nDistanceBallNum = 2;
        thrower->nOpen2RimNum = 2;
        thrower->nOpen3RimNum = 2;
        thrower->nStartMove3RimNum = 1;
        thrower->nStartMove2RimNum = 1;
        thrower->nStartMove1RimNum = 1;
    }

    // Looks the ball up anew on each call and gives null when there is none. Call it again after
    // FinishBall, because a pointer kept from before may belong to the ball already thrown.
    Balls* WaitingBall() const { return thrower->objNewBall ? thrower->objNewBall->GetComponent<Balls>() : nullptr; }

    // Throws the waiting ball, then the next creation makes a three-ball shot.
    void StartThreeBallShot() {
        // The waiting ball is thrown before the flag is set, so this drag is still an ordinary
        // shot and the flag first counts in the CreateBall call made by FinishBall.
        Drag({60, 40}, {55, 48});
        thrower->bThreeBall = true;
        FinishBall();
    }

    // Ball (or all three) thrown and ended: what a ball does when it is done.
    void FinishBall(bool threeBall = false) { thrower->CreateBall(threeBall); }

    static constexpr Vector3 kOfferPos{35, 20, 0};
    // Indexed from 0, so rim 1 is entry 0. The x values differ, which lets the dead zone's
    // position show the last rim opened: -6 - 100 = -106 for rim 2 and -24 - 100 = -124 for rim 3.
    static constexpr Vector3 kRimPos[3] = {Vector3(10, 8, 0), Vector3(-6, 9, 0), Vector3(-24, 10, 0)};

    // These pointers are null until ThrowFixture::SetUp has filled them, so a derived SetUp may
    // use them only after calling the base one. The fixture does not delete what they point to.
    UiSystem* ui = nullptr;
    Camera* camera = nullptr;
    DataManager* record = nullptr;
    ObjectPool* pool = nullptr;
    GamePublicObjects* pub = nullptr;
    Map* map = nullptr;
    UIManager* uiManager = nullptr;
    FaildUI* endPanel = nullptr;
    ShowLeftBallNum* leftBalls = nullptr;
    ThrowBall* thrower = nullptr;
};

}  // namespace throwtest
