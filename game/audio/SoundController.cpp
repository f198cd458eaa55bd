/*
 * Plays the wind loop and the one-off jingles through a single source, and only while the effects
 * switch is on. OnEnable must run first, as it publishes the instance and finds the source; the
 * last one enabled is the one others reach.
 */
#include "game/audio/SoundController.h"

#include "game/audio/AudioSwitches.h"

using namespace eng;

void SoundController::OnEnable() {
    data = this;
    if (!thisAudio) thisAudio = GetComponent<AudioSource>();
}

AudioClipPtr SoundController::RandomClip(const ClipList& list) {
    if (list.empty()) return nullptr;
    return list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))];
}

void SoundController::Stop() {
    if (!thisAudio || !thisAudio->isPlaying()) return;
    thisAudio->Stop();
    thisAudio->clip = nullptr;
    thisAudio->loop = false;
}

void SoundController::playBallInWind() {
    // The isPlaying test lets this be called repeatedly without restarting the loop.
    if (!AudioSwitches::effects || !thisAudio || thisAudio->isPlaying()) return;
    thisAudio->clip = ballInWind;
    thisAudio->loop = true;
    thisAudio->Play();
}

void SoundController::PlayJingle(const AudioClipPtr& clip) {
    if (!AudioSwitches::effects || !thisAudio || !clip) return;
    thisAudio->PlayOneShot(clip, 1.0f);
}

void SoundController::playGoal() { PlayJingle(goal); }
void SoundController::playClearGoal() { PlayJingle(goalClear); }
void SoundController::playClearSpecialGoal() { PlayJingle(goalClearSpecial); }
void SoundController::playNewRecord() { PlayJingle(newRecord); }
void SoundController::playGameOver() { PlayJingle(gameOver); }
