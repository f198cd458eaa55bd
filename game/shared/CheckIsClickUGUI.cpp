#include "game/shared/CheckIsClickUGUI.h"

#include "engine/input/Input.h"
#include "engine/ui/UI.h"

using namespace eng;

void CheckIsClickUGUI::Awake() { instance = this; }

bool CheckIsClickUGUI::CheckIsInUGUI() const {
    Input& input = world().System<Input>();
    const bool pressStarted = input.GetMouseButtonDown(0) ||
                              (input.touchCount() > 0 && input.GetTouch(0).phase == TouchPhase::Began);
    if (!pressStarted) return false;
    // The UI system answers for the pointer that went down, mouse or first
    // touch alike (a desktop mouse gets the same test as a finger).
    if (world().System<UiSystem>().PointerPressStartedOverUI()) {
        DebugLog("当前触摸在UI上");
        return true;
    }
    DebugLog("当前没有触摸在UI上");
    return false;
}
