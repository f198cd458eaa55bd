// A small classic play court for the tests: the pointer camera of the play
// fixtures (x 0..100, y 0..100 on a 1000 x 1000 screen), an object tagged
// "ring", the shooter with a ball template and a dot template, and the game
// controller, built as a scene so that a reload builds them again. Statics
// the classic classes share process-wide are put back before each test.
#pragma once

#include <string>

#include "engine/audio/Audio.h"
#include "engine/cloth/Cloth.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "game/classic/AdaptiveCamera.h"
#include "game/classic/Ball.h"
#include "game/classic/ClassicPrefs.h"
#include "game/classic/GameController.h"
#include "game/classic/Shooter.h"
#include "tests/game/play_fixture.h"

namespace classictest {

using namespace eng;
using playtest::PixelOf;

inline constexpr float kBallRadius = 0.25f;
inline constexpr float kBallMass = 0.5f;
inline constexpr Vector3 kRingPos{10, 60, 0};

// A ball as the scenes build it: sphere, body (kinematic while it waits),
// audio source, its own materials, the Ball component.
inline GameObject* MakeClassicBall(World& w) {
    GameObject* g = w.CreateGameObject("Ball");
    g->SetLayer(w.DefineLayer("Ball"));
    auto* mr = g->AddComponent<MeshRenderer>();
    mr->mesh = Meshes::Sphere(kBallRadius);
    mr->sharedMaterial = Material::Create(ShaderKind::Lit, Color(1, 0.5f, 0, 1), "ball");
    g->AddComponent<SphereCollider>(kBallRadius);
    RigidbodyDef def;
    def.mass = kBallMass;
    def.isKinematic = true;
    def.constraints = RigidbodyConstraints::FreezeRotation;
    g->AddComponent<Rigidbody>(def);
    g->AddComponent<AudioSource>();
    Ball* b = g->AddComponent<Ball>();
    b->standardMaterial = mr->sharedMaterial;
    b->fadeMaterial = Material::Create(ShaderKind::Transparent, Color(1, 0.5f, 0, 1), "ballFade");
    return g;
}

inline GameObject* MakeDot(World& w) {
    GameObject* g = w.CreateGameObject("Dot");
    g->AddComponent<SpriteRenderer>()->sprite = Sprites::Dot(8);
    return g;
}

class ClassicFixture : public playtest::PlayFixture {
protected:
    static constexpr const char* kScene = "classicCourt";

    void SetUp() override {
        Random::Seed(7);
        ResetStatics();
        world.screen() = kScreen;
        physics = &world.System<PhysicsWorld>();
        physics->IgnoreLayerCollision(world.DefineLayer("Ball"), world.DefineLayer("Ball"));
        input = &world.System<Input>();
        world.RegisterScene(kScene, [this](World& w) { BuildCourt(w); });
    }
    void TearDown() override { ResetStatics(); }

    static void ResetStatics() {
        Shooter::aimDotsNum = 60;
        AdaptiveCamera::extraMode = false;
        AdaptiveCamera::needResize = false;
        GameController::data.reset();
    }

    // Tests add to the court before it is loaded.
    std::function<void(World&)> extra;
    int builds = 0;

    void BuildCourt(World& w) {
        ++builds;
        MakePointerCamera();
        GameObject* ring = w.CreateGameObject("ring");
        ring->SetTag("ring");
        ring->transform()->SetPosition(kRingPos);
        GameObject* netObj = w.CreateGameObject("net", ring->transform());
        Cloth* net = netObj->AddComponent<Cloth>();
        GameObject* so = w.CreateGameObject("Shooter");
        Shooter* s = so->AddComponent<Shooter>();
        s->BallPrefab = MakeClassicBall;
        s->TrajectoryPointPrefab = MakeDot;
        s->net = net;
        GameObject* gcObj = w.CreateGameObject("GameController");
        GameController* gc = gcObj->AddComponent<GameController>();
        gc->pausePanel = w.CreateGameObject("PausePanel");
        gc->pausePanel->SetActive(false);
        gc->completePanel = w.CreateGameObject("CompletePanel");
        gc->completePanel->SetActive(false);
        GameObject* readout = w.CreateGameObject("MaxHeight");
        gc->maxHeightTxt = w.CreateGameObject("maxHeightTxt", readout->transform())->AddComponent<Label>();
        readout->SetActive(false);
        if (extra) extra(w);
    }

    void Load() { world.LoadScene(kScene); }
    GameController* controller() const { return GameController::data.get(); }
    Shooter* shooter() const { return controller() ? controller()->shooter.get() : nullptr; }
    ClassicPreferences& prefs() { return world.System<ClassicPreferences>(); }

    // Starts the run and places the first ball at `pos`.
    Ball* StartWithBallAt(Vector3 pos) {
        shooter()->newBallPosition = pos;
        controller()->StartPlay();
        Frame();
        return shooter()->currentBall ? shooter()->currentBall->GetComponent<Ball>() : nullptr;
    }

    void KeyDown(KeyCode k) {
        input->Queue(InputEvent::KeyDown(k));
        Frame();
    }
    void KeyUp(KeyCode k) {
        input->Queue(InputEvent::KeyUp(k));
        Frame();
    }
};

// Counts the ball events raised while it lives.
struct EventCounter {
    int thrown = 0, goals = 0, fails = 0;
    float distance = 0, maxHeight = 0;
    bool floored = false, clear = false, special = false;
    int t, g, f;
    EventCounter() {
        t = Ball::OnThrow.Subscribe([this] { ++thrown; });
        g = Ball::OnGoal.Subscribe([this](float d, float h, bool fl, bool c, bool s) {
            ++goals;
            distance = d, maxHeight = h, floored = fl, clear = c, special = s;
        });
        f = Ball::OnFail.Subscribe([this] { ++fails; });
    }
    ~EventCounter() {
        Ball::OnThrow.Unsubscribe(t);
        Ball::OnGoal.Unsubscribe(g);
        Ball::OnFail.Unsubscribe(f);
    }
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;
};

}  // namespace classictest
