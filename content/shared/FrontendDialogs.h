// The dialogs and play-panel pieces of the scene flow, for every scene that
// needs them: the menu's quit dialog, the play scenes' leave-game dialog and
// the exit button that opens it. Each dialog is a full-screen dimmed panel
// (so presses behind it never reach the court or the menu) with a card in
// the middle, listed among the active panels under its object name.
#pragma once

#include "engine/ui/UI.h"

class ExitUI;
class SettingsUI;
class GameExitUI;
class PlayUI;
class DistancePlayUI;

namespace content::frontend {

// "ExitUI": "Quit the game?" with buttons "btnQuitYes" / "btnQuitNo".
ExitUI* BuildQuitDialog(eng::World& w, eng::Transform* canvas);

// "GameExitUI": "Leave this game?" with buttons "btnYes" / "btnNo".
GameExitUI* BuildLeaveGameDialog(eng::World& w, eng::Transform* canvas);

// The play panel "PlayUI" (Arcade) or "DistancePlayUI" with its round exit
// button "btnGameExitUI" in the top-left corner, then the leave-game dialog
// on top of it, wired together. Call it after the rest of the scene's UI so
// that the dialog covers everything.
template <class Panel>
struct LeaveGameUI {
    Panel* panel = nullptr;
    GameExitUI* dialog = nullptr;
};
LeaveGameUI<PlayUI> BuildArcadeLeaveGame(eng::World& w, eng::Transform* canvas);
LeaveGameUI<DistancePlayUI> BuildDistanceLeaveGame(eng::World& w, eng::Transform* canvas);

// "SettingsUI": a row button per setting ("btnSetMusic", "btnSetSound",
// "btnSetMotion", "btnSetText", "btnSetAim") showing its state, and "btnSetDone", on an
// opaque card over a dimmed screen. Hidden until opened.
SettingsUI* BuildSettingsPanel(eng::World& w, eng::Transform* canvas);

// The menu's reset confirmation "ResetUI": "Erase your bests and settings?"
// with "btnResetYes" and "btnResetNo" (No is the highlighted one).
struct ResetConfirm {
    eng::GameObject* root = nullptr;
    eng::Button* yes = nullptr;
    eng::Button* no = nullptr;
};
ResetConfirm BuildResetConfirm(eng::World& w, eng::Transform* canvas);

}  // namespace content::frontend
