// The procedural clip bank: every clip the game names exists, sounds (not
// silent), never clips, starts and ends without a click, keeps its highs
// tame, and the two loops join without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "content/sounds/Recipes.h"
#include "content/sounds/SoundBank.h"

namespace content {
namespace {

using eng::AudioClip;
using eng::synth::Signal;

const SoundBank& Bank() { return SoundBank::Shared(); }

// One channel of a clip.
Signal Channel(const AudioClip& c, int ch) {
    Signal s(c.samples());
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = c.data()[i * static_cast<size_t>(c.channels()) + static_cast<size_t>(ch)];
    return s;
}

double Db(double x) { return 20.0 * std::log10(std::max(x, 1e-12)); }

struct ClipCase {
    const char* name;
    float minSeconds, maxSeconds;
    bool loop;  // ends join the start instead of fading to silence
};
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

// Laid out by hand: several clips a line.
// clang-format off
const ClipCase kClips[] = {
    {"floor1", 0.15f, 0.6f, false},   {"floor2", 0.15f, 0.6f, false},   {"floor3", 0.15f, 0.6f, false},
    {"floor4", 0.15f, 0.6f, false},   {"net1", 0.25f, 0.8f, false},     {"net2", 0.25f, 0.8f, false},
    {"net3", 0.25f, 0.8f, false},     {"ring1", 0.5f, 1.6f, false},     {"ring2", 0.5f, 1.6f, false},
    {"ring3", 0.5f, 1.6f, false},     {"ring4", 0.5f, 1.6f, false},     {"board1", 0.25f, 0.9f, false},
    {"board2", 0.25f, 0.9f, false},   {"board3", 0.25f, 0.9f, false},   {"pole1", 0.6f, 2.0f, false},
    {"pole2", 0.6f, 2.0f, false},     {"woof1", 0.2f, 0.7f, false},     {"woof2", 0.2f, 0.7f, false},
    {"woof3", 0.2f, 0.7f, false},     {"uiClick", 0.02f, 0.15f, false}, {"basket", 0.4f, 1.5f, false},
    {"basketClean", 0.3f, 1.2f, false}, {"basketFire", 0.6f, 2.0f, false}, {"basketX5", 0.8f, 2.5f, false},
    {"basketJackpot", 1.0f, 3.0f, false}, {"basketBonus", 0.4f, 1.5f, false}, {"advertOffer", 0.4f, 1.5f, false},
    {"badBall", 0.2f, 0.8f, false},   {"miss", 0.3f, 1.2f, false},      {"jingleStart", 0.8f, 2.5f, false},
    {"jingleWin", 1.2f, 3.5f, false}, {"jingleLose", 1.2f, 3.5f, false}, {"jingleBonus", 0.8f, 2.5f, false},
    {"newRecord", 1.2f, 3.5f, false}, {"ballInWind", 2.0f, 6.0f, true}, {"menuMusic", 8.0f, 16.0f, true},
    {"calloutBank", 0.3f, 1.0f, false}, {"calloutFireReady", 0.5f, 1.2f, false},
    {"calloutThreeReady", 0.4f, 1.0f, false}, {"calloutEasyBall", 0.4f, 1.0f, false},
    {"calloutRedRim", 0.4f, 1.0f, false}, {"calloutLastBall", 0.4f, 1.0f, false},
    {"playMusic", 8.0f, 16.0f, true},
};
// clang-format on

class BankClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(BankClip, IsCleanAudibleAndWithinItsLength) {
    const ClipCase& c = GetParam();
    const auto clip = Bank().Find(c.name);
    ASSERT_NE(clip, nullptr) << c.name;
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_GE(clip->length(), c.minSeconds);
    EXPECT_LE(clip->length(), c.maxSeconds);

