// Sources, listener and voice timing, observed through the silent backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/Audio.h"

namespace eng {
namespace {

// A clip of exactly `seconds` (a quiet sine; the content does not matter here).
AudioClipPtr TestClip(const std::string& name, float seconds) {
    // The tone is built first and then wrapped as a clip, so the sine lasts length / pitch seconds
    // of real time when played, which is what the timing tests count on.
    return synth::MakeClip(name, synth::Tone(synth::Wave::Sine, 440.0f, seconds));
}

// Shared setup: a world with one "Speaker" source holding a 0.5 s clip, played through the silent
// backend. Tests act on the source, step the world with Tick or Run, then read the backend's two
// views: plays() is the log of started sounds, voices() is what is sounding now.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderr(false);
        // Collects audio lines of any level but Info. The lambda captures this, so the sink must
        // be removed in TearDown before the fixture goes away.
        sink_ = Log::AddSink([this](const LogLine& l) {
            if (l.tag == "audio" && l.level != LogLevel::Info) warnings.push_back(l.text);
        });
        audio = &world.System<AudioSystem>();
        // A borrowed pointer to the backend in use. A test that calls SetBackend has to fetch it
        // again.
        silent = audio->silentBackend();
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a null
        // backend. TearDown still runs, and sink_ is already set by then.
        ASSERT_NE(silent, nullptr);
        obj = world.CreateGameObject("Speaker");
        source = obj->AddComponent<AudioSource>();
        clip = TestClip("half", 0.5f);
        source->clip = clip;
    }
    void TearDown() override {
        Log::RemoveSink(sink_);
        Log::SetStderr(true);
    }
    // Runs frames of dt until `seconds` more of world time have passed.
    void Run(float seconds, float dt = 0.01f) {
        // Only whole frames are run, so the end may be overshot by up to one dt. The 1e-6 of slack
        // keeps rounding in the summed time from adding a frame: Run(0.3f) is 30 ticks of 0.01,
        // not 31.
        const double end = world.time().unscaledTime + seconds - 1e-6;
        while (world.time().unscaledTime < end) world.Tick(dt);
    }

    World world;
    AudioSystem* audio = nullptr;
    SilentBackend* silent = nullptr;
    GameObject* obj = nullptr;
    AudioSource* source = nullptr;
    AudioClipPtr clip;
    std::vector<std::string> warnings;
    // Handle from Log::AddSink, needed to take the sink out again.
    int sink_ = 0;
};

TEST_F(AudioFixture, PlayAndOneShotAreRecordedWithClipVolumePitchAndKind) {
    // Moves the clock off zero, so that the recorded time of 0.1 can't be mistaken for an unset
    // field.
    world.Tick(0.1f);
    source->volume = 0.6f;
    source->pitch = 1.25f;
    source->loop = true;
    source->Play();
    auto bang = TestClip("bang", 0.2f);
    source->PlayOneShot(bang, 0.5f);

    ASSERT_EQ(silent->plays().size(), 2u);
    const PlayRecord& main = silent->plays()[0];
    EXPECT_EQ(main.clip, "half");
    EXPECT_FLOAT_EQ(main.volume, 0.6f);
    EXPECT_FLOAT_EQ(main.pitch, 1.25f);
    EXPECT_TRUE(main.loop);
    EXPECT_FALSE(main.oneShot);
    EXPECT_NEAR(main.time, 0.1, 1e-6);
    EXPECT_EQ(main.source, "Speaker");

    const PlayRecord& shot = silent->plays()[1];
    EXPECT_EQ(shot.clip, "bang");
    EXPECT_FLOAT_EQ(shot.volume, 0.3f);  // source volume x volume scale
    EXPECT_FLOAT_EQ(shot.pitch, 1.25f);  // the source's pitch
    EXPECT_FALSE(shot.loop);             // one-shots never loop, whatever the source says
    EXPECT_TRUE(shot.oneShot);
    // No tick has run since the two calls, so both sounds are still live: the one-shot got a voice
    // of its own beside the looping clip.
    EXPECT_EQ(silent->voices().size(), 2u);
}

