// Debug extras, made only when the program runs with --debug, so that they
// are never in a player's way:
//  - F3: a corner overlay with frames per second, the frame time, the last
//    physics step's time and the live rigidbodies;
//  - F4: a free camera, flown with the arrow keys or WASD (pan), Q and E
//    (zoom out, in) and a right-button drag. It is a camera of its own drawn
//    over the play camera, which it only reads when switched on: the play
//    camera (and every ray cast the game makes through it) is never moved,
//    so switching it off shows the play view exactly as the game has it;
//  - F5: the depth view of every camera (Camera::showDepth).
// The tools survive scene loads.
//
// Units: seconds, world units, screen pixels.
#pragma once

#include "engine/render/Render.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UI.h"

namespace eng {

class DebugTools final : public Component {
public:
    // Makes the tools' long-lived object, or returns the one there is.
    static DebugTools* Install(World& world);

    void ToggleOverlay();
    void ToggleFreeCamera();
    void ToggleDepthView();
    bool overlayOn() const;
    bool freeCameraOn() const;
    bool depthViewOn() const { return depthView_; }

    Camera* freeCamera() const { return freeCamera_.get(); }
    Label* overlayLabel() const { return label_.get(); }

    // Free flight: a pan of this share of the view's height per second, a
    // zoom by this factor per second.
    float panRate = 0.8f;
    float zoomRate = 2.0f;
    // Seconds between two refreshes of the overlay's figures (averaged over them).
    float overlayRefresh = 0.25f;

    void Update() override;
    void LateUpdate() override;

private:
    void Fly(float dt);
    void Measure(float dt);
    void Refresh();

    Ref<Camera> freeCamera_;
    Ref<GameObject> overlay_;
    Ref<Label> label_;
    bool depthView_ = false;
    bool dragging_ = false;
    Vector2 dragFrom_{0};
    // Figures of the running window of the overlay.
    int frames_ = 0;
    double seconds_ = 0, stepSeconds_ = 0;
    int steps_ = 0;
    double lastFixedTime_ = 0;
};

}  // namespace eng
