// The local game services' leaderboard screen: a full-screen card listing
// every board side by side (rank, name, score), the player's row
// highlighted, drawn with the engine's UI above every scene.
//
// The close button is an ordinary UI button with a fixed object name, so
// scripted input reaches it (`tap btnLeaderboardClose`):
//   "LeaderboardOverlay"   the canvas root, survives scene loads
//   "LeaderboardScreen"    the full-screen panel (listed among the active panels)
//   "btnLeaderboardClose"  closes the screen
//   "LeaderboardColumn<i>" one board; its rows are "Row<n>" with the labels
//                          "Rank", "Name" and "Score", the player's row "PlayerRow",
//                          an online board's rows around the player "WindowRow<n>"
//   "LeaderboardOffline"   the "offline" mark, up while the boards are the local ones
// The overlay holds no state of its own: the provider presents its view
// state whenever it opens, closes or a report lands while it is up.
#pragma once

#include "engine/platform/GamesPlatform.h"
#include "engine/ui/UI.h"

namespace eng {

class LeaderboardOverlay : public Component, public LeaderboardPresenter {
public:
    // Builds the overlay on a new object that survives scene loads and
    // attaches it to the world's local game services (made if missing).
    static LeaderboardOverlay* Create(World& world, int sortingOrder = 900);

    void Present(const LeaderboardViewState& state) override;
    void OnDestroy() override;

    Button* closeButton() const { return close_.get(); }
    GameObject* screen() const { return screen_.get(); }
    // The columns as last presented (empty while closed).
    GameObject* column(int i) const;

private:
    void Rebuild(const LeaderboardViewState& state);

    LocalGamesPlatform* games_ = nullptr;
    Ref<GameObject> screen_;
    Ref<GameObject> card_;
    Ref<GameObject> content_;
    Ref<Label> subtitle_;
    Ref<GameObject> offline_;
    Ref<Button> close_;
};

// A score as the screen shows it: plain digits ("1240"), metres with "m" ("45m").
std::string FormatBoardScore(int64_t score, ScoreFormat format);

}  // namespace eng
