/*
 * Plays the swipe hint when DataManager's bFirstGame is set. Awake hides the object, InitAll
 * schedules ShowFirstObj 0.3 s later, and the end of the finger's tween calls MoveEnd, which hides
 * the object again.
 */
#include "game/frontend/FirstGameShow.h"

#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "game/services/DataManager.h"

using namespace eng;

FirstGameShow::FirstGameShow() { RegisterInvoke("ShowFirstObj", &FirstGameShow::ShowFirstObj); }

void FirstGameShow::Awake() {
    instance = this;
    vecStartPos = Vector2(200, -70);
    vecEndPos = Vector2(-90, 110);
    gameObject()->SetActive(false);
}

void FirstGameShow::InitAll() {
    if (DataManager::_instance && DataManager::_instance->bFirstGame) Invoke("ShowFirstObj", 0.3f);
}

void FirstGameShow::ShowFirstObj() {
    // Cleared as the hint appears, not when it ends, so an InitAll during the animation does not
    // schedule it again.
    if (DataManager::_instance) DataManager::_instance->bFirstGame = false;
    gameObject()->SetActive(true);
    if (!recttranFinger) return;
    recttranFinger->anchoredPosition = vecStartPos;
    Ref<FirstGameShow> self(this);
    // Each pass starts over from vecStartPos; three passes of 0.5 s take 1.5 s before MoveEnd
    // runs.
    Tweens::AnchorPosTo(recttranFinger, vecEndPos, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Restart)
        .OnComplete([self] {
            if (self) self->MoveEnd();
        });
}

void FirstGameShow::MoveEnd() {
    if (DataManager::_instance) DataManager::_instance->bFirstGame = false;
    gameObject()->SetActive(false);
}
