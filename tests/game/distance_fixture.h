// A small Distance court for the tests: the real thrower, board, HUD pieces,
// record and pool the Distance components talk to, with no rim or floor a
// waiting ball could touch. Tests that fly balls add their own volumes (at
// y >= 20, above every shooting height the tests reach). Drags are given in
// world units and turned into pointer pixels through the camera.
#pragma once

#include <string>

#include "engine/cloth/Cloth.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/pool/Pool.h"
#include "engine/render/Render.h"
#include "engine/services/Services.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "game/audio/SoundEFX.h"
#include "game/cameras/CameraController.h"
#include "game/cameras/VCamController.h"
#include "game/distance/DistanceBall.h"
#include "game/distance/DistanceMap.h"
#include "game/distance/DistanceThrowBall.h"
#include "game/distance/ShowGameMeter.h"
#include "game/playui/ADSBonusBallUI.h"
#include "game/playui/FaildUI.h"
#include "game/playui/Rim1ShowScorePos.h"
#include "game/playui/ShowADS.h"
#include "game/playui/ShowScore.h"
#include "game/playui/UIManager.h"
#include "game/pools/PoolNames.h"
#include "game/pools/PoolsManager.h"
#include "game/services/ADSManager.h"
#include "game/services/DataManager.h"
#include "game/shared/CheckIsClickUGUI.h"
#include "game/shared/GamePlayDatas.h"
#include "game/shared/GamePublicObjects.h"
#include "tests/game/play_fixture.h"

namespace distancetest {

using namespace eng;
using playtest::kUnitsPerPixel;
using playtest::PixelOf;
using playtest::RecordingSoundEFX;

// Shared by the collider, the mesh and the tests that place a ball at an exact height, so that all
// of them agree.
inline constexpr float kBallRadius = 0.25f;

// Builds the court anew for each test and keeps plain pointers to the parts the tests read. SetUp
// creates and wires the objects in one batch, then initialises run data, pool and shared objects;
// SpawnBall, Launch and NextBallRequests work on the result.
class DistanceFixture : public playtest::PlayFixture {
protected:
    void SetUp() override {
        // A fixed seed makes random choices repeat from run to run.
        Random::Seed(20240602);
        world.screen() = kScreen;
        // Comes before the layer lookups by name below and in the builders.
        DefineLayers();
        physics = &world.System<PhysicsWorld>();
        // Balls must pass through each other: tests spawn several at the same spot, and a contact
        // between two would disturb their flags.
        physics->IgnoreLayerCollision(world.NameToLayer("Ball"), world.NameToLayer("Ball"));
        input = &world.System<Input>();
        // A network that never answers: a test alone decides when a rewarded advert is loaded.
        world.System<LocalAdNetwork>().settings().initAnswers = false;

        world.BeginBatch();
        camera = MakePointerCamera();

        // The camera the thrower re-frames: a second camera under its own
        // parent, so that its zoom and pan never change the pointer mapping.
        playCameraRoot = world.CreateGameObject("PlayCameraRoot");
        playCameraRoot->transform()->SetPosition(Vector3(30, 5, -20));
        GameObject* playCam = world.CreateGameObject("PlayCamera", playCameraRoot->transform());
        playCamera = playCam->AddComponent<Camera>();
        playCamera->orthographicSize = 10;
        // Disabled, so that it can be zoomed and panned by the thrower without being used for
        // drawing or pointer mapping.
        playCamera->SetEnabled(false);
        playCam->AddComponent<CameraController>();
        vcam = world.CreateGameObject("VCam")->AddComponent<VCamController>();

        record = world.CreateGameObject("DataManager")->AddComponent<DataManager>();
        ads = world.CreateGameObject("ADSManager")->AddComponent<ADSManager>();

        GameObject* poolObj = world.CreateGameObject("Pools");
        pool = poolObj->AddComponent<ObjectPool>(PoolNames::POOL);
        // The pool calls this factory when it needs a new instance, so each ball gets its own
        // components and recorder.
        pool->AddItem(PoolNames::DISTANCEBALL, [](World& w) { return MakeBall(w); });
        // The lambda captures the name by value, because the pool keeps it after the loop variable
        // is gone.
        for (const char* item : {PoolNames::uisShowScoreLv1, PoolNames::uisShowScoreLv2, PoolNames::uisShowScoreADS})
            pool->AddItem(item, [item](World& w) { return MakeScorePopup(w, item); });
        // Bare named objects are enough, since the tests check how many are spawned and where they
        // hang.
        for (const char* item : {PoolNames::EFX_CLEARBALL, PoolNames::EFX_ADSINEFX})
            pool->AddItem(item, [item](World& w) { return w.CreateGameObject(item); });
        poolObj->AddComponent<PoolsManager>();

        GameObject* pubObj = world.CreateGameObject("GamePublicObjects");
        pub = pubObj->AddComponent<GamePublicObjects>();
        // The balls work on copies of these two materials. The failed one uses the transparent
        // shader, which lets a change of alpha show during the fade.
        pub->matBallNomal = Material::Create(ShaderKind::Lit, Color(1, 0.5f, 0, 1), "ball");
        pub->matBallFailed = Material::Create(ShaderKind::Transparent, Color(0.4f, 0.4f, 0.4f, 1), "ballFailed");
        pub->clothNet = world.CreateGameObject("Net")->AddComponent<Cloth>();

        world.CreateGameObject("CheckIsClickUGUI")->AddComponent<CheckIsClickUGUI>();

        GameObject* anchor = world.CreateGameObject("Rim1ShowScorePos");
        // The popup anchor and the thrower's rim view position share this one point.
        anchor->transform()->SetPosition(kRimView);
        anchor->AddComponent<Rim1ShowScorePos>()->tranRim1ShowScorePos = anchor->transform();

        MakeBoardAndHud();
        MakeThrower();
        world.EndBatch();

        // Runs after the batch is closed and resets the run's static data, which would otherwise
        // carry over from the previous test. Derived fixtures set their own metre values after
        // this.
        GamePlayDatas::InitPlayDatas();
        GamePlayDatas::b_Music = false;
        PoolsManager::_instance->InitPool();
        pub->InitPublicObjs();
    }

