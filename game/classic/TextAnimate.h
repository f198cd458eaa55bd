// Makes a pop-up text rise, optionally untwist, fade and hide itself. The
// mode rules only ever show their pop-ups; this component takes them away.
//
// Works on the UI Label of its object. Positions are the element's local
// position (reference units of its canvas, relative to its anchor); a pivot
// object, when set, is placed under the text through the main camera each
// time the text is shown.
#pragma once

#include "engine/scene/Scene.h"

class TextAnimate : public eng::Component {
public:
    eng::Ref<eng::GameObject> pivot;  // optional world object the text starts over
    bool rotate = false;              // start turned by -179 degrees and untwist
    float speed = 1;                  // rise, hundreds of reference units per second
    float fadeSpeed = 1;              // alpha lost per frame once fading, hundredths
    eng::Color color{1};              // the text's colour while it is shown
    eng::Vector3 startPos{0};         // local position at creation
    float timer = 0;                  // seconds since shown
    float fadeDelay = 0.4f;           // seconds before the fade starts

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void ApplyColor();
    // Moves the element so that its pivot sits on a screen point (pixels).
    void PlaceAtScreenPoint(eng::Vector2 pixels);
};
