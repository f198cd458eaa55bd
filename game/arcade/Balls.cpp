/*
 * Follows one basketball from reset through flight to its verdict, then turns a basket into
 * points, sounds and popups. A ball is cleared by InitLanqiu, described by the small setters and
 * armed by SetThrow. From then on trigger volumes, told apart by tag, raise flags about nets,
 * power volumes and boards. The verdict falls when the ball leaves a net: Judge rejects or accepts
 * the basket, and SetScore works out the points from the collected flags. Coming to rest or
 * entering the dead zone takes the failure path instead. The ThrowBall instance is told of results
 * and keeps the counts that outlive one ball.
 */
#include "game/arcade/Balls.h"

#include <cmath>
#include <cstdint>

#include "engine/pool/Pool.h"
#include "game/arcade/Map.h"
#include "game/arcade/ThrowBall.h"
#include "game/playui/Rim1ShowScorePos.h"
#include "game/playui/Rim2ShowScorePos.h"
#include "game/playui/Rim3ShowScorePos.h"
#include "game/playui/ShowGameScore.h"
#include "game/playui/UIManager.h"
#include "game/pools/PoolNames.h"
#include "game/pools/PoolsManager.h"
#include "game/services/DataManager.h"
#include "game/shared/BallRules.h"
#include "game/shared/GamePlayDatas.h"
#include "game/shared/GamePublicObjects.h"

using namespace eng;

namespace {

// Drops the fraction of a single-precision value (toward zero), as the score
// arithmetic does everywhere.
int Trunc(float x) { return static_cast<int32_t>(x); }

// The position in each of these tables is the rim index 0 to 2, the same k that PowerFlag, Judge
// and SetScore take, so the three tables must stay in the same order.
const char* const kPass2Tags[3] = {"Rim1Pass2", "Rim2Pass2", "Rim3Pass2"};
const char* const kPowerTags[3] = {"Powerfull1", "Powerfull2", "Powerfull3"};
const char* const kClothTags[3] = {"AddClo1", "AddClo2", "AddClo3"};

// Gives -1 for a tag outside the table; callers test for that before using the result as a rim
// index.
int IndexOfTag(const std::string& tag, const char* const (&tags)[3]) {
    for (int i = 0; i < 3; ++i)
        if (tag == tags[i]) return i;
    return -1;
}

}  // namespace

// InvokeRepeating and CancelInvoke find the method by this string, so the name must match in all
// three places.
Balls::Balls() { RegisterInvoke("DelFireEFX", &Balls::DelFireEFX); }

// ---------------------------------------------------------------- reset and set-up

void Balls::InitLanqiu() {
    // The fire-ball particles, then what every judged ball resets.
    BallRules::HideParticles(colParticle, ps, objParticlesParent.get());
    ResetJudged();

    // These lines undo what the setters below record, so InitLanqiu has to run before them for
    // each new ball; run afterwards, it would wipe the easy, three-ball, fire and moving-rim
    // settings and the start position.
    bIsEasy = bIsSpecialFireBall = false;
    bIsLanban2 = bIsLanban3 = false;
    bIsThreeBall = false;
    bPowerFull1 = bPowerFull2 = bPowerFull3 = false;
    bMoveLanban1 = bMoveLanban2 = bMoveLanban3 = false;
    nAddBall = 0;
    fDistance = fRimHigh = fMaxHeight = 0;
    vecStartPos = Vector3(0);
}

void Balls::SetStartPos(Vector3 vecStart) { vecStartPos = vecStart; }

void Balls::SetLanbanMove(bool bMoveRim1, bool bMoveRim2, bool bMoveRim3) {
    bMoveLanban1 = bMoveRim1;
    bMoveLanban2 = bMoveRim2;
    bMoveLanban3 = bMoveRim3;
}

void Balls::SetLightRedIndex(int nRedLanbanIndex) { nLightRedIndex = nRedLanbanIndex; }
void Balls::SetIsEasyBall() { bIsEasy = true; }
void Balls::SetThreeBall() { bIsThreeBall = true; }

// The flag set here later multiplies the score by 5 in SetScore, picks the fire effect in Judge
// and starts the particle fade on a failure.
void Balls::SetFireBall() {
    bIsSpecialFireBall = true;
    WearMaterial(matFailed);
    if (objParticlesParent) objParticlesParent->SetActive(true);
}

void Balls::SetNoScoreLastPosX(float fLineLastX) { fLastLineX = fLineLastX; }
void Balls::SetThrow() { bIsThrow = true; }

// ---------------------------------------------------------------- physics hooks

