// A small physics world for the tests: a World, a floor, balls, and a clock
// advanced one fixed step per frame. Event recorders count what arrives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Physics.h"

namespace eng::test {

// Gives each test its own World with physics, makers for common objects and a clock, plus a
// component that logs callbacks. Makers place an object before adding its colliders and body and
// return it for further setup; a recorder sees only what arrives after it was added, so it goes on
// before stepping.
constexpr float kStep = Time::kFixedDeltaTime;

// Records every physics callback its object receives.
class EventRecorder : public Component {
public:
    struct Entry {
        std::string kind;  // "enter", "exit", "collision"
        // Empty once the collider is destroyed, so entries can be kept past its life.
        Ref<Collider> other;
        Collision collision;
        uint64_t frame;
    };
    std::vector<Entry> entries;

    void OnTriggerEnter(Collider* other) override {
        entries.push_back({"enter", other, {}, world().time().frameCount});
    }
    void OnTriggerExit(Collider* other) override { entries.push_back({"exit", other, {}, world().time().frameCount}); }
    void OnCollisionEnter(const Collision& c) override {
        entries.push_back({"collision", c.collider, c, world().time().frameCount});
    }
    int Count(const std::string& kind) const {
        int n = 0;
        for (const auto& e : entries) n += e.kind == kind;
        return n;
    }
    // Null when nothing matches. The pointer goes into entries, so a later event may invalidate
    // it.
    const Entry* First(const std::string& kind) const {
        for (const auto& e : entries)
            if (e.kind == kind) return &e;
        return nullptr;
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    World world;
    // Must stay below world: members are initialised in declaration order.
    PhysicsWorld& physics = world.System<PhysicsWorld>();

    // A 100 x 1 x 100 box whose top face is at y = top.
    GameObject* MakeFloor(float top = 0, PhysicMaterial mat = {}) {
        GameObject* g = world.CreateGameObject("floor");
        // The box is 1 high and placed by its centre, hence half a unit below top.
        g->transform()->SetPosition({0, top - 0.5f, 0});
        auto* box = g->AddComponent<BoxCollider>(Vector3(100, 1, 100));
        box->SetMaterial(mat);
        return g;
    }

    GameObject* MakeBall(Vector3 pos, float radius = 0.5f, RigidbodyDef def = {}, const std::string& name = "ball") {
        GameObject* g = world.CreateGameObject(name);
        g->transform()->SetPosition(pos);
        g->AddComponent<SphereCollider>(radius);
        g->AddComponent<Rigidbody>(def);
        return g;
    }

    GameObject* MakeTriggerBox(Vector3 pos, Vector3 size, const std::string& name = "volume") {
        GameObject* g = world.CreateGameObject(name);
        g->transform()->SetPosition(pos);
        g->AddComponent<BoxCollider>(size)->SetTrigger(true);
        return g;
    }

    static RigidbodyDef NoGravity() {
        RigidbodyDef d;
        d.useGravity = false;
        d.angularDrag = 0;
        return d;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Tick(kStep);
    }
    // Rounds to the nearest step, since a quotient such as 0.3 / 0.02 may come out just under 15
    // and the cast would drop a step.
    void Simulate(float seconds) { Step(static_cast<int>(seconds / kStep + 0.5f)); }
};

}  // namespace eng::test
