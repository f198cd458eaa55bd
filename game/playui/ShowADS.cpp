/*
 * Shows the visual group and loops its moving part until CloseADSClick stops the tween and hides
 * the group.
 */
#include "game/playui/ShowADS.h"

#include "engine/tween/Tween.h"

using namespace eng;

void ShowADS::Awake() {
    instance = this;
    vecStartPos = Vector3(0, -1, 0);
    if (objCanADSShowParent) objCanADSShowParent->SetActive(false);
}

void ShowADS::ShowADSClick() {
    if (objCanADSShowParent) objCanADSShowParent->SetActive(true);
    if (!tranMoveShow) return;
    Tweens::Kill(tranMoveShow);
    // Each pass runs from y -1 to -1.2 and jumps back, so a repeated call must start from the same
    // place.
    tranMoveShow->SetLocalPosition(vecStartPos);
    Tweens::LocalMoveYTo(tranMoveShow, kBobY, kBobSeconds).SetLoops(-1, LoopType::Restart);
}

void ShowADS::CloseADSClick() {
    if (tranMoveShow) Tweens::Kill(tranMoveShow);
    if (objCanADSShowParent) objCanADSShowParent->SetActive(false);
}