void Balls::FixedUpdate() {
    // Before SetThrow a ball may lie still without being failed, and its height does not count
    // toward the peak.
    if (!bIsThrow) return;
    if (thisRigidbody && thisRigidbody->IsSleeping()) SetFailed();
    const float y = transform()->position().y;
    // The peak is a world height and starts from 0 after InitLanqiu; SetScore adds it to the
    // points.
    if (y > fMaxHeight) fMaxHeight = y;
}

// A power flag works as a veto: once the ball has touched the power volume of rim k, the net
// volume of that rim is ignored here and in OnTriggerExit, so no basket is judged there. After a
// floor bounce the flag is no longer raised.
void Balls::OnTriggerEnter(Collider* other) {
    if (!other) return;
    GameObject* volume = other->gameObject();
    const std::string& tag = volume->tag();
    ThrowBall* thrower = ThrowBall::_instance.get();

    // 1: net contact.
    switch (IndexOfTag(tag, kClothTags)) {
        case 0:
            // Each add on entry is matched by a DelToCloth call with the same colPair in
            // OnTriggerExit; keep the two switches in step.
            if (thrower) thrower->AddToCloth1(colPair);
            break;
        case 1:
            if (thrower) thrower->AddToCloth2(colPair);
            break;
        case 2:
            if (thrower) thrower->AddToCloth3(colPair);
            break;
        default: break;
    }
    // 2: power volumes, unless the ball has bounced on the floor.
    if (int k = IndexOfTag(tag, kPowerTags); k >= 0 && !bIsFloor) *PowerFlag(k) = true;
    // 3: a rim's mouth.
    CrossMouth(tag);
    // 4: a rim's net.
    if (int k = IndexOfTag(tag, kPass2Tags); k >= 0 && !*PowerFlag(k)) EnterNetVolume(volume);
    // 5.
    if (tag == "deadZone") ImmediateFailed();
}

// Flags accumulate over several touches: a ball that hits boards 1 and 3 carries both, and
// SetScore then sees a bank shot and, whichever rim it drops through, another rim's board.
void Balls::TouchBoard(const std::string& boardTag) {
    if (boardTag == "RimBoard1") bIsLanban1 = true;
    else if (boardTag == "RimBoard2") bIsLanban2 = true;
    else if (boardTag == "RimBoard3") bIsLanban3 = true;
}

void Balls::OnTriggerExit(Collider* other) {
    if (!other) return;
    GameObject* volume = other->gameObject();
    const std::string& tag = volume->tag();
    ThrowBall* thrower = ThrowBall::_instance.get();
    switch (IndexOfTag(tag, kClothTags)) {
        case 0:
            if (thrower) thrower->DelToCloth1(colPair);
            break;
        case 1:
            if (thrower) thrower->DelToCloth2(colPair);
            break;
        case 2:
            if (thrower) thrower->DelToCloth3(colPair);
            break;
        default: break;
    }
    const int k = IndexOfTag(tag, kPass2Tags);
    if (k < 0) return;
    // Drag returns to zero on leaving any of the three nets, whether or not the ball is then
    // judged.
    if (thisRigidbody) thisRigidbody->SetDrag(0);
    // Both pass flags must be set by now, and bNoScore must still be clear; Judge sets it first
    // thing, so leaving a net a second time cannot score again.
    if (!*PowerFlag(k) && bPass1 && bPass2 && !bNoScore) Judge(volume, k);
}

// ---------------------------------------------------------------- judgement

