// The callouts of the later stages in the real "PlayArcade": the rims
// starting to move, the fire ball ready, the three-ball shot ready, the easy
// ball and the red rim. Each run plays up to its event with real throws and
// watches every throw: the callout's text is shown, and its own clip heard
// through the recording audio backend, on the throw that brings the event
// and on no other.
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "game/shared/PlayFeedback.h"
#include "tests/scenes/arcade_scene_fixture.h"

namespace arcadescene {
namespace {

// What one throw brought, from its release to the next ball.
struct Seen {
    std::multiset<std::string> clips;
    std::set<std::string> texts;  // the callouts shown meanwhile
};

// Plays throws and keeps what each one brought; Mark() names the next throw
// as the one that brings the event.
class Watch {
public:
    explicit Watch(ArcadeRun& r) : run(r) {}
    ArcadeRun& run;
    std::vector<Seen> throws;
    int trigger = -1;

    void Mark() { trigger = static_cast<int>(throws.size()); }

    // A lob into `rim` that must score.
    void Basket(int rim) {
        Throw([&] { return run.ThrowInto(rim); }, true);
    }
    // A bank shot off rim's board that must count as one.
    void Bank(int rim) {
        const int before = run.thrower().nThreeBallCount;
        Throw([&] { return run.BankInto(rim); }, true);
        ASSERT_EQ(run.thrower().nThreeBallCount, before + 1) << "throw " << throws.size() << " was no bank shot";
    }
    void Miss() {
        Throw(
            [&] {
                run.ThrowWithVelocity({-3, 2});
                return true;
            },
            false);  // lands short
    }

private:
    template <class F>
    void Throw(F aim, bool mustScore) {
        ASSERT_TRUE(run.WaitForBall());
        PlayFeedback* fb = PlayFeedback::Of(run.world);
        ASSERT_TRUE(fb && fb->objCallout && fb->lblCallout);
        const auto& plays = run.world.System<AudioSystem>().silentBackend()->plays();
        const size_t from = plays.size();
        const int64_t baskets = run.thrower().nInBallCount;
        Seen seen;
        auto look = [&] {
            if (fb->objCallout->activeSelf()) seen.texts.insert(fb->lblCallout->text);
        };
        ASSERT_TRUE(aim()) << "no throw within the cap";
        ASSERT_TRUE(run.RunUntil(
            [&] {
                look();
                return GamePlayDatas::bGameOver || run.thrower().bCanThrow;
            },
            12));
        run.RunUntil(
            [&] {
                look();
                return false;
            },
            0.5);
        for (size_t i = from; i < plays.size(); ++i) seen.clips.insert(plays[i].clip);
        ASSERT_EQ(run.thrower().nInBallCount > baskets, mustScore) << "throw " << throws.size();
        throws.push_back(std::move(seen));
    }
};

void RimsStartMoving(Watch& w) {
    for (int i = 0; i < T::nOpen2RimNum; ++i) w.Basket(0);
    for (int i = 0; i < T::nOpen3RimNum; ++i) w.Basket(1);
    for (int i = 0; i < T::nStartMove3RimNum - 1; ++i) w.Basket(2);
    w.Mark();
    w.Basket(2);
    ASSERT_TRUE(w.run.thrower().bUiShowMoveRim3);
    // Rims 2 and 1 joining later is the same stage: no second callout.
    for (int i = 0; i < T::nStartMove2RimNum; ++i) w.Basket(1);
    ASSERT_TRUE(w.run.thrower().bUiShowMoveRim2);
}

void RedRim(Watch& w) {
    for (int i = 0; i < T::nOpen2RimNum; ++i) w.Basket(0);
    for (int i = 0; i < T::nOpen3RimNum; ++i) w.Basket(1);
    for (int i = 0; i < T::nStartMove3RimNum; ++i) w.Basket(2);
    for (int i = 0; i < T::nStartMove2RimNum; ++i) w.Basket(1);
    for (int i = 0; i < T::nStartMove1RimNum; ++i) w.Basket(0);
    ASSERT_TRUE(w.run.thrower().bIsOpenLight);
    w.Basket(0);  // two of the three lights: not yet
    w.Basket(1);
    w.Mark();
    w.Basket(2);
    ASSERT_TRUE(w.run.thrower().bRedLightOpen);
}

void FireBallReady(Watch& w) {
    for (int i = 0; i < T::nFireBallNum - 1; ++i) w.Basket(0);
    w.Mark();
    w.Basket(0);
    ASSERT_TRUE(w.run.WaitForBall());
    ASSERT_TRUE(w.run.waitingBall()->bIsSpecialFireBall);
    w.Basket(w.run.thrower().bOpen2Rim ? 1 : 0);  // the fire ball itself: a swish, not ready again
}

void ThreeBallReady(Watch& w) {
    for (int i = 0; i < T::nThreeBallNum - 1; ++i) w.Bank(0);
    w.Mark();
    w.Bank(0);
    ASSERT_TRUE(w.run.thrower().bThreeBall);
}

void EasyBall(Watch& w) {
    for (int i = 0; i < T::nEasyBallNum - 1; ++i) w.Miss();
    w.Mark();
    w.Miss();  // the count reached: the next ball is the easy one, called as it comes
    ASSERT_TRUE(w.run.thrower().bNextIs15);
    w.Miss();  // the easy ball missed: the count starts over, no callout
}

struct Case {
    const char* name;
    const char* clip;
    const char* text;
    void (*play)(Watch&);
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"RimsStartMoving", "jingleStart", "RIMS ON THE MOVE", RimsStartMoving},
    {"RedRim", "calloutRedRim", "RED RIM x5", RedRim},
    {"FireBallReady", "calloutFireReady", "FIRE BALL READY", FireBallReady},
    {"ThreeBallReady", "calloutThreeReady", "3-BALL SHOT READY", ThreeBallReady},
    {"EasyBall", "calloutEasyBall", "EASY BALL", EasyBall},
};

class Callouts : public ::testing::TestWithParam<Case> {};

TEST_P(Callouts, ComeOnTheirEventOnly) {
    const Case& c = GetParam();
    TempStore store;
    ArcadeRun run(store.str());
    Watch w(run);
    c.play(w);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GE(w.trigger, 0);
    for (size_t i = 0; i < w.throws.size(); ++i) {
        const bool event = static_cast<int>(i) == w.trigger;
        EXPECT_EQ(w.throws[i].clips.count(c.clip), event ? 1u : 0u) << "throw " << i;
        EXPECT_EQ(w.throws[i].texts.count(c.text), event ? 1u : 0u) << "throw " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Scene, Callouts, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace arcadescene
