#include "game/shared/PlayFeedback.h"

#include <algorithm>

#include "game/audio/SoundEFX.h"

using namespace eng;

PlayFeedback* PlayFeedback::Of(World& world) { return world.FindObjectOfType<PlayFeedback>(); }

PlayFeedback::PlayFeedback() { RegisterInvoke("HideCallout", &PlayFeedback::HideCallout); }

void PlayFeedback::Awake() {
    if (objCallout) objCallout->SetActive(false);
}

void PlayFeedback::BeginRun(int64_t bestBefore) {
    lBestBefore = bestBefore;
    nBaskets = nSwishes = nStreak = nBestStreak = 0;
    bNewBest = false;
}

void PlayFeedback::Callout(const std::string& text, Cue cue) {
    strLastCallout = text;
    if (lblCallout) lblCallout->text = text;
    if (objCallout) objCallout->SetActive(true);
    CancelInvoke("HideCallout");
    Invoke("HideCallout", kCalloutSeconds);
    Play(cue);
}

void PlayFeedback::Play(Cue cue) {
    if (SoundEFX* efx = GetComponent<SoundEFX>(); efx && static_cast<size_t>(cue) < efx->AUDIO.size())
        efx->PlayClipNoLoop(cue, kCueVolume);
}

void PlayFeedback::HideCallout() {
    if (objCallout) objCallout->SetActive(false);
}

void PlayFeedback::Basket() {
    nBaskets += 1;
    nStreak += 1;
    nBestStreak = std::max(nBestStreak, nStreak);
}

void PlayFeedback::Swish() { nSwishes += 1; }

void PlayFeedback::Miss(bool withSound) {
    nStreak = 0;
    if (withSound) Play(kMiss);
}

void PlayFeedback::LastBall() { Callout("LAST BALL", kLastBall); }

void PlayFeedback::GameOver(int64_t result) {
    bNewBest = result > lBestBefore && result > 0;
    HideCallout();
    Play(bNewBest ? kNewBest : kGameOver);
}
