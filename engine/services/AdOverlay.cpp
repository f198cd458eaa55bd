/*
 * Builds the screen for the simulated adverts, a banner strip and a full-screen card under one
 * canvas, and registers it as the network's presenter. From then on data flows one way and control
 * the other: Present turns each pushed AdViewState into texts and visibility, while button presses
 * call back into the network, which decides what they mean. The overlay holds no advert state of
 * its own, so it can be attached while an advert is already running. Its destruction withdraws it
 * from the network.
 */
#include "engine/services/Services.h"

#include <cmath>

#include "engine/services/detail/OverlayParts.h"

namespace eng {
namespace {

constexpr Color kAccent{1, 235 / 255.0f, 4 / 255.0f, 1};  // the game's yellow
constexpr Color kCard{0.11f, 0.13f, 0.19f, 0.96f};
constexpr Color kBackdrop{0, 0, 0, 0.86f};

using detail::AddImage;
using detail::Element;

// White text with a dark outline stays readable on the dark card and backdrop; callers change the
// result where they need another look.
Label* AddLabel(World& w, Transform* parent, const std::string& name, const RectDef& rect, float size, bool bold) {
    Label* l = Element(w, name, parent, rect)->AddComponent<Label>();
    l->fontSize = size;
    l->bold = bold;
    l->color = Colors::white;
    l->outlineColor = Color(0, 0, 0, 0.8f);
    return l;
}

Button* AddButton(World& w, Transform* parent, const std::string& name, const RectDef& rect, Color color,
                  const std::string& text, Label** labelOut) {
    GameObject* g = Element(w, name, parent, rect);
    AddImage(g, color, Sprites::RoundedRect(64, 64, 18));
    Button* b = g->AddComponent<Button>();
    // The label is a child stretched over the whole button. Its outline is cleared because black
    // text on a light face needs none.
    Label* l = AddLabel(w, g->transform(), name + "Label", RectDef::Stretch(), 30, true);
    l->text = text;
    l->color = Colors::black;
    l->outlineColor = Colors::clear;
    // The label is handed out only for a button whose text changes later; callers with a fixed
    // text pass null.
    if (labelOut) *labelOut = l;
    return b;
}

// Rounds up, so a countdown shows 1 until the last moment: 2.3 gives 3. The small subtraction
// absorbs float error, so 3.00001 gives 3 and not 4, and 0 or less gives 0.
std::string Seconds(float s) { return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, s) - 1e-4f))); }

}  // namespace

AdOverlay* AdOverlay::Create(World& world, int sortingOrder) {
    world.System<UiSystem>();
    LocalAdNetwork& network = world.System<LocalAdNetwork>();

    GameObject* root = world.CreateGameObject("AdOverlay");
    world.DontDestroyOnLoad(root);
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->expand = true;  // the whole card on any shape of screen
    AdOverlay* self = root->AddComponent<AdOverlay>();
    Transform* rt = root->transform();

    // Banner: a phone banner strip, 300 x 50 reference units (the 728-wide
    // desktop strip is wider than a portrait screen), placed by the banner
    // position; made first so that a full-screen advert covers it.
    GameObject* banner = Element(world, "AdBanner", rt, RectDef::At({0.5f, 0}, {0, 0}, {300, 50}, {0.5f, 0}));
    AddImage(banner, kCard, Sprites::RoundedRect(64, 64, 12));
    Label* bannerText = AddLabel(world, banner->transform(), "AdBannerText", RectDef::Stretch(), 24, true);
    bannerText->text = "Advert banner";
    bannerText->color = kAccent;
    self->banner_ = banner;
    // Kept because Present moves the strip whenever the banner position changes.
    self->bannerRect_ = banner->GetComponent<RectTransform>();

    // Full screen: a backdrop that swallows every press, and a card.
    GameObject* full = Element(world, "AdFullScreen", rt, RectDef::Stretch());
    full->AddComponent<UIPanel>();
    AddImage(full, kBackdrop);
    GameObject* card = Element(world, "AdCard", full->transform(), RectDef::At({0.5f, 0.5f}, {0, 0}, {900, 540}));
    AddImage(card, kCard, Sprites::RoundedRect(64, 64, 24));
    Transform* ct = card->transform();
    GameObject* art = Element(world, "AdArt", ct, RectDef::At({0.5f, 0.5f}, {0, 30}, {200, 200}));
    AddImage(art, kAccent, Sprites::Circle(128));
    // The title keeps clear of the close button in the top right corner.
    self->title_ = AddLabel(world, ct, "AdTitle", RectDef::At({0.5f, 1}, {-90, -60}, {600, 70}), 40, true);
    self->title_->bestFit = true;
    self->countdown_ = AddLabel(world, ct, "AdCountdown", RectDef::At({0.5f, 0}, {0, 150}, {700, 50}), 32, true);
    Label* closeLabel = nullptr;
    self->close_ = AddButton(world, ct, "btnAdClose", RectDef::At({1, 1}, {-100, -55}, {160, 76}), Colors::white,
                             "Close", &closeLabel);
    self->closeLabel_ = closeLabel;
    Button* learn = AddButton(world, ct, "btnAdLearnMore", RectDef::At({0.5f, 0}, {0, 70}, {320, 84}), kAccent,
                              "Learn more", nullptr);
    // The click handlers hold this plain pointer, so the network has to outlive the buttons.
    LocalAdNetwork* net = &network;
    self->close_->onClick.AddListener([net] { net->CloseFullScreen(); });
    learn->onClick.AddListener([net] { net->ClickFullScreen(); });
    self->fullScreen_ = full;

    self->network_ = net;
    full->SetActive(false);
    banner->SetActive(false);
    // Must come last: SetPresenter calls Present at once, which uses the labels and buttons stored
    // above and may switch on what was just switched off.
    network.SetPresenter(self);
    return self;
}

