#include "content/replay/ReplayBadge.h"

#include "engine/render/Render.h"
#include "engine/ui/UI.h"

using namespace eng;

namespace content {
namespace {

constexpr Color kAccent{1, 235 / 255.0f, 4 / 255.0f, 1};
constexpr Color kCard{0.11f, 0.13f, 0.19f, 0.85f};
constexpr float kPillHeight = 64;  // reference units: a touch target at 720 high

GameObject* Pill(World& w, Transform* parent, const std::string& name, const RectDef& rect, const std::string& text,
                 Color textColor) {
    GameObject* g = w.CreateGameObject(name, parent);
    g->AddComponent<RectTransform>()->Apply(rect);
    Image* img = g->AddComponent<Image>();
    img->color = kCard;
    img->sprite = Sprites::RoundedRect(64, 64, 18);
    if (img->sprite && img->sprite->sliced()) img->type = ImageType::Sliced;
    img->raycastTarget = false;
    GameObject* t = w.CreateGameObject(name + "Label", g->transform());
    t->AddComponent<RectTransform>()->Apply(RectDef::Stretch());
    Label* l = t->AddComponent<Label>();
    l->text = text;
    l->fontSize = 30;
    l->bold = true;
    l->color = textColor;
    l->bestFit = true;
    return g;
}

}  // namespace

ReplayBadgeLayout ShowReplayBadge(World& world) {
    world.System<UiSystem>();
    GameObject* root = world.CreateGameObject("ReplayBadge");
    world.DontDestroyOnLoad(root);
    root->AddComponent<RectTransform>()->Apply(RectDef::Stretch());
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 1000;  // above the game's HUD and overlays
    Transform* rt = root->transform();
    // Along the floor, where the court has nothing to read.
    Pill(world, rt, "ReplayBadgeTitle", RectDef::At({0, 0}, {24, 24}, {200, kPillHeight}, {0, 0}), "REPLAY", kAccent);
    Pill(world, rt, "ReplayBadgeHint", RectDef::At({0.5f, 0}, {0, 24}, {420, kPillHeight}, {0.5f, 0}),
         "hold to skip at 4\u00d7", Colors::white);
    Pill(world, rt, "ReplayBadgeExit", RectDef::At({1, 0}, {-24, 24}, {160, kPillHeight}, {1, 0}), "Exit",
         Colors::white);
    // The exit corner: the bottom right, a little larger than its pill.
    ReplayBadgeLayout layout;
    const Screen& s = world.screen();
    const float scale = canvas->scaleFactor();
    layout.exitMin = {1.0f - (24 + 160 + 24) * scale / static_cast<float>(s.width), 0};
    layout.exitMax = {1, (24 + kPillHeight + 24) * scale / static_cast<float>(s.height)};
    return layout;
}

}  // namespace content
