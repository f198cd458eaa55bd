// The sound players on the silent recording backend, with a real pool "objs".
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/pool/Pool.h"
#include "game/audio/Music.h"
#include "game/audio/SoundController.h"
#include "game/audio/SoundEFX.h"
#include "game/audio/UISound.h"
#include "game/shared/GamePlayDatas.h"

using namespace eng;

namespace {

// The length matters, because a pooled sound goes back when its clip ends: 0.5 seconds becomes
// 22050 samples. The constant level of 0.1 has no meaning for the tests, which look at names and
// play settings.
AudioClipPtr Clip(const std::string& name, float seconds) {
    return AudioClip::FromFloat(name, 1, std::vector<float>(static_cast<size_t>(seconds * 44100), 0.1f));
}

// The world and its pool are new for each test, but the sound and music switches are static and
// carry over from one test to the next. SetUp therefore sets both of them.
struct SoundFixture : ::testing::Test {
    World w;
    ObjectPool* pool = nullptr;
    AudioClipPtr click = Clip("click", 0.1f);

    void SetUp() override {
        GamePlayDatas::b_Sound = true;
        GamePlayDatas::b_Music = true;
        GameObject* p = w.CreateGameObject("Pools");
        pool = p->AddComponent<ObjectPool>("objs");
        // This template has no clip of its own, as the player supplies one for every effect. The
        // click template below is the opposite: it brings its clip along.
        pool->AddItem("2DSOUND", [](World& world) {
            GameObject* g = world.CreateGameObject("2DSOUND");
            g->AddComponent<AudioSource>();
            g->AddComponent<DelKeepClip>();
            return g;
        });
        pool->AddItem("UIClick", [this](World& world) {
            GameObject* g = world.CreateGameObject("UIClick");
            g->AddComponent<AudioSource>()->clip = click;
            g->AddComponent<DelKeepClip>();
            return g;
        });
    }
    // The switches outlive the fixture, so a test that turned sound off must not leave it off for
    // whatever runs next.
    void TearDown() override {
        GamePlayDatas::b_Sound = true;
        GamePlayDatas::b_Music = false;
    }
    const std::vector<PlayRecord>& plays() { return w.System<AudioSystem>().silentBackend()->plays(); }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame. A product such as 0.35 x 60 can come out just
        // under 21, and plain truncation would then lose a frame.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) w.Tick(1.0f / 60);
    }
    SoundEFX* MakeEfx(std::vector<AudioClipPtr> clips) {
        auto* efx = w.CreateGameObject("Ball")->AddComponent<SoundEFX>();
        efx->AUDIO = std::move(clips);
        return efx;
    }
};

// volumeArg is what the caller passes and expectedVolume what the backend should record. For 0 and
// -1 that is the object's own 0.6.
struct SlotCase {
    int slot;
    float volumeArg;
    float expectedVolume;
};

class EffectSlots : public SoundFixture, public ::testing::WithParamInterface<SlotCase> {};

// The slots of the ball and thrower tables: a positive volume is used as it
// is, 0 falls back to the object's own Volume.
TEST_P(EffectSlots, PlaysTheSlotClipAtTheGivenOrOwnVolume) {
    const SlotCase c = GetParam();
    std::vector<AudioClipPtr> clips;
    // Each clip's name carries its index, so the play record tells which slot was used.
    for (int i = 0; i < 6; ++i) clips.push_back(Clip("slot" + std::to_string(i), 0.5f));
    SoundEFX* efx = MakeEfx(clips);
    // Set to a value that no case passes as its argument, so a recorded 0.6 can only come from the
    // fallback.
    efx->Volume = 0.6f;
    efx->Pitch = 1.25f;
    efx->PlayClipNoLoop(c.slot, c.volumeArg);
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].clip, "slot" + std::to_string(c.slot));
    EXPECT_FLOAT_EQ(plays()[0].volume, c.expectedVolume);
    EXPECT_FLOAT_EQ(plays()[0].pitch, 1.25f);
    EXPECT_FALSE(plays()[0].loop);
}

INSTANTIATE_TEST_SUITE_P(Table, EffectSlots,
                         ::testing::Values(SlotCase{0, 0.7f, 0.7f}, SlotCase{1, 1.0f, 1.0f}, SlotCase{2, 0.2f, 0.2f},
                                           SlotCase{3, 0.0f, 0.6f}, SlotCase{3, 0.2f, 0.2f}, SlotCase{5, -1.0f, 0.6f}),
                         [](const auto& info) {
                             // Adding 100 keeps the minus sign out of the test name, where it is
                             // not allowed: -1 becomes "vol0" and 0 becomes "vol100".
                             return "slot" + std::to_string(info.param.slot) + "_vol" +
                                    std::to_string(static_cast<int>(info.param.volumeArg * 100 + 100));
                         });

TEST_F(SoundFixture, PooledSoundObjectReturnsWhenItsClipEnds) {
    SoundEFX* efx = MakeEfx({Clip("bounce", 0.5f)});
    efx->PlayClipNoLoop(0, 1);
    Transform* t = efx->tranT->transform();
    EXPECT_TRUE(pool->IsSpawned(t));
    // After 0.4 s the 0.5 s clip is still playing and the object must stay out of the pool; at 0.6
    // s in all it has ended and the object is back.
    Run(0.4f);
    EXPECT_TRUE(pool->IsSpawned(t));
    Run(0.2f);
    EXPECT_FALSE(pool->IsSpawned(t));
    // The next effect reuses the same object: no allocation once warm.
    efx->PlayClipNoLoop(0, 1);
    EXPECT_EQ(efx->tranT->transform(), t);
    EXPECT_EQ(pool->InstanceCount("2DSOUND"), 1);
}

