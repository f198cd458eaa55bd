// Publishes the interface root for any code that needs it.
#pragma once

#include "engine/scene/Scene.h"

class UIGetRoot : public eng::Component {
public:
    static inline thread_local eng::Ref<eng::GameObject> objUIRoot;

    void Awake() override;
};
