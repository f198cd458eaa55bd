// Pool items of "PlayArcade": the ball, the basket effects, the score and
// added-balls pop-ups and the pooled sound objects.
#include <string>

#include "content/arcade/ArcadeTuning.h"
#include "content/arcade/detail/ArcadeParts.h"
#include "content/shared/BallParts.h"
#include "content/shared/CourtArt.h"
#include "content/shared/FirstSceneParts.h"
#include "content/shared/PlayPool.h"
#include "content/sounds/SoundBank.h"
#include "game/arcade/Balls.h"
#include "game/audio/SoundEFX.h"
#include "game/playui/AddBallShow.h"
#include "game/pools/PoolNames.h"

using namespace eng;
using T = content::arcade::ArcadeTuning;

namespace content::arcade::detail {
namespace {

// Pool factory for the ball. BuildBallParts makes the object tree, and this function hangs Balls
// on its root and hands over the body, audio source, effect parents and trail that the component
// works with. A part left unassigned here would leave that Balls field at its default.
GameObject* MakeBall(World& w) {
    BallPartsDef def;
    def.name = PoolNames::BALL;
    def.radius = T::kBallRadius;
    def.mass = T::kBallMass;
    def.bounciness = T::kBallBounciness;
    BallParts p = BuildBallParts(w, def);
    auto* balls = p.root->AddComponent<Balls>();
    balls->thisRigidbody = p.body;
    balls->audioSource = p.audio;
    balls->objParticlesParent = p.fireParent;
    balls->objAdsParticlesParent = p.advertParent;
    for (ParticleSystem* ps : p.firePs) balls->ps.push_back(ps);
    for (ParticleSystem* ps : p.advertPs) balls->psADS.push_back(ps);
    balls->trailADS = p.trail;
    balls->fNoScoreLineDistance = T::fNoScoreLineDistance;
    // Slots: 0 basket, 1 fire-ball basket, 2 clean basket, 3 multiplied,
    // 4 red rim, 5 advert ball.
    const SoundBank& bank = SoundBank::Shared();
    auto* efx = p.root->AddComponent<SoundEFX>();
    // A clip's place in this list is its slot number, so basketJackpot sits at 4; inserting a clip
    // earlier would shift every later slot.
    efx->AUDIO = {bank.basket, bank.basketFire, bank.basketClean, bank.basketX5, bank.basketJackpot, bank.basketBonus};
    return p.root;
}

// The popup component sits on the root while the text hangs under the child "Move". Moving
// tranMove therefore carries the "+1" along and leaves the root's own position alone.
GameObject* AddBalls(World& w) {
    GameObject* g = w.CreateGameObject(PoolNames::uisShowAddBalls);
    auto* popup = g->AddComponent<AddBallShow>();
    GameObject* move = w.CreateGameObject("Move", g->transform());
    popup->tranMove = move->transform();
    popup->txtBall = art::TextObject(w, "Text", "+1", Vector3(0), 1.0f, Color(0.45f, 1, 0.45f, 1), 31,
                                     move->transform());
    return g;
}

}  // namespace

// Registers the scene's pooled items by name. The world goes unused because the factories take
// their own World argument.
void AddPoolItems(World& world, ObjectPool& pool) {
    (void)world;
    // MakeBall is handed over as a function, not called here, so it must keep the signature that
    // AddItem accepts.
    pool.AddItem(PoolNames::BALL, MakeBall, 4);
    for (const char* item : {PoolNames::EFX_CLEARBALL, PoolNames::EFX_X5SCORE, PoolNames::EFX_FIREBALL_LEVEL1,
                             PoolNames::EFX_FIREBALL_LEVEL2, PoolNames::EFX_ADSINEFX})
        AddEffectItem(pool, item);
    for (const char* item : {PoolNames::uisShowScoreLv1, PoolNames::uisShowScoreLv2, PoolNames::uisShowScoreLv3,
                             PoolNames::uisShowScoreADS, PoolNames::uisShowScoreADS_X5})
        AddScorePopupItem(pool, item);
    pool.AddItem(PoolNames::uisShowAddBalls, AddBalls, 1);
    frontend::AddUiSoundItems(pool);
}

}  // namespace content::arcade::detail