    // ---------------------------------------------------------------- builders
    static GameObject* MakeBall(World& w) {
        // Static, because the pool calls it with just a World and no fixture. It stands in for a
        // prefab: every reference the ball needs is filled in by hand.
        GameObject* g = w.CreateGameObject("DistanceBall");
        g->SetLayer(w.NameToLayer("Ball"));
        RigidbodyDef def;
        def.isKinematic = true;  // waits in place until the launch
        def.constraints = RigidbodyConstraints::FreezeAll;
        g->AddComponent<Rigidbody>(def);
        g->AddComponent<SphereCollider>(kBallRadius);
        g->AddComponent<MeshRenderer>()->mesh = Meshes::Sphere(kBallRadius);
        g->AddComponent<AudioSource>();
        // Keeps a list of the slots and volumes played, which the metre tests compare.
        g->AddComponent<RecordingSoundEFX>();
        TrailRenderer* trail = g->AddComponent<TrailRenderer>();
        // Colour and time here are the template values a reset must give back after an advert ball
        // has changed them to 0.5 s and an alpha of 0.5647.
        trail->startColor = Color(0.2f, 0.6f, 1, 1);
        trail->time = 0.2f;
        GameObject* adsParticles = w.CreateGameObject("ADSParticles", g->transform());
        DistanceBall* b = g->AddComponent<DistanceBall>();
        b->audioSource = g->GetComponent<AudioSource>();
        b->objAdsParticlesParent = adsParticles;
        b->psADS = {adsParticles->AddComponent<ParticleSystem>()};
        b->trailADS = trail;
        // The bad-ball cases depend on this limit: a gap of 2 between rim and line end is bad, 3.5
        // is not.
        b->fNoScoreLineDistance = 3;
        return g;
    }

    // Called inside the batch in SetUp. It fills map, uiManager, endPanel, meterText and meter, so
    // those are null before it has run.
    void MakeBoardAndHud() {
        GameObject* mapObj = world.CreateGameObject("DistanceMap");
        map = mapObj->AddComponent<DistanceMap>();
        GameObject* light = world.CreateGameObject("ADSLight", mapObj->transform());
        map->objADSLight = light;
        map->sprADSLight = light->AddComponent<SpriteRenderer>();
        // The light climbs four units, so this makes one unit a second; the times and heights in
        // the light tests are worked out from it.
        map->fADSTime = 4;
        // The advert offer's tap target, above the nearest shooting position.
        GameObject* offer = world.CreateGameObject("ADSCollider");
        // Tag and layer are both set so that a tap can be told apart from other colliders.
        offer->SetTag("ShowADS");
        offer->SetLayer(world.NameToLayer("SADS"));
        offer->transform()->SetPosition(kOfferPos);
        // Four units wide about (17, 20), so it covers x 15 to 19 and y 18 to 22. Being a trigger,
        // it does not push a ball away.
        BoxCollider* box = offer->AddComponent<BoxCollider>(Vector3(4, 4, 4));
        box->SetTrigger(true);
        map->colliderADS = box;

        GameObject* showAds = world.CreateGameObject("ShowADS");
        ShowADS* sa = showAds->AddComponent<ShowADS>();
        sa->objCanADSShowParent = world.CreateGameObject("OfferVisual", showAds->transform());
        sa->tranMoveShow = world.CreateGameObject("Bob", sa->objCanADSShowParent->transform())->transform();
        world.CreateGameObject("ADSBonusBallUI")->AddComponent<ADSBonusBallUI>();

        GameObject* uiObj = world.CreateGameObject("UIManager");
        uiManager = uiObj->AddComponent<UIManager>();
        // FallFor watches this object's active flag to learn whether the notice was shown.
        uiManager->uisBadball = world.CreateGameObject("BadBall");
        GameObject* panel = world.CreateGameObject("FaildUI");
        endPanel = panel->AddComponent<FaildUI>();
        endPanel->sceneName = FaildUI::SceneName::Distance;
        endPanel->lblEndScore = world.CreateGameObject("EndScore", panel->transform())->AddComponent<Label>();
        uiManager->Falidui = panel;

        GameObject* meterObj = world.CreateGameObject("Meter");
        // The text sits on the same object as ShowGameMeter, and the tests read what the meter
        // writes into it.
        meterText = meterObj->AddComponent<TextMesh>();
        meter = meterObj->AddComponent<ShowGameMeter>();
    }

