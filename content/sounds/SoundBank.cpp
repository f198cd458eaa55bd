#include "content/sounds/SoundBank.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "content/sounds/Recipes.h"
#include "game/audio/SoundController.h"

namespace content {

namespace {

using eng::synth::MakeClip;

template <class Recipe>
SoundBank::ClipList Variants(const std::string& prefix, int count, Recipe recipe) {
    SoundBank::ClipList list;
    for (int i = 0; i < count; ++i) list.push_back(MakeClip(prefix + std::to_string(i + 1), recipe(i)));
    return list;
}

}  // namespace

SoundBank SoundBank::Build() {
    using namespace sounds;
    const auto started = std::chrono::steady_clock::now();
    SoundBank b;
    b.ballImpactFloor = Variants("floor", 4, FloorBounce);
    b.ballImpactNet = Variants("net", 3, NetSwish);
    b.ballImpactRing = Variants("ring", 4, RimClang);
    b.ballImpactSheet = Variants("board", 3, BoardThud);
    b.ballImpactPole = Variants("pole", 2, PoleClank);
    b.ballWoofs = Variants("woof", 3, Whoosh);
    b.ballInWind = MakeClip("ballInWind", WindLoop());

    b.uiClick = MakeClip("uiClick", UiClick());
    b.basket = MakeClip("basket", BasketSting());
    b.basketClean = MakeClip("basketClean", CleanSparkle());
    b.basketFire = MakeClip("basketFire", FireSting());
    b.basketX5 = MakeClip("basketX5", X5Sting());
    b.basketJackpot = MakeClip("basketJackpot", JackpotSting());
    b.basketBonus = MakeClip("basketBonus", BonusSting());
    b.advertOffer = MakeClip("advertOffer", AdvertOfferChime());
    b.badBall = MakeClip("badBall", BadBallBuzz());
    b.miss = MakeClip("miss", MissSting());
    b.jingleStart = MakeClip("jingleStart", JingleStart());
    b.jingleWin = MakeClip("jingleWin", JingleWin());
    b.jingleLose = MakeClip("jingleLose", JingleLose());
    b.jingleBonus = MakeClip("jingleBonus", JingleBonus());
    b.newRecord = MakeClip("newRecord", NewRecordFanfare());
    b.calloutBank = MakeClip("calloutBank", CalloutBank());
    b.calloutFireReady = MakeClip("calloutFireReady", CalloutFireReady());
    b.calloutThreeReady = MakeClip("calloutThreeReady", CalloutThreeReady());
    b.calloutEasyBall = MakeClip("calloutEasyBall", CalloutEasyBall());
    b.calloutRedRim = MakeClip("calloutRedRim", CalloutRedRim());
    b.calloutLastBall = MakeClip("calloutLastBall", CalloutLastBall());
    StereoLoop music = MenuMusic();
    b.menuMusic = MakeClip("menuMusic", music.left, music.right);
    const StereoLoop play = PlayMusic();
    b.playMusic = MakeClip("playMusic", play.left, play.right);

    // The classic modes' jingles are the same family of sounds.
    b.goal = b.basket;
    b.goalClear = b.jingleWin;
    b.goalClearSpecial = b.basketJackpot;
    b.bonusOpen = b.jingleBonus;
    b.gameOver = b.jingleLose;

    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    eng::Log::Info("audio", "sound bank: " + std::to_string(b.All().size()) + " clips in " +
                                std::to_string(static_cast<int>(ms + 0.5)) + " ms");
    return b;
}

const SoundBank& SoundBank::Shared() {
    static const SoundBank bank = Build();
    return bank;
}

std::vector<SoundBank::Clip> SoundBank::All() const {
    std::vector<Clip> all;
    auto add = [&all](const Clip& c) {
        if (c && std::find(all.begin(), all.end(), c) == all.end()) all.push_back(c);
    };
    for (const ClipList* list :
         {&ballImpactFloor, &ballImpactNet, &ballImpactRing, &ballImpactSheet, &ballImpactPole, &ballWoofs})
        for (const Clip& c : *list) add(c);
    for (const Clip& c : {ballInWind,
                          goal,
                          goalClear,
                          goalClearSpecial,
                          bonusOpen,
                          newRecord,
                          gameOver,
                          uiClick,
                          basket,
                          basketClean,
                          basketFire,
                          basketX5,
                          basketJackpot,
                          basketBonus,
                          advertOffer,
                          badBall,
                          miss,
                          jingleStart,
                          jingleWin,
                          jingleLose,
                          jingleBonus,
                          calloutBank,
                          calloutFireReady,
                          calloutThreeReady,
                          calloutEasyBall,
                          calloutRedRim,
                          calloutLastBall,
                          menuMusic,
                          playMusic})
        add(c);
    return all;
}

SoundBank::Clip SoundBank::Find(std::string_view name) const {
    for (const Clip& c : All())
        if (c->name() == name) return c;
    return nullptr;
}

void AssignSoundControllerClips(SoundController& sc, const SoundBank& bank) {
    sc.ballImpactFloor = bank.ballImpactFloor;
    sc.ballImpactNet = bank.ballImpactNet;
    sc.ballImpactRing = bank.ballImpactRing;
    sc.ballImpactSheet = bank.ballImpactSheet;
    sc.ballImpactPole = bank.ballImpactPole;
    sc.ballWoofs = bank.ballWoofs;
    sc.ballInWind = bank.ballInWind;
    sc.goal = bank.goal;
    sc.goalClear = bank.goalClear;
    sc.goalClearSpecial = bank.goalClearSpecial;
    sc.bonusOpen = bank.bonusOpen;
    sc.newRecord = bank.newRecord;
    sc.gameOver = bank.gameOver;
}

}  // namespace content
