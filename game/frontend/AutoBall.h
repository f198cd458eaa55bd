// The attract-mode ball: a game ball that scores nothing. It reacts to the
// net and the rim's volumes, makes impact sounds, fades out once it comes to
// rest, vanishes in a dead zone, and asks the attract-mode thrower for the
// next ball when it ends. The steps it shares with the play balls (impact
// sound, fade, return to the pool, material copies) are BallRules'.
//
// Units: speeds in world units per second, times in seconds.
#pragma once

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/cloth/Cloth.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

class AutoBall : public eng::Component {
public:
    // ------------------------------------------------ fields, in declared order
    eng::Ref<eng::Rigidbody> thisRigidbody;  // set on the pool template; else taken at reset (mass 1)
    eng::Ref<eng::AudioSource> audioSource;  // set on the pool template: launch and impact sounds
    // This ball's own copies of the shared ball materials (made at every
    // reset, destroyed when the ball returns to the pool).
    eng::MaterialPtr matNomal, matFailed;
    eng::Color colMatColor = eng::Colors::white;  // body colour; its alpha fades when the ball fails
    bool bIsThrow = false;    // launched: the per-step sleep check runs
    bool bFailed = false;     // failure started
    bool bCreateNew = false;  // the next ball was asked for
    bool bPass1 = false;      // entered a rim's mouth before the net
    bool bPass2 = false;      // then entered the net
    eng::ClothColliderPair colPair;  // first: the ball's sphere collider

    AutoBall();

    void InitLanqiu();

    void FixedUpdate() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    // Internal steps, public for tests.
    void SetFailed();
    void ShowFailed();  // by name, every 0.1 s
    void ImmediateFailed();
    void PlayRandomClip(const std::vector<eng::AudioClipPtr>& clips);

private:
    void RequestNextBall();
    void WearMaterial(const eng::MaterialPtr& m);
};
