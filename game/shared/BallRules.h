// The steps that every judged ball shares (the Arcade ball, the Distance
// ball): the impact sound whose loudness follows the speed, the fade-out of
// a failed ball, its return to the pool, the advert-effect fade, the ball's
// own material copies and the nets' collider lists. Each ball keeps its own
// flags and the order of its rules, which differ by mode; these are the
// pieces that must not.
//
// Units: speeds in world units per second, times in seconds.
#pragma once

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/cloth/Cloth.h"
#include "engine/physics/Physics.h"
#include "engine/pool/Pool.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"
#include "game/audio/SoundController.h"

namespace BallRules {

// Alpha taken off a failed ball per fade step (every 0.1 s: about 2 s from opaque).
inline constexpr float kFadeStep = 0.05f;
// Seconds between two fade steps (the repeating calls "ShowFailed", "DelADSEFX").
inline constexpr float kFadePeriod = 0.1f;
// Impact sounds: speed clamped to this, units/s.
inline constexpr float kImpactMaxSpeed = 15;

// Puts the object on the named layer (defining it when the scene did not).
void SetLayerByName(eng::GameObject* obj, const char* layerName);

// The impact list of the shared clip bank (SoundController::data), e.g.
// &SoundController::ballImpactRing; nullptr while there is no bank.
const ClipList* ImpactClips(const ClipList SoundController::*list);

// With the sound switch on and the source active: pitch 1.15 - s / 50 and
// one clip of the list at volume s × 0.125, where s is the body's speed
// clamped to 0..15. An empty list plays nothing.
void PlayImpactClip(const eng::Rigidbody* body, eng::AudioSource* source, const std::vector<eng::AudioClipPtr>& clips);

// The ball enters a rim's net (a pass-2 volume it does not ignore). After
// the rim's mouth this is pass 2: bPass2 set and the ball slowed in the net,
// linear drag 0.5 × its speed; true. Without the mouth (from below or the
// side): false, and the ball is to fail.
bool EnterNet(bool bPass1, bool& bPass2, eng::Rigidbody* body);

// The floor rule, at a first contact with a "floor" collider: the contact
// counted, and a floor bounce marked when the ball has not passed a rim's
// mouth. True when the ball ends here (it fails, then asks for the next
// ball): after the mouth, after touching anything (bIsAny), or at a second
// bounce of a ball that has not asked yet. A ball that has touched nothing
// may bounce once and still score.
bool FloorEndsBall(int& nFloorCount, bool& bIsFloor, bool bPass1, bool bIsAny, bool bCreateNew);

enum class Fade {
    Gone,    // the failed material no longer exists: stop fading, do nothing else
    Fading,  // one step darker, more to come
    Faded,   // the alpha has reached 0
};
// One fade step of a failed ball: colour alpha - 0.05 (not below 0), set as
// "_Color" of the failed material.
Fade FadeStep(eng::Color& colMatColor, const eng::MaterialPtr& matFailed);

// The ball is still out of the scene's pool (not returned yet).
bool IsSpawned(eng::World& world, eng::Transform* ball);

// One call of a failed ball's repeating fade `invoke` (every kFadePeriod): a
// step darker; once faded out, or with the failed material gone, the repeat
// is cancelled. True when the ball has faded out and is still spawned: the
// caller then asks for the next ball and returns this one to the pool.
bool FadeOut(eng::Component& ball, const char* invoke, eng::Color& colMatColor, const eng::MaterialPtr& matFailed);

// A spent ball goes back to the pool: no drag, kinematic, both of its own
// material copies destroyed, despawned. Does nothing for a ball the pool no
// longer counts as spawned (it was returned already).
void ReturnToPool(eng::World& world, eng::Transform* ball, eng::Rigidbody* body, const eng::MaterialPtr& matNomal,
                  const eng::MaterialPtr& matFailed);

// The ball's own copies of the shared ball materials, made at every reset.
// Copies left from an earlier reset that never reached the pool are
// destroyed first, so a ball reset twice does not leak a pair.
void RemakeMaterials(eng::MaterialPtr& matNomal, eng::MaterialPtr& matFailed, eng::Color& colMatColor);

// Particle systems the ball carries back to a new ball's: start colour
// white (kept in `colour`), their parent hidden.
void HideParticles(eng::Color& colour, const std::vector<eng::Ref<eng::ParticleSystem>>& systems,
                   eng::GameObject* parent);

// The advert-ball effects fading on a failed advert ball, one step: particle
// alpha - 0.3 on every system, trail time - 0.1 s (not below 0), trail alpha
// - 0.2 (not below 0). True when the particles are gone (stop repeating).
bool FadeAdvertEffects(eng::Color& colADSParticle, const std::vector<eng::Ref<eng::ParticleSystem>>& psADS,
                       eng::TrailRenderer* trailADS, float& fADSTrailAlpha, eng::Color& colADSTrail);

// The ball's trail as its template made it. The advert ball lengthens it and
// a failed advert ball fades it to nothing, on the pooled object itself, so a
// reset puts it back: the first reset keeps the template's look, every later
// one restores it.
struct TrailLook {
    float time = 0;  // seconds
    eng::Color startColor;
    bool bKept = false;
};
void RestoreTrail(TrailLook& look, eng::TrailRenderer* trail);

// A net's list of ball collider pairs: add when absent / remove when present,
// then hand the cloth the whole list. False when nothing changed.
bool AddToNet(std::vector<eng::ClothColliderPair>& lst, eng::Cloth* cloth, const eng::ClothColliderPair& col);
bool DelFromNet(std::vector<eng::ClothColliderPair>& lst, eng::Cloth* cloth, const eng::ClothColliderPair& col);

}  // namespace BallRules