// ---------------------------------------------------------------- timing
struct EndCase {
    const char* name;
    float length;  // seconds
    float pitch;
    // Written out by hand instead of computed in the test: 0.3 s at pitch 0.5 is heard for 0.6 s,
    // and 1.0 s at pitch 1.25 for 0.8 s.
    float heardFor;  // seconds of real time: length / pitch
};
// gtest finds this by argument lookup and prints the case name on failure. Without it the struct
// would be shown as raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class PlaybackEnd : public AudioFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(PlaybackEnd, IsPlayingEndsAfterLengthOverPitch) {
    const EndCase& c = GetParam();
    source->clip = TestClip("c", c.length);
    source->pitch = c.pitch;
    source->Play();
    // Stops three frames before the expected end. The Run(0.05f) below then lands two frames past
    // it, so the end is pinned to a window of 0.05 s. For OctaveUp the checks fall at 0.22 s and
    // 0.27 s around an end at 0.25 s.
    Run(c.heardFor - 0.03f);
    EXPECT_TRUE(source->isPlaying());
    // time() is clip time: it runs at pitch x real time.
    EXPECT_NEAR(source->time(), (c.heardFor - 0.03f) * c.pitch, 0.011f * c.pitch);
    Run(0.05f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    EXPECT_TRUE(silent->voices().empty()) << "the backend voice is released once the clip has ended";
}

INSTANTIATE_TEST_SUITE_P(Audio, PlaybackEnd,
                         ::testing::Values(EndCase{"NormalPitch", 0.5f, 1.0f, 0.5f},
                                           EndCase{"OctaveUp", 0.5f, 2.0f, 0.25f},
                                           EndCase{"OctaveDown", 0.3f, 0.5f, 0.6f},
                                           EndCase{"SlightlySharp", 1.0f, 1.25f, 0.8f}),
                         [](const auto& info) { return std::string(info.param.name); });

// After 1.3 s the clip has gone round twice and is 0.6 of the way through the third pass: 1.3 - 2
// x 0.5 = 0.3 s. Since a loop has no end of its own, Stop has to free the voice, and it does so
// without waiting for a tick.
TEST_F(AudioFixture, LoopKeepsPlayingAndTimeWraps) {
    source->loop = true;
    source->Play();
    Run(1.3f);  // 2.6 loops of 0.5 s
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.3f, 0.02f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(silent->voices().empty());
}

TEST_F(AudioFixture, OneShotKeepsSourcePlayingUntilItEndsAndStopEndsItToo) {
    // The main clip isn't started here, so isPlaying() is true through the one-shot alone. The two
    // runs add up to 1.1 s, just past its 1.0 s.
    source->PlayOneShot(TestClip("long", 1.0f));
    Run(0.6f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f) << "time() is the main clip's, not a one-shot's";
    Run(0.5f);
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    source->PlayOneShot(TestClip("long", 1.0f));
    // One Stop ends the main clip and the one-shot together, and the voices are gone before the
    // next tick.
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(silent->voices().empty());
}

TEST_F(AudioFixture, PlayAgainRestartsTheClipButOneShotsOverlap) {
    source->Play();
    Run(0.3f);
    // A second Play takes the place of the first instead of adding to it, hence the single voice
    // below. PlayOneShot adds a voice per call, even for the same clip, which makes three.
    source->Play();
    EXPECT_NEAR(source->time(), 0.0f, 1e-6f);
    EXPECT_EQ(silent->voices().size(), 1u);
    source->PlayOneShot(clip);
    source->PlayOneShot(clip);
    EXPECT_EQ(silent->voices().size(), 3u);
    Run(0.45f);
    EXPECT_TRUE(source->isPlaying()) << "the restarted clip ends 0.5 s after the restart";
}