void Balls::Judge(GameObject* volume, int k) {
    bNoScore = true;
    BallRules::SetLayerByName(gameObject(), "InOrNoIn");
    ThrowBall* thrower = ThrowBall::_instance.get();
    UIManager* ui = UIManager::_instance.get();

    // Bad ball: the aiming line ended beyond the rim (throws travel toward
    // smaller x) or too close to it horizontally.
    const Vector3 netPos = volume->transform()->position();
    // With the net at x = 5 and the line ending at x = 4, an ordinary ball is bad at any distance
    // because 4 < 5. A three-ball is bad only if the gap of 1 is under fNoScoreLineDistance, and
    // the easy flag does not exempt it.
    const float d = std::fabs(netPos.x - fLastLineX);
    const bool bad = bIsThreeBall ? d < fNoScoreLineDistance
                                  : ((d < fNoScoreLineDistance || fLastLineX < netPos.x) && !bIsEasy);
    if (bad) {
        if (ui) ui->ShowBadBall();
        // A bad ball leaves before SetScore and BallIn, yet bNoScore stays set, so it has used up
        // its one judgement.
        return;
    }

    if (bIsSpecialFireBall) ShowFireInEFX();
    if (bIsADSBall) ShowADSInEFX();

    fRimHigh = std::fabs(vecStartPos.y - netPos.y);
    GamePublicObjects* pub = GamePublicObjects::_instance.get();
    // The distance is measured to objLanban3 whichever rim was hit; without that object fDistance
    // keeps its earlier value.
    if (pub && pub->objLanban3) fDistance = glm::distance(vecStartPos, pub->objLanban3->transform()->position());
    // SetScore reads the red light itself, so it too must run before BallIn. The result excludes
    // the red-light and ADS multiplier, which the popups learn of through their flags.
    nTemp = SetScore(bIsLanban1, bIsLanban2, bIsLanban3, bIsClear, bIsFloor, bIsSpecialFireBall, bIsEasy, fDistance,
                     fRimHigh, fMaxHeight, k);

    ObjectPool* pool = PoolsManager::ScenePool(world());
    if (bIsClear && pool) pool->Spawn(PoolNames::EFX_CLEARBALL, netPos, kIdentity, volume->transform());

    // Read before BallIn, which may switch the red light.
    const bool red = thrower && thrower->bRedLightOpen && nLightRedIndex == k;
    if (thrower) thrower->BallIn(red);
    if (red && pool) pool->Spawn(PoolNames::EFX_X5SCORE, netPos, kIdentity, volume->transform());

    Transform* anchor = nullptr;
    if (k == 0 && Rim1ShowScorePos::Instance) anchor = Rim1ShowScorePos::Instance->tranRim1ShowScorePos;
    if (k == 1 && Rim2ShowScorePos::Instance) anchor = Rim2ShowScorePos::Instance->tranRim2ShowScorePos;
    if (k == 2 && Rim3ShowScorePos::Instance) anchor = Rim3ShowScorePos::Instance->tranRim3ShowScorePos;
    if (!anchor) anchor = volume->transform();  // a scene without anchors still shows the points
    if (ui) {
        // The first match wins, so a clean basket under the red light gets the Lv3 popup, not Lv2.
        if (bIsADSBall && red) ui->ShowADSX5Score(anchor, nTemp, true, true);
        else if (bIsADSBall) ui->ShowADSScore(anchor, nTemp, false, true);
        else if (red) ui->ShowLv3Score(anchor, nTemp, true, false);
        else if (bIsClear) ui->ShowLv2Score(anchor, nTemp, false, false);
        else ui->ShowLv1Score(anchor, nTemp, false, false);
    }

    if (thrower && thrower->bIsOpenLight) {
        Map* map = Map::_instance.get();
        if (k == 0) {
            if (map) map->SetRim1LightOn();
            thrower->SetLanbanLight1Open();
        } else if (k == 1) {
            if (map) map->SetRim2LightOn();
            thrower->SetLanbanLight2Open();
        } else {
            if (map) map->SetRim3LightOn();
            thrower->SetLanbanLight3Open();
        }
    }
}

