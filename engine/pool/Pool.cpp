/*
 * Recycles objects made from templates by switching them on and off, and finds the pools by name.
 * A pool joins the registry in Awake and leaves it in OnDestroy; in between, the registry runs the
 * pool's due delayed despawns after each update and tells it of destroyed objects so that it can
 * drop its pointers. Inside a pool, items_ lists the instances of each template and instances_
 * holds the state of each object. Make and Forget change both together, and the lookups with at()
 * rely on that.
 */
#include "engine/pool/Pool.h"

#include <algorithm>

namespace eng {

namespace {
// Lets a despawn due at 2.0 run in the frame whose summed time is 1.999995, rather than one frame
// late.
constexpr double kTimeEpsilon = 1e-5;  // frame times are summed in float steps
}

// ---------------------------------------------------------------- manager
ObjectPool* PoolRegistry::Find(const std::string& poolName) const {
    auto it = pools_.find(poolName);
    return it == pools_.end() ? nullptr : it->second;
}

std::vector<std::string> PoolRegistry::PoolNames() const {
    std::vector<std::string> out;
    for (auto& [name, pool] : pools_) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

void PoolRegistry::Register(ObjectPool* pool) {
    // try_emplace leaves a taken name untouched, so registering the same pool twice is silent and
    // only a different pool reaches the warning.
    auto [it, inserted] = pools_.try_emplace(pool->poolName, pool);
    if (!inserted && it->second != pool) {
        Log::Warning("pool", "a pool named '" + pool->poolName + "' already exists; the newer one replaces it");
        // Cleared so that the replaced pool skips Unregister when it is destroyed.
        it->second->registered_ = false;
        it->second = pool;
    }
    pool->registered_ = true;
}

void PoolRegistry::Unregister(ObjectPool* pool) {
    auto it = pools_.find(pool->poolName);
    // The pointer check keeps a pool from removing another one that has since taken its name.
    if (it != pools_.end() && it->second == pool) pools_.erase(it);
    pool->registered_ = false;
}

void PoolRegistry::AfterUpdate() {
    const double now = world_.time().time;
    // Copy: a despawn's OnDisable may destroy a pool or make one.
    std::vector<Ref<ObjectPool>> pools;
    for (auto& [name, pool] : pools_)
        if (!pool->pending_.empty()) pools.emplace_back(pool);
    for (auto& p : pools)
        if (p) p->RunDue(now);
}

void PoolRegistry::OnObjectDestroyed(GameObject* obj) {
    // The registry does not know which pool made an object, so it asks each one; Forget returns at
    // once for a stranger.
    for (auto& [name, pool] : pools_) pool->Forget(obj);
}

// ---------------------------------------------------------------- pool
void ObjectPool::Awake() { world().System<PoolRegistry>().Register(this); }

void ObjectPool::OnDestroy() {
    if (registered_) world().System<PoolRegistry>().Unregister(this);
    // Instances moved under other parents go with the pool too (its children
    // are already on their way out).
    std::vector<GameObject*> elsewhere;
    for (auto& [name, item] : items_)
        for (GameObject* g : item.instances)
            if (!g->isDestroyPending()) elsewhere.push_back(g);
    // Emptied before the Destroy calls, which work from the copied list, so that code they run
    // finds no instance here to spawn or despawn.
    instances_.clear();
    items_.clear();
    pending_.clear();
    for (GameObject* g : elsewhere) world().Destroy(g);
}

void ObjectPool::AddItem(const std::string& itemName, Prefab prefab, int preload) {
    if (!prefab) {
        Log::Error("pool", poolName + ": item '" + itemName + "' has no template");
        return;
    }
    auto [it, inserted] = items_.try_emplace(itemName);
    if (!inserted) {
        Log::Warning("pool", poolName + ": item '" + itemName + "' already exists; ignored");
        return;
    }
    it->second.prefab = std::move(prefab);
    for (int i = 0; i < preload; ++i) Make(itemName, it->second);
}

bool ObjectPool::HasItem(const std::string& itemName) const { return items_.count(itemName) > 0; }

GameObject* ObjectPool::Make(const std::string& itemName, Item& item) {
    World& w = world();
    // Made and deactivated inside one batch so that nothing runs yet: Awake and
    // OnEnable wait for the first spawn.
    w.BeginBatch();
    GameObject* g = w.Instantiate(item.prefab, transform()->position(), kIdentity, transform());
    if (g) g->SetActive(false);
    w.EndBatch();
    if (!g) {
        Log::Error("pool", poolName + ": the template of '" + itemName + "' made nothing");
        return nullptr;
    }
    item.instances.push_back(g);
    // Serial 0 means not yet spawned; the first Spawn raises it to 1.
    instances_[g] = Instance{itemName, false, 0};
    return g;
}

Transform* ObjectPool::Spawn(const std::string& itemName, Vector3 pos, Quaternion rot) {
    return Spawn(itemName, pos, rot, nullptr);
}

Transform* ObjectPool::Spawn(const std::string& itemName, Vector3 pos, Quaternion rot, Transform* parent) {
    auto it = items_.find(itemName);
    if (it == items_.end()) {
        Log::Error("pool", poolName + ": no item named '" + itemName + "' to spawn");
        return nullptr;
    }
    Item& item = it->second;
    GameObject* g = nullptr;
    for (GameObject* cand : item.instances) {
        // An object marked for destruction stays listed until OnObjectDestroyed, so it must be
        // passed over here.
        if (!instances_.at(cand).spawned && !cand->isDestroyPending()) {
            g = cand;
            break;
        }
    }
    if (!g) g = Make(itemName, item);
    if (!g) return nullptr;
    Instance& inst = instances_.at(g);
    inst.spawned = true;
    // A new serial voids any delayed despawn still waiting from an earlier spawn of this object.
    ++inst.serial;
    Transform* t = g->transform();
    // Reparenting comes before the pose is set, so that pos and rot hold in world space whatever
    // the parent's own transform.
    if (parent && t->parent() != parent) t->SetParent(parent, false);
    t->SetPositionAndRotation(pos, rot);
    g->SetActive(true);
    return t;
}

ObjectPool::Instance* ObjectPool::Find(Transform* t) {
    if (!t) return nullptr;
    auto it = instances_.find(t->gameObject());
    return it == instances_.end() ? nullptr : &it->second;
}

const ObjectPool::Instance* ObjectPool::Find(Transform* t) const {
    if (!t) return nullptr;
    auto it = instances_.find(t->gameObject());
    return it == instances_.end() ? nullptr : &it->second;
}

void ObjectPool::Despawn(Transform* instance) {
    Instance* inst = Find(instance);
    if (!inst) {
        Log::Warning("pool", poolName + ": despawn of " +
                                 (instance ? "'" + instance->gameObject()->name() + "'" : "null") +
                                 ", which this pool did not spawn; ignored");
        return;
    }
    if (!inst->spawned) {
        Log::Warning("pool", poolName + ": '" + instance->gameObject()->name() + "' is already despawned; ignored");
        return;
    }
    // Cleared before SetActive, so that a Despawn of the same object from its OnDisable stops at
    // the check above instead of recursing.
    inst->spawned = false;
    GameObject* g = instance->gameObject();
    g->SetActive(false);
    // OnDisable may have destroyed the object or the pool's items: look again.
    if (Find(instance) && instance->parent() != transform()) instance->SetParent(transform(), true);
}

void ObjectPool::Despawn(Transform* instance, float delaySeconds) {
    if (delaySeconds <= 0) {
        Despawn(instance);
        return;
    }
    Instance* inst = Find(instance);
    if (!inst || !inst->spawned) {
        Despawn(instance);  // logs why
        return;
    }
    // The due time is absolute: a delay of 2 asked for at time 3 gives 5. The Ref lets RunDue
    // notice an object destroyed in between.
    pending_.push_back({Ref<GameObject>(instance->gameObject()), inst->serial, world().time().time + delaySeconds});
}

void ObjectPool::RunDue(double now) {
    // Due entries leave pending_ before any of them runs, because Despawn triggers OnDisable,
    // which may ask for further delayed despawns and so change the vector.
    std::vector<Pending> due;
    std::erase_if(pending_, [&](const Pending& p) {
        if (!p.obj) return true;
        if (p.due > now + kTimeEpsilon) return false;
        due.push_back(p);
        return true;
    });
    for (const Pending& p : due) {
        GameObject* g = p.obj.get();
        if (!g) continue;
        // Say a ball with serial 1 gets a 2 s delay, but is despawned and spawned again after 1 s:
        // the entry still says 1, the instance says 2, and the ball stays.
        Instance* inst = Find(g->transform());
        // Void if despawned meanwhile (and maybe spawned again: another serial).
        if (!inst || !inst->spawned || inst->serial != p.serial) continue;
        Despawn(g->transform());
    }
}

bool ObjectPool::IsSpawned(Transform* instance) const {
    const Instance* inst = Find(instance);
    return inst && inst->spawned;
}

bool ObjectPool::Owns(Transform* instance) const { return Find(instance) != nullptr; }

int ObjectPool::SpawnedCount(const std::string& itemName) const {
    auto it = items_.find(itemName);
    if (it == items_.end()) return 0;
    return static_cast<int>(std::count_if(it->second.instances.begin(), it->second.instances.end(),
                                          [this](GameObject* g) { return instances_.at(g).spawned; }));
}

int ObjectPool::InstanceCount(const std::string& itemName) const {
    auto it = items_.find(itemName);
    return it == items_.end() ? 0 : static_cast<int>(it->second.instances.size());
}

void ObjectPool::Forget(GameObject* obj) {
    auto it = instances_.find(obj);
    if (it == instances_.end()) return;
    auto item = items_.find(it->second.item);
    // Uses the item name held in the entry, so the entry itself must be erased last.
    if (item != items_.end()) std::erase(item->second.instances, obj);
    instances_.erase(it);
}

}  // namespace eng
