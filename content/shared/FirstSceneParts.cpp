/*
 * Registers the two pooled sound items and creates the three long-lived objects, setting up the
 * advert manager's banner on the way.
 */
#include "content/shared/FirstSceneParts.h"

#include <utility>

#include "content/sounds/SoundBank.h"
#include "engine/audio/Audio.h"
#include "game/audio/SoundEFX.h"
#include "game/frontend/SceneGlobal.h"
#include "game/pools/PoolNames.h"
#include "game/services/ADSManager.h"
#include "game/services/DataManager.h"

using namespace eng;

namespace content::frontend {

namespace {
GameObject* SoundObject(World& w, const char* name, AudioClipPtr clip) {
    GameObject* g = w.CreateGameObject(name);
    auto* src = g->AddComponent<AudioSource>();
    src->clip = std::move(clip);
    g->AddComponent<DelKeepClip>();
    return g;
}
}  // namespace

// The factories capture nothing, so the pool can run them after this call has returned. "2DSOUND"
// objects start with no clip, while the click's clip is looked up when an object is made.
void AddUiSoundItems(ObjectPool& pool) {
    pool.AddItem(
        PoolNames::SOUND, [](World& w) { return SoundObject(w, PoolNames::SOUND, nullptr); }, 2);
    pool.AddItem(
        PoolNames::UICLICK, [](World& w) { return SoundObject(w, PoolNames::UICLICK, SoundBank::Shared().uiClick); },
        2);
}

void AddLongLivedObjects(World& world) {
    world.CreateGameObject("SceneGlobal")->AddComponent<SceneGlobal>();
    world.CreateGameObject("DataManager")->AddComponent<DataManager>();
    // The banner at the bottom centre, between the menu's corner buttons.
    auto* ads = world.CreateGameObject("ADSManager")->AddComponent<ADSManager>();
    // BannerPlacement acts only through a manager with this flag set; without it, its requests to
    // show or hide the banner do nothing.
    ads->bIsBanner = true;
    ads->bannerPosition = BannerPosition::BottomCenter;
}

}  // namespace content::frontend
