// The classic scenes' interface pieces, in the front end's look (rounded
// dark cards, the accent yellow, outlined white text): panels with a title,
// buttons and switches with captions, HUD labels and the rising pop-ups.
//
// Positions and sizes are reference units of a 1280 x 720 canvas.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/UI.h"

class Transformer;

namespace content::classic {

// A card of `size` named `name` (a UIPanel, so automated runs list it),
// `offset` from the screen's centre, with a title at its top, over a shade
// of the whole screen; inactive when `shown` is false.
eng::GameObject* MakePanel(eng::World& w, eng::Transform* canvas, const std::string& name, eng::Vector2 size,
                           const std::string& title, bool shown = false, eng::Vector2 offset = eng::Vector2(0));

// A button under parent at `pos` (from the parent's centre) calling onClick.
eng::Button* MakeClassicButton(eng::World& w, eng::Transform* parent, const std::string& name,
                               const std::string& caption, eng::Vector2 pos, eng::Vector2 size,
                               std::function<void()> onClick, bool accent = true);

// A switch: a box with a check mark and a caption beside it; onChange runs
// on every flip by the player.
eng::Toggle* MakeSwitch(eng::World& w, eng::Transform* parent, const std::string& name, const std::string& caption,
                        eng::Vector2 pos, std::function<void()> onChange);

// An outlined label at an anchored spot.
eng::Label* MakeText(eng::World& w, eng::Transform* parent, const std::string& name, const eng::RectDef& rect,
                     const std::string& text, float size, eng::Color color = eng::Colors::white,
                     eng::TextAnchor align = eng::TextAnchor::MiddleCenter);

// The same label with a Transformer, so that the rules can pulse it.
eng::Label* MakePulsingText(eng::World& w, eng::Transform* parent, const std::string& name, const eng::RectDef& rect,
                            const std::string& text, float size, eng::Color color = eng::Colors::white,
                            eng::TextAnchor align = eng::TextAnchor::MiddleCenter);

// A pop-up: inactive, rises, fades and hides itself (TextAnimate). With a
// pivot it starts over that world object.
eng::Label* MakePopup(eng::World& w, eng::Transform* parent, const std::string& name, eng::Vector2 pos, float size,
                      eng::Color color, float fadeSpeed, eng::GameObject* pivot = nullptr);

}  // namespace content::classic
