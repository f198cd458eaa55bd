// Our physics step against raw Bullet stepping the same bodies.
//
// Court-like world: a floor, 3 rims (torus tubes), 3 thin boards, and 1 or 10
// balls thrown at the rims from close by, so that they strike a rim or board,
// drop and bounce and roll on the floor, thrown again every 80 steps: a ball
// touches the court in over 40 % of the steps (contactSteps%). Our rest test
// is off for these balls (it would put them to sleep and flatter us; the raw
// balls never sleep within a throw). Both worlds use the same shapes, CCD
// settings, contact materials (friction, rolling and spinning friction as our
// pairs combine them) and ball-ball filtering. BM_StepRatio interleaves the
// two in one run and reports ours / raw as the "ratio" counter.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/physics/Physics.h"

namespace {

using eng::Vector3;
constexpr float kDt = eng::Time::kFixedDeltaTime;
constexpr float kBall = 0.5f, kTube = 0.06f, kRim = 0.95f;
constexpr int kRelaunchEvery = 80;
const float kRimX[3] = {0, 12, 24};
constexpr float kRimY = 3;

// Launch state of ball i (both worlds use the same).
void Launch(int i, Vector3& pos, Vector3& vel) {
    int rim = i % 3;
    float k = static_cast<float>(i / 3);
    pos = Vector3(kRimX[rim] + 3 + 0.1f * k, 1 + 0.05f * k, 0.02f * k);
    vel = Vector3(-4 - 0.05f * k, 6 + 0.03f * k, 0);
}

// ---------------------------------------------------------------- ours
struct OurCourt {
    eng::World world;
    eng::PhysicsWorld& physics = world.System<eng::PhysicsWorld>();
    std::vector<eng::Rigidbody*> balls;
    int steps = 0;

    explicit OurCourt(int ballCount) {
        int ballLayer = world.DefineLayer("Ball");
        physics.IgnoreLayerCollision(ballLayer, ballLayer);
        eng::GameObject* floor = world.CreateGameObject("floor");
        floor->transform()->SetPosition({10, -0.5f, 0});
        floor->AddComponent<eng::BoxCollider>(Vector3(60, 1, 20));
        auto torus = eng::CollisionMesh::Torus(kRim, kTube);
        for (float x : kRimX) {
            eng::GameObject* rim = world.CreateGameObject("rim");
            rim->transform()->SetPosition({x, kRimY, 0});
            rim->AddComponent<eng::MeshCollider>(torus);
            eng::GameObject* board = world.CreateGameObject("board");
            board->transform()->SetPosition({x - kRim - 0.35f, kRimY + 0.8f, 0});
            board->AddComponent<eng::BoxCollider>(Vector3(0.1f, 2, 3));
        }
        for (int i = 0; i < ballCount; ++i) {
            eng::GameObject* b = world.CreateGameObject("ball");
            b->SetLayer(ballLayer);
            b->AddComponent<eng::SphereCollider>(kBall);
            // No rest test: the raw balls never sleep within a throw either.
            eng::RigidbodyDef def;
            def.sleepLinearSpeed = def.sleepAngularSpeed = 0;
            balls.push_back(b->AddComponent<eng::Rigidbody>(def));
        }
        Relaunch();
    }
    void Relaunch() {
        for (size_t i = 0; i < balls.size(); ++i) {
            Vector3 p, v;
            Launch(static_cast<int>(i), p, v);
            balls[i]->transform()->SetPositionAndRotation(p, eng::kIdentity);
            balls[i]->SetVelocity(v);
            balls[i]->SetAngularVelocity(Vector3(0));
        }
    }
    void Step() {
        if (++steps % kRelaunchEvery == 0) Relaunch();
        physics.FixedStep(kDt);
        physics.AfterFixedStep();
        for (eng::Rigidbody* b : balls) asleep += b->IsSleeping();
    }
    int64_t asleep = 0;  // ball-steps asleep
};

// ---------------------------------------------------------------- raw Bullet
struct RawCourt {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::shared_ptr<const eng::CollisionMesh> torus = eng::CollisionMesh::Torus(kRim, kTube);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> balls;
    int steps = 0;

    static constexpr int kBallGroup = 2, kCourtGroup = 1;
    // Our pairs average their materials (0.6 and 0.6: 0.6) and roll and spin
    // against 0.05 of the ball's radius; Bullet multiplies the frictions and
    // weighs the rolling friction by the other's friction, so these give
    // the same contact values.
    static constexpr float kFriction = 0.7745967f;  // sqrt(0.6)
    static constexpr float kRolling = 0.05f * kBall / kFriction;
    int contactSteps = 0;
    int64_t asleep = 0;  // ball-steps asleep

