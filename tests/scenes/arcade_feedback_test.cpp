// The feedback around the rules in the real "PlayArcade", heard through the
// recording audio backend (every callout has its own clip): a swish, a bank
// shot, rim 2 opening, a miss, the last ball, game over and a new best each
// sound on their event and only then, and the end panel shows the NEW BEST
// moment with the run's figures, or the best line when there is none.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "game/playui/FaildUI.h"
#include "game/shared/PlayFeedback.h"
#include "tests/scenes/arcade_scene_fixture.h"

namespace arcadescene {
namespace {

// The clips played since `from` plays were recorded.
std::multiset<std::string> PlayedSince(World& world, size_t from) {
    std::multiset<std::string> out;
    const auto& plays = world.System<AudioSystem>().silentBackend()->plays();
    for (size_t i = from; i < plays.size(); ++i) out.insert(plays[i].clip);
    return out;
}
size_t PlayCount(World& world) { return world.System<AudioSystem>().silentBackend()->plays().size(); }

// Throws with `throwIt`, waits for the next ball, and returns what was heard.
template <class F>
std::multiset<std::string> Heard(ArcadeRun& run, F throwIt) {
    const size_t from = PlayCount(run.world);
    throwIt();
    EXPECT_TRUE(run.WaitForNext());
    run.RunFor(0.5);
    return PlayedSince(run.world, from);
}

const std::vector<std::string> kCalloutClips = {"jingleWin",       "calloutBank",      "jingleBonus",
                                                "jingleStart",     "calloutFireReady", "calloutThreeReady",
                                                "calloutEasyBall", "calloutRedRim",    "calloutLastBall"};
int Callouts(const std::multiset<std::string>& heard) {
    int n = 0;
    for (const auto& c : kCalloutClips) n += static_cast<int>(heard.count(c));
    return n;
}

TEST(Feedback, CalloutsAndSoundsComeOnTheirEventsAndTheRunEndsWithANewBest) {
    TempStore store;
    {
        ArcadeRun run(store.str());
        ASSERT_TRUE(run.WaitForBall());
        PlayFeedback* fb = PlayFeedback::Of(run.world);
        ASSERT_TRUE(fb);
        ThrowBall& t = run.thrower();
        EXPECT_EQ(fb->strLastCallout, "") << "a callout before anything happened";

        // A miss: its sound, no callout.
        auto heard = Heard(run, [&] { run.Drag({-2.5f, 2.5f}); });
        EXPECT_EQ(heard.count("miss"), 1u);
        EXPECT_EQ(Callouts(heard), 0);

        // A bank shot, then lobs into rim 1 until rim 2 opens; each throw is
        // heard for what it was.
        int swishes = 0, banks = 0;
        for (int i = 0; i < 12 && !t.bOpen2Rim; ++i) {
            const int swishBefore = fb->nSwishes, basketsBefore = fb->nBaskets;
            const int bankBefore = t.nThreeBallCount;
            heard = Heard(run, [&] { ASSERT_TRUE(i == 0 ? run.BankInto(0) : run.ThrowInto(0)); });
            const bool swish = fb->nSwishes > swishBefore;
            const bool bank = t.nThreeBallCount > bankBefore;
            const bool basket = fb->nBaskets > basketsBefore;
            swishes += swish, banks += bank;
            EXPECT_EQ(heard.count("jingleWin") + heard.count("calloutFireReady"), swish ? 1u : 0u) << "throw " << i;
            EXPECT_EQ(heard.count("calloutBank") + heard.count("calloutThreeReady"), bank ? 1u : 0u) << "throw " << i;
            // A bad ball is neither a basket nor a miss.
            EXPECT_EQ(heard.count("miss"), basket || heard.count("badBall") ? 0u : 1u) << "throw " << i;
            if (t.bOpen2Rim) {
                EXPECT_EQ(heard.count("jingleBonus"), 1u) << "rim 2 opened unheard";
                EXPECT_EQ(fb->strLastCallout, "RIM 2 OPEN");
            } else {
                EXPECT_EQ(heard.count("jingleBonus"), 0u);
            }
        }
        ASSERT_TRUE(t.bOpen2Rim);
        EXPECT_GE(swishes, 1);
        EXPECT_GE(banks, 1);
        run.RunFor(1);
        EXPECT_FALSE(fb->objCallout->activeSelf()) << "a callout stays under a second";

        // Two balls left: after a miss the last one comes, called out.
        t.nHaveBall = 2;
        heard = Heard(run, [&] { run.Drag({-2.5f, 2.5f}); });
        EXPECT_EQ(heard.count("calloutLastBall"), 1u);
        EXPECT_EQ(fb->strLastCallout, "LAST BALL");
        // The last ball missed: game over with a new best (the record held 0).
        const int64_t score = GamePlayDatas::lScore;
        ASSERT_GT(score, 0);
        heard = Heard(run, [&] { run.Drag({-2.5f, 2.5f}); });
        EXPECT_TRUE(GamePlayDatas::bGameOver);
        EXPECT_EQ(heard.count("newRecord"), 1u);
        EXPECT_EQ(heard.count("jingleLose"), 0u);
        FaildUI* end = FaildUI::instance.get();
        ASSERT_TRUE(end && end->objNewBest && end->lblBest);
        EXPECT_TRUE(end->objNewBest->activeSelf());
        const std::string figures = end->lblBest->text;
        EXPECT_NE(figures.find("previous best 0"), std::string::npos) << figures;
        EXPECT_NE(figures.find(std::to_string(fb->nBaskets) + " baskets"), std::string::npos) << figures;
        EXPECT_NE(figures.find(std::to_string(swishes) + (swishes == 1 ? " swish" : " swishes")), std::string::npos)
            << figures;
        EXPECT_NE(figures.find("best streak " + std::to_string(fb->nBestStreak)), std::string::npos) << figures;
        EXPECT_GE(fb->nBestStreak, 1);
    }
    {
        // A second run that scores nothing: game over, no new best.
        ArcadeRun run(store.str());
        ASSERT_TRUE(run.WaitForBall());
        const int64_t best = DataManager::_instance->lBestScore;
        ASSERT_GT(best, 0);
        run.thrower().nHaveBall = 1;
        const auto heard = Heard(run, [&] { run.Drag({-2.5f, 2.5f}); });
        EXPECT_TRUE(GamePlayDatas::bGameOver);
        EXPECT_EQ(heard.count("jingleLose"), 1u);
        EXPECT_EQ(heard.count("newRecord"), 0u);
        FaildUI* end = FaildUI::instance.get();
        EXPECT_FALSE(end->objNewBest->activeSelf());
        EXPECT_EQ(end->lblBest->text, "BEST " + std::to_string(best));
    }
}

}  // namespace
}  // namespace arcadescene
