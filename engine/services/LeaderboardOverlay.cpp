/*
 * Builds a full-screen leaderboard card and redraws it from the state that the games platform
 * hands over. Create makes the fixed parts once, hides the screen and registers the overlay as the
 * platform's presenter; Present then shows, refreshes or hides it. For a refresh, Rebuild drops
 * the old content and makes a column per board, carrying a running depth down through title, rows
 * and the player's place, and at the end sizes the card to the deepest column. The close button
 * only informs the platform, so what is visible follows from the state passed to Present.
 */
#include "engine/services/Services.h"

#include <algorithm>
#include <cctype>

#include "engine/services/detail/OverlayParts.h"

namespace eng {
namespace {

constexpr Color kAccent{1, 235 / 255.0f, 4 / 255.0f, 1};  // the game's yellow
constexpr Color kCard{0.11f, 0.13f, 0.19f, 0.97f};
constexpr Color kBackdrop{0, 0, 0, 0.82f};
constexpr Color kRowDark{1, 1, 1, 0.04f};
constexpr Color kRowLight{1, 1, 1, 0.09f};
constexpr Color kInk{0.05f, 0.06f, 0.1f, 1};
constexpr Color kMuted{0.72f, 0.76f, 0.86f, 1};

// Card layout, reference units.
constexpr float kCardWidth = 1120;
constexpr float kCardHeight = 640;
constexpr float kHeaderHeight = 118;
constexpr float kRowHeight = 44;
constexpr float kTitleShare = 0.6f;  // of a column's width, for the board's title (the unit has the rest)
constexpr float kRowGap = 4;

using detail::AddImage;
using detail::Element;

// Wrapping is off, so a caller whose text may outgrow the rect turns on bestFit with a minimum
// size on the returned label, as names and board titles do.
Label* AddLabel(World& w, Transform* parent, const std::string& name, const RectDef& rect, float size, bool bold,
                Color color, TextAnchor alignment = TextAnchor::MiddleCenter) {
    Label* l = Element(w, name, parent, rect)->AddComponent<Label>();
    l->fontSize = size;
    l->bold = bold;
    l->color = color;
    l->alignment = alignment;
    l->wrap = false;
    return l;
}

// One row: rank, name and score across the column's width.
void AddRow(World& w, Transform* column, const std::string& name, float top, const LeaderboardRow& row,
            ScoreFormat format, bool light) {
    // Anchored to the column's top edge and stretched across it, so top is a positive depth that
    // turns into a negative y.
    GameObject* g = Element(w, name, column, RectDef{{0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {0, kRowHeight}});
    AddImage(g, row.isPlayer ? kAccent : (light ? kRowLight : kRowDark), Sprites::RoundedRect(48, 48, 12))
        ->raycastTarget = false;
    const Color ink = row.isPlayer ? kInk : Colors::white;
    Transform* t = g->transform();
    // The player's row has a yellow background, so its rank must be dark to be readable. On the
    // other rows ranks 1 to 3 are yellow and 4 onwards muted.
    AddLabel(w, t, "Rank", RectDef{{0, 0}, {0, 1}, {0, 0.5f}, {14, 0}, {60, 0}}, 28, true,
             row.isPlayer ? kInk : (row.rank <= 3 ? kAccent : kMuted), TextAnchor::MiddleLeft)
        ->text = std::to_string(row.rank);
    // The name starts at 84, past the rank that ends at 14 + 60 = 74, and stops 164 from the right
    // edge. The score takes the strip from 156 to 16 from that edge, so 8 units stay free between
    // them. In a 500-unit column the name gets 252 and shrinks to fit, down to size 18.
    Label* n = AddLabel(w, t, "Name", RectDef{{0, 0}, {1, 1}, {0, 0.5f}, {84, 0}, {-84 - 164, 0}}, 28, row.isPlayer,
                        ink, TextAnchor::MiddleLeft);
    n->text = row.name;
    n->bestFit = true;
    n->minFontSize = 18;
    AddLabel(w, t, "Score", RectDef{{1, 0}, {1, 1}, {1, 0.5f}, {-16, 0}, {140, 0}}, 28, true, ink,
             TextAnchor::MiddleRight)
        ->text = FormatBoardScore(row.score, format);
}

}  // namespace

// A score of 1250 reads "1250m" on a metres board and "1250" on another; there are no thousands
// separators.
std::string FormatBoardScore(int64_t score, ScoreFormat format) {
    return std::to_string(score) + (format == ScoreFormat::Metres ? "m" : "");
}

LeaderboardOverlay* LeaderboardOverlay::Create(World& world, int sortingOrder) {
    world.System<UiSystem>();
    LocalGamesPlatform& games = world.System<LocalGamesPlatform>();

    GameObject* root = world.CreateGameObject("LeaderboardOverlay");
    world.DontDestroyOnLoad(root);
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->expand = true;  // the whole card on any shape of screen
    LeaderboardOverlay* self = root->AddComponent<LeaderboardOverlay>();

    // A backdrop that swallows every press, and the card.
    GameObject* screen = Element(world, "LeaderboardScreen", root->transform(), RectDef::Stretch());
    screen->AddComponent<UIPanel>();
    AddImage(screen, kBackdrop);
    GameObject* card = Element(world, "LeaderboardCard", screen->transform(),
                               RectDef::At({0.5f, 0.5f}, {0, 0}, {kCardWidth, kCardHeight}));
    AddImage(card, kCard, Sprites::RoundedRect(64, 64, 24));
    Transform* ct = card->transform();

    // Starts right under the 118-unit header and is inset 32 on both sides, as its width is the
    // card's less 64.
    GameObject* stripe = Element(world, "LeaderboardStripe", ct,
                                 RectDef{{0, 1}, {1, 1}, {0.5f, 1}, {0, -kHeaderHeight}, {-64, 4}});
    AddImage(stripe, Color(kAccent.r, kAccent.g, kAccent.b, 0.5f));
    GameObject* trophy = Element(world, "LeaderboardTrophy", ct, RectDef::At({0, 1}, {40, -22}, {72, 72}, {0, 1}));
    AddImage(trophy, kAccent, Sprites::Star(128));
    Label* title = AddLabel(world, ct, "LeaderboardTitle", RectDef::At({0, 1}, {130, -18}, {600, 60}, {0, 1}), 46, true,
                            Colors::white, TextAnchor::MiddleLeft);
    title->text = "Leaderboards";
    title->outlineColor = Color(0, 0, 0, 0.6f);
    self->subtitle_ = AddLabel(world, ct, "LeaderboardPlayer", RectDef::At({0, 1}, {132, -80}, {600, 36}, {0, 1}), 26,
                               false, kMuted, TextAnchor::MiddleLeft);
    // A small pill by the close button while the boards shown are the local ones.
    GameObject* offline = Element(world, "LeaderboardOffline", ct, RectDef::At({1, 1}, {-226, -46}, {130, 36}, {1, 1}));
    AddImage(offline, Color(kMuted.r, kMuted.g, kMuted.b, 0.22f), Sprites::RoundedRect(48, 48, 16))->raycastTarget =
        false;
    AddLabel(world, offline->transform(), "LeaderboardOfflineLabel", RectDef::Stretch(), 24, true, kMuted)->text =
        "offline";
    self->offline_ = offline;

    GameObject* close = Element(world, "btnLeaderboardClose", ct, RectDef::At({1, 1}, {-36, -28}, {170, 72}, {1, 1}));
    AddImage(close, Colors::white, Sprites::RoundedRect(64, 64, 18));
    self->close_ = close->AddComponent<Button>();
    Label* closeText = AddLabel(world, close->transform(), "btnLeaderboardCloseLabel", RectDef::Stretch(), 30, true,
                                kInk);
    closeText->text = "Close";
    LocalGamesPlatform* g = &games;
    // The listener captures the platform, not the overlay, and leaves the screen alone: hiding is
    // Present's work once showing is false.
    self->close_->onClick.AddListener([g] { g->CloseLeaderboardUI(); });

    self->screen_ = screen;
    self->card_ = card;
    self->games_ = g;
    screen->SetActive(false);
    // Comes after screen_, card_ and games_ are filled and the screen is hidden, because Present
    // and Rebuild depend on those fields.
    games.SetPresenter(self);
    return self;
}

void LeaderboardOverlay::OnDestroy() {
    // The platform may have left the world before this object does, so the stored pointer is
    // compared with the world's current system before it is used.
    if (games_ && world().GetSystem<LocalGamesPlatform>() == games_) games_->SetPresenter(nullptr);
    games_ = nullptr;
}

// The index matches the board's place in the view state, since Rebuild gives the content one
// direct child per board in that order. Any other direct child would shift it. Null comes back
// when nothing is shown or the index is out of range.
GameObject* LeaderboardOverlay::column(int i) const {
    GameObject* c = content_.get();
    if (!c || i < 0 || i >= c->transform()->childCount()) return nullptr;
    return c->transform()->GetChild(i)->gameObject();
}

void LeaderboardOverlay::Present(const LeaderboardViewState& v) {
    GameObject* screen = screen_.get();
    if (!screen) return;
    // Filled before the screen is activated, so it does not appear with stale or missing content.
    // Every call with showing set rebuilds all columns, even if the screen is already up.
    if (v.showing) Rebuild(v);
    if (screen->activeSelf() != v.showing) screen->SetActive(v.showing);
    if (!v.showing && content_) {
        // Hidden at once: a destroy lands at the end of a game frame, and the
        // game may be suspended until the next one.
        content_->SetActive(false);
        world().Destroy(content_.get());
        content_ = nullptr;
    }
}

void LeaderboardOverlay::Rebuild(const LeaderboardViewState& v) {
    World& w = world();
    // The destroy is deferred, so old and new content exist side by side for the rest of the
    // frame; deactivating the old one keeps the two from being drawn over each other.
    if (GameObject* old = content_.get()) {
        old->SetActive(false);
        w.Destroy(old);
    }
    subtitle_->text = "Signed in as " + v.playerName;
    if (GameObject* offline = offline_.get(); offline && offline->activeSelf() != v.offline)
        offline->SetActive(v.offline);
    // The top inset, 118 + 22 = 140, is counted again in the card height below, so the two must
    // change together.
    GameObject* content = Element(w, "LeaderboardContent", card_->transform(),
                                  RectDef::Stretch(Vector4(40, 32, 40, kHeaderHeight + 22)));
    content_ = content;
    const int n = std::max(1, static_cast<int>(v.boards.size()));
    const float gap = 40;
    float deepest = 0;  // reference units below the content's top
    for (int i = 0; i < static_cast<int>(v.boards.size()); ++i) {
        const LeaderboardView& b = v.boards[static_cast<size_t>(i)];
        // Equal columns across the content box: anchors split it, the gap is taken from each side.
        const float a0 = static_cast<float>(i) / n, a1 = static_cast<float>(i + 1) / n;
        // Only inner edges give up half the gap, so the outer columns stay flush with the content
        // box. With two boards in the 1040-unit box, the first has left 0 and right 20: it becomes
        // 520 - 20 = 500 wide and its centre moves 10 to the left.
        const float left = i == 0 ? 0 : gap / 2, right = i == n - 1 ? 0 : gap / 2;
        GameObject* col = Element(
            w, "LeaderboardColumn" + std::to_string(i), content->transform(),
            RectDef{{a0, 0}, {a1, 1}, {0.5f, 0.5f}, {(left - right) / 2, 0}, {-(left + right), 0}});
        Transform* ct = col->transform();
        // The title on the left, the unit on the right, each shrunk to its
        // share of the column: three boards side by side leave no room for both
        // at full size.
        Label* head = AddLabel(w, ct, "BoardTitle", RectDef{{0, 1}, {kTitleShare, 1}, {0, 1}, {0, 0}, {0, 48}}, 34,
                               true, kAccent, TextAnchor::MiddleLeft);
        head->bestFit = true;
        head->minFontSize = 18;
        std::string upper = b.board.title;
        // The cast to unsigned char matters, as toupper is undefined for negative values, which
        // plain char may yield for non-ASCII bytes.
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        head->text = upper;
        // Ends 16 from the right, in line with the scores beneath. Being 24 narrower than its
        // share, it also keeps 8 units clear of the title: in a 500-unit column the title has 300
        // and the unit 176.
        Label* unit = AddLabel(w, ct, "BoardUnit", RectDef{{kTitleShare, 1}, {1, 1}, {1, 1}, {-16, 0}, {-24, 48}}, 24,
                               false, kMuted, TextAnchor::MiddleRight);
        unit->text = b.board.format == ScoreFormat::Metres ? "best distance" : "best score";
        unit->bestFit = true;
        unit->minFontSize = 14;
        // Depth of the next free line, 8 below the 48-unit title. Every block below draws at this
        // depth and then advances it, so their order here is their order on screen.
        float top = 56;
        if (b.top.empty()) {
            AddLabel(w, ct, "Empty", RectDef{{0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {0, kRowHeight}}, 28, false, kMuted)
                ->text = "No scores yet";
            top += kRowHeight + kRowGap;
        }
        for (size_t r = 0; r < b.top.size(); ++r) {
            const LeaderboardRow& row = b.top[r];
            AddRow(w, ct, row.isPlayer ? "PlayerRow" : "Row" + std::to_string(r), top, row, b.board.format, r % 2 == 0);
            top += kRowHeight + kRowGap;
        }
        const auto isPlayer = [](const LeaderboardRow& r) { return r.isPlayer; };
        // The player can appear among the top rows, in the window or as the separate b.player row.
        // The placeholder is drawn only if none of the three holds, so a player with a score is
        // not told there is none.
        const bool listed = std::any_of(b.top.begin(), b.top.end(), isPlayer) ||
                            std::any_of(b.window.begin(), b.window.end(), isPlayer);
        if (!listed && !b.player) {
            // The player's place, still empty: a faint row in the player's colour.
            GameObject* g = Element(w, "NoPlayerScore", ct,
                                    RectDef{{0, 1}, {1, 1}, {0.5f, 1}, {0, -top - 8}, {0, kRowHeight}});
            AddImage(g, Color(kAccent.r, kAccent.g, kAccent.b, 0.16f), Sprites::RoundedRect(48, 48, 12))
                ->raycastTarget = false;
            // The name leaves room for the note: an online name is longer than "You".
            Label* name = AddLabel(w, g->transform(), "Name",
                                   RectDef{{0, 0}, {1, 1}, {0, 0.5f}, {16, 0}, {-16 - 16 - 160, 0}}, 26, true, kAccent,
                                   TextAnchor::MiddleLeft);
            name->text = v.playerName;
            name->bestFit = true;
            name->minFontSize = 16;
            Label* note = AddLabel(w, g->transform(), "Note", RectDef{{1, 0}, {1, 1}, {1, 0.5f}, {-16, 0}, {300, 0}},
                                   24, false, kMuted, TextAnchor::MiddleRight);
            note->text = "no score yet";
            top += 8 + kRowHeight;
        }
        if (b.player) {
            // The dots are raised 6 units towards the row above while the depth grows by the full
            // 26. After three top rows the depth is 56 + 3 * 48 = 200, so the dots start at 194
            // and the player's row at 226.
            AddLabel(w, ct, "Gap", RectDef{{0, 1}, {1, 1}, {0.5f, 1}, {0, -top + 6}, {0, 26}}, 28, true, kMuted)->text =
                ". . .";
            top += 26;
            AddRow(w, ct, "PlayerRow", top, *b.player, b.board.format, false);
            top += kRowHeight;
        }
        if (!b.window.empty()) {
            // The player's window on an online board: the rows just above and below.
            const bool joined = !b.top.empty() && b.window.front().rank <= b.top.back().rank + 1;
            if (!joined) {
                AddLabel(w, ct, "Gap", RectDef{{0, 1}, {1, 1}, {0.5f, 1}, {0, -top + 6}, {0, 26}}, 28, true, kMuted)
                    ->text = ". . .";
                top += 26;
            }
            for (size_t r = 0; r < b.window.size(); ++r) {
                const LeaderboardRow& row = b.window[r];
                // Counting on from the top rows keeps the light and dark stripes alternating when
                // the window joins them.
                AddRow(w, ct, row.isPlayer ? "PlayerRow" : "WindowRow" + std::to_string(r), top, row, b.board.format,
                       (b.top.size() + r) % 2 == 0);
                top += kRowHeight + kRowGap;
            }
        }
        deepest = std::max(deepest, top);
    }
    // The card fits the longest column, between a floor and the full height.
    const float height = kHeaderHeight + 22 + deepest + 40;
    card_->GetComponent<RectTransform>()->sizeDelta.y = std::clamp(height, 420.0f, kCardHeight);
}

}  // namespace eng