// The points of one basket. S is the running score (kept in nScore); every
// product with a fraction is taken in single precision from S as a float and
// truncated toward zero.
int Balls::SetScore(bool bLanban1, bool bLanban2, bool bLanban3, bool bClear, bool bFloor, bool bSpecialFireBall,
                    bool bEasyBall, float fDistanceIn, float fHeight, float fRimH, int nRimIndex) {
    ThrowBall* thrower = ThrowBall::_instance.get();
    const int k = nRimIndex;

    // 1.
    PlaySlot(0, 0.7f);
    nAddBall = 1;
    // 2: distance, height difference and peak height; a bank shot halves it.
    const bool bank = bLanban1 || bLanban2 || bLanban3;
    // The sum is truncated once, not term by term: 4.6 + 2.5 + 3.2 = 10.3 gives 10, where separate
    // truncation would give 9.
    nScore = Trunc((fDistanceIn + fHeight) + fRimH);
    if (bank) {
        if (thrower) thrower->AddThreeBallCount();
        // Integer division drops the half: 11 becomes 5.
        nScore = nScore / 2;
    }
    // 3: the board of another rim.
    const bool crossBoard = (k == 0 && (bLanban2 || bLanban3)) || (k == 1 && (bLanban1 || bLanban3)) ||
                            (k == 2 && (bLanban1 || bLanban2));
    // Works on the already halved score: 5 + Trunc(2.5) = 7.
    if (crossBoard) nScore = nScore + Trunc(static_cast<float>(nScore) * 0.5f);
    // 4: clean basket; a swish (no board either) earns fire-ball progress and two balls.
    if (bClear) {
        PlaySlot(2, 0.2f);
        if (!bank) {
            if (thrower) thrower->AddFireBallCount();
            nAddBall = 2;
            nScore = nScore * 3;
        } else {
            // A clean bank shot of 5 becomes 5 + 7 = 12, while a swish of 10 becomes 30.
            nScore = nScore + Trunc(static_cast<float>(nScore) * 1.5f);
        }
    }
    // 5: one floor bounce before the basket.
    if (bFloor) nScore = nScore + Trunc(static_cast<float>(nScore) * (bClear ? 0.8f : 0.3f));
    // 6.
    if (bSpecialFireBall) {
        nScore = nScore * 5;
        PlaySlot(1, 1.0f);
    }
    // 7: the easy ball keeps less than a third, and one ball only.
    if (bEasyBall) {
        nScore = Trunc(static_cast<float>(nScore) * 0.3f);
        // Overrides the two balls a swish granted above, so this step must stay after the
        // clean-basket one.
        nAddBall = 1;
    }
    // 8: higher rims pay more.
    if (k == 1) nScore = nScore * 2;
    if (k == 2) nScore = nScore * 3;
    // 9: a moving rim.
    const bool moving = (k == 0 && bMoveLanban1) || (k == 1 && bMoveLanban2) || (k == 2 && bMoveLanban3);
    // The bonus comes after the rim factor: 10 points on a moving second rim become 20, then 28.
    if (moving) nScore = nScore + Trunc(static_cast<float>(nScore) * 0.4f);
    // 10: the multiplier of the run total and its sounds.
    const bool redOn = thrower && thrower->bRedLightOpen;
    // Must stay the same test as red in Judge, or the popup and the points added would disagree.
    const bool red = redOn && nLightRedIndex == k;
    int m = 1;
    if (!bIsADSBall) {
        if (red) {
            PlaySlot(3, 1.0f);
            PlaySlot(4, 1.0f);
            m = 5;
        }
    } else if (red) {
        PlaySlot(3, 1.0f);
        PlaySlot(4, 1.0f);
        PlaySlot(5, 1.0f);
        m = 10;
    } else {
        PlaySlot(3, 1.0f);
        PlaySlot(5, 1.0f);
        m = 5;
    }
    // 11, 12: run total and the best, kept live; a best once shown is on disk.
    GamePlayDatas::lScore += static_cast<int64_t>(nScore) * m;
    if (DataManager* data = DataManager::_instance.get())
        if (data->PostBest(DataManager::Board::Score, GamePlayDatas::lScore)) data->SaveAllData();
    // 13.
    if (ShowGameScore::Instance) ShowGameScore::Instance->ShowScore();
    if (thrower) thrower->AddBall(nAddBall);
    return nScore;
}

// ---------------------------------------------------------------- failure

void Balls::ReportMiss() {
    if (ThrowBall* thrower = ThrowBall::_instance.get()) thrower->BallNoIn();
}

void Balls::ClearEffectsOnFail() {
    if (bIsSpecialFireBall) FailedClearFireEFX();
    JudgedBall::ClearEffectsOnFail();
}

void Balls::AskNextBall() {
    if (ThrowBall* thrower = ThrowBall::_instance.get()) thrower->CreateBall(bIsThreeBall);
}

// ---------------------------------------------------------------- effects

void Balls::ShowFireInEFX() {
    PlayBasketEffect(objParticlesParent.get(),
                     bIsClear ? PoolNames::EFX_FIREBALL_LEVEL2 : PoolNames::EFX_FIREBALL_LEVEL1);
}

void Balls::FailedClearFireEFX() { InvokeRepeating("DelFireEFX", 0, BallRules::kFadePeriod); }

void Balls::DelFireEFX() {
    // The alpha runs down by 0.3 a call: from 1 it goes 0.7, 0.4, 0.1, -0.2, and the fourth call
    // cancels the repeat.
    colParticle.a -= 0.3f;
    for (auto& p : ps)
        if (p) p->startColor = colParticle;
    if (colParticle.a <= 0) CancelInvoke("DelFireEFX");
}

// ---------------------------------------------------------------- helpers

bool* Balls::PowerFlag(int k) {
    // Returns a pointer so that callers can both read and set the flag. Any index other than 0 or
    // 1 lands on the third rim, even -1, hence the k checks before each call.
    switch (k) {
        case 0: return &bPowerFull1;
        case 1: return &bPowerFull2;
        default: return &bPowerFull3;
    }
}
