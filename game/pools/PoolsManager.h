// Holder of the scene's object pool "objs", through which every ball, effect,
// pop-up and one-shot sound object is taken and given back.
#pragma once

#include "engine/pool/Pool.h"
#include "engine/scene/Scene.h"

class PoolsManager : public eng::Component {
public:
    static inline thread_local eng::Ref<PoolsManager> _instance;
    // The pool found by InitPool; reads empty once its scene is gone.
    static inline thread_local eng::Ref<eng::ObjectPool> POOL_OBJS;

    void Awake() override;
    // Looks the pool "objs" up in the world's pool registry (logs when it is missing).
    void InitPool();

    // The pool "objs" of this world: the one InitPool found when it belongs
    // to this world, else the registry's (scenes without a PoolsManager, or
    // before InitPool ran). nullptr when the world has none. Every component
    // that spawns or despawns takes its pool from here.
    static eng::ObjectPool* ScenePool(eng::World& world);

    // A ball from POOL_OBJS at pos into `spawned` (null when the pool had
    // none). False, with a log line naming `caller`, when there is no pool.
    static bool SpawnBall(const char* name, eng::Vector3 pos, const char* caller, eng::Transform*& spawned);
};
