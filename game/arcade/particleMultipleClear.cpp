/*
 * Collects the particle systems once, on whichever of Start and OnEnable comes first, then checks
 * them every frame and returns the effect to the scene's pool when none is alive.
 */
#include "game/arcade/particleMultipleClear.h"

#include "engine/pool/Pool.h"
#include "game/shared/PoolsManager.h"

using namespace eng;

void particleMultipleClear::Start() { BuildList(); }
void particleMultipleClear::OnEnable() { BuildList(); }

void particleMultipleClear::BuildList() {
    if (bListBuilt_) return;
    bListBuilt_ = true;
    if (auto* own = GetComponent<ParticleSystem>()) {
        lstPs.push_back(own);
        return;
    }
    for (Transform* child : transform()->children())
        if (auto* p = child->gameObject()->GetComponent<ParticleSystem>()) lstPs.push_back(p);
}

void particleMultipleClear::LateUpdate() {
    // One living system is enough to keep the effect. With an empty list the loop falls straight
    // through to the return.
    for (auto& p : lstPs)
        if (p && p->IsAlive(true)) return;
    ObjectPool* pool = PoolsManager::ScenePool(world());
    if (!pool) return;
    Transform* t = objDelObj ? objDelObj->transform() : transform();
    // Given back once: an effect that is not (or no longer) spawned stays put.
    if (pool->IsSpawned(t)) pool->Despawn(t);
}
