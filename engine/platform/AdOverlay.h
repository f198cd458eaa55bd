// What the local ad network shows: a full-screen card for interstitial and
// rewarded adverts (title, countdown, close or skip button, a "learn more"
// button) and a banner strip, drawn with the engine's UI over everything.
//
// The buttons are ordinary UI buttons with fixed object names, so scripted
// input reaches them (`tap btnAdClose`):
//   "AdOverlay"       the canvas root, survives scene loads
//   "AdFullScreen"    the full-screen panel (listed among the active panels)
//   "AdCountdown"     its countdown label
//   "btnAdClose"      close (or skip, on a rewarded advert before its reward)
//   "btnAdLearnMore"  the advert's click-through
//   "AdBanner"        the banner strip
// The overlay holds no state of its own: the network presents its view
// state after every change and every tick, also while the game is suspended.
#pragma once

#include "engine/platform/AdNetwork.h"
#include "engine/ui/UI.h"

namespace eng {

class AdOverlay : public Component, public AdPresenter {
public:
    // Builds the overlay on a new object that survives scene loads and
    // attaches it to the world's local ad network (made if missing).
    static AdOverlay* Create(World& world, int sortingOrder = 1000);

    void Present(const AdViewState& state) override;
    void OnDestroy() override;

    Label* countdown() const { return countdown_.get(); }
    Button* closeButton() const { return close_.get(); }

private:
    LocalAdNetwork* network_ = nullptr;
    Ref<GameObject> fullScreen_;
    Ref<GameObject> banner_;
    Ref<RectTransform> bannerRect_;
    Ref<Label> title_;
    Ref<Label> countdown_;
    Ref<Label> closeLabel_;
    Ref<Button> close_;
};

}  // namespace eng
