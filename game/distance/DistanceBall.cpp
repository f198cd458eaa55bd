/*
 * Turns a ball's trigger contacts into one verdict. Entering volumes updates the pass state and
 * the net's collider list; leaving the "Rim1Pass2" volume with both passes made and no verdict yet
 * leads to Judge. Judge either refuses the basket or adds its metres, tells the thrower, which
 * moves the shooting position, and shows the score. Misses and requests for the next ball reach
 * the same thrower through the two overrides at the end.
 */
#include "game/distance/DistanceBall.h"

#include <cmath>
#include <string>

#include "engine/pool/Pool.h"
#include "game/distance/DistanceThrowBall.h"
#include "game/distance/ShowGameMeter.h"
#include "game/playui/UIManager.h"
#include "game/pools/PoolNames.h"
#include "game/pools/PoolsManager.h"
#include "game/services/DataManager.h"
#include "game/shared/BallRules.h"
#include "game/shared/GamePlayDatas.h"

using namespace eng;

namespace {

DistanceThrowBall* Thrower() { return DistanceThrowBall::_instance.get(); }

}  // namespace

DistanceBall::DistanceBall() = default;

// ---------------------------------------------------------------- reset

void DistanceBall::InitLanqiu() {
    // CreateBall calls this right after spawning, because a pooled ball can still hold the result
    // of its previous throw.
    ResetJudged();
    nAddMeter = 0;
}

// ---------------------------------------------------------------- physics hooks

void DistanceBall::OnTriggerEnter(Collider* other) {
    if (!other) return;
    GameObject* volume = other->gameObject();
    const std::string& tag = volume->tag();

    if (tag == "AddClo1")
        if (DistanceThrowBall* t = Thrower()) t->AddToCloth1(colPair);
    CrossMouth(tag);
    if (tag == "Rim1Pass2") EnterNetVolume(volume);
    if (tag == "deadZone") ImmediateFailed();
}

void DistanceBall::OnTriggerExit(Collider* other) {
    if (!other) return;
    GameObject* volume = other->gameObject();
    const std::string& tag = volume->tag();
    if (tag == "AddClo1")
        if (DistanceThrowBall* t = Thrower()) t->DelToCloth1(colPair);
    if (!IsNet(tag)) return;
    // Drag is cleared on leaving any volume that IsNet accepts, whether or not a basket is judged.
    if (thisRigidbody) thisRigidbody->SetDrag(0);
    if (tag == "Rim1Pass2" && bPass1 && bPass2 && !bNoScore) Judge(volume);
}

// ---------------------------------------------------------------- judgement

void DistanceBall::Judge(GameObject* volume) {
    // Set before anything else, so that leaving the volume again cannot score the same throw
    // twice, even after a refusal.
    bNoScore = true;
    BallRules::SetLayerByName(gameObject(), "InOrNoIn");
    UIManager* ui = UIManager::_instance.get();
    Transform* net = volume->transform();
    const Vector3 netPos = net->position();

    // Bad ball, only with the ball beyond x = 35: the aim line ended beyond
    // the rim (throws travel toward smaller x) or too close to it.
    if (transform()->position().x > kBadBallMinX) {
        // With the net at x = 10, an aim line ending at 8 is refused because it passed the rim;
        // one ending at 14 is refused only if fNoScoreLineDistance is above 4. A refused ball adds
        // no metres and never reaches BallIn.
        const float d = std::fabs(netPos.x - fLastLineX);
        if (d < fNoScoreLineDistance || fLastLineX < netPos.x) {
            if (ui) ui->ShowBadBall();
            return;
        }
    }

    if (bIsADSBall) ShowADSInEFX();
    nTemp = AddMeter(bIsLanban1, bIsClear, bIsFloor);
    if (bIsClear)
        if (ObjectPool* pool = PoolsManager::ScenePool(world()))
            pool->Spawn(PoolNames::EFX_CLEARBALL, netPos, kIdentity, net);
    // BallIn turns the metres into distance, 3 metres moving the shooter back 6 units, so it needs
    // the result of AddMeter first.
    if (DistanceThrowBall* t = Thrower()) t->BallIn(nTemp);
    if (ui) {
        if (bIsADSBall) ui->ShowADSScore(net, nTemp, false, false);
        else if (bIsClear) ui->ShowLv2Score(net, nTemp, false, false);
        else ui->ShowLv1Score(net, nTemp, false, false);
    }
}

// Metres of one basket:
//   ring touched                                  1   (advert ball 4)
//   clean, off the board without a floor bounce   2   (advert ball 8)
//   clean, any other way                          3   (advert ball 8)
int DistanceBall::AddMeter(bool bLanban1, bool bClear, bool bFloor) {
    nAddMeter = 1;
    if (bClear) {
        PlaySlot(2, 0.2f);
        nAddMeter = (bLanban1 && !bFloor) ? 2 : 3;
    }
    // The advert value replaces the one chosen above instead of adding to it, while a clean advert
    // ball still plays slot 2 as well as slots 0 and 1.
    if (bIsADSBall) {
        PlaySlot(0, 1.0f);
        PlaySlot(1, 1.0f);
        nAddMeter = bClear ? 8 : 4;
    }
    GamePlayDatas::lMeter += nAddMeter;
    // Strictly greater: a run that only equals the best posts and saves nothing.
    if (GamePlayDatas::lMeter > GamePlayDatas::lBestMeter) {
        GamePlayDatas::lBestMeter = GamePlayDatas::lMeter;
        // Kept live; a best once shown is on disk.
        if (DataManager* data = DataManager::_instance.get())
            if (data->PostBest(DataManager::Board::Meter, GamePlayDatas::lBestMeter)) data->SaveAllData();
    }
    if (ShowGameMeter::Instance) ShowGameMeter::Instance->ShowMeter();
    return nAddMeter;
}

// ---------------------------------------------------------------- failure

void DistanceBall::ReportMiss() {
    if (DistanceThrowBall* t = Thrower()) t->BallNoIn();
}

// This can also end the run: CreateBall spawns nothing once lMeter is down to 0.
void DistanceBall::AskNextBall() {
    if (DistanceThrowBall* t = Thrower()) t->CreateBall();
}
