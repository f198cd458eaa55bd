/*
 * Guards EventsMgr::Init with a static flag, since running it again would throw away handlers
 * already attached.
 */
#include "game/events/InitEventMgr.h"

#include "game/events/EventsMgr.h"

InitEventMgr::InitEventMgr() { InitOnce(); }

void InitEventMgr::Awake() { InitOnce(); }

void InitEventMgr::InitOnce() {
    if (bInitEvent) return;
    bInitEvent = true;
    EventsMgr::GetInstance().Init();
}
