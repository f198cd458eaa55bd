/*
 * Builds the quit and leave-game dialogs and the play panels with their exit button, and hands
 * each game component the buttons or dialog object it works with. One shared builder makes the
 * dimmed backdrop, the card and the two buttons; the public functions then add the component that
 * gives them a meaning. Click sounds are attached while the buttons are being built, before that
 * component exists, which keeps their listeners first.
 */
#include "content/frontend/FrontendDialogs.h"

#include "content/frontend/FrontendArt.h"
#include "game/audio/UISound.h"
#include "game/frontend/ExitUI.h"
#include "game/frontend/GameExitUI.h"
#include "game/frontend/PlayUI.h"

using namespace eng;

namespace content::frontend {
namespace {

// The click sound first, so that it plays before the handler changes scene.
void AddClickSound(Button* b) {
    auto* s = b->gameObject()->AddComponent<UISound>();
    // The listener holds a Ref and tests it on each click, so a click that comes after the sound
    // component is gone does nothing.
    Ref<UISound> ref(s);
    b->onClick.AddListener([ref] {
        if (ref) ref->OnClick();
    });
}

// Hands the root and both buttons back, so that each caller can add its own component to the root
// and wire it.
struct DialogParts {
    GameObject* root;
    Button* yes;
    Button* no;
};

DialogParts BuildDialog(World& w, Transform* canvas, const std::string& name, const std::string& question,
                        const std::string& yesName, const std::string& noName) {
    RectTransform* root = UiObject(w, name, canvas, RectDef::Stretch());
    auto* dim = root->gameObject()->AddComponent<Image>();
    dim->color = Color(0, 0, 0, 0.55f);  // raycast target: swallows presses behind the dialog
    root->gameObject()->AddComponent<UIPanel>();

    RectTransform* card = UiObject(w, "Card", root->transform(), RectDef::At({0.5f, 0.5f}, {0, 0}, {600, 320}));
    AddCard(card->gameObject(), Color(0.06f, 0.07f, 0.13f, 1), true);  // opaque: nothing reads through
    RectTransform* q = UiObject(w, "Question", card->transform(), RectDef::At({0.5f, 1}, {0, -40}, {560, 80}, {0.5f, 1}));
    AddLabel(q->gameObject(), question, 46);

    // Centres at -140 and 140 with a width of 230 make the buttons span -255 to -25 and 25 to 255:
    // a gap of 50 between them, and 45 to each side of the 600 wide card.
    ButtonDef yes{yesName, RectDef::At({0.5f, 0}, {-140, 44}, {230, 96}, {0.5f, 0}), "YES"};
    ButtonDef no{noName, RectDef::At({0.5f, 0}, {140, 44}, {230, 96}, {0.5f, 0}), "NO",
                 Color(0.85f, 0.87f, 0.92f, 1)};
    Button* by = MakeButton(w, card->transform(), yes);
    Button* bn = MakeButton(w, card->transform(), no);
    AddClickSound(by);
    AddClickSound(bn);
    return {root->gameObject(), by, bn};
}

// Panel can be a component type with a btnGameExitUI member that accepts a Button pointer. Its
// objGameExitUI is left for the caller to set, because the dialog is built only after the panel.
template <class Panel>
Panel* BuildPlayPanel(World& w, Transform* canvas, const std::string& name) {
    RectTransform* root = UiObject(w, name, canvas, RectDef::Stretch());
    // Anchor and pivot are both the top left corner, so the offset is a plain gap of 24 to the
    // left and top edges.
    ButtonDef def{"btnGameExitUI", RectDef::At({0, 1}, {24, -24}, {96, 96}, {0, 1}), "", kCard};
    Button* b = MakeButton(w, root->transform(), def);
    AddIcon(w, b->transform(), "Icon", Icons::Exit(), Colors::white, 18);
    AddClickSound(b);
    auto* panel = root->gameObject()->AddComponent<Panel>();
    panel->btnGameExitUI = b;
    return panel;
}

}  // namespace

ExitUI* BuildQuitDialog(World& w, Transform* canvas) {
    DialogParts d = BuildDialog(w, canvas, "ExitUI", "Quit the game?", "btnQuitYes", "btnQuitNo");
    auto* ui = d.root->AddComponent<ExitUI>();
    ui->btnYes = d.yes;
    ui->btnNo = d.no;
    return ui;
}

GameExitUI* BuildLeaveGameDialog(World& w, Transform* canvas) {
    DialogParts d = BuildDialog(w, canvas, "GameExitUI", "Leave this game?", "btnYes", "btnNo");
    auto* ui = d.root->AddComponent<GameExitUI>();
    ui->btnYes = d.yes;
    ui->btnNo = d.no;
    return ui;
}

LeaveGameUI<PlayUI> BuildArcadeLeaveGame(World& w, Transform* canvas) {
    LeaveGameUI<PlayUI> ui;
    ui.panel = BuildPlayPanel<PlayUI>(w, canvas, "PlayUI");
    ui.dialog = BuildLeaveGameDialog(w, canvas);
    ui.panel->objGameExitUI = ui.dialog->gameObject();
    return ui;
}

LeaveGameUI<DistancePlayUI> BuildDistanceLeaveGame(World& w, Transform* canvas) {
    LeaveGameUI<DistancePlayUI> ui;
    ui.panel = BuildPlayPanel<DistancePlayUI>(w, canvas, "DistancePlayUI");
    ui.dialog = BuildLeaveGameDialog(w, canvas);
    ui.panel->objGameExitUI = ui.dialog->gameObject();
    return ui;
}

}  // namespace content::frontend
