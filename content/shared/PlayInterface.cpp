/*
 * Builds the whole canvas of a play scene and the components that drive it: notices, hint, pause,
 * leave-game dialog, bonus and end panels, settings and callouts. Objects are created first and
 * then handed by pointer to PauseUI, FaildUI, PlayFeedback and UIManager, which act on them during
 * play. Creation order under the canvas is also stacking order, so moving a block changes what
 * covers what. PauseUI ties most of it together: it is created early, and its remaining pointers
 * are filled in as later panels come into being. The function itself switches nothing off.
 */
#include "content/shared/PlayInterface.h"

#include "content/replay/WatchBestRun.h"

#include "content/shared/ButtonRow.h"
#include "content/shared/CourtArt.h"
#include "content/shared/FrontendArt.h"
#include "content/shared/FrontendDialogs.h"
#include "content/sounds/SoundBank.h"
#include "game/audio/SoundEFX.h"
#include "game/audio/UISound.h"
#include "game/frontend/FirstGameShow.h"
#include "game/frontend/GameExitUI.h"
#include "game/frontend/PauseUI.h"
#include "game/frontend/PlayUI.h"
#include "game/frontend/SettingsUI.h"
#include "game/playui/ADSBonusBallUI.h"
#include "game/playui/UIGetRoot.h"
#include "game/playui/UIManager.h"
#include "game/shared/PlayFeedback.h"

using namespace eng;
namespace fe = content::frontend;

