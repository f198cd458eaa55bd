/*
 * Takes pop-ups from the scene's pool, places them and passes them their figures; each pop-up then
 * runs its own animation and gives itself back. The bad-ball notice and the end panel are not
 * pooled but scene objects switched on and off. Without a pool, or when it yields nothing, the
 * request is dropped silently.
 */
#include "game/playui/UIManager.h"

#include "engine/pool/Pool.h"
#include "game/audio/SoundEFX.h"
#include "game/playui/AddBallShow.h"
#include "game/playui/FaildUI.h"
#include "game/playui/ShowLeftBallNum.h"
#include "game/playui/ShowScore.h"
#include "game/pools/PoolNames.h"
#include "game/pools/PoolsManager.h"

using namespace eng;

namespace {
// Pop-ups are spawned far above the court and then placed, so that they
// never show for a frame where the pool left them.
const Vector3 kSpawnAway{0, 99999, 0};
}  // namespace

// Invoke finds the method by this string, so the name here and in ShowBadBall must stay the same.
UIManager::UIManager() { RegisterInvoke("DisableBadBall", &UIManager::DisableBadBall); }

void UIManager::Awake() {
    _instance = this;
    if (uisBadball) uisBadball->SetActive(false);
}

void UIManager::ShowBadBall() {
    if (uisBadball) uisBadball->SetActive(true);
    // The buzz tells the player at once that the basket did not count.
    if (SoundEFX* efx = GetComponent<SoundEFX>()) efx->PlayClipNoLoop(kBadBallSlot, kBadBallVolume);
    // Drops the hide still pending from an earlier bad ball. With a second one 1.5 s after the
    // first, the notice would otherwise vanish 0.5 s later instead of staying its full 2 s.
    CancelInvoke("DisableBadBall");
    Invoke("DisableBadBall", kBadBallSeconds);
}

void UIManager::DisableBadBall() {
    if (uisBadball) uisBadball->SetActive(false);
}

// The five public score methods differ only in the pool item they pass here; choosing the right
// one for the flags is up to the caller.
void UIManager::ShowScorePopup(const char* item, Transform* transFl, int nScore, bool bIsLightRed, bool bIsADS) {
    ObjectPool* pool = PoolsManager::ScenePool(world());
    if (!pool) return;
    Transform* t = pool->Spawn(item, kSpawnAway, kIdentity);
    if (!t) return;
    tranTemp = t->gameObject();
    // The rotation is reset in world space before SetPos moves the object to the anchor. If
    // transFl is null, SetPos leaves it at the far spawn point.
    t->SetEulerAngles(Vector3(0));
    if (ShowScore* popup = t->gameObject()->GetComponent<ShowScore>())
        popup->SetPos(transFl, nScore, bIsLightRed, bIsADS);
}

void UIManager::ShowLv1Score(Transform* transFl, int nScore, bool bIsLightRed, bool bIsADS) {
    ShowScorePopup(PoolNames::uisShowScoreLv1, transFl, nScore, bIsLightRed, bIsADS);
}
void UIManager::ShowLv2Score(Transform* transFl, int nScore, bool bIsLightRed, bool bIsADS) {
    ShowScorePopup(PoolNames::uisShowScoreLv2, transFl, nScore, bIsLightRed, bIsADS);
}
void UIManager::ShowLv3Score(Transform* transFl, int nScore, bool bIsLightRed, bool bIsADS) {
    ShowScorePopup(PoolNames::uisShowScoreLv3, transFl, nScore, bIsLightRed, bIsADS);
}
void UIManager::ShowADSScore(Transform* transFl, int nScore, bool bIsLightRed, bool bIsADS) {
    ShowScorePopup(PoolNames::uisShowScoreADS, transFl, nScore, bIsLightRed, bIsADS);
}
void UIManager::ShowADSX5Score(Transform* transFl, int nScore, bool bIsLightRed, bool bIsADS) {
    ShowScorePopup(PoolNames::uisShowScoreADS_X5, transFl, nScore, bIsLightRed, bIsADS);
}

void UIManager::ShowAddBall(int nAddBall) {
    ObjectPool* pool = PoolsManager::ScenePool(world());
    if (!pool) return;
    Transform* t = pool->Spawn(PoolNames::uisShowAddBalls, kSpawnAway, kIdentity);
    if (!t) return;
    tranTemp = t->gameObject();
    t->SetEulerAngles(Vector3(0));
    // The counter exists only where its component has woken; without it or its anchor the pop-up
    // stays at the far spawn point, but still runs and returns to the pool.
    if (ShowLeftBallNum* counter = ShowLeftBallNum::Instance.get(); counter && counter->tranShowAddBallPos)
        t->SetPosition(counter->tranShowAddBallPos->position());
    if (AddBallShow* popup = t->gameObject()->GetComponent<AddBallShow>()) popup->SetShowBalls(nAddBall);
}

void UIManager::ShowFailedUI() {
    if (Falidui) Falidui->SetActive(true);
    // ShowEndScore reads the feedback and the records as they stand, which is why PlayRun::End
    // updates both before it calls this method.
    if (FaildUI::instance) FaildUI::instance->ShowEndScore();
}
