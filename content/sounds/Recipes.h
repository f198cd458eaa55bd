// Internal to the sound bank: the recipes and the small instruments they use.
#pragma once

#include <cstdint>

#include "engine/audio/Audio.h"

namespace content::sounds {

using eng::synth::Signal;

// Common finish of a one-shot effect: DC and rumble out, no harsh top, a
// click-free start and end, then the peak set to peakDb (dBFS).
Signal Finish(Signal s, float peakDb, float fadeOutSeconds, float topHz = 9000.0f);

// Impacts and movement (Impacts.cpp). variant picks one of a few tunings.
Signal FloorBounce(int variant);
Signal RimClang(int variant);
Signal NetSwish(int variant);
Signal BoardThud(int variant);
Signal PoleClank(int variant);
Signal Whoosh(int variant);
Signal UiClick();
Signal BadBallBuzz();
Signal WindLoop();

// Tuned instruments (Stings.cpp), one note each: frequency in Hz, seconds, velocity 0..1.
Signal Glock(float hz, float seconds, float velocity);
Signal EPiano(float hz, float seconds, float velocity);
Signal Brass(float hz, float seconds, float velocity);
Signal Bass(float hz, float seconds, float velocity);
Signal Kick(float velocity);
Signal Shaker(float velocity, uint32_t seed);
Signal Clap(float velocity, uint32_t seed);

// Stings and jingles (Stings.cpp).
Signal BasketSting();
Signal CleanSparkle();
Signal FireSting();
Signal X5Sting();
Signal JackpotSting();
Signal BonusSting();
Signal AdvertOfferChime();
Signal MissSting();
Signal JingleStart();
Signal JingleWin();
Signal JingleLose();
Signal JingleBonus();
Signal NewRecordFanfare();
Signal CalloutBank();
Signal CalloutFireReady();
Signal CalloutThreeReady();
Signal CalloutEasyBall();
Signal CalloutRedRim();
Signal CalloutLastBall();

// The menu loop (Music.cpp): left and right channels of exactly the loop length.
struct StereoLoop {
    Signal left, right;
};
StereoLoop MenuMusic();
StereoLoop PlayMusic();  // the quiet loop under play, as long as the menu's
constexpr float kMenuBpm = 128.0f;
constexpr int kMenuBars = 8;  // 4/4: 8 bars at 128 BPM = 15 s

}  // namespace content::sounds
