#include "content/replay/ReplayBadge.h"

#include "engine/render/Render.h"
#include "engine/ui/UI.h"

using namespace eng;

namespace content {
namespace {

constexpr Color kAccent{1, 235 / 255.0f, 4 / 255.0f, 1};
constexpr Color kCard{0.11f, 0.13f, 0.19f, 0.85f};
constexpr float kPillHeight = 50;  // reference units: 7 % of a 720-high screen
constexpr float kMargin = 8;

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
    l->fontSize = 26;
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
    // Along the bottom edge, below the ball's shooting spot; the hint goes
    // above the row where the screen is too narrow for three pills.
    const float titleW = 170, hintW = 330, exitW = 130;
    const bool oneRow = canvas->size().x >= titleW + hintW + exitW + 4 * kMargin;
    Pill(world, rt, "ReplayBadgeTitle", RectDef::At({0, 0}, {kMargin, kMargin}, {titleW, kPillHeight}, {0, 0}),
         "REPLAY", kAccent);
    Pill(world, rt, "ReplayBadgeHint",
         RectDef::At({0.5f, 0}, {0, oneRow ? kMargin : 2 * kMargin + kPillHeight}, {hintW, kPillHeight}, {0.5f, 0}),
         "hold to skip at 4\u00d7", Colors::white);
    Pill(world, rt, "ReplayBadgeExit", RectDef::At({1, 0}, {-kMargin, kMargin}, {exitW, kPillHeight}, {1, 0}), "Exit",
         Colors::white);
    // The exit corner: the bottom right, a margin larger than its pill.
    ReplayBadgeLayout layout;
    const Screen& s = world.screen();
    const float scale = canvas->scaleFactor();
    layout.exitMin = {1.0f - (exitW + 2 * kMargin) * scale / static_cast<float>(s.width), 0};
    layout.exitMax = {1, (kPillHeight + 2 * kMargin) * scale / static_cast<float>(s.height)};
    return layout;
}

}  // namespace content
