#include "game/pools/PoolsManager.h"

#include "game/pools/PoolNames.h"

void PoolsManager::Awake() { _instance = this; }

void PoolsManager::InitPool() {
    POOL_OBJS = world().System<eng::PoolRegistry>().Find(PoolNames::POOL);
    if (!POOL_OBJS)
        eng::Log::Error("game", std::string("PoolsManager.InitPool: no pool named \"") + PoolNames::POOL + "\"");
}

bool PoolsManager::SpawnBall(const char* name, eng::Vector3 pos, const char* caller, eng::Transform*& spawned) {
    spawned = nullptr;
    if (!POOL_OBJS) {
        eng::Log::Error("game", std::string(caller) + ": null reference (PoolsManager.POOL_OBJS)");
        return false;
    }
    spawned = POOL_OBJS->Spawn(name, pos, eng::kIdentity);
    return true;
}

eng::ObjectPool* PoolsManager::ScenePool(eng::World& world) {
    // The slot is static: a pool of another world still alive (two worlds in
    // one process) is not this scene's.
    if (eng::ObjectPool* p = POOL_OBJS.get(); p && &p->world() == &world) return p;
    return world.System<eng::PoolRegistry>().Find(PoolNames::POOL);
}