namespace content {
namespace {

constexpr Color kLabel{0.85f, 0.88f, 0.95f, 1};
// Dialog cards are opaque: nothing of the court reads through them.
constexpr Color kOpaqueCard{0.07f, 0.08f, 0.14f, 1};

// A full-screen dimmed panel with a card in the middle.
struct Panel {
    // The root spans the screen and is what gets shown, hidden and given the controlling
    // component. The card is only the parent for the visible contents.
    RectTransform* root = nullptr;
    RectTransform* card = nullptr;
};

// The UIPanel goes on the same stretched object as the dimming picture. DescribeLayout depends on
// that pairing: it meets the panel through its graphic in the draw list, sees a full-screen
// rectangle, and drops the labels beneath. With dim false the root has no graphic of its own, so
// the panel would neither block presses nor count as a cover.
Panel MakePanel(World& w, Transform* canvas, const std::string& name, Vector2 cardSize, bool dim) {
    Panel p;
    p.root = fe::UiObject(w, name, canvas, RectDef::Stretch());
    if (dim) fe::AddCard(p.root->gameObject(), Color(0, 0, 0, 0.45f), /*raycastTarget=*/true)->sprite = nullptr;
    p.root->gameObject()->AddComponent<UIPanel>();
    p.card = fe::UiObject(w, "Card", p.root->transform(), RectDef::At({0.5f, 0.5f}, {0, 0}, cardSize));
    fe::AddCard(p.card->gameObject(), kOpaqueCard);
    return p;
}

// Adds the sound component to the button's own object and plays it from a click listener. The
// listener holds a Ref and tests it first, so a click that arrives after the component is gone
// does nothing. Call it once per button, since each call adds another component and another
// listener.
void ClickSound(Button* b) {
    auto* s = b->gameObject()->AddComponent<UISound>();
    Ref<UISound> ref(s);
    b->onClick.AddListener([ref] {
        if (ref) ref->OnClick();
    });
}

}  // namespace

PlayInterface BuildPlayInterface(World& world, const PlayInterfaceDef& def) {
    PlayInterface out;
    Canvas* canvas = fe::MakeCanvas(world, "PlayCanvas", 10);
    // UIGetRoot sits on the canvas object itself, the common parent of the screen pieces built
    // below.
    canvas->gameObject()->AddComponent<UIGetRoot>();
    Transform* c = canvas->transform();
    out.canvas = canvas;

    // Bad-ball notice: never in the way of a press.
    RectTransform* bad = fe::UiObject(world, "uisBadball", c, RectDef::At({0.5f, 0.62f}, {0, 0}, {560, 150}));
    fe::AddCard(bad->gameObject(), Color(0.45f, 0.05f, 0.04f, 0.82f));
    RectTransform* badTitle = fe::UiObject(world, "Title", bad->transform(),
                                           RectDef::At({0.5f, 1}, {0, -12}, {540, 56}, {0.5f, 1}));
    fe::AddLabel(badTitle->gameObject(), "BAD BALL", 46, true, Colors::white);
    RectTransform* badText = fe::UiObject(world, "Text", bad->transform(),
                                          RectDef::At({0.5f, 0}, {0, 12}, {540, 70}, {0.5f, 0}));
    // The wording comes from the definition, so each mode can explain its own rule while sharing
    // the layout.
    fe::AddLabel(badText->gameObject(), def.badBallText, 24, false, kLabel);

    // First-game hint: a finger showing the swipe.
    RectTransform* hint = fe::UiObject(world, "FirstGameShow", c, RectDef::Stretch());
    RectTransform* finger = fe::UiObject(world, "Finger", hint->transform(),
                                         RectDef::At({0.5f, 0.5f}, {200, -70}, {150, 150}));
    auto* fingerImg = finger->gameObject()->AddComponent<Image>();
    fingerImg->sprite = fe::Icons::Finger();
    // The finger lies over the middle of the screen, where the player swipes, so it must let the
    // press through.
    fingerImg->raycastTarget = false;
    RectTransform* hintText = fe::UiObject(world, "HintText", hint->transform(),
                                           RectDef::At({0.5f, 0.2f}, {0, 0}, {800, 50}));
    fe::AddLabel(hintText->gameObject(), def.hintText, 34, true, Colors::white);
    auto* first = hint->gameObject()->AddComponent<FirstGameShow>();
    // FirstGameShow sits on the stretched parent and gets only the finger to move, so the hint
    // text stays still.
    first->recttranFinger = finger;

    // The pause panel, under the leave-game dialog it opens.
    Panel pause = MakePanel(world, c, "PausePanel", {520, 500}, true);
    RectTransform* pt = fe::UiObject(world, "Title", pause.card->transform(),
                                     RectDef::At({0.5f, 1}, {0, -26}, {480, 70}, {0.5f, 1}));
    fe::AddLabel(pt->gameObject(), "PAUSED", 60, true, art::kAccent);
    // Places a button by its top edge, measured down from the card's top. With a height of 96 and
    // steps of 114, neighbours are 18 apart: RESUME covers 120 to 216, SETTINGS starts at 234, and
    // LEAVE ends at 444 in the 500-high card. A fourth button needs a taller card.
    auto pauseButton = [&](const char* name, const char* caption, float y, Color color, Color ink) {
        Button* b = fe::MakeButton(world, pause.card->transform(),
                                   {name, RectDef::At({0.5f, 1}, {0, y}, {380, 96}, {0.5f, 1}), caption, color, ink});
        ClickSound(b);
        return b;
    };
    Button* resume = pauseButton("btnResume", "RESUME", -120, art::kAccent, fe::kInk);
    Button* settings = pauseButton("btnPauseSettings", "SETTINGS", -234, Color(0.2f, 0.23f, 0.32f, 1), Colors::white);
    Button* leave = pauseButton("btnLeave", "LEAVE", -348, Color(0.2f, 0.23f, 0.32f, 1), Colors::white);
    // PauseUI lives on an object outside the panel, so hiding the panel doesn't switch off the
    // component that has to open it again.
    auto* pauseUi = world.CreateGameObject("GamePause")->AddComponent<PauseUI>();
    pauseUi->objPausePanel = pause.root->gameObject();
    pauseUi->btnResume = resume;
    pauseUi->btnLeave = leave;
    pauseUi->btnSettings = settings;

    // The exit button and the leave-game dialog come before the end panel and
    // the notice, which cover them. The exit button is drawn over the pause
    // panel's dim, so the pause hides it while it stands.
    if (def.mode == FaildUI::SceneName::Distance) {
        // The two builders return different types, as the play panel's class depends on the mode.
        // Each branch therefore reduces its result to plain game objects, and PauseUI needs to
        // know nothing of the mode.
        auto leaveUi = fe::BuildDistanceLeaveGame(world, c);
        pauseUi->objGameExitUI = leaveUi.dialog->gameObject();
        pauseUi->objPlayPanel = leaveUi.panel->gameObject();
    } else {
        auto leaveUi = fe::BuildArcadeLeaveGame(world, c);
        pauseUi->objGameExitUI = leaveUi.dialog->gameObject();
        pauseUi->objPlayPanel = leaveUi.panel->gameObject();
    }

    // Bonus notice after the advert ball was taken.
    Panel bonus = MakePanel(world, c, "ADSBonusBallUI", {620, 330}, true);
    RectTransform* bt = fe::UiObject(world, "Title", bonus.card->transform(),
                                     RectDef::At({0.5f, 1}, {0, -26}, {580, 64}, {0.5f, 1}));
    fe::AddLabel(bt->gameObject(), "BONUS BALL!", 54, true, Color(0.45f, 0.8f, 1, 1));
    RectTransform* bx = fe::UiObject(world, "Text", bonus.card->transform(),
                                     RectDef::At({0.5f, 0.55f}, {0, -10}, {560, 90}));
    Label* bl = fe::AddLabel(bx->gameObject(), def.bonusText, 30, false, Colors::white);
    bl->lineSpacing = 1.1f;
    Button* ok = fe::MakeButton(world, bonus.card->transform(),
                                {"btnOk", RectDef::At({0.5f, 0}, {0, 30}, {260, 90}, {0.5f, 0}), "OK"});
    ClickSound(ok);
    // Unlike PauseUI, this component sits on the panel it controls, so it is active only while the
    // panel is.
    auto* bonusUi = bonus.root->gameObject()->AddComponent<ADSBonusBallUI>();
    bonusUi->btnOk = ok;

    // End panel: the result, then the best line or the NEW BEST moment.
    Panel end = MakePanel(world, c, "FaildUI", {720, 540}, true);
    RectTransform* et = fe::UiObject(world, "Title", end.card->transform(),
                                     RectDef::At({0.5f, 1}, {0, -24}, {600, 70}, {0.5f, 1}));
    fe::AddLabel(et->gameObject(), "GAME OVER", 60, true, art::kAccent);
    RectTransform* ec = fe::UiObject(world, "Caption", end.card->transform(),
                                     RectDef::At({0.5f, 1}, {0, -104}, {600, 36}, {0.5f, 1}));
    fe::AddLabel(ec->gameObject(), def.resultCaption, 28, true, kLabel);
    RectTransform* es = fe::UiObject(world, "lblEndScore", end.card->transform(),
                                     RectDef::At({0.5f, 1}, {0, -142}, {600, 110}, {0.5f, 1}));
    Label* endScore = fe::AddLabel(es->gameObject(), "0", 96, true, Colors::white);
    // Has a band of its own, so it can be shown or hidden without shifting the score or the best
    // line.
    RectTransform* nb = fe::UiObject(world, "objNewBest", end.card->transform(),
                                     RectDef::At({0.5f, 1}, {0, -254}, {600, 50}, {0.5f, 1}));
    fe::AddLabel(nb->gameObject(), "NEW BEST!", 44, true, art::kAccent);
    RectTransform* bestRect = fe::UiObject(world, "lblBest", end.card->transform(),
                                           RectDef::At({0.5f, 1}, {0, -306}, {600, 80}, {0.5f, 1}));
    // Starts empty; the text is supplied through FaildUI's lblBest pointer.
    Label* bestLine = fe::AddLabel(bestRect->gameObject(), "", 26, true, kLabel);
    // The bottom row: RETRY, the mode's best run when the record keeps one, MENU.
    RectTransform* row = fe::UiObject(world, "Buttons", end.card->transform(),
                                      RectDef::At({0.5f, 0}, {0, 32}, {680, 100}, {0.5f, 0}));
    // The row's buttons are all created at its centre, so placing them side by side is left to
    // ButtonRow. That lets the row hold two or three buttons without positions for each case.
    row->gameObject()->AddComponent<fe::ButtonRow>();
    Button* retry = fe::MakeButton(world, row->transform(),
                                   {"btnRetry", RectDef::At({0.5f, 0.5f}, {0, 0}, {270, 100}), "RETRY"});
    // Called between RETRY and MENU so that its button is the middle child. It may add none, which
    // is why the lookup below tests for null before recolouring. The last argument picks the
    // Distance run over the Arcade one.
    AddWatchBestRunButton(world, row->transform(), "btnWatchBestRun", RectDef::At({0.5f, 0.5f}, {0, 0}, {216, 100}),
                          def.mode == FaildUI::SceneName::Distance);
    // Lighter than the card it sits on (the menu's shows over the court).
    if (Transform* watch = row->transform()->Find("btnWatchBestRun"))
        if (auto* image = watch->gameObject()->GetComponent<Image>()) image->color = Color(0.2f, 0.23f, 0.32f, 1);
    Button* exit = fe::MakeButton(world, row->transform(),
                                  {"btnExit", RectDef::At({0.5f, 0.5f}, {0, 0}, {270, 100}), "MENU",
                                   Color(0.2f, 0.23f, 0.32f, 1), Colors::white});
    ClickSound(retry);
    ClickSound(exit);
    auto* faild = end.root->gameObject()->AddComponent<FaildUI>();
    // The same mode value has already chosen the play panel and the best run, so the end panel
    // always matches them.
    faild->sceneName = def.mode;
    faild->btnRetry = retry;
    faild->btnExit = exit;
    faild->lblEndScore = endScore;
    faild->objNewBest = nb->gameObject();
    faild->lblBest = bestLine;
    out.endPanel = faild;
    // Could not be set with the other PauseUI pointers, because the end panel has to be created
    // after the leave-game dialog to cover it.
    pauseUi->objEndPanel = end.root->gameObject();
    // Settings over everything, opened from the pause.
    pauseUi->objSettingsUI = fe::BuildSettingsPanel(world, c)->gameObject();
    out.pause = pauseUi;

    // Callouts: upper right, over the shooting side, clear of the rims the
    // player aims at (they stand to the left, at court height).
    RectTransform* call = fe::UiObject(world, "Callout", c, RectDef::At({0.74f, 0.68f}, {0, 0}, {560, 90}));
    fe::AddCard(call->gameObject(), Color(0.04f, 0.05f, 0.10f, 0.6f));
    RectTransform* callText = fe::UiObject(world, "Text", call->transform(), RectDef::Stretch());
    Label* callLabel = fe::AddLabel(callText->gameObject(), "", 50, true, art::kAccent);
    // Callouts differ in length, so the text is sized to fit the card, with 50 as the nominal
    // size.
    callLabel->bestFit = true;
    // Kept outside the canvas, apart from the callout card it controls: hiding the card stops
    // neither the component nor the sounds beside it.
    GameObject* feedbackObj = world.CreateGameObject("PlayFeedback");
    auto* feedback = feedbackObj->AddComponent<PlayFeedback>();
    feedback->objCallout = call->gameObject();
    feedback->lblCallout = callLabel;
    {
        // One sound per cue, in the order of PlayFeedback::Cue.
        const SoundBank& b = SoundBank::Shared();
        // The position in this list is the cue's number, counted from 0: calloutLastBall, the
        // tenth entry, belongs to cue 9. A cue inserted in the middle of the enum needs its sound
        // inserted at the same place, or every later cue plays its neighbour's sound.
        feedbackObj->AddComponent<SoundEFX>()->AUDIO = {b.jingleWin,       b.calloutBank,      b.jingleBonus,
                                                        b.jingleStart,     b.calloutFireReady, b.calloutThreeReady,
                                                        b.calloutEasyBall, b.calloutRedRim,    b.miss,
                                                        b.calloutLastBall, b.jingleLose,       b.newRecord};
    }

    GameObject* uiMgr = world.CreateGameObject("UIManager");
    auto* mgr = uiMgr->AddComponent<UIManager>();
    // This SoundEFX is separate from the one on PlayFeedback and has its own numbering: the
    // bad-ball sound is entry 0 here.
    uiMgr->AddComponent<SoundEFX>()->AUDIO = {SoundBank::Shared().badBall};
    mgr->uisBadball = bad->gameObject();
    // The manager gets the same end-panel root as PauseUI, so both refer to one object and see the
    // same active state.
    mgr->Falidui = end.root->gameObject();
    out.manager = mgr;
    return out;
}

}  // namespace content
