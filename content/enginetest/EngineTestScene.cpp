/*
 * Lays out a floor, a ball, a gate and a director object, then links them by pointer. The
 * director's component puts the ball back and launches it on a repeating timer, while components
 * on the ball and the gate receive the physics events and add to counters kept on the director.
 * Describe writes those counters and the ball's state to the report. The director is created after
 * the ball and the gate, so its pointer is handed to their counting components at the very end.
 */
#include "content/enginetest/EngineTestScene.h"

#include "content/StateReporter.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"

using namespace eng;

namespace content {
namespace {

// Throws the ball from the same spot every few seconds, and reports.
class TestThrower : public StateReporter {
public:
    Ref<Rigidbody> ball;
    Vector3 start{-6, 1, 0};
    Vector3 impulse{4.5f, 6.5f, 0};
    int throws = 0;
    int triggerEnters = 0;
    int triggerExits = 0;
    int floorHits = 0;

    // The name given here must match the one Start passes to InvokeRepeating, which looks the
    // method up by that string.
    TestThrower() { RegisterInvoke("Throw", &TestThrower::Throw); }
    void Start() override { InvokeRepeating("Throw", 0.5f, 3.0f); }

    void Throw() {
        if (!ball) return;
        ball->transform()->SetPosition(start);
        // An impulse adds to the motion the ball already has, so both speeds are cleared first;
        // otherwise leftovers of the last throw would make each flight different.
        ball->SetVelocity(Vector3(0));
        ball->SetAngularVelocity(Vector3(0));
        ball->AddForce(impulse, ForceMode::Impulse);
        ball->AddTorque({0, 0, -3}, ForceMode::Force);
        ++throws;
    }

    void Describe(nlohmann::ordered_json& out) const override {
        auto& j = out["EngineTest"];
        j["throws"] = throws;
        j["triggerEnters"] = triggerEnters;
        j["triggerExits"] = triggerExits;
        j["floorHits"] = floorHits;
        // Without a ball these two keys are missing from the report, while the counters are still
        // written.
        if (ball) {
            const Vector3 p = ball->transform()->position();
            j["ball"] = {p.x, p.y, p.z};
            j["ballSleeping"] = ball->IsSleeping();
        }
    }
};

// On the trigger: counts the ball's visits on the thrower.
class CountVisits : public Component {
public:
    // Not owned and used without a test, so it must be set before the first trigger event and stay
    // valid as long as this component does.
    TestThrower* thrower = nullptr;
    // The collider isn't looked at: whatever enters counts, and the ball is simply the only body
    // this scene moves.
    void OnTriggerEnter(Collider*) override { ++thrower->triggerEnters; }
    void OnTriggerExit(Collider*) override { ++thrower->triggerExits; }
};

class CountFloorHits : public Component {
public:
    TestThrower* thrower = nullptr;
    void OnCollisionEnter(const Collision& c) override {
        // Depends on the "floor" tag that BuildEngineTestScene gives the floor object; each new
        // contact counts, so one throw with several bounces adds several hits.
        if (c.gameObject && c.gameObject->CompareTag("floor")) ++thrower->floorHits;
    }
};

MaterialPtr Lit(Color c) { return std::make_shared<Material>(ShaderKind::Lit, c); }

}  // namespace

void BuildEngineTestScene(World& world) {
    // Camera: side view of the whole throw.
    GameObject* cam = world.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographic = true;
    // Half the view's height: around the camera's y of 3 the picture runs from y = -2 to y = 8.
    camera->orthographicSize = 5;
    camera->backgroundColor = Color(0.12f, 0.14f, 0.2f, 1);
    cam->transform()->SetPosition({0, 3, -20});

    // Floor.
    GameObject* floor = world.CreateGameObject("Floor");
    floor->SetTag("floor");
    // Half the box's height of 1 below zero puts the floor's top at y = 0, so a ball of radius 0.5
    // placed at y = 1 starts 0.5 clear of it.
    floor->transform()->SetPosition({0, -0.5f, 0});
    auto* box = floor->AddComponent<BoxCollider>();
    box->SetSize({40, 1, 6});
    box->SetMaterial(PhysicMaterial{0.55f, 0.6f, 0.6f});
    auto* floorMesh = floor->AddComponent<MeshRenderer>();
    floorMesh->mesh = Meshes::Box({40, 1, 6});
    floorMesh->sharedMaterial = Lit(Color(0.78f, 0.55f, 0.32f, 1));

    // Ball.
    GameObject* ball = world.CreateGameObject("Ball");
    ball->transform()->SetPosition({-6, 1, 0});
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->SetRadius(0.5f);
    sphere->SetMaterial(PhysicMaterial{0.6f, 0.5f, 0.5f});
    auto* body = ball->AddComponent<Rigidbody>();
    auto* ballMesh = ball->AddComponent<MeshRenderer>();
    ballMesh->mesh = Meshes::Sphere(0.5f);
    ballMesh->sharedMaterial = Lit(Color(0.93f, 0.45f, 0.12f, 1));
    ball->AddComponent<TrailRenderer>();

    // Trigger on the way.
    GameObject* gate = world.CreateGameObject("Gate");
    gate->transform()->SetPosition({-2, 3, 0});
    auto* gateBox = gate->AddComponent<BoxCollider>();
    gateBox->SetSize({0.6f, 2, 2});
    gateBox->SetTrigger(true);
    auto* gateMesh = gate->AddComponent<MeshRenderer>();
    // Drawn only 0.1 deep, whereas the collider is 2 deep: the visible pane is thinner than the
    // volume that counts.
    gateMesh->mesh = Meshes::Box({0.6f, 2, 0.1f});
    gateMesh->sharedMaterial = std::make_shared<Material>(ShaderKind::Transparent, Color(0.3f, 0.8f, 1, 0.35f));

    GameObject* director = world.CreateGameObject("Director");
    auto* thrower = director->AddComponent<TestThrower>();
    thrower->ball = body;
    gate->AddComponent<CountVisits>()->thrower = thrower;
    ball->AddComponent<CountFloorHits>()->thrower = thrower;
}

}  // namespace content
