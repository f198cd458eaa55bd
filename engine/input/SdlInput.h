// The SDL source of input events. Only the app includes this header; the game
// and the other engine modules read Input.
#pragma once

#include "engine/input/Input.h"

union SDL_Event;

namespace eng {

// Converts one SDL event (mouse, touch, keyboard, window focus, app
// background) into InputEvents queued on input; other events are ignored.
// SDL's window coordinates run top-down in window points: they are turned
// into drawable pixels of the world's Screen, origin bottom left. Touch
// coordinates arrive normalised over the window. The mouse events SDL
// synthesises from touches are dropped, since Input lets touches drive mouse
// button 0 itself.
void FeedSdlEvent(Input& input, const SDL_Event& event);

// The KeyCode of an SDL key symbol (SDL_Keycode), KeyCode::None for keys the game has no name for.
KeyCode KeyFromSdl(int sdlKeycode);

}  // namespace eng
