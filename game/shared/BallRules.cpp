/*
 * Free functions that keep no state of their own: the flags, colours and lists they change belong
 * to the calling ball or net and come in by reference. A failed ball's repeating call runs
 * FadeOut, which lowers the alpha through FadeStep and then asks the scene's pool through
 * IsSpawned whether the ball is still out. ReturnToPool destroys the material copies, and
 * RemakeMaterials makes a fresh pair at the next reset. Scene objects that may be absent, such as
 * the body, trail or cloth, are tested before use.
 */
#include "game/shared/BallRules.h"

#include <algorithm>

#include "game/pools/PoolsManager.h"
#include "game/shared/GamePlayDatas.h"
#include "game/shared/GamePublicObjects.h"

using namespace eng;

namespace BallRules {

void SetLayerByName(GameObject* obj, const char* layerName) {
    if (!obj) return;
    World& world = obj->world();
    int layer = world.NameToLayer(layerName);
    if (layer < 0) layer = world.DefineLayer(layerName);
    obj->SetLayer(layer);
}

const ClipList* ImpactClips(const ClipList SoundController::*list) {
    SoundController* data = SoundController::data.get();
    // The result points into the live bank, so it must not be kept beyond the bank's lifetime.
    return data ? &(data->*list) : nullptr;
}

void PlayImpactClip(const Rigidbody* body, AudioSource* source, const std::vector<AudioClipPtr>& clips) {
    if (!GamePlayDatas::b_Sound || clips.empty()) return;
    if (!source || !source->isActiveAndEnabled()) return;
    // Without a body the speed counts as 0, giving pitch 1.15 at volume 0. At 10 units/s the pitch
    // is 0.95 and the volume 1.25; from 15 upwards they stay at 0.85 and 1.875.
    const float s = std::clamp(body ? glm::length(body->velocity()) : 0.0f, 0.0f, kImpactMaxSpeed);
    source->pitch = 1.15f - s / 50.0f;
    const AudioClipPtr& clip = clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
    source->PlayOneShot(clip, s * 0.125f);
}

bool EnterNet(bool bPass1, bool& bPass2, Rigidbody* body) {
    if (!bPass1) return false;
    bPass2 = true;
    // The drag is computed once, from the speed at entry: 6 units/s gives drag 3, which stays as
    // the ball slows until ReturnToPool sets it to 0.
    if (body) body->SetDrag(0.5f * glm::length(body->velocity()));
    return true;
}

bool FloorEndsBall(int& nFloorCount, bool& bIsFloor, bool bPass1, bool bIsAny, bool bCreateNew) {
    nFloorCount += 1;
    // Returning before bIsFloor is set keeps that flag for bounces made before the mouth; the
    // contact is counted either way.
    if (bPass1) return true;
    bIsFloor = true;
    return bIsAny || (nFloorCount >= 2 && !bCreateNew);
}

Fade FadeStep(Color& colMatColor, const MaterialPtr& matFailed) {
    // A pointer can be set and still refer to a destroyed material, so both tests come before
    // SetColor.
    if (!matFailed || !matFailed->IsAlive()) return Fade::Gone;
    colMatColor.a = std::max(colMatColor.a - kFadeStep, 0.0f);
    matFailed->SetColor("_Color", colMatColor);
    return colMatColor.a > 0 ? Fade::Fading : Fade::Faded;
}

bool IsSpawned(World& world, Transform* ball) {
    ObjectPool* pool = PoolsManager::ScenePool(world);
    return pool && ball && pool->IsSpawned(ball);
}

bool FadeOut(Component& ball, const char* invoke, Color& colMatColor, const MaterialPtr& matFailed) {
    const Fade fade = FadeStep(colMatColor, matFailed);
    if (fade == Fade::Fading) return false;
    // Gone and Faded both stop the repeat, but only Faded with the ball still spawned returns
    // true, so a ball already returned does not ask for another.
    ball.CancelInvoke(invoke);
    return fade == Fade::Faded && IsSpawned(ball.world(), ball.transform());
}

void ReturnToPool(World& world, Transform* ball, Rigidbody* body, const MaterialPtr& matNomal,
                  const MaterialPtr& matFailed) {
    ObjectPool* pool = PoolsManager::ScenePool(world);
    // This test makes a second return harmless: the materials are not destroyed twice and the ball
    // is not despawned twice.
    if (!pool || !ball || !pool->IsSpawned(ball)) return;
    if (body) {
        body->SetDrag(0);
        body->SetKinematic(true);
    }
    // The caller's pointers stay set after the destroy, which is why RemakeMaterials checks
    // IsAlive as well as null.
    if (matFailed) Material::Destroy(matFailed);
    if (matNomal) Material::Destroy(matNomal);
    pool->Despawn(ball);
}

void RemakeMaterials(MaterialPtr& matNomal, MaterialPtr& matFailed, Color& colMatColor) {
    if (matNomal && matNomal->IsAlive()) Material::Destroy(matNomal);
    if (matFailed && matFailed->IsAlive()) Material::Destroy(matFailed);
    if (GamePublicObjects* pub = GamePublicObjects::_instance.get()) {
        colMatColor = pub->colBallNomalColor;
        matNomal = pub->matBallNomal ? pub->matBallNomal->Instantiate() : Material::Create();
        matFailed = pub->matBallFailed ? pub->matBallFailed->Instantiate() : Material::Create();
    } else {
        // On this path colMatColor keeps its previous value, since there is no shared colour to
        // copy.
        Log::Error("game", "ball reset: GamePublicObjects._instance is missing");
        matNomal = Material::Create();
        matFailed = Material::Create();
    }
}

void HideParticles(Color& colour, const std::vector<Ref<ParticleSystem>>& systems, GameObject* parent) {
    colour = Colors::white;
    for (auto& p : systems)
        if (p) p->startColor = colour;
    if (parent) parent->SetActive(false);
}

bool FadeAdvertEffects(Color& colADSParticle, const std::vector<Ref<ParticleSystem>>& psADS, TrailRenderer* trailADS,
                       float& fADSTrailAlpha, Color& colADSTrail) {
    // This alpha is not clamped and alone decides the end. From 1 it runs 0.7, 0.4, 0.1, -0.2, so
    // the fourth step returns true; a trail alpha of 0.5647 has reached 0 one step earlier.
    colADSParticle.a -= 0.3f;
    for (auto& p : psADS)
        if (p) p->startColor = colADSParticle;
    if (trailADS) trailADS->time = std::max(trailADS->time - 0.1f, 0.0f);
    fADSTrailAlpha = std::max(fADSTrailAlpha - 0.2f, 0.0f);
    colADSTrail.a = fADSTrailAlpha;
    if (trailADS) trailADS->startColor = colADSTrail;
    return colADSParticle.a <= 0;
}

void RestoreTrail(TrailLook& look, TrailRenderer* trail) {
    if (!trail) return;
    // The first call must come before anything alters the trail, or the altered look is kept as
    // the template's.
    if (!look.bKept) {
        look = {trail->time, trail->startColor, true};
        return;
    }
    trail->time = look.time;
    trail->startColor = look.startColor;
}

namespace {
bool SamePair(const ClothColliderPair& a, const ClothColliderPair& b) {
    // Order matters: the same two colliders swapped count as a different pair.
    return a.first == b.first && a.second == b.second;
}
}  // namespace

bool AddToNet(std::vector<ClothColliderPair>& lst, Cloth* cloth, const ClothColliderPair& col) {
    for (const auto& p : lst)
        if (SamePair(p, col)) return false;
    lst.push_back(col);
    if (cloth) cloth->SetSphereColliders(lst);
    return true;
}

bool DelFromNet(std::vector<ClothColliderPair>& lst, Cloth* cloth, const ClothColliderPair& col) {
    auto it = std::find_if(lst.begin(), lst.end(), [&](const ClothColliderPair& p) { return SamePair(p, col); });
    if (it == lst.end()) return false;
    // Erasing one match is enough, because AddToNet never adds a pair already listed.
    lst.erase(it);
    if (cloth) cloth->SetSphereColliders(lst);
    return true;
}

}  // namespace BallRules