TEST_F(AudioFixture, PauseHoldsThePositionAndDelaysTheEnd) {
    source->Play();
    Run(0.2f);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // A paused voice stays with the backend, flagged as paused, so that UnPause can carry on from
    // the same place.
    ASSERT_EQ(silent->voices().size(), 1u);
    EXPECT_TRUE(silent->voices()[0].paused);
    // The pause is twice as long as the clip. If paused time counted, the sound would be over by
    // now.
    Run(1.0f);
    EXPECT_NEAR(source->time(), 0.2f, 0.011f);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(silent->voices()[0].paused);
    // Played time is now 0.2 + 0.25 = 0.45 s of the 0.5 s clip. The next 0.1 s takes it to 0.55 s,
    // past the end.
    Run(0.25f);
    EXPECT_TRUE(source->isPlaying());
    Run(0.1f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, AssigningAnotherClipStopsThePlayingOne) {
    source->Play();
    source->clip = TestClip("other", 2.0f);
    // The source reports the stop at once, while the backend voice is checked only after the next
    // tick.
    EXPECT_FALSE(source->isPlaying());
    world.Tick(0.01f);
    EXPECT_TRUE(silent->voices().empty());
}

// ---------------------------------------------------------------- enabled / active
enum class Off { DisableSource, DeactivateObject, DeactivateParent, DestroyObject };
struct OffCase {
    const char* name;
    Off how;
};
void PrintTo(const OffCase& c, std::ostream* os) { *os << c.name; }

class SwitchedOff : public AudioFixture, public ::testing::WithParamInterface<OffCase> {};

// Each way of switching a source off must silence both its main clip and its one-shots. The object
// gets a parent first so that the DeactivateParent case has something to act through.
TEST_P(SwitchedOff, StopsItsClipAndOneShots) {
    GameObject* parent = world.CreateGameObject("Parent");
    obj->transform()->SetParent(parent->transform());
    // The loop and the 2 s one-shot can't end by themselves within the two frames run here, so an
    // empty voice list can only come from the switch-off.
    source->loop = true;
    source->Play();
    source->PlayOneShot(TestClip("shot", 2.0f));
    world.Tick(0.01f);
    ASSERT_EQ(silent->voices().size(), 2u);

    switch (GetParam().how) {
        case Off::DisableSource: source->SetEnabled(false); break;
        case Off::DeactivateObject: obj->SetActive(false); break;
        case Off::DeactivateParent: parent->SetActive(false); break;
        case Off::DestroyObject: world.Destroy(obj); break;
    }
    // After Destroy the source pointer is not read again. That case is judged by the voices left
    // after the next tick.
    if (GetParam().how != Off::DestroyObject) {
        EXPECT_FALSE(source->isPlaying()) << "stops at once, not a frame later";
    }
    world.Tick(0.01f);
    EXPECT_TRUE(silent->voices().empty());
    EXPECT_EQ(audio->activeVoiceCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Audio, SwitchedOff,
                         ::testing::Values(OffCase{"DisableSource", Off::DisableSource},
                                           OffCase{"DeactivateObject", Off::DeactivateObject},
                                           OffCase{"DeactivateParent", Off::DeactivateParent},
                                           OffCase{"DestroyObject", Off::DestroyObject}),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused play leaves no record in the backend and logs one warning per call, so Play and
// PlayOneShot give two.
TEST_F(AudioFixture, PlayOnADisabledSourceIsRefusedWithAWarning) {
    source->SetEnabled(false);
    source->Play();
    source->PlayOneShot(clip);
    EXPECT_TRUE(silent->plays().empty());
    EXPECT_EQ(warnings.size(), 2u);
}

TEST_F(AudioFixture, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
    GameObject* g = world.CreateGameObject("Jingle");
    auto* s = g->AddComponent<AudioSource>();
    s->clip = clip;
    s->playOnAwake = true;
    // Fields are set after AddComponent here, so the first enable happens below.
    g->SetActive(false);
    g->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    g->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    g->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    // Two plays for the two SetActive(true) calls. The enable inside AddComponent came before
    // playOnAwake was set, so it adds none.
    EXPECT_EQ(silent->plays().size(), 2u);
}

// ---------------------------------------------------------------- volume
TEST_F(AudioFixture, ListenerVolumeScalesEveryVoiceLiveButNotTheRecordedLevel) {
    source->volume = 0.8f;
    source->Play();
    // Takes effect on the voice already playing without a tick: 0.8 x 0.5 = 0.4.
    AudioListener::SetVolume(world, 0.5f);
    ASSERT_EQ(silent->voices().size(), 1u);
    EXPECT_FLOAT_EQ(silent->voices()[0].gain, 0.4f);

    auto* other = world.CreateGameObject("Other")->AddComponent<AudioSource>();
    other->PlayOneShot(clip, 0.5f);
    // A record holds two levels: volume is the source's own, here 1 x 0.5, and gain also includes
    // the listener's, 0.5 x 0.5 = 0.25.
    EXPECT_FLOAT_EQ(silent->plays().back().volume, 0.5f);
    EXPECT_FLOAT_EQ(silent->plays().back().gain, 0.25f);

    EXPECT_FLOAT_EQ(AudioListener::volume(world), 0.5f);
    EXPECT_FLOAT_EQ(audio->listenerVolume(), 0.5f);
    AudioListener::SetVolume(world, 3.0f);  // clamped
    EXPECT_FLOAT_EQ(audio->listenerVolume(), 1.0f);
    EXPECT_FLOAT_EQ(silent->voices()[0].gain, 0.8f);
}

TEST_F(AudioFixture, VolumeAndMuteApplyWhilePlaying) {
    source->loop = true;
    source->Play();
    source->volume = 0.3f;
    // Field changes are checked one tick later, unlike the listener volume, which is checked
    // straight after the call.
    world.Tick(0.01f);
    EXPECT_FLOAT_EQ(silent->voices()[0].gain, 0.3f);
    source->mute = true;
    world.Tick(0.01f);
    EXPECT_FLOAT_EQ(silent->voices()[0].gain, 0.0f);
    EXPECT_TRUE(source->isPlaying()) << "a muted source still plays";
    source->mute = false;
    world.Tick(0.01f);
    EXPECT_FLOAT_EQ(silent->voices()[0].gain, 0.3f);
}

TEST_F(AudioFixture, ListenerPausePausesEveryVoiceAndKeepsTheirPositions) {
    source->Play();
    Run(0.1f);
    AudioListener::SetPause(world, true);
    auto* other = world.CreateGameObject("Other")->AddComponent<AudioSource>();
    other->PlayOneShot(clip);  // started under a global pause: waits too
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(other->isPlaying());
    for (auto& v : silent->voices()) EXPECT_TRUE(v.paused);
    // Four times the length of the clip: both sounds would have ended if the global pause didn't
    // hold their clocks.
    Run(2.0f);
    AudioListener::SetPause(world, false);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(other->isPlaying());
    EXPECT_NEAR(source->time(), 0.1f, 0.011f);
    // A source paused on its own stays paused when the global pause ends.
    source->Pause();
    AudioListener::SetPause(world, true);
    AudioListener::SetPause(world, false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, PositionalSourceFallsOffLinearlyBetweenMinAndMaxDistance) {
    world.CreateGameObject("Ears")->AddComponent<AudioListener>();
    source->spatialBlend = 1;
    source->minDistance = 1;
    source->maxDistance = 11;
    source->loop = true;
    obj->transform()->SetPosition({6, 0, 0});  // halfway between 1 and 11
    source->Play();
    // Gain falls as (max - distance) / (max - min): (11 - 6) / (11 - 1) = 0.5, with the listener
    // at the origin. At distance 20 it is held at 0 instead of going negative.
    EXPECT_NEAR(silent->voices()[0].gain, 0.5f, 1e-5f);
    obj->transform()->SetPosition({0, 20, 0});
    world.Tick(0.01f);
    EXPECT_NEAR(silent->voices()[0].gain, 0.0f, 1e-5f);
    // The blend mixes the unattenuated level with the positional one: 0.5 x 1 + 0.5 x 0 = 0.5.
    source->spatialBlend = 0.5f;  // half 2D: never below half volume
    world.Tick(0.01f);
    EXPECT_NEAR(silent->voices()[0].gain, 0.5f, 1e-5f);
}

TEST_F(AudioFixture, FadeTweenDrivesTheVolumeAndCanBeKilled) {
    source->loop = true;
    source->volume = 0;
    source->Play();
    Tweens::FadeTo(source, 1.0f, 0.5f).SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_NEAR(source->volume, 0.5f, 0.03f);
    // The gain must match the volume of the same frame. One frame of this fade is a step of 0.02,
    // so a voice lagging by a frame would miss the 1e-4 tolerance.
    EXPECT_NEAR(silent->voices()[0].gain, source->volume, 1e-4f);
    Run(0.3f);
    EXPECT_FLOAT_EQ(source->volume, 1.0f);

    // A fade-out cut short keeps the level it had reached.
    Tweens::FadeTo(source, 0.0f, 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    // Kill returns how many tweens it ended. The finished fade-in no longer counts, so only the
    // fade-out is left.
    EXPECT_EQ(Tweens::Kill(source), 1);
    const float held = source->volume;
    EXPECT_NEAR(held, 0.5f, 0.03f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(source->volume, held);
}

TEST_F(AudioFixture, VoicesAreCappedByCuttingTheOldestOneShot) {
    source->loop = true;
    source->Play();
    auto longClip = TestClip("long", 5.0f);
    // With the loop, this starts 11 sounds more than the cap allows. No tick runs and the clip
    // lasts 5 s, so the count can only be held down by cutting one-shots.
    for (int i = 0; i < AudioSystem::kMaxVoices + 10; ++i) source->PlayOneShot(longClip);
    EXPECT_EQ(audio->activeVoiceCount(), AudioSystem::kMaxVoices);
    EXPECT_EQ(static_cast<int>(silent->voices().size()), AudioSystem::kMaxVoices);
    // The looping clip survived: it is not a one-shot.
    EXPECT_TRUE(std::any_of(silent->voices().begin(), silent->voices().end(),
                            [](const SilentBackend::VoiceState& v) { return v.loop; }));
    source->Stop();
    EXPECT_TRUE(silent->voices().empty());
}

TEST_F(AudioFixture, ReplacingTheBackendForgetsOldVoices) {
    source->loop = true;
    source->Play();
    // From here on the silent member is only compared as a pointer, not read. The new backend is
    // fetched from the audio system instead.
    audio->SetBackend(std::make_unique<SilentBackend>());
    SilentBackend* fresh = audio->silentBackend();
    ASSERT_NE(fresh, silent);
    // The source was looping, so only the swap can have ended it. It can be played again on the
    // new backend.
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_EQ(fresh->plays().size(), 1u);
}

// A headless session plays sounds for hours (the retry benchmark: hundreds of
// runs in one process); the silent backend's record must not grow with them.
TEST_F(AudioFixture, PlayRecordKeepsTheLatestPlaysWithinItsBound) {
    // Three times the bound, so old records have to be dropped repeatedly, and 7 more so that the
    // total isn't a multiple of it.
    constexpr int kPlays = 3 * static_cast<int>(SilentBackend::kMaxPlayRecords) + 7;
    auto tick = TestClip("tick", 0.005f);
    for (int i = 0; i < kPlays; ++i) {
        source->PlayOneShot(tick, static_cast<float>(i % 100) / 100);
        world.Tick(0.01f);  // the one-shot ends and its voice is freed
    }
    const auto& plays = silent->plays();
    EXPECT_LE(plays.size(), SilentBackend::kMaxPlayRecords);
    // The lower limit of half the bound leaves room for dropping old records in blocks instead of
    // one by one.
    EXPECT_GE(plays.size(), SilentBackend::kMaxPlayRecords / 2);
    EXPECT_EQ(silent->droppedPlays() + plays.size(), static_cast<size_t>(kPlays));
    EXPECT_LE(silent->voices().size(), 1u);
    // The ones kept are the latest, in order: play i had volume (i % 100) / 100
    // and started at 0.01 i seconds.
    const size_t first = silent->droppedPlays();
    // Steps of 97 share no factor with the volume cycle of 100, so the samples land on differing
    // volumes.
    for (size_t k = 0; k < plays.size(); k += 97) {
        const size_t i = first + k;
        EXPECT_FLOAT_EQ(plays[k].volume, static_cast<float>(i % 100) / 100) << "record " << k;
        EXPECT_NEAR(plays[k].time, 0.01 * static_cast<double>(i), 1e-6) << "record " << k;
    }
    EXPECT_NEAR(plays.back().time, 0.01 * (kPlays - 1), 1e-6);
}

}  // namespace
}  // namespace eng
