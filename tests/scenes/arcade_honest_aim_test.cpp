// Honest aiming in the real "PlayArcade": the tail of the preview drawn as
// no-score foretells the balls' own bad-ball judgement. Throws of a grid of
// flight times and targets around rim 1 (flat and fast through high lobs)
// are made by real drags; every one that goes down through a net is judged
// by the ball, and what the preview showed at release must agree: marked
// ⇔ bad ball, for every basket in the rim the preview said it comes down
// through. The bad ball is heard, too (the buzz through the recording
// audio backend).
#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "tests/scenes/arcade_scene_fixture.h"

namespace arcadescene {
namespace {

int Plays(World& world, const std::string& clip) {
    const SilentBackend* silent = world.System<AudioSystem>().silentBackend();
    if (!silent) return 0;
    return static_cast<int>(std::count_if(silent->plays().begin(), silent->plays().end(),
                                          [&](const PlayRecord& p) { return p.clip == clip; }));
}

TEST(HonestAim, TheMarkedPreviewAgreesWithTheJudgementOverAGridOfThrows) {
    TempStore store;
    ArcadeRun run(store.str());
    ASSERT_TRUE(run.WaitForBall());
    ASSERT_NE(run.world.System<AudioSystem>().silentBackend(), nullptr);

    int judged = 0, bad = 0, marked = 0, rimTwoJudged = 0;
    std::string table;
    // Rim 1 first; its baskets open rim 2, whose throws pass over rim 1's
    // zone: the preview must judge them by the rim they come down through.
    // Rim 1's grid runs from flat and fast to the first clean lobs; rim 2's
    // while the rims stand still (aimed at where the mouth is now).
    for (const int rim : {0, 1})
        for (int n = rim == 0 ? 28 : 48; n <= (rim == 0 ? 64 : 100); n += 4) {
            for (float dx : {-0.4f, 0.3f}) {
                if (GamePlayDatas::bGameOver) break;
                ThrowBall& t = run.thrower();
                t.nHaveBall = 50;  // the grid, not the supply, decides how many throws
                if (rim == 1 && (!t.bOpen2Rim || t.bIsStartMoveRim)) break;
                const Vector3 from = run.ballPos();
                const Vector2 v = VelocityFor(from, run.mouth(rim) + Vector3(dx, 0, 0), n);
                if (glm::length(v) > 0.97f * GamePlayDatas::fThrowMaxPower * kForcePerDrag) continue;
                const int64_t inBefore = t.nInBallCount;
                const int buzzBefore = Plays(run.world, "badBall");
                Ref<Balls> ball(run.waitingBall());
                run.ThrowWithVelocity(v);
                ASSERT_TRUE(t.bIsThrowBall) << "n=" << n << ": the drag threw nothing";
                const bool showed = t.bLineNoScore;
                ASSERT_TRUE(run.WaitForNext());
                const bool scored = t.nInBallCount > inBefore;
                const std::string net = ball && ball->transNet ? ball->transNet->name() : "-";
                const bool buzzed = Plays(run.world, "badBall") > buzzBefore;
                ASSERT_FALSE(scored && buzzed);
                table += "rim " + std::to_string(rim + 1) + " n=" + std::to_string(n) + " dx=" + std::to_string(dx) +
                         (showed ? " marked" : " clean") +
                         (scored   ? " scored"
                          : buzzed ? " bad"
                                   : " missed") +
                         " in " + net + " aim " + std::to_string(t.nLineAimRim) + "\n";
                if (!scored && !buzzed) continue;  // no judgement to foretell
                // A rebound into another rim (off rim 2 back into rim 1) is judged
                // by that rim; the preview foretells the rim the throw comes down
                // through, and only that.
                if (net != "Rim" + std::to_string(t.nLineAimRim + 1) + "Pass2") continue;
                ++judged;
                bad += buzzed;
                marked += showed;
                EXPECT_EQ(showed, buzzed) << "rim " << rim + 1 << " n=" << n << " dx=" << dx;
                rimTwoJudged += rim == 1;
                run.RunFor(0.3);
            }
        }
    // Both outcomes must be in the table for the agreement to mean anything.
    EXPECT_GE(bad, 3) << table;
    EXPECT_GE(judged - bad, 3) << table;
    EXPECT_EQ(marked, bad) << table;
    EXPECT_GE(rimTwoJudged, 3) << table;
}

// A drag into the screen edge calls the throw off, visibly: the preview's
// ghost fades out where it was (about a third of a second), no ball is spent.
TEST(HonestAim, ADragIntoTheScreenEdgeFadesThePreviewOut) {
    TempStore store;
    ArcadeRun run(store.str());
    ASSERT_TRUE(run.WaitForBall());
    ThrowBall& t = run.thrower();
    const int balls = t.nHaveBall;
    ASSERT_NO_FATAL_FAILURE(playscene::DragIntoTheEdgeAndExpectTheGhostToFade(run, t, {0.99f, 0.5f}));
    EXPECT_EQ(t.nHaveBall, balls);
    EXPECT_TRUE(t.bCanThrow);
}

}  // namespace
}  // namespace arcadescene
