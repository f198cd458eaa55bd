/*
 * Assembles what play scenes have in common, with the court's numbers passed in by the caller.
 * BeginPlayScene lays the base that the rest is added to. AddRimVolumes turns one hoop's
 * measurements into three volumes under its root. AddPlayServices and AddPlayStateReporters return
 * what they made, so that the scene can add its own parts.
 */
#include "content/shared/PlayScene.h"

#include "content/shared/BannerPlacement.h"
#include "content/shared/CourtArt.h"
#include "content/shared/FirstSceneParts.h"
#include "content/shared/SceneParts.h"
#include "content/shared/StateReporters.h"
#include "content/sounds/SoundBank.h"
#include "engine/audio/Audio.h"
#include "engine/cloth/Cloth.h"
#include "game/audio/Music.h"
#include "game/audio/SoundController.h"
#include "game/pools/PoolNames.h"
#include "game/pools/PoolsManager.h"
#include "game/shared/CheckIsClickUGUI.h"
#include "game/shared/GamePublicObjects.h"

using namespace eng;

namespace content {

namespace {
// The play loop's level: under the effects (most play at 0.7 to 1).
constexpr float kPlayMusicVolume = 0.22f;
}  // namespace

void BeginPlayScene(World& world) {
    frontend::AddLongLivedObjects(world);
    // Must follow the long-lived objects: the loader's Awake reads the record through
    // DataManager's instance and does nothing if there is none yet.
    world.CreateGameObject("RecordLoader")->AddComponent<RecordLoader>();
    world.CreateGameObject("BannerPlacement")->AddComponent<BannerPlacement>();
    DefinePlayLayers(world);
    world.System<ClothSystem>();
}

RimVolumes AddRimVolumes(World& world, const std::string& n, const RimVolumesDef& def, Transform* root) {
    RimVolumes v;
    // Sizes are full extents, so the halves are doubled: a half of 0.8 gives a mouth 1.6 wide.
    v.pass1 = art::Volume(world, "Rim" + n + "Pass1", "Rim" + n + "Pass1", Vector3(0),
                          {def.pass1Half * 2, def.pass1Height, def.pass1Half * 2}, root);
    // Top and bottom are heights relative to the ring, with top the larger. For -0.45 and -1.45
    // the volume is 1.0 high and centred at -0.95.
    const float p2h = def.pass2Top - def.pass2Bottom;
    v.pass2 = art::Volume(world, "Rim" + n + "Pass2", "Rim" + n + "Pass2",
                          {0, (def.pass2Top + def.pass2Bottom) * 0.5f, 0}, {def.pass2Half * 2, p2h, def.pass2Half * 2},
                          root);
    // A cube: with a net height of 1.75 and a half size of 2.4 it is centred at -0.875 and 4.8
    // along each side, so it reaches above the ring as well as below the net.
    v.addCloth = art::Volume(world, "AddClo" + n, "AddClo" + n, {0, -def.netHeight * 0.5f, 0},
                             Vector3(def.addClothHalf * 2), root);
    return v;
}

GamePublicObjects* AddPlayServices(World& world, GameObject* setup, const std::function<void(ObjectPool&)>& fillPool) {
    GameObject* pools = world.CreateGameObject("Pools");
    // The pool is filled before PoolsManager is added, so its items are already registered by
    // then.
    fillPool(*pools->AddComponent<ObjectPool>(PoolNames::POOL));
    setup->AddComponent<PoolsManager>();
    auto* shared = setup->AddComponent<GamePublicObjects>();
    shared->matBallNomal = art::BallMaterial();
    shared->matBallFailed = art::BallFailedMaterial();
    setup->AddComponent<CheckIsClickUGUI>();
    setup->AddComponent<AudioSource>();
    AssignSoundControllerClips(*setup->AddComponent<SoundController>());
    // A quiet loop of its own under play, well below the effects.
    GameObject* music = world.CreateGameObject("Music");
    // Music has its own object and AudioSource, apart from the one on the set-up object, so its
    // volume is separate from the effects. MusicOnStart looks for Music on its own object, so the
    // two must stay together.
    auto* player = music->AddComponent<Music>();
    player->audioSource = music->AddComponent<AudioSource>();
    player->MUSIC = {SoundBank::Shared().playMusic};
    player->Volume = kPlayMusicVolume;
    music->AddComponent<MusicOnStart>();
    return shared;
}

GameObject* AddPlayStateReporters(World& world) {
    GameObject* state = world.CreateGameObject("StateReporters");
    state->AddComponent<GamePlayDatasReporter>();
    state->AddComponent<DataManagerReporter>();
    return state;
}

}  // namespace content
