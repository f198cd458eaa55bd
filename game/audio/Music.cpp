/*
 * Starts, stops and fades one looping track on audioSource. PlayMusic picks the clip, at random or
 * by nStartPlayIndex, and the fades only change the volume, so a start needs a fade-up after it.
 * The fade-out stops the source when it completes.
 */
#include "game/audio/Music.h"

#include "engine/tween/Tween.h"
#include "game/audio/AudioSwitches.h"

using namespace eng;

void Music::PlayMusic() {
    if (!AudioSwitches::music || !audioSource) return;
    AudioClipPtr c;
    if (bRandomPlay) {
        if (MUSIC.empty()) return;
        c = MUSIC[static_cast<size_t>(Random::Range(0, static_cast<int>(MUSIC.size())))];
    } else {
        if (nStartPlayIndex < 0 || nStartPlayIndex >= static_cast<int>(MUSIC.size())) return;
        c = MUSIC[static_cast<size_t>(nStartPlayIndex)];
    }
    audioSource->clip = c;
    audioSource->volume = 0;  // starts silent; AddVolume or MainUISoundOn fades it up
    audioSource->pitch = Pitch;
    audioSource->loop = true;
    audioSource->Play();
}

void Music::StopMusic() {
    if (audioSource) audioSource->Stop();
}

void Music::ReplayMusic() {
    if (audioSource) audioSource->Play();
}

void Music::MinusVolume() {
    if (!audioSource) return;
    // The fade lasts a second and the component may be gone by then, so the callback tests this
    // reference first.
    Ref<Music> self(this);
    // Fades run on unscaled time: the music answers its switch under the
    // pause too, where the game's time stands still.
    Tweens::FadeTo(audioSource.get(), 0.0f, 1.0f).SetUpdate(true).OnComplete([self] {
        if (self) self->StopMusic();
    });
}

void Music::AddVolume() {
    if (audioSource) Tweens::FadeTo(audioSource.get(), Volume, 0.5f).SetUpdate(true);
}

void Music::MainUISoundOff() {
    if (!audioSource) return;
    Tweens::Kill(audioSource.get());
    MinusVolume();
}

void Music::MainUISoundOn() {
    if (!audioSource) return;
    // A fade-out still running would otherwise reach its end and stop the music just switched on.
    Tweens::Kill(audioSource.get());
    if (audioSource->clip) audioSource->Play();
    else PlayMusic();
    Tweens::FadeTo(audioSource.get(), Volume, 0.5f).SetUpdate(true);
}
