/*
 * Starts one-shot sounds through PlayPooledSound and keeps the returned source, which is null if
 * the spawn failed. Clicks and indexed sounds obey the effects switch and spawn at the origin,
 * while PlayOnWake obeys the music switch and spawns at its object's position.
 */
#include "game/audio/UISound.h"

#include "game/audio/AudioSwitches.h"
#include "game/audio/SoundEFX.h"
#include "game/pools/PoolNames.h"

using namespace eng;

void UISound::OnClick() {
    if (!AudioSwitches::effects) return;
    // The "UIClick" template carries its clip; nullptr keeps it.
    audioSource = PlayPooledSound(world(), PoolNames::UICLICK, nullptr, Volume, Pitch, false, Vector3(0), &tranT);
}

void UIIndexSound::PlayIndexSound(int nIndex) {
    if (UIAUDIO.empty() || !AudioSwitches::effects) return;
    if (nIndex < 0 || nIndex >= static_cast<int>(UIAUDIO.size())) return;
    audioSource = PlayPooledSound(world(), PoolNames::SOUND, UIAUDIO[static_cast<size_t>(nIndex)], Volume, Pitch, false,
                                  Vector3(0), &tranT);
}

void PlayOnWake::OnEnable() {
    if (played_) return;
    // Set before the checks, so a first enable with music off or a bad index uses up the single
    // chance, and later enables stay silent.
    played_ = true;
    if (AUDIO.empty() || !AudioSwitches::music) return;
    if (nPlayIndex < 0 || nPlayIndex >= static_cast<int>(AUDIO.size())) return;
    // Positional: heard from where this object is, fading out by fMaxDistance.
    audioSource = PlayPooledSound(world(), PoolNames::SOUND, AUDIO[static_cast<size_t>(nPlayIndex)], Volume, Pitch,
                                  false, transform()->position(), &tranT);
    if (audioSource) {
        audioSource->spatialBlend = 1;
        audioSource->maxDistance = fMaxDistance;
    }
}
