// What every ball in play shares (the Arcade and Distance balls, the menu's
// attract ball): its body, sound source and own material copies, the
// rim's mouth and net flags, the impact sound by collider tag, the reset of
// its body, the failure (a fade-out, or at once in a dead zone), the one
// request for the next ball and the return to the pool. A ball derives from
// it and answers the hooks; how it judges a basket stays its own.
//
// Units: speeds in world units per second, times in seconds.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/cloth/Cloth.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

class PlayBall : public eng::Component {
public:
    eng::Ref<eng::Rigidbody> thisRigidbody;  // set on the pool template; else taken at reset (mass 1)
    eng::Ref<eng::AudioSource> audioSource;  // impact sounds and the launch whoosh play here
    // This ball's own copies of the shared ball materials (made at every
    // reset, destroyed when the ball returns to the pool).
    eng::MaterialPtr matNomal, matFailed;
    eng::Color colMatColor = eng::Colors::white;  // body colour; its alpha fades when the ball fails
    bool bPass1 = false;                          // entered a rim's mouth (before the net)
    bool bPass2 = false;                          // then entered the net
    bool bFailed = false;                         // failure started
    bool bIsThrow = false;                        // launched: the per-step sleep check runs
    bool bCreateNew = false;                      // asked for the next ball
    eng::ClothColliderPair colPair;               // first: the ball's sphere collider

    PlayBall();

    void FixedUpdate() override;                                      // a launched ball at rest fails
    void OnCollisionEnter(const eng::Collision& collision) override;  // the impact sound only

    // Failure: fades out (every 0.1 s, "ShowFailed"), then asks for the next
    // ball and goes back to the pool; at once (a dead zone) without the fade.
    void SetFailed();
    void ImmediateFailed();
    void ShowFailed();
    // Impact sound whose loudness and pitch follow the ball's speed.
    void PlayRandomClip(const std::vector<eng::AudioClipPtr>& clips);

protected:
    static bool IsMouth(const std::string& tag);  // "Rim1Pass1".."Rim3Pass1"
    static bool IsNet(const std::string& tag);    // "Rim1Pass2".."Rim3Pass2"
    static eng::GameObject* OtherOf(const eng::Collision& collision);

    // Layer "Ball", fresh material copies, the body and its collider, the normal look.
    void ResetBody();
    // A rim's mouth: pass 1, unless the net came first. False for other tags.
    bool EnterMouth(const std::string& tag);
    // The sound of a contact with a collider of this tag: ring, floor,
    // board and pole each have their list; any other tag is silent.
    void PlayContactSound(const std::string& tag);
    void PlayNetSound();
    void RequestNextBall();  // once
    void ReturnToPool();     // once
    void WearMaterial(const eng::MaterialPtr& m);

    // Called once when the ball starts to fail (before the failed look), or
    // fails at once.
    virtual void OnFailing() {}
    virtual void OnFailingAtOnce() {}
    // The thrower creates the next ball.
    virtual void AskNextBall() = 0;
};
