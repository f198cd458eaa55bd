/*
 * Places a pooled pop-up at a given point, builds its text and animates it; the end of the rise
 * hides the text and returns the object to the pool. The multiplier is only text here, and nScore
 * is shown as it was passed.
 */
#include "game/playui/ShowScore.h"

#include "engine/pool/Pool.h"
#include "engine/tween/Tween.h"
#include "game/pools/PoolsManager.h"
#include "game/services/PlayerSettings.h"

using namespace eng;

std::string ShowScore::ScoreText(int nScore, bool bIsLightRed, bool bIsADS) {
    std::string s = std::string("+").append(std::to_string(nScore));
    if (bIsLightRed && bIsADS) s += " x10";
    else if (bIsLightRed || bIsADS) s += " x5";
    return s;
}

void ShowScore::SetPos(Transform* transFl, int nScore, bool bIsLightRed, bool bIsADS) {
    if (transFl) transform()->SetPosition(transFl->position());
    if (!txtScore) return;
    std::string text = ScoreText(nScore, bIsLightRed, bIsADS);
    // With score 12, unit " m" and one flag, "+12 x5" gets the unit at index 3 and becomes "+12 m
    // x5".
    text.insert(1 + std::to_string(nScore).size(), strUnit);  // after "+" and the digits
    txtScore->text = text;
    GameObject* textObj = txtScore->gameObject();
    textObj->SetActive(true);
    Transform* t = textObj->transform();
    Tweens::Kill(t);
    t->SetLocalPosition(Vector3(0));
    // The swell starts from whatever scale the text has; with reduced
    // motion the number stands at its full size at once.
    if (world().System<PlayerSettings>().bReducedMotion) t->SetLocalScale(Vector3(kSwellScale));
    else Tweens::ScaleTo(t, kSwellScale, kSwellSeconds);
    // The rise outlasts the swell (0.5 s against 0.3 s), so MoveEnd comes after the text has
    // reached full size.
    Tweens::LocalMoveYTo(t, kRiseY, kRiseSeconds).OnComplete([this] { MoveEnd(); });
}

void ShowScore::MoveEnd() {
    if (txtScore) txtScore->gameObject()->SetActive(false);
    ObjectPool* pool = PoolsManager::ScenePool(world());
    if (pool && pool->IsSpawned(transform())) pool->Despawn(transform());
}