    for (int ch = 0; ch < clip->channels(); ++ch) {
        const Signal s = Channel(*clip, ch);
        const float peak = eng::synth::Peak(s);
        EXPECT_LE(Db(peak), -1.0) << "headroom";
        EXPECT_GE(Db(peak), -8.0) << "normalised";
        EXPECT_GT(Db(eng::synth::Rms(s)), -35.0) << "audible";
        double sum = 0;
        for (float x : s) sum += x;
        EXPECT_LT(std::fabs(sum / static_cast<double>(s.size())), 0.003) << "DC offset";

        // Harsh highs: the energy above 8 kHz stays a small part of the whole.
        // (Fourth-order Butterworth high-pass: two biquads, Q 0.541 and 1.307.)
        Signal high = s;
        eng::synth::Filter(high, eng::synth::BiquadType::HighPass, 8000.0f, 0.5412f);
        eng::synth::Filter(high, eng::synth::BiquadType::HighPass, 8000.0f, 1.3066f);
        EXPECT_LT(Db(eng::synth::Rms(high) / eng::synth::Rms(s)), -20.0) << "too bright";

        const size_t ms = 44;  // one millisecond
        if (c.loop) {
            // The sample after the last is the first: the step across the seam
            // must look like any other step of the clip.
            std::vector<float> steps;
            for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
            std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000), steps.end());
            const float p999 = steps[steps.size() * 999 / 1000];
            EXPECT_LE(std::fabs(s.front() - s.back()), p999) << "seam";
        } else {
            // A hit rises within a millisecond by nature; a click is a jump.
            // So: the clip starts at zero, its first tenth of a millisecond is
            // near zero, and no step in the first millisecond is steeper than
            // the steepest step of the sound itself.
            auto steepest = [&s](size_t from, size_t to) {
                float m = 0;
                for (size_t i = std::max<size_t>(from, 1); i < to; ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
                return m;
            };
            EXPECT_EQ(s.front(), 0.0f);
            for (size_t i = 0; i < 4; ++i) EXPECT_LT(std::fabs(s[i]), 0.05f * peak) << "starts with a click";
            EXPECT_LE(steepest(0, ms), steepest(ms, s.size())) << "onset sharper than the sound";
            float tail = 0;
            for (size_t i = s.size() - ms; i < s.size(); ++i) tail = std::max(tail, std::fabs(s[i]));
            EXPECT_LT(tail, 0.01f) << "ends with a click";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SoundBank, BankClip, ::testing::ValuesIn(kClips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundBank, ListsAndSinglesTheGameNamesAreFilled) {
    const SoundBank& b = Bank();
    for (const SoundBank::ClipList* list : {&b.ballImpactFloor, &b.ballImpactNet, &b.ballImpactRing, &b.ballImpactSheet,
                                            &b.ballImpactPole, &b.ballWoofs}) {
        ASSERT_GE(list->size(), 2u);
        for (const auto& c : *list) ASSERT_NE(c, nullptr);
        // Variants differ: repeated bounces must not be one sample copied.
        EXPECT_NE((*list)[0]->data(), (*list)[1]->data());
    }
    for (const auto& c : {b.ballInWind,
                          b.goal,
                          b.goalClear,
                          b.goalClearSpecial,
                          b.bonusOpen,
                          b.newRecord,
                          b.gameOver,
                          b.uiClick,
                          b.basket,
                          b.basketClean,
                          b.basketFire,
                          b.basketX5,
                          b.basketJackpot,
                          b.basketBonus,
                          b.advertOffer,
                          b.badBall,
                          b.miss,
                          b.jingleStart,
                          b.jingleWin,
                          b.jingleLose,
                          b.jingleBonus,
                          b.calloutBank,
                          b.calloutFireReady,
                          b.calloutThreeReady,
                          b.calloutEasyBall,
                          b.calloutRedRim,
                          b.calloutLastBall,
                          b.menuMusic,
                          b.playMusic})
        EXPECT_NE(c, nullptr);
    EXPECT_EQ(b.menuMusic->channels(), 2);
    EXPECT_EQ(b.ballImpactFloor[0]->channels(), 1);

    // Names are unique, so Find is unambiguous and every table case above is
    // the clip the bank meant.
    std::set<std::string> names;
    for (const auto& c : b.All()) EXPECT_TRUE(names.insert(c->name()).second) << c->name();
    EXPECT_EQ(names.size(), std::size(kClips));
    EXPECT_EQ(b.Find("no such clip"), nullptr);
}

TEST(SoundBank, MusicLoopIsExactlyEightBars) {
    // 8 bars of 4 beats at 128 BPM = 15 s, to the sample, so the beat does
    // not drift from one pass of the loop to the next.
    EXPECT_EQ(Bank().menuMusic->samples(), 15u * 44100u);
}

TEST(SoundBank, BuildIsDeterministic) {
    const SoundBank again = SoundBank::Build();
    for (const auto& c : Bank().All()) {
        const auto twin = again.Find(c->name());
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(twin->data(), c->data()) << c->name();
    }
}

// The recipes are synthesised on several threads and the clips made from the
// results afterwards: each named clip must hold its own recipe's samples
// (variants in their order, the loops' channels interleaved left, right).
TEST(SoundBank, EveryClipHoldsItsOwnRecipesSamples) {
    using namespace sounds;
    struct Variant {
        const char* prefix;
        int count;
        Signal (*recipe)(int);
    };
    for (const Variant& v :
         {Variant{"floor", 4, FloorBounce}, Variant{"net", 3, NetSwish}, Variant{"ring", 4, RimClang},
          Variant{"board", 3, BoardThud}, Variant{"pole", 2, PoleClank}, Variant{"woof", 3, Whoosh}})
        for (int i = 0; i < v.count; ++i) {
            const std::string name = v.prefix + std::to_string(i + 1);
            ASSERT_NE(Bank().Find(name), nullptr) << name;
            EXPECT_EQ(Bank().Find(name)->data(), v.recipe(i)) << name;
        }
    const std::pair<const char*, Signal (*)()> singles[] = {
        {"ballInWind", WindLoop},
        {"uiClick", UiClick},
        {"basket", BasketSting},
        {"basketClean", CleanSparkle},
        {"basketFire", FireSting},
        {"basketX5", X5Sting},
        {"basketJackpot", JackpotSting},
        {"basketBonus", BonusSting},
        {"advertOffer", AdvertOfferChime},
        {"badBall", BadBallBuzz},
        {"miss", MissSting},
        {"jingleStart", JingleStart},
        {"jingleWin", JingleWin},
        {"jingleLose", JingleLose},
        {"jingleBonus", JingleBonus},
        {"newRecord", NewRecordFanfare},
        {"calloutBank", CalloutBank},
        {"calloutFireReady", CalloutFireReady},
        {"calloutThreeReady", CalloutThreeReady},
        {"calloutEasyBall", CalloutEasyBall},
        {"calloutRedRim", CalloutRedRim},
        {"calloutLastBall", CalloutLastBall},
    };
    for (const auto& [name, recipe] : singles) {
        ASSERT_NE(Bank().Find(name), nullptr) << name;
        EXPECT_EQ(Bank().Find(name)->data(), recipe()) << name;
    }
    const std::pair<const char*, StereoLoop (*)()> loops[] = {{"menuMusic", MenuMusic}, {"playMusic", PlayMusic}};
    for (const auto& [name, recipe] : loops) {
        const StereoLoop loop = recipe();
        const auto clip = Bank().Find(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(Channel(*clip, 0), loop.left) << name;
        EXPECT_EQ(Channel(*clip, 1), loop.right) << name;
    }
}

}  // namespace
}  // namespace content
