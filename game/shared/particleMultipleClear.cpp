/*
 * Gives a finished effect back to its pool and adjusts its burst sizes. Start and OnEnable both
 * build the list if needed and set the counts afresh, so a changed motion setting takes hold at
 * the next showing. LateUpdate then polls the watched systems until none is alive.
 */
#include "game/shared/particleMultipleClear.h"

#include <algorithm>

#include "engine/pool/Pool.h"
#include "game/pools/PoolsManager.h"
#include "game/services/PlayerSettings.h"

using namespace eng;

void particleMultipleClear::Start() {
    BuildList();
    ThinForReducedMotion();
}
void particleMultipleClear::OnEnable() {
    BuildList();
    ThinForReducedMotion();
}

void particleMultipleClear::ThinForReducedMotion() {
    // The counts are saved before any change, so repeated showings do not halve them again: 10
    // becomes 5 each time, and 10 again once the setting is off.
    if (burstCounts_.size() != lstPs.size()) {
        burstCounts_.clear();
        for (auto& p : lstPs) {
            std::vector<int> counts;
            if (p)
                for (const auto& b : p->bursts) counts.push_back(b.count);
            // A missing system still gets an empty entry, which keeps both lists on the same
            // index.
            burstCounts_.push_back(std::move(counts));
        }
    }
    const bool fewer = world().System<PlayerSettings>().bReducedMotion;
    for (size_t i = 0; i < lstPs.size(); ++i) {
        ParticleSystem* p = lstPs[i].get();
        if (!p) continue;
        for (size_t k = 0; k < p->bursts.size() && k < burstCounts_[i].size(); ++k)
            p->bursts[k].count = fewer ? std::max(1, burstCounts_[i][k] / 2) : burstCounts_[i][k];
    }
}

void particleMultipleClear::BuildList() {
    // Start and OnEnable both come here; a second pass would list the systems twice.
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
    // An empty list counts as finished.
    for (auto& p : lstPs)
        if (p && p->IsAlive(true)) return;
    ObjectPool* pool = PoolsManager::ScenePool(world());
    if (!pool) return;
    Transform* t = objDelObj ? objDelObj->transform() : transform();
    // Given back once: an effect that is not (or no longer) spawned stays put.
    if (pool->IsSpawned(t)) pool->Despawn(t);
}