    btRigidBody* AddStatic(btCollisionShape* shape, Vector3 pos) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        info.m_startWorldTransform.setOrigin(btVector3(pos.x, pos.y, pos.z));
        info.m_friction = kFriction;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        dynamics.addRigidBody(bodies.back().get(), kCourtGroup, kBallGroup);
        return bodies.back().get();
    }

    explicit RawCourt(int ballCount) {
        dynamics.setGravity(btVector3(0, -9.81f, 0));
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(30, 0.5f, 10)));
        AddStatic(shapes.back().get(), {10, -0.5f, 0});
        meshArray = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(torus->indices.size() / 3),
            reinterpret_cast<int*>(const_cast<uint32_t*>(torus->indices.data())), 12,
            static_cast<int>(torus->vertices.size()),
            reinterpret_cast<btScalar*>(const_cast<Vector3*>(torus->vertices.data())), 12);
        shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(meshArray.get(), true));
        btCollisionShape* rimShape = shapes.back().get();
        auto board = std::make_unique<btBoxShape>(btVector3(0.05f, 1, 1.5f));
        board->setMargin(0.025f);
        shapes.push_back(std::move(board));
        btCollisionShape* boardShape = shapes.back().get();
        for (float x : kRimX) {
            AddStatic(rimShape, {x, kRimY, 0});
            AddStatic(boardShape, {x - kRim - 0.35f, kRimY + 0.8f, 0});
        }
        shapes.push_back(std::make_unique<btSphereShape>(kBall));
        btCollisionShape* ballShape = shapes.back().get();
        btVector3 inertia;
        ballShape->calculateLocalInertia(1, inertia);
        for (int i = 0; i < ballCount; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, ballShape, inertia);
            info.m_friction = kFriction;
            info.m_rollingFriction = kRolling;
            info.m_spinningFriction = kRolling;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody* b = bodies.back().get();
            b->setCcdMotionThreshold(0.5f * kBall);
            b->setCcdSweptSphereRadius(0.8f * kBall);
            dynamics.addRigidBody(b, kBallGroup, kCourtGroup);
            balls.push_back(b);
        }
        Relaunch();
    }
    void Relaunch() {
        for (size_t i = 0; i < balls.size(); ++i) {
            Vector3 p, v;
            Launch(static_cast<int>(i), p, v);
            btTransform t = btTransform::getIdentity();
            t.setOrigin(btVector3(p.x, p.y, p.z));
            balls[i]->setCenterOfMassTransform(t);
            balls[i]->setLinearVelocity(btVector3(v.x, v.y, v.z));
            balls[i]->setAngularVelocity(btVector3(0, 0, 0));
            balls[i]->activate(true);
        }
    }
    void Step() {
        if (++steps % kRelaunchEvery == 0) Relaunch();
        dynamics.stepSimulation(kDt, 1, kDt);
        for (btRigidBody* b : balls) asleep += !b->isActive();
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
            if (dispatcher.getManifoldByIndexInternal(m)->getNumContacts() > 0) {
                ++contactSteps;
                break;
            }
    }
};

void BM_PhysicsWorldStep(benchmark::State& state) {
    OurCourt court(static_cast<int>(state.range(0)));
    for (auto _ : state) court.Step();
}
BENCHMARK(BM_PhysicsWorldStep)->Arg(1)->Arg(10);

void BM_RawBulletStep(benchmark::State& state) {
    RawCourt court(static_cast<int>(state.range(0)));
    for (auto _ : state) court.Step();
}
BENCHMARK(BM_RawBulletStep)->Arg(1)->Arg(10);

// Interleaved blocks of 60 steps (one throw each), so that both see the same
// machine load; the ratio is of the summed times.
void BM_StepRatio(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    OurCourt ours(n);
    RawCourt raw(n);
    using Clock = std::chrono::steady_clock;
    double oursNs = 0, rawNs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kRelaunchEvery; ++i) ours.Step();
        auto t1 = Clock::now();
        for (int i = 0; i < kRelaunchEvery; ++i) raw.Step();
        auto t2 = Clock::now();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        rawNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    double steps = static_cast<double>(state.iterations()) * kRelaunchEvery;
    state.counters["ours_us"] = oursNs / steps / 1000;
    state.counters["raw_us"] = rawNs / steps / 1000;
    state.counters["ratio"] = rawNs > 0 ? oursNs / rawNs : 0;
    // Steps in which a ball touches the court (counted in the raw world).
    state.counters["contactSteps%"] = 100.0 * raw.contactSteps / std::max(1, raw.steps);
    // Ball-steps asleep: a world whose balls sleep does less (neither should).
    state.counters["oursAsleep%"] = 100.0 * static_cast<double>(ours.asleep) / (std::max(1, ours.steps) * n);
    state.counters["rawAsleep%"] = 100.0 * static_cast<double>(raw.asleep) / (std::max(1, raw.steps) * n);
}
BENCHMARK(BM_StepRatio)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
