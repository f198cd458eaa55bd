/*
 * Turns the ball's trigger contacts into net reactions, sound and the ball's end, chosen by the
 * other collider's tag. Balls come from a pool and are used again, so InitLanqiu has to clear the
 * flags of the previous throw before the next one.
 */
#include "game/frontend/AutoBall.h"

#include <string>

#include "game/frontend/AutoThrowBall.h"
#include "game/shared/BallRules.h"

using namespace eng;

void AutoBall::InitLanqiu() {
    bIsThrow = bFailed = bCreateNew = bPass1 = bPass2 = false;
    ResetBody();
}

// Contacts only sound (PlayBall's): the floor in particular does not end this ball.
void AutoBall::OnTriggerEnter(Collider* other) {
    if (!other) return;
    const std::string& tag = other->gameObject()->tag();
    if (tag == "AddClo1")
        if (AutoThrowBall* t = AutoThrowBall::_instance.get()) t->AddToCloth(colPair);
    EnterMouth(tag);
    // The net sounds and acts on the body only once bPass1 is set; a ball touching it without that
    // flag passes on unaffected here.
    if (IsNet(tag) && bPass1) {
        PlayNetSound();
        BallRules::EnterNet(bPass1, bPass2, thisRigidbody.get());
    }
    if (tag == "deadZone") ImmediateFailed();
}

void AutoBall::OnTriggerExit(Collider* other) {
    if (!other) return;
    const std::string& tag = other->gameObject()->tag();
    if (tag == "AddClo1")
        if (AutoThrowBall* t = AutoThrowBall::_instance.get()) t->DelToCloth(colPair);
    // Leaving the net sets the drag to 0 whether or not bPass1 was set.
    if (IsNet(tag) && thisRigidbody) thisRigidbody->SetDrag(0);
}

void AutoBall::AskNextBall() {
    if (AutoThrowBall* t = AutoThrowBall::_instance.get()) t->CreateBall();
}
