// The first-game hint: a finger that demonstrates the throwing swipe three
// times at the start of the very first game.
#pragma once

#include "engine/scene/Scene.h"

namespace eng {
class RectTransform;
}

class FirstGameShow : public eng::Component {
public:
    static inline thread_local eng::Ref<FirstGameShow> instance;

    eng::RectTransform* recttranFinger = nullptr;  // set in the scene (child of this object)
    eng::Vector2 vecStartPos{200, -70};            // anchored position, canvas units
    eng::Vector2 vecEndPos{-90, 110};

    FirstGameShow();
    void Awake() override;
    void InitAll();
    void ShowFirstObj();
    void MoveEnd();
};
