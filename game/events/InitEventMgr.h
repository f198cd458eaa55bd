// Builds the event bus's table once per process: the first InitEventMgr ever
// made does it (at construction; its creation in the scene repeats the check),
// every later copy, in this or a later scene, leaves the table as it is.
#pragma once

#include "engine/scene/Scene.h"

class InitEventMgr : public eng::Component {
public:
    // The bus has been initialised (false at process start).
    static inline thread_local bool bInitEvent = false;

    InitEventMgr();
    void Awake() override;

private:
    static void InitOnce();
};