TEST_F(SoundFixture, NothingPlaysOrSpawnsWithSoundOff) {
    GamePlayDatas::b_Sound = false;
    SoundEFX* efx = MakeEfx({Clip("a", 0.3f)});
    efx->PlayClipNoLoop(0, 1);
    w.CreateGameObject("btn")->AddComponent<UISound>()->OnClick();
    auto* idx = w.CreateGameObject("ui")->AddComponent<UIIndexSound>();
    idx->UIAUDIO = {Clip("b", 0.2f)};
    idx->PlayIndexSound(0);
    auto* ctl = w.CreateGameObject("SoundController");
    ctl->AddComponent<AudioSource>();
    auto* sc = ctl->AddComponent<SoundController>();
    sc->goal = Clip("goal", 0.5f);
    sc->playGoal();
    EXPECT_TRUE(plays().empty());
    // Zero instances, and not just zero plays, shows that the switch is looked at before anything
    // is taken from the pool.
    EXPECT_EQ(pool->InstanceCount("2DSOUND"), 0);
    EXPECT_EQ(pool->InstanceCount("UIClick"), 0);
}

TEST_F(SoundFixture, EmptyListPlaysNothing) {
    SoundEFX* efx = MakeEfx({});
    // Slot 0 does not exist in an empty list, so the call has to return without reading it.
    efx->PlayClipNoLoop(0, 1);
    EXPECT_TRUE(plays().empty());
    EXPECT_EQ(SoundController::RandomClip({}), nullptr);
}

TEST_F(SoundFixture, ClickUsesTheTemplateClip) {
    auto* s = w.CreateGameObject("btn")->AddComponent<UISound>();
    s->Volume = 0.5f;
    s->OnClick();
    ASSERT_EQ(plays().size(), 1u);
    // The button names no clip; it comes from the pooled object, while the volume is the button's
    // own.
    EXPECT_EQ(plays()[0].clip, "click");
    EXPECT_FLOAT_EQ(plays()[0].volume, 0.5f);
}

TEST_F(SoundFixture, ControllerJinglesAndWindLoop) {
    auto* ctl = w.CreateGameObject("SoundController");
    ctl->AddComponent<AudioSource>();
    auto* sc = ctl->AddComponent<SoundController>();
    EXPECT_EQ(SoundController::data.get(), sc);
    sc->ballInWind = Clip("wind", 1.0f);
    sc->Stop();  // silent: nothing to stop
    sc->playBallInWind();
    // A repeated call must not restart the loop, so the record still holds one play afterwards.
    sc->playBallInWind();  // already playing: nothing
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_TRUE(plays()[0].loop);
    sc->Stop();
    EXPECT_FALSE(sc->thisAudio->isPlaying());
    // Stopping also lets go of the clip, so the wind is not left on the shared source.
    EXPECT_EQ(sc->thisAudio->clip, nullptr);
}

TEST_F(SoundFixture, MusicStartsSilentFadesInAndOut) {
    auto* g = w.CreateGameObject("Music");
    auto* src = g->AddComponent<AudioSource>();
    auto* m = g->AddComponent<Music>();
    m->audioSource = src;
    m->MUSIC = {Clip("loop", 8.0f)};
    m->Volume = 0.8f;
    m->PlayMusic();
    EXPECT_TRUE(src->isPlaying());
    // Starting and fading in are separate steps: PlayMusic starts the source at volume 0, and it
    // stays silent until AddVolume raises it.
    EXPECT_FLOAT_EQ(src->volume, 0.0f);
    m->AddVolume();
    Run(0.25f);
    EXPECT_GT(src->volume, 0.1f);
    EXPECT_LT(src->volume, 0.7f);
    // Together with the first 0.25 s this makes 0.6 s, by which time the fade-in has reached the
    // full 0.8.
    Run(0.35f);
    EXPECT_NEAR(src->volume, 0.8f, 1e-4);
    m->MinusVolume();
    Run(1.1f);
    EXPECT_NEAR(src->volume, 0.0f, 1e-4);
    EXPECT_FALSE(src->isPlaying()) << "the fade-out ends by stopping the music";
}

TEST_F(SoundFixture, SoundOffInTheMiddleOfAFadeInFadesOutFromWhereItIs) {
    auto* g = w.CreateGameObject("Music");
    auto* src = g->AddComponent<AudioSource>();
    auto* m = g->AddComponent<Music>();
    m->audioSource = src;
    m->MUSIC = {Clip("loop", 8.0f)};
    m->PlayMusic();
    m->AddVolume();
    Run(0.25f);
    const float mid = src->volume;
    m->MainUISoundOff();
    Run(0.5f);
    // The bounds catch both wrong turns: a fade that first jumped to full volume would be above
    // mid, and an immediate stop would be at 0. The source stops only once the fade has run out.
    EXPECT_LT(src->volume, mid);
    EXPECT_GT(src->volume, 0.0f);
    Run(0.6f);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(SoundFixture, MusicSwitchOffKeepsPlayMusicSilentButNotMainUISoundOn) {
    GamePlayDatas::b_Music = false;
    auto* g = w.CreateGameObject("Music");
    auto* src = g->AddComponent<AudioSource>();
    auto* m = g->AddComponent<Music>();
    m->audioSource = src;
    m->MUSIC = {Clip("loop", 8.0f)};
    m->PlayMusic();
    EXPECT_FALSE(src->isPlaying());
    // The clip is put on the source by hand so that MainUISoundOn has something to play. The music
    // switch is still off, which shows that this call, unlike PlayMusic, does not depend on it.
    src->clip = m->MUSIC[0];
    m->MainUISoundOn();
    EXPECT_TRUE(src->isPlaying());
}

}  // namespace
