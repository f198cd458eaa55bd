// Look of the front-end screens: the game's colours, UI building blocks
// (cards, buttons with captions, labels with the outline over the court) and
// the icons drawn in code. Shared by the start-up, loading, menu and play
// scenes so that every screen reads as one hand's work.
#pragma once

#include <string>

#include "engine/ui/UI.h"

namespace content::frontend {

// The game's one accent colour (yellow) and the dark translucent card.
inline const eng::Color kAccent{1, 235 / 255.0f, 4 / 255.0f, 1};
inline const eng::Color kCard{0.04f, 0.05f, 0.10f, 0.72f};
inline const eng::Color kInk{0.12f, 0.09f, 0.02f, 1};  // text on the accent colour

// A UI object with a RectTransform laid out by def, under parent.
eng::RectTransform* UiObject(eng::World& w, const std::string& name, eng::Transform* parent, const eng::RectDef& def);
// White (or coloured) text with a dark outline, readable over the court.
eng::Label* AddLabel(eng::GameObject* g, const std::string& text, float size, bool bold = true,
                     eng::Color color = eng::Colors::white, eng::TextAnchor align = eng::TextAnchor::MiddleCenter);
// A rounded card image on g.
eng::Image* AddCard(eng::GameObject* g, eng::Color color = kCard, bool raycastTarget = false);
// A full-screen canvas root on a new object.
eng::Canvas* MakeCanvas(eng::World& w, const std::string& name, int sortingOrder = 0);

// A rounded button with a caption (empty: none) and, when given, an icon.
struct ButtonDef {
    std::string name;
    eng::RectDef rect;
    std::string caption;
    eng::Color color = kAccent;
    eng::Color captionColor = kInk;
    float captionSize = 40;
};
eng::Button* MakeButton(eng::World& w, eng::Transform* parent, const ButtonDef& def);

// An icon image filling a child of parent (inset by `inset` reference units).
eng::Image* AddIcon(eng::World& w, eng::Transform* parent, const std::string& name, eng::SpritePtr sprite,
                    eng::Color color, float inset = 16);

// Icons, white on transparent, tint with the image colour. The two sound
// icons differ by shape (sound waves against a cross), not only by colour.
namespace Icons {
eng::SpritePtr SoundOn(int size = 128);
eng::SpritePtr SoundOff(int size = 128);
eng::SpritePtr Leaderboard(int size = 128);  // three podium bars
eng::SpritePtr Exit(int size = 128);         // an arrow leaving through a door
eng::SpritePtr Finger(int size = 128);       // a pointing hand for the first-game hint
eng::SpritePtr Basketball(int size = 128);   // the ball of the title
}  // namespace Icons

}  // namespace content::frontend
