// The game's sound clips, synthesised at start-up (no audio files ship with
// the game). Every clip is mono 44100 Hz except the menu music (stereo);
// effects are peak-normalised below -1 dBFS, start and end at silence, and
// the two loops (menu music, ball in wind) join seamlessly.
#pragma once

#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"

class SoundController;

namespace content {

struct SoundBank {
    using Clip = eng::AudioClipPtr;
    using ClipList = std::vector<Clip>;

    // Impact lists of the sound controller, a few variants each so repeated
    // bounces do not sound machine-made.
    ClipList ballImpactFloor;  // ball on the wooden court
    ClipList ballImpactNet;    // net swish
    ClipList ballImpactRing;   // rim clang
    ClipList ballImpactSheet;  // backboard thud
    ClipList ballImpactPole;   // pole clank
    ClipList ballWoofs;        // launch whoosh
    Clip ballInWind;           // loop (about 3 s) while a classic ball is followed

    // Classic-mode jingles of the sound controller.
    Clip goal, goalClear, goalClearSpecial, bonusOpen, newRecord, gameOver;

    // Effects of the balls, throwers and interface.
    Clip uiClick;
    Clip basket;         // any counted basket
    Clip basketClean;    // sparkle added to a clean (swish) basket
    Clip basketFire;     // basket with a fire ball
    Clip basketX5;       // basket in the red rim
    Clip basketJackpot;  // red rim while its light is on
    Clip basketBonus;    // advert-ball basket
    Clip advertOffer;    // the advert offer tapped
    Clip badBall;        // bad-ball buzz
    Clip miss;           // a missed shot (Distance)
    Clip jingleStart, jingleWin, jingleLose, jingleBonus;
    // Callouts over the court that no other clip fits.
    Clip calloutBank, calloutFireReady, calloutThreeReady, calloutEasyBall, calloutRedRim, calloutLastBall;
    Clip menuMusic;  // stereo loop, 15 s
    Clip playMusic;  // stereo loop, 15 s: the menu's chords, quiet, under play

    // Synthesises every clip (tens of milliseconds).
    static SoundBank Build();
    // The bank of the process, built on first use. Clips are immutable, so one
    // bank serves every scene load.
    static const SoundBank& Shared();

    // A clip by its name ("floor1", "ring2", "menuMusic", ...); nullptr if none.
    Clip Find(std::string_view name) const;
    // Every distinct clip once (lists first, then singles).
    std::vector<Clip> All() const;
};

// Hands the shared impact lists and jingles to a scene's sound controller.
void AssignSoundControllerClips(SoundController& sc, const SoundBank& bank = SoundBank::Shared());

}  // namespace content
