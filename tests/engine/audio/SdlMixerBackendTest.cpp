// The SDL_mixer output: the device fallback, and what really reaches the
// mixer, read back from SDL's disk audio driver (the mixed PCM as a file).
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"

namespace eng {
namespace {

class SdlMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderr(false);
        sink_ = Log::AddSink([this](const LogLine& l) {
            if (l.tag == "audio" && l.level == LogLevel::Warning) warnings.push_back(l.text);
        });
    }
    void TearDown() override {
        Log::RemoveSink(sink_);
        Log::SetStderr(true);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    std::vector<std::string> warnings;
    int sink_ = 0;
};

TEST_F(SdlMixerTest, NoDeviceFallsBackToSilentWithOneLogLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto backend = SdlMixerBackend::Open();
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->name(), "silent");
    EXPECT_EQ(warnings.size(), 1u);

    // And the game keeps running on it.
    World world;
    world.System<AudioSystem>().SetBackend(std::move(backend));
    auto* s = world.CreateGameObject("S")->AddComponent<AudioSource>();
    s->clip = synth::MakeClip("t", synth::Tone(synth::Wave::Sine, 440, 0.1f));
    s->Play();
    world.Tick(0.02f);
    EXPECT_TRUE(s->isPlaying());
    ASSERT_NE(world.System<AudioSystem>().silentBackend(), nullptr);
    EXPECT_EQ(world.System<AudioSystem>().silentBackend()->plays().size(), 1u);
}

TEST_F(SdlMixerTest, DummyDeviceOpensAndCachesOneChunkPerClipAndPitch) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto opened = SdlMixerBackend::Open();
    ASSERT_EQ(opened->name(), "sdl_mixer");
    EXPECT_TRUE(warnings.empty());
    auto* mixer = static_cast<SdlMixerBackend*>(opened.get());
    World world;
    AudioSystem& audio = world.System<AudioSystem>();
    audio.SetBackend(std::move(opened));
    auto* s = world.CreateGameObject("S")->AddComponent<AudioSource>();
    auto clip = synth::MakeClip("t", synth::Tone(synth::Wave::Sine, 440, 0.2f));
    s->PlayOneShot(clip);
    s->PlayOneShot(clip);
    s->pitch = 1.5f;
    s->PlayOneShot(clip);
    EXPECT_EQ(mixer->cachedChunkCount(), 2u);
    s->Pause();
    s->UnPause();
    for (int i = 0; i < 30; ++i) world.Tick(0.02f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio.activeVoiceCount(), 0);
}

// Impact pitches vary with speed: near pitches share a copy, and the copies
// kept stay within the byte budget however many pitches are played.
TEST_F(SdlMixerTest, ResampledCopiesShareNearPitchesAndStayWithinTheirBytes) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlMixerSettings settings;
    settings.cacheBytes = 400 << 10;
    auto opened = SdlMixerBackend::Open(settings);
    ASSERT_EQ(opened->name(), "sdl_mixer");
    auto* mixer = static_cast<SdlMixerBackend*>(opened.get());
    World world;
    AudioSystem& audio = world.System<AudioSystem>();
    audio.SetBackend(std::move(opened));
    auto* s = world.CreateGameObject("S")->AddComponent<AudioSource>();
    auto clip = synth::MakeClip("t", synth::Tone(synth::Wave::Sine, 440, 0.2f));  // 35 KB a copy at pitch 1
    for (float p : {1.201f, 1.203f, 1.198f}) {
        s->pitch = p;
        s->PlayOneShot(clip);
    }
    EXPECT_EQ(mixer->cachedChunkCount(), 1u);
    for (int i = 0; i < 120; ++i) {
        s->pitch = 0.6f + 0.01f * static_cast<float>(i);
        s->PlayOneShot(clip);
        mixer->StopAll();  // a copy that plays is kept whatever the budget
        EXPECT_LE(mixer->cachedBytes(), settings.cacheBytes) << "pitch " << s->pitch;
    }
    EXPECT_GT(mixer->cachedChunkCount(), 5u);
}

// Reads the interleaved S16 stereo the disk driver wrote.
std::vector<int16_t> ReadPcm(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<int16_t> pcm(bytes.size() / 2);
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    return pcm;
}

TEST_F(SdlMixerTest, PitchAndVolumeReachTheMixedOutput) {
    // Named by process: test runs of other checkouts may share the temporary directory.
    const std::string file = ::testing::TempDir() + "swish_disk_audio_" + std::to_string(getpid()) + ".raw";
    std::remove(file.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        auto opened = SdlMixerBackend::Open();
        ASSERT_EQ(opened->name(), "sdl_mixer");
        World world;
        world.System<AudioSystem>().SetBackend(std::move(opened));
        auto* s = world.CreateGameObject("S")->AddComponent<AudioSource>();
        // 0.4 s of 441 Hz at full scale: 0.2 s at pitch 2, 882 Hz.
        synth::Signal tone = synth::Tone(synth::Wave::Sine, 441, 0.4f);
        s->clip = synth::MakeClip("tone", tone);
        s->pitch = 2;
        s->volume = 0.5f;
        s->Play();
        // The disk driver mixes on its own thread in real time; a loaded machine
        // can starve it, so leave well over the tone's 0.2 s for it to be mixed.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }  // closing the device flushes the file
    const std::vector<int16_t> pcm = ReadPcm(file);
    std::remove(file.c_str());
    ASSERT_GT(pcm.size(), 44100u / 2);

    // The sounding stretch of the left channel.
    size_t first = SIZE_MAX, last = 0;
    int peak = 0;
    for (size_t i = 0; i < pcm.size(); i += 2) {
        const int v = std::abs(static_cast<int>(pcm[i]));
        peak = std::max(peak, v);
        if (v > 200) {
            first = std::min(first, i / 2);
            last = i / 2;
        }
    }
    ASSERT_NE(first, SIZE_MAX) << "nothing was mixed";
    const double seconds = static_cast<double>(last - first) / 44100.0;
    EXPECT_NEAR(seconds, 0.2, 0.01);
    EXPECT_NEAR(peak / 32767.0, 0.5, 0.03);  // channel volume 64 of 128
    int crossings = 0;
    for (size_t f = first + 1; f <= last; ++f)
        if ((pcm[(f - 1) * 2] < 0) != (pcm[f * 2] < 0)) ++crossings;
    EXPECT_NEAR(crossings / 2.0 / seconds, 882.0, 882.0 * 0.02);
    // Mono clips go to both sides alike.
    for (size_t f = first; f <= last; f += 97) EXPECT_EQ(pcm[f * 2], pcm[f * 2 + 1]);
}

}  // namespace
}  // namespace eng
