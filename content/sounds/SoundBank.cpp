/*
 * Builds the game's clips in two phases and serves them from one shared bank. Build queues recipes
 * in a Synthesis, which returns a job index for each; Run fills in the results on several threads,
 * and only then are the results turned into named clips on the calling thread. Some fields reuse a
 * clip made for another field, so All removes duplicates, and Find searches what All returns.
 * Shared keeps a single bank for the process, and AssignSoundControllerClips copies part of a bank
 * into a sound controller.
 */
#include "content/sounds/SoundBank.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "content/sounds/Recipes.h"
#include "game/audio/SoundController.h"

namespace content {

namespace {

using eng::synth::MakeClip;
using sounds::Signal;
using sounds::StereoLoop;

// The cores this process may run on (a `taskset` narrows them; the
// machine's count does not).
unsigned CoresOfThisProcess() {
#ifdef __linux__
    // Pid 0 asks about the calling thread, whose mask the helper threads inherit. If the call
    // fails, control falls through to the portable count below.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
#endif
    // hardware_concurrency may return 0 when the count is unknown, so the result is raised to at
    // least 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

// Every recipe is pure (its noise is seeded), so the recipes are synthesised
// side by side on a few threads; the clips are then made from the results in
// one fixed order, so their ids and contents do not depend on the threads.
class Synthesis {
public:
    // Wraps a one-channel recipe as a stereo one whose right channel stays empty, so that Run
    // handles a single kind of job. Readers of a mono job use only left.
    size_t Mono(std::function<Signal()> recipe) {
        return Stereo([recipe = std::move(recipe)] { return StereoLoop{recipe(), {}}; });
    }
    // The returned index stays valid because jobs are only ever appended. The result behind it is
    // empty until Run has finished.
    size_t Stereo(std::function<StereoLoop()> recipe) {
        jobs_.push_back({std::move(recipe), {}});
        return jobs_.size() - 1;
    }
    // Queues recipe(0) to recipe(count - 1) and returns their job indices in the same order. The
    // recipe and i are captured by value, since the job runs long after this loop has ended.
    template <class Recipe>
    std::vector<size_t> Variants(int count, Recipe recipe) {
        std::vector<size_t> out;
        for (int i = 0; i < count; ++i) out.push_back(Mono([recipe, i] { return recipe(i); }));
        return out;
    }
    // Call once, after the last job is queued: the threads index jobs_ without a lock, so it must
    // not grow meanwhile.
    void Run() {
        std::atomic<size_t> next{0};
        auto work = [&] {
            // fetch_add hands each index to exactly one thread, so no two threads write the same
            // Job. Jobs start in the order they were queued, and a thread stops once it draws an
            // index past the end.
            for (size_t i; (i = next.fetch_add(1)) < jobs_.size();) jobs_[i].out = jobs_[i].recipe();
        };
        const unsigned cores = CoresOfThisProcess();
        std::vector<std::thread> helpers;
        // The count starts at 1 because the calling thread works too: 8 cores give min(8, 4) = 4,
        // so three helpers plus the caller; 1 core gives no helpers and the caller does
        // everything.
        for (unsigned k = 1; k < std::min(cores, kMaxThreads); ++k) helpers.emplace_back(work);
        work();
        // The helpers use next and work by reference, so they must end before this function
        // returns. Joining also makes their results visible to the caller.
        for (std::thread& t : helpers) t.join();
    }
    const StereoLoop& operator[](size_t i) const { return jobs_[i].out; }

private:
    static constexpr unsigned kMaxThreads = 4;
    struct Job {
        std::function<StereoLoop()> recipe;
        StereoLoop out;
    };
    std::vector<Job> jobs_;
};

}  // namespace

SoundBank SoundBank::Build() {
    using namespace sounds;
    const auto started = std::chrono::steady_clock::now();
    Synthesis syn;
    // The two loops first: they are the longest jobs.
    const size_t menuMusic = syn.Stereo(MenuMusic), playMusic = syn.Stereo(PlayMusic);
    const std::vector<size_t> floor = syn.Variants(4, FloorBounce), net = syn.Variants(3, NetSwish),
                              ring = syn.Variants(4, RimClang), board = syn.Variants(3, BoardThud),
                              pole = syn.Variants(2, PoleClank), woof = syn.Variants(3, Whoosh);
    const size_t ballInWind = syn.Mono(WindLoop), uiClick = syn.Mono(UiClick), basket = syn.Mono(BasketSting),
                 basketClean = syn.Mono(CleanSparkle), basketFire = syn.Mono(FireSting), basketX5 = syn.Mono(X5Sting),
                 basketJackpot = syn.Mono(JackpotSting), basketBonus = syn.Mono(BonusSting),
                 advertOffer = syn.Mono(AdvertOfferChime), badBall = syn.Mono(BadBallBuzz), miss = syn.Mono(MissSting),
                 jingleStart = syn.Mono(JingleStart), jingleWin = syn.Mono(JingleWin),
                 jingleLose = syn.Mono(JingleLose), jingleBonus = syn.Mono(JingleBonus),
                 newRecord = syn.Mono(NewRecordFanfare), calloutBank = syn.Mono(CalloutBank),
                 calloutFireReady = syn.Mono(CalloutFireReady), calloutThreeReady = syn.Mono(CalloutThreeReady),
                 calloutEasyBall = syn.Mono(CalloutEasyBall), calloutRedRim = syn.Mono(CalloutRedRim),
                 calloutLastBall = syn.Mono(CalloutLastBall);
    // Everything below reads results through syn[...], so this has to stay after the last queued
    // job and before the first clip is made.
    syn.Run();

    // Clip names count from 1 while variants count from 0: FloorBounce(0) becomes "floor1" and
    // FloorBounce(3) "floor4".
    auto list = [&](const std::string& prefix, const std::vector<size_t>& jobs) {
        ClipList out;
        for (size_t i = 0; i < jobs.size(); ++i)
            out.push_back(MakeClip(prefix + std::to_string(i + 1), syn[jobs[i]].left));
        return out;
    };
    auto mono = [&](const char* name, size_t job) { return MakeClip(name, syn[job].left); };
    SoundBank b;
    b.ballImpactFloor = list("floor", floor);
    b.ballImpactNet = list("net", net);
    b.ballImpactRing = list("ring", ring);
    // Find goes by the name given here, not by the field: this list is reached as "board1" to
    // "board3".
    b.ballImpactSheet = list("board", board);
    b.ballImpactPole = list("pole", pole);
    b.ballWoofs = list("woof", woof);
    b.ballInWind = mono("ballInWind", ballInWind);

    b.uiClick = mono("uiClick", uiClick);
    b.basket = mono("basket", basket);
    b.basketClean = mono("basketClean", basketClean);
    b.basketFire = mono("basketFire", basketFire);
    b.basketX5 = mono("basketX5", basketX5);
    b.basketJackpot = mono("basketJackpot", basketJackpot);
    b.basketBonus = mono("basketBonus", basketBonus);
    b.advertOffer = mono("advertOffer", advertOffer);
    b.badBall = mono("badBall", badBall);
    b.miss = mono("miss", miss);
    b.jingleStart = mono("jingleStart", jingleStart);
    b.jingleWin = mono("jingleWin", jingleWin);
    b.jingleLose = mono("jingleLose", jingleLose);
    b.jingleBonus = mono("jingleBonus", jingleBonus);
    b.newRecord = mono("newRecord", newRecord);
    b.calloutBank = mono("calloutBank", calloutBank);
    b.calloutFireReady = mono("calloutFireReady", calloutFireReady);
    b.calloutThreeReady = mono("calloutThreeReady", calloutThreeReady);
    b.calloutEasyBall = mono("calloutEasyBall", calloutEasyBall);
    b.calloutRedRim = mono("calloutRedRim", calloutRedRim);
    b.calloutLastBall = mono("calloutLastBall", calloutLastBall);
    // The music loops pass both channels; the mono helper would drop the right one.
    b.menuMusic = MakeClip("menuMusic", syn[menuMusic].left, syn[menuMusic].right);
    b.playMusic = MakeClip("playMusic", syn[playMusic].left, syn[playMusic].right);

    // The classic modes' jingles are the same family of sounds.
    b.goal = b.basket;
    // These fields share the clips made above and keep their names, so this one is found as
    // "jingleWin", not as "goalClear". The assignments must follow those of the clips they copy.
    b.goalClear = b.jingleWin;
    b.goalClearSpecial = b.basketJackpot;
    b.bonusOpen = b.jingleBonus;
    b.gameOver = b.jingleLose;

    // Taken after the clips are made, so the time covers both synthesis and clip creation. Adding
    // 0.5 before the cast rounds to the nearest millisecond: 41.6 becomes 42.
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    eng::Log::Info("audio", "sound bank: " + std::to_string(b.All().size()) + " clips in " +
                                std::to_string(static_cast<int>(ms + 0.5)) + " ms");
    return b;
}

const SoundBank& SoundBank::Shared() {
    // Initialisation of a local static runs once even if several threads arrive together; the
    // others wait for it. The first caller therefore pays for the whole build.
    static const SoundBank bank = Build();
    return bank;
}

// A clip field left out of these lists is also invisible to Find and missing from the logged
// count.
std::vector<SoundBank::Clip> SoundBank::All() const {
    std::vector<Clip> all;
    // Skips unset clips and ones already listed, comparing handles rather than names. The five
    // shared classic fields thus add nothing: the lists give 4 + 3 + 4 + 3 + 2 + 3 = 19 clips and
    // the single fields 24 more, 43 in all.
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

// Builds the full list on every call and scans it, so keep the returned clip rather than looking
// it up repeatedly. The match is exact and case-sensitive.
SoundBank::Clip SoundBank::Find(std::string_view name) const {
    for (const Clip& c : All())
        if (c->name() == name) return c;
    return nullptr;
}

// Replaces the controller's impact lists and classic jingles with those of the bank. The
// interface, basket, callout and music clips are not passed on here; they have to be taken from
// the bank itself.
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
