// The advert-ball gauge of both play boards (the Arcade Map, the Distance
// DistanceMap): a light that rises in grey, then waits for a rewarded advert
// by polling, then turns blue and allows the advert ball to be offered, and
// the tap target of that offer. The boards keep their own fields and their
// named steps (StartADSTimeCount, CheckRewardedVideoAdReady, CheckVideoADS
// by name, SetCanShowADS, OpenCanADS, CloseCanADS); each step is one call
// here, so the two boards cannot drift apart.
//
// Units: positions local to the light's parent, world units; times in seconds.
#pragma once

#include <functional>

#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

namespace AdvertGauge {

// Colour of the light while it rises and while it waits.
inline constexpr eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};
// Where a rise starts (the boards' vecADSStartPos) and the local y it ends at.
inline constexpr eng::Vector3 kStartPos{0, -6, 0};
inline constexpr float kTopY = -2;
// Colour once the offer is allowed (the boards' colADS), a blue.
inline constexpr eng::Color kReadyColor{0, 0.4745f, 1, 1};
// The poll: the board's method invoked by this name, every kPollSeconds.
inline constexpr const char* kPollMethod = "CheckVideoADS";
inline constexpr float kPollSeconds = 0.5f;

// A new rise from the bottom: the board's poll stopped (one left from an
// earlier rise would otherwise turn the light blue half-way up), the light's
// tween killed without completing, the sprite grey, the light at startPos,
// then a linear tween of its local y to kTopY over `seconds`; `onRisen` runs
// at its completion. A missing light: only the poll and the colour.
void Restart(eng::Component& board, eng::GameObject* light, eng::SpriteRenderer* sprite, eng::Vector3 startPos,
             float seconds, std::function<void()> onRisen);

// The poll begins, its first call at once; a running one is replaced, so
// that there is one at a time.
void StartPoll(eng::Component& board);

// What the poll asks: a rewarded advert is loaded and ready to show.
bool RewardedAdReady();

// The offer is allowed: GamePlayDatas::bCanPlayADS set, the sprite readyColor.
void AllowOffer(eng::SpriteRenderer* sprite, eng::Color readyColor);

// The offer's tap target enabled or disabled.
void SetOfferTappable(eng::BoxCollider* collider, bool on);

}  // namespace AdvertGauge

// A board that shows the advert offer (the Arcade board, the Distance one):
// what the throwers ask of it.
class AdvertBoard {
public:
    virtual ~AdvertBoard() = default;
    virtual void StartADSTimeCount() = 0;  // the gauge rises again from empty
    virtual void OpenCanADS() = 0;         // the offer can be tapped
    virtual void CloseCanADS() = 0;
};
