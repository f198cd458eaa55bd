#include "content/shared/BannerPlacement.h"

#include "engine/services/Services.h"
#include "game/services/ADSManager.h"

using namespace eng;

namespace content {
namespace {

ADSManager* BannerManager() {
    ADSManager* ads = ADSManager::_instance.get();
    return ads && ads->bIsBanner ? ads : nullptr;
}

bool BannerVisible(World& world) {
    const LocalAdNetwork* net = world.GetSystem<LocalAdNetwork>();
    return net && net->viewState().bannerVisible;
}

}  // namespace

// Before the ad network has started, the manager's own request follows once
// it has; asking then would only be refused.
void BannerPlacement::Start() {
    const LocalAdNetwork* net = world().GetSystem<LocalAdNetwork>();
    if (!bShowBanner || !net || net->initState() != LocalAdNetwork::InitState::Initialized) return;
    if (ADSManager* ads = BannerManager()) ads->ShowBannerAd();
}

// A banner that comes up during play (the manager's first request, when the
// player left the menu within its first seconds) goes again at once.
void BannerPlacement::LateUpdate() {
    if (bShowBanner || !BannerVisible(world())) return;
    if (ADSManager* ads = BannerManager()) ads->HideBannerAd();
}

void BannerPlacement::OnDestroy() {
    if (!bShowBanner || !BannerVisible(world())) return;
    if (ADSManager* ads = BannerManager()) ads->HideBannerAd();
}

}  // namespace content
