// Building blocks of the game-drawn overlays (adverts, leaderboards): a UI
// element with its rect, and an image on it. Not part of the public API.
#pragma once

#include <string>
#include <utility>

#include "engine/scene/Scene.h"
#include "engine/ui/UI.h"

namespace eng::detail {

inline GameObject* Element(World& w, const std::string& name, Transform* parent, const RectDef& rect) {
    GameObject* g = w.CreateGameObject(name, parent);
    g->AddComponent<RectTransform>()->Apply(rect);
    return g;
}

inline Image* AddImage(GameObject* g, Color color, SpritePtr sprite = nullptr) {
    Image* img = g->AddComponent<Image>();
    img->color = color;
    img->sprite = std::move(sprite);
    if (img->sprite && img->sprite->sliced()) img->type = ImageType::Sliced;
    return img;
}

}  // namespace eng::detail
