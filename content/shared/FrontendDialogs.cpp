/*
 * Assembles the front end's dialogs, the settings panel and the play screens' leave button, and
 * hands their buttons to the components that run them. BuildDialog makes the common yes/no layout;
 * the quit and leave builders add their own component to its root and fill in the button fields,
 * while the reset builder returns the bare parts. Click sounds are attached while the buttons are
 * built, before a component is given them, which keeps the sound's listener ahead of the
 * component's own. The arcade and distance builders then link a play panel to its leave dialog.
 */
#include "content/shared/FrontendDialogs.h"

#include <utility>

#include "content/shared/FrontendArt.h"
#include "game/audio/UISound.h"
#include "game/frontend/ExitUI.h"
#include "game/frontend/GameExitUI.h"
#include "game/frontend/PlayUI.h"
#include "game/frontend/SettingsUI.h"

using namespace eng;

namespace content::frontend {
namespace {

// The click sound first, so that it plays before the handler changes scene.
void AddClickSound(Button* b) {
    auto* s = b->gameObject()->AddComponent<UISound>();
    // The listener keeps a Ref and tests it at each click, instead of relying on a bare pointer to
    // the sound component.
    Ref<UISound> ref(s);
    b->onClick.AddListener([ref] {
        if (ref) ref->OnClick();
    });
}

// Plain pointers to objects created in the World, for the builders below to wire up; this struct
// owns none of them.
struct DialogParts {
    GameObject* root;
    Button* yes;
    Button* no;
};

// Lays a dimmed full-screen root under an opaque card with the question and two buttons. The
// buttons are 230 wide and centred at -140 and 140, which leaves 50 between them and 45 to each
// side of the 600 wide card.
DialogParts BuildDialog(World& w, Transform* canvas, const std::string& name, const std::string& question,
                        const std::string& yesName, const std::string& noName, bool noIsDefault = false) {
    RectTransform* root = UiObject(w, name, canvas, RectDef::Stretch());
    auto* dim = root->gameObject()->AddComponent<Image>();
    dim->color = Color(0, 0, 0, 0.55f);  // raycast target: swallows presses behind the dialog
    root->gameObject()->AddComponent<UIPanel>();

    RectTransform* card = UiObject(w, "Card", root->transform(), RectDef::At({0.5f, 0.5f}, {0, 0}, {600, 320}));
    AddCard(card->gameObject(), Color(0.06f, 0.07f, 0.13f, 1), true);  // opaque: nothing reads through
    RectTransform* q = UiObject(w, "Question", card->transform(),
                                RectDef::At({0.5f, 1}, {0, -40}, {560, 80}, {0.5f, 1}));
    AddLabel(q->gameObject(), question, 46);

    ButtonDef yes{yesName, RectDef::At({0.5f, 0}, {-140, 44}, {230, 96}, {0.5f, 0}), "YES"};
    ButtonDef no{noName, RectDef::At({0.5f, 0}, {140, 44}, {230, 96}, {0.5f, 0}), "NO", Color(0.85f, 0.87f, 0.92f, 1)};
    // Swaps the colours alone, so NO gets the accent and YES the pale grey; names, captions and
    // places stay as they are.
    if (noIsDefault) std::swap(yes.color, no.color);
    Button* by = MakeButton(w, card->transform(), yes);
    Button* bn = MakeButton(w, card->transform(), no);
    AddClickSound(by);
    AddClickSound(bn);
    return {root->gameObject(), by, bn};
}

// Panel can be any component type with a btnGameExitUI field. The button has an icon and no
// caption. The panel's objGameExitUI is not set here: the callers fill it once they have built the
// dialog.
template <class Panel>
Panel* BuildPlayPanel(World& w, Transform* canvas, const std::string& name) {
    RectTransform* root = UiObject(w, name, canvas, RectDef::Stretch());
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

// Used by both play modes, each of which builds a dialog of its own and stores its root object in
// its panel.
GameExitUI* BuildLeaveGameDialog(World& w, Transform* canvas) {
    DialogParts d = BuildDialog(w, canvas, "GameExitUI", "Leave this game?", "btnYes", "btnNo");
    auto* ui = d.root->AddComponent<GameExitUI>();
    ui->btnYes = d.yes;
    ui->btnNo = d.no;
    return ui;
}

SettingsUI* BuildSettingsPanel(World& w, Transform* canvas) {
    RectTransform* root = UiObject(w, "SettingsUI", canvas, RectDef::Stretch());
    auto* dim = root->gameObject()->AddComponent<Image>();
    dim->color = Color(0, 0, 0, 0.55f);  // raycast target: swallows presses behind the panel
    root->gameObject()->AddComponent<UIPanel>();
    // Two columns, so the card stays low enough for the larger text on a
    // wide screen (720 units high then shows only 576).
    RectTransform* card = UiObject(w, "Card", root->transform(), RectDef::At({0.5f, 0.5f}, {0, 0}, {940, 530}));
    AddCard(card->gameObject(), Color(0.06f, 0.07f, 0.13f, 1), true);
    RectTransform* t = UiObject(w, "Title", card->transform(), RectDef::At({0.5f, 1}, {0, -24}, {560, 70}, {0.5f, 1}));
    AddLabel(t->gameObject(), "SETTINGS", 54, true, kAccent);

    auto* ui = root->gameObject()->AddComponent<SettingsUI>();
    // Makes one settings button and stores it and its caption label in the given fields of ui, so
    // that SettingsUI can reach both.
    auto row = [&](const char* name, Vector2 at, float width, Ref<Button>& button, Ref<Label>& label) {
        Button* b = MakeButton(w, card->transform(),
                               {name, RectDef::At({0.5f, 1}, at, {width, 84}, {0.5f, 1}), "-",
                                Color(0.2f, 0.23f, 0.32f, 1), Colors::white, 30});
        AddClickSound(b);
        button = b;
        // Relies on the "-" passed above: with an empty caption MakeButton would create no "Text"
        // child, and this lookup would have nothing to follow.
        label = b->transform()->Find("Text")->gameObject()->GetComponent<Label>();
    };
    // Two 440 wide columns centred at -230 and 230 leave 20 between them and 20 at each side of
    // the 940 wide card; the aim row spans both at 900. Rows are 84 high and 96 apart, so the last
    // ends 388 below the top, 22 above the DONE button, whose top is at 530 - 28 - 92 = 410.
    row("btnSetMusic", {-230, -112}, 440, ui->btnMusic, ui->lblMusic);
    row("btnSetSound", {230, -112}, 440, ui->btnSound, ui->lblSound);
    row("btnSetMotion", {-230, -208}, 440, ui->btnMotion, ui->lblMotion);
    row("btnSetText", {230, -208}, 440, ui->btnText, ui->lblText);
    row("btnSetAim", {0, -304}, 900, ui->btnAim, ui->lblAim);
    Button* done = MakeButton(w, card->transform(),
                              {"btnSetDone", RectDef::At({0.5f, 0}, {0, 28}, {300, 92}, {0.5f, 0}), "DONE"});
    AddClickSound(done);
    ui->btnClose = done;
    return ui;
}

// Adds no component of its own: the caller gets the root and both buttons and has to attach what
// they do. NO carries the accent colour here, since YES erases data.
ResetConfirm BuildResetConfirm(World& w, Transform* canvas) {
    DialogParts d = BuildDialog(w, canvas, "ResetUI", "Erase your bests\nand settings?", "btnResetYes", "btnResetNo",
                                /*noIsDefault=*/true);
    return {d.root, d.yes, d.no};
}

LeaveGameUI<PlayUI> BuildArcadeLeaveGame(World& w, Transform* canvas) {
    LeaveGameUI<PlayUI> ui;
    ui.panel = BuildPlayPanel<PlayUI>(w, canvas, "PlayUI");
    ui.dialog = BuildLeaveGameDialog(w, canvas);
    // Gives the panel the dialog that belongs to its leave button; both are also returned, for the
    // scene to use.
    ui.panel->objGameExitUI = ui.dialog->gameObject();
    return ui;
}

// Follows the same steps as the arcade version, with DistancePlayUI as the panel's component and
// object name.
LeaveGameUI<DistancePlayUI> BuildDistanceLeaveGame(World& w, Transform* canvas) {
    LeaveGameUI<DistancePlayUI> ui;
    ui.panel = BuildPlayPanel<DistancePlayUI>(w, canvas, "DistancePlayUI");
    ui.dialog = BuildLeaveGameDialog(w, canvas);
    ui.panel->objGameExitUI = ui.dialog->gameObject();
    return ui;
}

}  // namespace content::frontend
