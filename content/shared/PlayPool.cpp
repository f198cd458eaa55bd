/*
 * Turns an item name into a maker that an object pool can use to build that object. Two constant
 * tables hold the choices: one pairs each basket effect with a function, the other pairs each
 * score pop-up with a colour and a size. The two Add functions at the end search their table by
 * string and hand the matching name, maker and preload count to the pool. The makers share helpers
 * that build a root object with its children, and they keep no state between calls.
 */
#include "content/shared/PlayPool.h"

#include <cassert>
#include <cstring>
#include <string>

#include "content/shared/CourtArt.h"
#include "engine/render/Render.h"
#include "game/playui/ShowScore.h"
#include "game/pools/PoolNames.h"
#include "game/shared/particleMultipleClear.h"

using namespace eng;

namespace content {
namespace {

// One burst of particles under root.
ParticleSystem* Burst(World& w, Transform* root, const std::string& name, int count, FloatRange speed, FloatRange size,
                      Gradient colours, SpritePtr sprite, float gravity, float lifetime) {
    GameObject* g = w.CreateGameObject(name, root);
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->duration = 0.3f;
    // With looping off, this single burst at time 0 releases the whole count at once, so each
    // effect is one puff and not a stream.
    ps->bursts = {{0, count}};
    // The argument is the longest life: 1.0 gives lives from 0.6 to 1.0 seconds, so the particles
    // of one burst don't all vanish together.
    ps->startLifetime = FloatRange(lifetime * 0.6f, lifetime);
    ps->startSpeed = speed;
    ps->startSize = size;
    ps->gravityModifier = gravity;
    ps->drag = 1.6f;
    ps->shape = ParticleSystem::ShapeType::Sphere;
    ps->shapeRadius = 0.4f;
    ps->startRotation = FloatRange(0, 360);
    ps->angularVelocity = FloatRange(-220, 220);
    ps->colorOverLifetime = std::move(colours);
    // Particles shrink to a quarter of their start size, so one that starts at 0.4 ends at 0.1.
    ps->sizeOverLifetime = Curve::Linear(1, 0.25f);
    ps->sprite = std::move(sprite);
    ps->additive = true;
    ps->sortingOrder = 12;
    return ps;
}

// The root has no particles of its own. The bursts hang under it as children, so an effect of
// several bursts is still one pooled object with one clearing component.
GameObject* EffectRoot(World& w, const char* name) {
    GameObject* g = w.CreateGameObject(name);
    g->AddComponent<particleMultipleClear>();
    return g;
}

GameObject* ClearBall(World& w) {
    GameObject* g = EffectRoot(w, PoolNames::EFX_CLEARBALL);
    Burst(w, g->transform(), "Stars", 34, FloatRange(2.5f, 5.0f), FloatRange(0.25f, 0.5f),
          Gradient{{{0, {1, 1, 1, 1}}, {0.6f, {1, 0.85f, 0.35f, 0.8f}}, {1, {1, 0.5f, 0.1f, 0}}}}, Sprites::Star(64),
          0.5f, 1.0f);
    Burst(w, g->transform(), "Ring", 16, FloatRange(4, 6), FloatRange(0.15f, 0.25f),
          Gradient::TwoColor({1, 1, 1, 0.9f}, {1, 1, 1, 0}), Sprites::Dot(32), 0, 0.5f);
    return g;
}

GameObject* X5Score(World& w) {
    GameObject* g = EffectRoot(w, PoolNames::EFX_X5SCORE);
    Burst(w, g->transform(), "GoldSparks", 60, FloatRange(4, 8), FloatRange(0.18f, 0.4f),
          Gradient{{{0, {1, 0.95f, 0.6f, 1}}, {0.5f, {1, 0.78f, 0.1f, 0.9f}}, {1, {1, 0.45f, 0, 0}}}},
          Sprites::Star(64), 0.8f, 1.3f);
    // Six large, slow glows that last at most 0.45 seconds, against 1.3 for the sparks, so the
    // flash is gone while the sparks still fly.
    Burst(w, g->transform(), "Flash", 6, FloatRange(0.2f, 0.6f), FloatRange(2.2f, 3.2f),
          Gradient::TwoColor({1, 0.9f, 0.4f, 0.8f}, {1, 0.6f, 0.1f, 0}), Sprites::Glow(64), 0, 0.45f);
    return g;
}

// The clean variant has more particles (48 flames for 30, 40 embers for 20) and a higher top flame
// speed (6 for 4.5); colours, sizes and lifetimes stay the same. The flames' negative gravity
// makes them drift upward while the embers fall.
GameObject* FireIn(World& w, const char* name, bool clean) {
    GameObject* g = EffectRoot(w, name);
    Burst(w, g->transform(), "Flames", clean ? 48 : 30, FloatRange(2, clean ? 6.0f : 4.5f), FloatRange(0.5f, 1.1f),
          Gradient{{{0, {1, 0.85f, 0.3f, 1}}, {0.5f, {1, 0.4f, 0.05f, 0.8f}}, {1, {0.5f, 0.1f, 0, 0}}}},
          Sprites::Glow(64), -0.4f, 0.9f);
    Burst(w, g->transform(), "Embers", clean ? 40 : 20, FloatRange(3, 7), FloatRange(0.1f, 0.2f),
          Gradient::TwoColor({1, 0.7f, 0.2f, 1}, {1, 0.2f, 0, 0}), Sprites::Dot(32), 0.6f, 1.2f);
    return g;
}
// The effect table holds plain function pointers that take only a World, so these two wrappers fix
// the name and the variant.
GameObject* FireIn1(World& w) { return FireIn(w, PoolNames::EFX_FIREBALL_LEVEL1, false); }
GameObject* FireIn2(World& w) { return FireIn(w, PoolNames::EFX_FIREBALL_LEVEL2, true); }

GameObject* AdsIn(World& w) {
    GameObject* g = EffectRoot(w, PoolNames::EFX_ADSINEFX);
    Burst(w, g->transform(), "BlueGlow", 10, FloatRange(0.3f, 1.0f), FloatRange(1.6f, 2.6f),
          Gradient::TwoColor({0.35f, 0.7f, 1, 0.7f}, {0.1f, 0.4f, 1, 0}), Sprites::Glow(64), 0, 0.7f);
    Burst(w, g->transform(), "BlueStars", 36, FloatRange(3, 6), FloatRange(0.2f, 0.4f),
          Gradient::TwoColor({0.7f, 0.9f, 1, 1}, {0.2f, 0.5f, 1, 0}), Sprites::Star(64), 0.4f, 1.0f);
    return g;
}

struct EffectEntry {
    const char* item;
    GameObject* (*make)(World&);
};
// The name here must match the one the maker gives its root: this one is what AddEffectItem looks
// up and registers, the other names the built object.
constexpr EffectEntry kEffects[] = {
    {PoolNames::EFX_CLEARBALL, ClearBall},     {PoolNames::EFX_X5SCORE, X5Score},
    {PoolNames::EFX_FIREBALL_LEVEL1, FireIn1}, {PoolNames::EFX_FIREBALL_LEVEL2, FireIn2},
    {PoolNames::EFX_ADSINEFX, AdsIn},
};

// Score pop-ups differ in look only.
struct PopupLook {
    const char* item;
    Color color;
    float size;
};
constexpr PopupLook kPopups[] = {
    {PoolNames::uisShowScoreLv1, Color(1, 1, 1, 1), 1.3f},
    {PoolNames::uisShowScoreLv2, art::kAccent, 1.5f},
    {PoolNames::uisShowScoreLv3, Color(1, 0.36f, 0.2f, 1), 1.7f},
    {PoolNames::uisShowScoreADS, Color(0.35f, 0.75f, 1, 1), 1.6f},
    {PoolNames::uisShowScoreADS_X5, Color(0.55f, 0.9f, 1, 1), 1.8f},
};

// The text is a child of the popup object, and ShowScore is given a pointer to it. The "+0" is
// only its starting text.
GameObject* ScorePopup(World& w, const PopupLook& look, const std::string& unit) {
    GameObject* g = w.CreateGameObject(look.item);
    auto* popup = g->AddComponent<ShowScore>();
    popup->strUnit = unit;
    TextMesh* t = art::TextObject(w, "Text", "+0", Vector3(0), look.size, look.color, 30, g->transform());
    popup->txtScore = t;
    return g;
}

}  // namespace

// AddItem's return ends the search at the first match, so the assert is reached only by a name
// that isn't in the table. With asserts compiled out, such a call adds nothing to the pool.
void AddEffectItem(ObjectPool& pool, const char* item, int preload) {
    for (const EffectEntry& e : kEffects)
        if (std::strcmp(e.item, item) == 0) return pool.AddItem(e.item, e.make, preload);
    assert(false && "AddEffectItem: not a basket effect");
}

void AddScorePopupItem(ObjectPool& pool, const char* item, int preload, const char* unit) {
    // The maker can run after this call has returned, so it captures its own copies of the look
    // and of the unit text, not the loop's reference or the caller's pointer.
    for (const PopupLook& look : kPopups)
        if (std::strcmp(look.item, item) == 0)
            return pool.AddItem(
                look.item, [look, u = std::string(unit)](World& w) { return ScorePopup(w, look, u); }, preload);
    assert(false && "AddScorePopupItem: not a score pop-up");
}

}  // namespace content
