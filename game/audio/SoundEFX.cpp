/*
 * Plays sound effects by spawning a pooled object, setting up its AudioSource and starting it. The
 * SoundEFX methods check the effects switch and the slot, then leave the work to PlayPooledSound
 * and keep the source it returns. A one-shot is scheduled to return to the pool through its
 * DelKeepClip; a loop gets no such schedule and plays on until something else ends it.
 */
#include "game/audio/SoundEFX.h"

#include "engine/pool/Pool.h"
#include "game/audio/AudioSwitches.h"
#include "game/pools/PoolNames.h"
#include "game/pools/PoolsManager.h"

using namespace eng;

AudioSource* PlayPooledSound(World& world, const char* item, const AudioClipPtr& clip, float volume, float pitch,
                             bool loop, Vector3 position, Ref<GameObject>* spawned) {
    ObjectPool* pool = PoolsManager::ScenePool(world);
    if (!pool) return nullptr;
    Transform* t = pool->Spawn(item, position, kIdentity);
    if (!t) return nullptr;
    // Handed out before the source lookup, so the caller gets the object even if the result is
    // nullptr for want of an AudioSource.
    if (spawned) *spawned = t->gameObject();
    auto* src = t->gameObject()->GetComponent<AudioSource>();
    if (!src) return nullptr;
    if (clip) src->clip = clip;
    src->volume = volume;
    src->pitch = pitch;
    src->loop = loop;
    src->Play();
    // The length is read from the source, not from the clip argument, so a template's own clip is
    // timed too.
    if (!loop && src->clip)
        if (auto* del = t->gameObject()->GetComponent<DelKeepClip>()) del->SetDelTime(src->clip->length());
    return src;
}

void SoundEFX::PlayClipNoLoop(int nIndex, float fVolum) {
    if (AUDIO.empty() || !AudioSwitches::effects) return;
    if (nIndex < 0 || nIndex >= static_cast<int>(AUDIO.size())) {
        Log::Error("sound", name() + ": no effect clip in slot " + std::to_string(nIndex));
        return;
    }
    const float volume = fVolum > 0 ? fVolum : Volume;
    audioSource = PlayPooledSound(world(), PoolNames::SOUND, AUDIO[static_cast<size_t>(nIndex)], volume, Pitch,
                                  /*loop=*/false, Vector3(0), &tranT);
}

void SoundEFX::PlayLoopClip(int nIndex) {
    if (AUDIO.empty() || !AudioSwitches::effects) return;
    // A bad slot is ignored here without the log entry that PlayClipNoLoop writes.
    if (nIndex < 0 || nIndex >= static_cast<int>(AUDIO.size())) return;
    audioSource = PlayPooledSound(world(), PoolNames::SOUND, AUDIO[static_cast<size_t>(nIndex)], Volume, Pitch,
                                  /*loop=*/true, Vector3(0), &tranT);
}

void DelKeepClip::SetDelTime(float fTime) {
    if (ObjectPool* pool = PoolsManager::ScenePool(world())) pool->Despawn(transform(), fTime);
}
