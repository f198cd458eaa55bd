// A small court for the Arcade ball's tests: the real thrower (never
// initialised, so no ball is thrown by it), the pool with the ball and
// pop-up templates, the shared scene objects, the record, the HUD counters
// and the score anchors. Balls are spawned by the tests themselves; the
// thrower's own CreateBall adds one more spawned "Ball" each time a ball
// asks for the next, which is how the tests count those requests.
#pragma once

#include <string>

#include "engine/physics/Physics.h"
#include "engine/pool/Pool.h"
#include "engine/render/Render.h"
#include "engine/tween/Tween.h"
#include "game/arcade/Balls.h"
#include "game/arcade/Map.h"
#include "game/arcade/ThrowBall.h"
#include "game/audio/SoundEFX.h"
#include "game/playui/AddBallShow.h"
#include "game/playui/Rim1ShowScorePos.h"
#include "game/playui/Rim2ShowScorePos.h"
#include "game/playui/Rim3ShowScorePos.h"
#include "game/playui/ShowGameScore.h"
#include "game/playui/ShowLeftBallNum.h"
#include "game/playui/ShowScore.h"
#include "game/playui/UIManager.h"
#include "game/pools/PoolNames.h"
#include "game/pools/PoolsManager.h"
#include "game/services/DataManager.h"
#include "game/shared/GamePlayDatas.h"
#include "game/shared/GamePublicObjects.h"
#include "tests/game/play_fixture.h"

namespace balltest {

using namespace eng;
using playtest::RecordingSoundEFX;

inline constexpr float kBallRadius = 0.25f;
// The template's trail: short and faint; the advert ball lengthens it.
inline constexpr float kTrailTime = 0.2f;
inline constexpr Color kTrailColour{1, 0.88f, 0.62f, 0.5647f};

class BallFixture : public playtest::PlayFixture {
protected:
    void SetUp() override {
        Random::Seed(7);
        DefineLayers();
        physics = &world.System<PhysicsWorld>();
        physics->IgnoreLayerCollision(world.NameToLayer("Ball"), world.NameToLayer("Ball"));

        world.BeginBatch();
        record = world.CreateGameObject("DataManager")->AddComponent<DataManager>();

        GameObject* poolObj = world.CreateGameObject("Pools");
        pool = poolObj->AddComponent<ObjectPool>(PoolNames::POOL);
        pool->AddItem(PoolNames::BALL, [](World& w) { return MakeBall(w); });
        for (const char* item : {PoolNames::uisShowScoreLv1, PoolNames::uisShowScoreLv2, PoolNames::uisShowScoreLv3,
                                 PoolNames::uisShowScoreADS, PoolNames::uisShowScoreADS_X5})
            pool->AddItem(item, [item](World& w) { return MakeScorePopup(w, item); });
        for (const char* item : {PoolNames::EFX_CLEARBALL, PoolNames::EFX_X5SCORE, PoolNames::EFX_FIREBALL_LEVEL1,
                                 PoolNames::EFX_FIREBALL_LEVEL2, PoolNames::EFX_ADSINEFX})
            pool->AddItem(item, [item](World& w) { return w.CreateGameObject(item); });
        pool->AddItem(PoolNames::uisShowAddBalls, [](World& w) {
            GameObject* g = w.CreateGameObject(PoolNames::uisShowAddBalls);
            AddBallShow* show = g->AddComponent<AddBallShow>();
            GameObject* move = w.CreateGameObject("Move", g->transform());
            show->tranMove = move->transform();
            show->txtBall = move->AddComponent<TextMesh>();
            return g;
        });
        poolObj->AddComponent<PoolsManager>();

        GameObject* pubObj = world.CreateGameObject("GamePublicObjects");
        pub = pubObj->AddComponent<GamePublicObjects>();
        pub->matBallNomal = Material::Create(ShaderKind::Lit, Color(1, 0.5f, 0, 1), "ball");
        pub->matBallFailed = Material::Create(ShaderKind::Transparent, Color(0.4f, 0.4f, 0.4f, 1), "ballFailed");
        GameObject* board3 = world.CreateGameObject("Lanban3");
        board3->transform()->SetPosition(kBoard3Pos);
        pub->objLanban3 = board3;

        GameObject* throwerObj = world.CreateGameObject("ThrowBall");
        thrower = throwerObj->AddComponent<ThrowBall>();
        // Thresholds out of reach: the rim stages and special balls stay quiet.
        thrower->nMaxBall = 10;
        thrower->nEasyBallNum = 1000;
        thrower->nFireBallNum = 1000;
        thrower->nThreeBallNum = 1000;
        thrower->nOpen2RimNum = 1000;
        thrower->nDistanceBallNum = 1000;
        thrower->vecCreateBallPos = Vector3(-50, 50, 0);  // where its next balls wait, out of the way

        GameObject* uiObj = world.CreateGameObject("UIManager");
        ui = uiObj->AddComponent<UIManager>();
        ui->uisBadball = world.CreateGameObject("BadBall");

        score = world.CreateGameObject("Score")->AddComponent<TextMesh>();
        score->gameObject()->AddComponent<ShowGameScore>();
        left = world.CreateGameObject("BallsLeft")->AddComponent<TextMesh>();
        left->gameObject()->AddComponent<ShowLeftBallNum>();

        GameObject* a1 = world.CreateGameObject("Rim1Anchor");
        a1->AddComponent<Rim1ShowScorePos>()->tranRim1ShowScorePos = a1->transform();
        a1->transform()->SetPosition(Vector3(1, 1, 0));
        GameObject* a2 = world.CreateGameObject("Rim2Anchor");
        a2->AddComponent<Rim2ShowScorePos>()->tranRim2ShowScorePos = a2->transform();
        a2->transform()->SetPosition(Vector3(2, 2, 0));
        GameObject* a3 = world.CreateGameObject("Rim3Anchor");
        a3->AddComponent<Rim3ShowScorePos>()->tranRim3ShowScorePos = a3->transform();
        a3->transform()->SetPosition(Vector3(3, 3, 0));
        world.EndBatch();

        GamePlayDatas::InitPlayDatas();
        GamePlayDatas::b_Sound = true;
        PoolsManager::_instance->InitPool();
        pub->InitPublicObjs();
        thrower->nHaveBall = 5;
    }