    // Called inside the batch too, after the board and HUD. The recorder added here holds the
    // thrower's sounds, apart from those of the balls.
    void MakeThrower() {
        GameObject* t = world.CreateGameObject("DistanceThrowBall");
        t->AddComponent<LineRenderer>()->SetEnabled(false);  // hidden until a press aims
        throwerSounds = t->AddComponent<RecordingSoundEFX>();
        thrower = t->AddComponent<DistanceThrowBall>();
        thrower->nDotsNum = 40;  // the scene's value only sizes the first buffer
        thrower->tranShootpos = world.CreateGameObject("ShootPos")->transform();
        thrower->objDeadZoneBack = world.CreateGameObject("DeadZoneBack");
        GameObject* view = world.CreateGameObject("Rim1ViewPos");
        view->transform()->SetPosition(kRimView);
        thrower->transRim1ViewPos = view->transform();
    }

    // ---------------------------------------------------------------- helpers
    DistanceBall* WaitingBall() const {
        // Null when the thrower holds no ball, so callers must check before using it.
        return thrower->objNewBall ? thrower->objNewBall->GetComponent<DistanceBall>() : nullptr;
    }
    // Raises the loaded event directly, since the ad network is set to give no answer of its own.
    void LoadRewarded() { ads->OnAdLoaded(ads->_adRewardedUnitId); }

    // A ball spawned and reset as the thrower does, waiting (kinematic) at pos.
    DistanceBall* SpawnBall(Vector3 pos) {
        // The pool owns the ball. InitLanqiu runs on each spawn because a reused instance still
        // carries the flags, layer and materials of its last flight.
        Transform* t = pool->Spawn(PoolNames::DISTANCEBALL, pos, kIdentity);
        DistanceBall* b = t->gameObject()->GetComponent<DistanceBall>();
        b->InitLanqiu();
        // Keeps the test's own balls out of NextBallRequests: with one test ball and two
        // instances, 2 - 1 = 1 request. A ball spawned straight from the pool would be counted as
        // a request. Instances back in the pool still count, so the number holds after a fade.
        ++testBalls_;
        return b;
    }
    // Releases a waiting ball with a velocity, as the launch does.
    void Launch(DistanceBall* b, Vector3 velocity) {
        // The body is made dynamic and unfrozen before it gets its velocity; a kinematic or frozen
        // body would not fly with it.
        Rigidbody* body = b->GetComponent<Rigidbody>();
        body->SetKinematic(false);
        body->SetConstraints(RigidbodyConstraints::None);
        body->SetVelocity(velocity);
        b->bIsThrow = true;
    }
    // Balls the thrower has spawned: one per next-ball request (when metres are left).
    int NextBallRequests() const { return pool->InstanceCount(PoolNames::DISTANCEBALL) - testBalls_; }

    static constexpr Vector3 kOfferPos{17, 20, 0};
    static constexpr Vector3 kRimView{2, 12, 0};

    // None of these pointers own anything: the objects belong to the world and are valid for one
    // test, from SetUp on.
    Camera* camera = nullptr;
    GameObject* playCameraRoot = nullptr;
    Camera* playCamera = nullptr;
    VCamController* vcam = nullptr;
    DataManager* record = nullptr;
    ADSManager* ads = nullptr;
    ObjectPool* pool = nullptr;
    GamePublicObjects* pub = nullptr;
    DistanceMap* map = nullptr;
    UIManager* uiManager = nullptr;
    FaildUI* endPanel = nullptr;
    TextMesh* meterText = nullptr;
    ShowGameMeter* meter = nullptr;
    RecordingSoundEFX* throwerSounds = nullptr;
    DistanceThrowBall* thrower = nullptr;
    int testBalls_ = 0;
};

}  // namespace distancetest
