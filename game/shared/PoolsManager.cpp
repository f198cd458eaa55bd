/*
 * Records the waking manager in _instance; InitPool looks up the named pool and logs an error if
 * it is absent.
 */
#include "game/shared/PoolsManager.h"

#include "game/shared/PoolNames.h"

void PoolsManager::Awake() { _instance = this; }

void PoolsManager::InitPool() {
    POOL_OBJS = world().System<eng::PoolManager>().Pools(PoolNames::POOL);
    if (!POOL_OBJS) eng::Log::Error("game", std::string("PoolsManager.InitPool: no pool named \"") + PoolNames::POOL + "\"");
}
