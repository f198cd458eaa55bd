/*
 * Shows callouts one at a time and keeps the run's counts. An active objCallout means one is
 * showing, so newcomers go to waiting_; each showing arms the NextCallout timer, which brings up
 * the next or hides the object. BeginRun belongs before the first basket, since it clears the
 * counts and stores the best that GameOver compares with.
 */
#include "game/shared/PlayFeedback.h"

#include <algorithm>

#include "game/audio/SoundEFX.h"

using namespace eng;

PlayFeedback* PlayFeedback::Of(World& world) { return world.FindObjectOfType<PlayFeedback>(); }

PlayFeedback::PlayFeedback() { RegisterInvoke("NextCallout", &PlayFeedback::NextCallout); }

void PlayFeedback::Awake() {
    if (objCallout) objCallout->SetActive(false);
}

void PlayFeedback::BeginRun(int64_t bestBefore) {
    lBestBefore = bestBefore;
    nBaskets = nSwishes = nStreak = nBestStreak = 0;
    bNewBest = false;
}

void PlayFeedback::Callout(const std::string& text, Cue cue) {
    if (objCallout && objCallout->activeSelf()) {
        // With A shown and B and C waiting, a new D is dropped unheard, a second B changes
        // nothing, and a second A only sounds again.
        bool known = text == strLastCallout;
        for (const auto& w : waiting_) known = known || w.first == text;
        if (!known && waiting_.size() < kMaxWaiting) waiting_.emplace_back(text, cue);
        if (text == strLastCallout) Play(cue);  // a repeat of the shown one is heard, not queued
        return;
    }
    Show(text, cue);
}

void PlayFeedback::Show(const std::string& text, Cue cue) {
    strLastCallout = text;
    if (lblCallout) lblCallout->text = text;
    if (objCallout) objCallout->SetActive(true);
    // A timer left from the previous callout would cut this one short.
    CancelInvoke("NextCallout");
    Invoke("NextCallout", kCalloutSeconds);
    Play(cue);
}

void PlayFeedback::Play(Cue cue) {
    if (SoundEFX* efx = GetComponent<SoundEFX>(); efx && static_cast<size_t>(cue) < efx->AUDIO.size())
        efx->PlayClipNoLoop(cue, kCueVolume);
}

void PlayFeedback::HideCallout() {
    waiting_.clear();
    CancelInvoke("NextCallout");
    if (objCallout) objCallout->SetActive(false);
}

void PlayFeedback::NextCallout() {
    if (waiting_.empty()) {
        if (objCallout) objCallout->SetActive(false);
        return;
    }
    // Copied, because pop_front destroys the element.
    const auto next = waiting_.front();
    waiting_.pop_front();
    Show(next.first, next.second);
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
    // Equalling the best is not enough: with 40 stored, 40 plays kGameOver and 41 plays kNewBest.
    bNewBest = result > lBestBefore && result > 0;
    HideCallout();
    Play(bNewBest ? kNewBest : kGameOver);
}