void AdOverlay::OnDestroy() {
    // The stored pointer is compared with the network the world has now before it is used, so an
    // overlay that outlasts its network does not call into a dead one.
    if (network_ && world().GetSystem<LocalAdNetwork>() == network_) network_->SetPresenter(nullptr);
    network_ = nullptr;
}

void AdOverlay::Present(const AdViewState& v) {
    if (GameObject* full = fullScreen_.get()) {
        // Present runs on each Tick, so the active state is set only when it differs.
        if (full->activeSelf() != v.fullScreen) full->SetActive(v.fullScreen);
        if (v.fullScreen) {
            const bool rewarded = v.format == AdFormat::Rewarded;
            std::string title = rewarded ? "Rewarded advert" : "Advert";
            if (v.testMode) title += " (test)";
            title_->text = title;
            // The countdown has two phases. With closing allowed at 5 s and a length of 8 s, a
            // rewarded advert shows "Reward in 3" at 2.3 s and "Reward earned - ends in 2" at 6 s.
            if (!v.closable)
                countdown_->text = (rewarded ? "Reward in " : "Close in ") + Seconds(v.closeAfter - v.elapsed);
            else
                countdown_->text = (rewarded ? "Reward earned - ends in " : "Ends in ") + Seconds(v.length - v.elapsed);
            close_->interactable = v.closable || v.skippable;
            // The wording follows what CloseFullScreen would do now: a press while skippable is
            // reported as Skipped, a later one as Completed.
            closeLabel_->text = v.skippable ? "Skip" : "Close";
        }
    }
    if (GameObject* banner = banner_.get()) {
        if (banner->activeSelf() != v.bannerVisible) banner->SetActive(v.bannerVisible);
        // This sits on the same object as the strip, so it is present whenever the check above has
        // passed.
        RectTransform* r = bannerRect_.get();
        float x = 0.5f, y = 0;
        switch (v.bannerPosition) {
            case BannerPosition::TopLeft: x = 0, y = 1; break;
            case BannerPosition::TopCenter: x = 0.5f, y = 1; break;
            case BannerPosition::TopRight: x = 1, y = 1; break;
            case BannerPosition::BottomLeft: x = 0, y = 0; break;
            case BannerPosition::BottomCenter: x = 0.5f, y = 0; break;
            case BannerPosition::BottomRight: x = 1, y = 0; break;
            case BannerPosition::Center: x = 0.5f, y = 0.5f; break;
        }
        // Anchors and pivot share one point, so with no offset the strip's own corner meets the
        // same corner of the screen: (1, 1) puts it flush in the top right at any screen size.
        r->anchorMin = r->anchorMax = r->pivot = Vector2(x, y);
        r->anchoredPosition = Vector2(0);
    }
}

}  // namespace eng
