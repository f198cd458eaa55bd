// Named object pools: templates spawned and despawned without being made and
// destroyed each time (balls, pop-ups, pooled sounds).
//
//     ObjectPool* objs = world.System<PoolRegistry>().Find("objs");
//     Transform* ball = objs->Spawn("Ball", pos, kIdentity);
//     ...
//     objs->Despawn(ball, 2.0f);
//
// A pool is the component ObjectPool on a scene object; it registers under its
// poolName in Awake and leaves the registry when destroyed, so a pool lives
// and dies with its scene, and so do its instances.
//
// Instances:
//  - are made with World::Instantiate as children of the pool's object (so
//    they go with its scene); Spawn with a parent moves one elsewhere (a
//    pop-up under a canvas) and Despawn brings it back;
//  - are created inactive: Awake runs at their first spawn, then OnEnable.
//    Each spawn places the object first, then activates it, so OnEnable sees
//    the new position; each despawn deactivates it (OnDisable), never
//    destroys it. Refs to a despawned object stay valid;
//  - destroyed by other code are forgotten by the pool (a later spawn makes
//    a new one).
//
// Delayed despawns apply to the spawn they were asked for: if the object is
// despawned earlier and spawned again before the delay ends, the old delay is
// void (otherwise a recycled ball would vanish mid-flight). Despawning an
// object twice, or one this pool did not make, is harmless: one log line per
// such call, nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Scene.h"

namespace eng {

class ObjectPool;

// The registry of the world's pools, by name.
class PoolRegistry final : public WorldSystem {
public:
    explicit PoolRegistry(World& world) : world_(world) {}

    // The pool registered under this name, nullptr when there is none.
    ObjectPool* Find(const std::string& poolName) const;
    std::vector<std::string> PoolNames() const;

    void AfterUpdate() override;  // runs the delayed despawns that are due
    void OnObjectDestroyed(GameObject* obj) override;
    int Order() const override { return 20; }  // after invokes and tweens

private:
    friend class ObjectPool;
    void Register(ObjectPool* pool);
    void Unregister(ObjectPool* pool);

    World& world_;
    std::unordered_map<std::string, ObjectPool*> pools_;
};

class ObjectPool : public Component {
public:
    explicit ObjectPool(std::string name = "objs") : poolName(std::move(name)) {}

    // Set before Awake (in the scene builder); a later change is not seen by the registry.
    std::string poolName;

    // Adds a template under itemName and makes `preload` inactive instances
    // now. A second item with a name already used is logged and ignored.
    void AddItem(const std::string& itemName, Prefab prefab, int preload = 0);
    bool HasItem(const std::string& itemName) const;

    // Reuses an inactive instance of the item (the oldest) or makes one, puts
    // it at pos/rot (world space), then activates it. With a parent, the
    // instance becomes its child first. Logs and returns nullptr for an
    // unknown item.
    Transform* Spawn(const std::string& itemName, Vector3 pos, Quaternion rot = kIdentity);
    Transform* Spawn(const std::string& itemName, Vector3 pos, Quaternion rot, Transform* parent);

    // Deactivates the instance and keeps it for reuse.
    void Despawn(Transform* instance);
    // The same after delaySeconds of scaled time (0 or less: now).
    void Despawn(Transform* instance, float delaySeconds);
    bool IsSpawned(Transform* instance) const;
    // Made by this pool and still alive (spawned or not).
    bool Owns(Transform* instance) const;

    int SpawnedCount(const std::string& itemName) const;
    int InstanceCount(const std::string& itemName) const;

    void Awake() override;
    void OnDestroy() override;

private:
    friend class PoolRegistry;
    struct Instance {
        std::string item;
        bool spawned = false;
        uint64_t serial = 0;  // counts spawns; a delayed despawn names the one it is for
    };
    struct Item {
        Prefab prefab;
        std::vector<GameObject*> instances;  // creation order; alive (pruned on destruction)
    };
    struct Pending {
        Ref<GameObject> obj;
        uint64_t serial;
        double due;  // scaled seconds
    };

    GameObject* Make(const std::string& itemName, Item& item);
    void RunDue(double now);
    void Forget(GameObject* obj);
    Instance* Find(Transform* t);
    const Instance* Find(Transform* t) const;

    std::unordered_map<std::string, Item> items_;
    std::unordered_map<const GameObject*, Instance> instances_;
    std::vector<Pending> pending_;
    bool registered_ = false;
};

}  // namespace eng
