// Where the player's screen furniture lies, in viewport units (0..1, bottom
// left): what --state-out reports as "ui" "labels" and "panelRects", so that
// a tool outside the game can check, at any --size, that nothing overlaps or
// leaves the screen. Labels are the canvas texts that are not a button's
// caption, and the world-space HUD groups (the progress board, the counters)
// as the play camera shows them; panels are the open panels and dialogs.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Render.h"

namespace content {

struct NamedRect {
    std::string name;
    eng::Rect viewport;
};
struct LayoutRects {
    std::vector<NamedRect> labels, panels;
};
LayoutRects DescribeLayout(eng::World& world);

}  // namespace content