    // ---------------------------------------------------------------- builders
    static GameObject* MakeBall(World& w) {
        GameObject* g = w.CreateGameObject("Ball");
        RigidbodyDef def;
        def.isKinematic = true;  // waits in place until launched
        g->AddComponent<Rigidbody>(def);
        g->AddComponent<SphereCollider>(kBallRadius);
        g->AddComponent<MeshRenderer>()->mesh = Meshes::Sphere(kBallRadius);
        g->AddComponent<RecordingSoundEFX>();
        TrailRenderer* trail = g->AddComponent<TrailRenderer>();
        trail->time = kTrailTime;
        trail->startColor = kTrailColour;
        GameObject* fire = w.CreateGameObject("FireParticles", g->transform());
        GameObject* advert = w.CreateGameObject("ADSParticles", g->transform());
        Balls* b = g->AddComponent<Balls>();
        b->fNoScoreLineDistance = 3;
        b->trailADS = trail;
        b->objParticlesParent = fire;
        b->ps = {fire->AddComponent<ParticleSystem>()};
        b->objAdsParticlesParent = advert;
        b->psADS = {advert->AddComponent<ParticleSystem>()};
        return g;
    }

    // Spawns a ball the way the ball supply does, at pos, waiting (kinematic).
    Balls* SpawnBall(Vector3 pos) {
        Transform* t = pool->Spawn(PoolNames::BALL, pos, kIdentity);
        Balls* b = t->gameObject()->GetComponent<Balls>();
        b->InitLanqiu();
        b->vecStartPos = kStartPos;
        return b;
    }

    // Releases a waiting ball with a velocity, as the launch does.
    void Launch(Balls* b, Vector3 velocity) {
        Rigidbody* body = b->GetComponent<Rigidbody>();
        body->SetKinematic(false);
        body->SetConstraints(RigidbodyConstraints::None);
        body->SetVelocity(velocity);
        b->SetThrow();
    }

    // Balls the thrower has spawned since the start: one per next-ball request.
    int NextBallRequests() const { return pool->InstanceCount(PoolNames::BALL) - testBalls_; }
    int SpawnedCount(const char* item) const { return pool->SpawnedCount(item); }

    static inline const Vector3 kStartPos{30, 5, 0};
    static inline const Vector3 kBoard3Pos{0, 10, 0};

    ObjectPool* pool = nullptr;
    DataManager* record = nullptr;
    GamePublicObjects* pub = nullptr;
    ThrowBall* thrower = nullptr;
    UIManager* ui = nullptr;
    TextMesh* score = nullptr;
    TextMesh* left = nullptr;
    int testBalls_ = 1;  // balls a test spawned itself
};

}  // namespace balltest
