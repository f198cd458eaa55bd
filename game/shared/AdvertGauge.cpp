/*
 * Stateless steps of the gauge: the calling board passes in its own objects, and only the offer
 * flag in GamePlayDatas is shared.
 */
#include "game/shared/AdvertGauge.h"

#include "engine/tween/Tween.h"
#include "game/services/ADSManager.h"
#include "game/shared/GamePlayDatas.h"

using namespace eng;

namespace AdvertGauge {

void Restart(Component& board, GameObject* light, SpriteRenderer* sprite, Vector3 startPos, float seconds,
             std::function<void()> onRisen) {
    board.CancelInvoke(kPollMethod);
    if (sprite) sprite->color = kGrey;
    if (!light) return;
    Transform* t = light->transform();
    // Must come before the move below, or an unfinished rise could go on pulling the light and
    // still run its own callback.
    Tweens::Kill(t);  // without completing it
    t->SetLocalPosition(startPos);
    Tweens::LocalMoveYTo(t, kTopY, seconds).SetEase(Ease::Linear).OnComplete(std::move(onRisen));
}

void StartPoll(Component& board) {
    board.CancelInvoke(kPollMethod);
    board.InvokeRepeating(kPollMethod, 0, kPollSeconds);
}

bool RewardedAdReady() {
    ADSManager* ads = ADSManager::_instance.get();
    // With no advert manager this reads as not ready, so a poll simply goes on waiting.
    return ads && ads->GetRewardedAdReady();
}

void AllowOffer(SpriteRenderer* sprite, Color readyColor) {
    // Set even when there is no sprite to colour.
    GamePlayDatas::bCanPlayADS = true;
    if (sprite) sprite->color = readyColor;
}

void SetOfferTappable(BoxCollider* collider, bool on) {
    if (collider) collider->SetEnabled(on);
}

}  // namespace AdvertGauge
