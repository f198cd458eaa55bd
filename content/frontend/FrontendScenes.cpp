/*
 * Builds the three front-end scenes object by object and registers each builder under its scene
 * name. The main scene makes the court first, because the attract mode and the shared objects take
 * parts from it, then the widgets, and last the components that are handed pointers to those
 * widgets. From then on MenuCourtView measures the title and the buttons each frame and passes the
 * free area to AutoThrowBall, which frames its shots in it. The start and loading scenes are much
 * smaller and share the camera and title helpers with no court behind them.
 */
#include "content/frontend/FrontendScenes.h"
#include "content/replay/WatchBestRun.h"

#include <algorithm>
#include <vector>

#include "content/frontend/FrontendState.h"
#include "content/frontend/MenuColumnFit.h"
#include "content/frontend/MenuRoom.h"
#include "content/shared/BannerPlacement.h"
#include "content/shared/FirstSceneParts.h"
#include "content/shared/FrontendArt.h"
#include "content/shared/FrontendDialogs.h"
#include "content/shared/SceneParts.h"
#include "content/sounds/SoundBank.h"
#include "engine/audio/Audio.h"
#include "engine/ui/UI.h"
#include "game/audio/Music.h"
#include "game/audio/SoundEFX.h"
#include "game/audio/UISound.h"
#include "game/frontend/AutoThrowBall.h"
#include "game/frontend/ExitUI.h"
#include "game/frontend/GameStartLoad.h"
#include "game/frontend/LoadingScene.h"
#include "game/frontend/MainSceneManager.h"
#include "game/frontend/MainUI.h"
#include "game/frontend/MusicSwitch.h"
#include "game/frontend/ResetAllData.h"
#include "game/frontend/SceneGlobal.h"
#include "game/frontend/SettingsUI.h"
#include "game/pools/PoolNames.h"
#include "game/pools/PoolsManager.h"
#include "game/services/ADSManager.h"
#include "game/services/DataManager.h"
#include "game/services/GoogleManager.h"
#include "game/services/LeaderboardManager.h"
#include "game/shared/GamePublicObjects.h"

using namespace eng;

namespace content::frontend {
namespace {

// The click sound first, so that it plays before the handler changes scene.
void AddClickSound(Button* b) {
    auto* s = b->gameObject()->AddComponent<UISound>();
    // The listener holds a Ref and tests it on each click, so it never calls through a raw pointer
    // to a component that may be gone.
    Ref<UISound> ref(s);
    b->onClick.AddListener([ref] {
        if (ref) ref->OnClick();
    });
}

Camera* PlainCamera(World& w, Color background) {
    GameObject* g = w.CreateGameObject("Main Camera");
    g->SetTag("MainCamera");
    g->transform()->SetPosition({0, 0, -10});
    auto* cam = g->AddComponent<Camera>();
    cam->backgroundColor = background;
    return cam;
}

SpritePtr BackdropSprite() {
    return Sprites::VerticalGradient(Color(0.14f, 0.12f, 0.22f, 1), Color(0.03f, 0.04f, 0.09f, 1));
}

// A full-screen backdrop: the arena's blue, darker at the top.
void Backdrop(World& w, Transform* canvas) {
    RectTransform* bg = UiObject(w, "Backdrop", canvas, RectDef::Stretch());
    auto* img = bg->gameObject()->AddComponent<Image>();
    img->sprite = BackdropSprite();
    img->raycastTarget = false;
}

// The part of the screen the attract-mode shot is shown in, kept clear of
// the menu: beside the mode buttons on a wide screen, below them on an
// upright one; above the corner buttons and below the title either way. A
// screen that changes shape re-frames the shot at once.
class MenuCourtView final : public Component {
public:
    Ref<RectTransform> title;
    std::vector<Ref<RectTransform>> modes;    // the column of mode buttons
    std::vector<Ref<RectTransform>> corners;  // the small buttons in the bottom corners

    // In Update, so that the camera's hold (LateUpdate) frames with this frame's area.
    void Update() override {
        AutoThrowBall* thrower = AutoThrowBall::_instance.get();
        if (!thrower || !title) return;
        constexpr float kGap = 0.02f;  // of the screen, between the shot and the menu
        // Viewport fractions count from the bottom left, so 1 is the right or top edge: if no mode
        // button is showing, the column takes no room away.
        float modesLeft = 1, modesBottom = 1;
        for (const Ref<RectTransform>& m : modes)
            if (m && m->gameObject()->activeInHierarchy()) {
                const Rect r = m->GetViewportRect();
                modesLeft = std::min(modesLeft, r.x), modesBottom = std::min(modesBottom, r.y);
            }
        float bottom = kGap;
        for (const Ref<RectTransform>& c : corners)
            if (c && c->gameObject()->activeInHierarchy()) {
                const Rect r = c->GetViewportRect();
                bottom = std::max(bottom, r.y + r.height + kGap);
            }
        const float top = title->GetViewportRect().y - kGap;
        const Screen& screen = world().screen();
        const bool upright = screen.height > screen.width;
        // On a wide screen whose mode buttons start at 0.65 the shot ends at 0.63, a width of 0.61
        // from the left gap. On an upright one it ends at 0.98, and its top drops below the lowest
        // mode button instead.
        const float right = upright ? 1 - kGap : modesLeft - kGap;
        const float high = upright ? std::min(top, modesBottom - kGap) : top;
        // The lower limit of 0.05 keeps the width and height positive when the menu leaves no
        // room; the area may then overlap the widgets.
        const Rect view{kGap, bottom, std::max(0.05f, right - kGap), std::max(0.05f, high - bottom)};
        // last_ starts as the whole screen while view.x is 0.02 every time, so the first pass
        // counts as a change.
        const bool changed = view.x != last_.x || view.y != last_.y || view.width != last_.width ||
                             view.height != last_.height;
        thrower->rectCourtView = view;
        last_ = view;
        // The area is handed over every frame, but a new framing is forced only when it has
        // changed and there is a shot to frame; equal corners mean there is no box yet.
        if (changed && thrower->vecFrameMax != thrower->vecFrameMin) thrower->FrameShot(true);
    }

private:
    Rect last_{0, 0, 1, 1};
};

// The game's name: the ball, then the word.
void Title(World& w, Transform* parent, const RectDef& rect, float size) {
    // BuildMainScene finds this object again by the name Title for the column fit and the court
    // view, so the name has to stay the same in both places.
    RectTransform* t = UiObject(w, "Title", parent, rect);
    RectTransform* ball = UiObject(w, "TitleBall", t->transform(),
                                   RectDef::At({0, 0.5f}, {0, 0}, {size * 0.95f, size * 0.95f}, {0, 0.5f}));
    auto* img = ball->gameObject()->AddComponent<Image>();
    img->sprite = Icons::Basketball();
    img->color = Color(0.95f, 0.45f, 0.12f, 1);
    img->raycastTarget = false;
    // Stretched over the parent but inset on the left by 1.1 times the size: at size 112 the ball
    // is 106.4 wide and the word starts at 123.2. The negative width takes back the shift, so the
    // right edge stays at the parent's.
    RectTransform* word = UiObject(w, "TitleText", t->transform(),
                                   RectDef{{0, 0}, {1, 1}, {0, 0.5f}, {size * 1.1f, 0}, {-size * 1.1f, 0}});
    AddLabel(word->gameObject(), "SWISH", size, true, kAccent, TextAnchor::MiddleLeft);
}

}  // namespace

// ---------------------------------------------------------------- Start
void BuildStartScene(World& world) {
    // On screen for a single frame before "Main" replaces it: a plain clear in
    // the menu's night colour, so that frame costs the renderer nothing.
    PlainCamera(world, Color(0.03f, 0.04f, 0.09f, 1));
    // The holder lives here: it is enabled before any button of any scene
    // can be pressed, and it survives every load from now on.
    world.CreateGameObject("SceneGlobal")->AddComponent<SceneGlobal>();
    world.CreateGameObject("GameStartLoad")->AddComponent<GameStartLoad>();
}

// ---------------------------------------------------------------- Loading
void BuildLoadingScene(World& world) {
    PlainCamera(world, Color(0.03f, 0.04f, 0.09f, 1));
    Canvas* canvas = MakeCanvas(world, "LoadingCanvas");
    Backdrop(world, canvas->transform());
    Title(world, canvas->transform(), RectDef::At({0.5f, 0.5f}, {0, 110}, {420, 110}), 96);
    // The caption sits left-aligned in a fixed box, so the dots grow to the
    // right and the word itself never jumps.
    RectTransform* cap = UiObject(world, "lblLoading", canvas->transform(),
                                  RectDef::At({0.5f, 0.5f}, {-110, -40}, {320, 70}, {0, 0.5f}));
    Label* label = AddLabel(cap->gameObject(), "Loading", 52, true, Colors::white, TextAnchor::MiddleLeft);
    RectTransform* bar = UiObject(world, "AccentBar", canvas->transform(),
                                  RectDef::At({0.5f, 0.5f}, {0, -95}, {260, 8}));
    AddCard(bar->gameObject(), kAccent)->sprite = Sprites::RoundedRect(32, 8, 4);
    auto* loading = world.CreateGameObject("LoadingScene")->AddComponent<LoadingScene>();
    loading->lblLoading = label;
}

// ---------------------------------------------------------------- Main
namespace {

// Returns the card, not the text, so that the caller can hide the whole line, and hands the label
// back through the pointer, which must not be null. Placed from the top left corner: y is negative
// and gives the card's upper edge.
GameObject* BestLine(World& w, Transform* parent, const std::string& name, float y, Label** label) {
    RectTransform* rt = UiObject(w, name, parent, RectDef::At({0, 1}, {64, y}, {330, 66}, {0, 1}));
    AddCard(rt->gameObject());
    RectTransform* txt = UiObject(w, "Text", rt->transform(), RectDef::Stretch(Vector4(24, 0, 16, 0)));
    *label = AddLabel(txt->gameObject(), "Best 0", 36, true, Colors::white, TextAnchor::MiddleLeft);
    return rt->gameObject();
}

}  // namespace

void BuildMainScene(World& world) {
    // ------------------------------------------------------------ room
    Court court = BuildCourt(world);
    world.CreateGameObject("AudioListener")->AddComponent<AudioListener>();

    // ------------------------------------------------------------ long-lived
    AddLongLivedObjects(world);
    // Sign-in starts with the first menu; each return to the menu posts the
    // bests marked pending by the run before it.
    world.CreateGameObject("GoogleManager")->AddComponent<GoogleManager>();
    world.CreateGameObject("LeaderboardManager")->AddComponent<LeaderboardManager>();

    // ------------------------------------------------------------ pool and shared objects
    GameObject* pools = world.CreateGameObject("Pools");
    auto* pool = pools->AddComponent<ObjectPool>(PoolNames::POOL);
    AddUiSoundItems(*pool);
    // Registers the ball recipe in the pool and creates the thrower, which takes its rim position
    // and net from the court; both have to exist by now.
    AddAttractMode(world, court, *pool);

    GameObject* shared = world.CreateGameObject("GamePublicObjects");
    auto* publicObjs = shared->AddComponent<GamePublicObjects>();
    publicObjs->clothNet = court.net;
    publicObjs->matBallNomal = court.matBallNomal;
    publicObjs->matBallFailed = court.matBallFailed;
    shared->AddComponent<PoolsManager>();

    GameObject* music = world.CreateGameObject("Music");
    auto* musicSrc = music->AddComponent<AudioSource>();
    auto* musicPlayer = music->AddComponent<Music>();
    musicPlayer->audioSource = musicSrc;
    musicPlayer->MUSIC = {SoundBank::Shared().menuMusic};
    musicPlayer->Volume = 0.55f;
    music->AddComponent<MusicOnStart>();
    music->AddComponent<BannerPlacement>()->bShowBanner = true;

    // ------------------------------------------------------------ menu
    Canvas* canvas = MakeCanvas(world, "MenuCanvas");
    // Stretched over the whole canvas, so children anchored to its corners follow the canvas when
    // it changes size. The menu's components are added to this object further down, once the
    // widgets they point to exist.
    RectTransform* panel = UiObject(world, "MainUI", canvas->transform(), RectDef::Stretch());
    Transform* p = panel->transform();

    Title(world, p, RectDef::At({0, 1}, {56, -36}, {520, 130}, {0, 1}), 112);
    Label* bestScore = nullptr;
    Label* bestMeters = nullptr;
    GameObject* objBestScore = BestLine(world, p, "objBestScore", -190, &bestScore);
    GameObject* objBestMeters = BestLine(world, p, "objBestMeters", -270, &bestMeters);
    AddWatchBestRunButtons(world, p, objBestScore, objBestMeters);

    // The three modes in a column on the right, the classic bests under the
    // last one, all above the round buttons of the bottom row.
    Button* arcade = MakeButton(
        world, p,
        {"btnArcade", RectDef::At({1, 0.5f}, {-72, 202}, {400, 104}, {1, 0.5f}), "ARCADE", kAccent, kInk, 48});
    // The three centres sit at 202, 82 and -38, a step of 120 for buttons 104 tall, which leaves
    // gaps of 16. MenuColumnFit reads the step from the first two and applies it to the whole
    // column, so the spacing has to stay even.
    Button* distance = MakeButton(world, p,
                                  {"btnDistance", RectDef::At({1, 0.5f}, {-72, 82}, {400, 104}, {1, 0.5f}), "DISTANCE",
                                   Color(0.98f, 0.98f, 0.98f, 1), kInk, 48});
    Button* classic = MakeButton(world, p,
                                 {"btnClassic", RectDef::At({1, 0.5f}, {-72, -38}, {400, 104}, {1, 0.5f}), "CLASSIC",
                                  Color(0.2f, 0.24f, 0.36f, 0.95f), Colors::white, 48});
    // The pivot is the card's top edge: the last button ends at -38 - 52 = -90 and the card begins
    // at -98, so 8 units stay between them. MenuColumnFit measures this gap and keeps it while it
    // moves or resizes the column.
    RectTransform* classicBests = UiObject(world, "objBestClassic", p,
                                           RectDef::At({1, 0.5f}, {-72, -98}, {400, 92}, {1, 1}));
    AddCard(classicBests->gameObject());
    RectTransform* classicText = UiObject(world, "Text", classicBests->transform(),
                                          RectDef::Stretch(Vector4(14, 4, 14, 4)));
    Label* txtBestClassic = AddLabel(classicText->gameObject(), "", 24, true, Colors::white);

    // The bottom row sits above the banner strip (50 units high, bottom centre).
    constexpr float kAboveBanner = 62;
    // Counted from the right edge: a margin of 72, then one button of 112 and one gap of 24 for
    // each neighbour, so the right edges of the row lie at 72, 208, 344 and 480. The lower edge at
    // 62 leaves 12 above the banner.
    Button* audio = MakeButton(
        world, p, {"btnAudio", RectDef::At({1, 0}, {-72 - 112 - 24, kAboveBanner}, {112, 112}, {1, 0}), "", kCard});
    Image* on = AddIcon(world, audio->transform(), "sprAudioOn", Icons::SoundOn(), Colors::white, 18);
    Image* off = AddIcon(world, audio->transform(), "sprAudioOff", Icons::SoundOff(), Color(1, 0.55f, 0.5f, 1), 18);
    Button* google = MakeButton(world, p,
                                {"btnGoogle", RectDef::At({1, 0}, {-72, kAboveBanner}, {112, 112}, {1, 0}), "", kCard});
    AddIcon(world, google->transform(), "Icon", Icons::Leaderboard(), kAccent, 20);

    // The music switch beside the effects switch, then the settings.
    Button* musicBtn = MakeButton(
        world, p,
        {"btnMusic", RectDef::At({1, 0}, {-72 - 2 * (112 + 24), kAboveBanner}, {112, 112}, {1, 0}), "\u266A", kCard,
         Colors::white, 64});
    Image* musicOff = AddIcon(world, musicBtn->transform(), "sprMusicOff", Sprites::Cross(64), Color(1, 0.55f, 0.5f, 1),
                              26);
    auto* musicSwitch = musicBtn->gameObject()->AddComponent<MusicSwitch>();
    musicSwitch->btnMusic = musicBtn;
    musicSwitch->objOff = musicOff->gameObject();
    Button* settingsBtn = MakeButton(
        world, p,
        {"btnSettings", RectDef::At({1, 0}, {-72 - 3 * (112 + 24), kAboveBanner}, {112, 112}, {1, 0}), "\u2699", kCard,
         Colors::white, 64});

    Button* reset = MakeButton(world, p,
                               {"btnReset", RectDef::At({0, 0}, {40, kAboveBanner}, {150, 64}, {0, 0}), "Reset",
                                Color(0.04f, 0.05f, 0.1f, 0.45f), Color(1, 1, 1, 0.7f), 28});
    auto* resetter = reset->gameObject()->AddComponent<ResetAllData>();
    Ref<ResetAllData> resetRef(resetter);
    // A new button has to be added to this list to get the click sound. The loop runs before reset
    // and settings get their own listeners, which puts the sound ahead of them.
    for (Button* b : {arcade, distance, classic, audio, google, reset, musicBtn, settingsBtn}) AddClickSound(b);
    reset->onClick.AddListener([resetRef] {
        if (resetRef) resetRef->OnClick();
    });

    ::SettingsUI* settingsUi = BuildSettingsPanel(world, canvas->transform());
    Ref<::SettingsUI> settingsRef(settingsUi);
    settingsBtn->onClick.AddListener([settingsRef] {
        if (settingsRef) settingsRef->gameObject()->SetActive(true);
    });
    const ResetConfirm confirm = BuildResetConfirm(world, canvas->transform());
    // The reset button was made before its dialog, so the component gets the dialog's root and its
    // two buttons here; the click listener above runs only on a later press, when they are set.
    resetter->objConfirm = confirm.root;
    resetter->btnYes = confirm.yes;
    resetter->btnNo = confirm.no;

    ::ExitUI* quit = BuildQuitDialog(world, canvas->transform());

    auto* menu = panel->gameObject()->AddComponent<MainUI>();
    menu->btnArcade = arcade;
    menu->btnDistance = distance;
    menu->btnAudio = audio;
    menu->btnGoogle = google;
    menu->btnClassic = classic;
    menu->objBestClassic = classicBests->gameObject();
    menu->txtBestClassic = txtBestClassic;
    menu->sprAudioOn = on->gameObject();
    menu->sprAudioOff = off->gameObject();
    menu->ExitUI = quit->gameObject();
    menu->objBestScore = objBestScore;
    menu->objBestMeters = objBestMeters;
    menu->txtBestScore = bestScore;
    menu->txtBestMeters = bestMeters;
    // Must be added before MenuCourtView: both work in Update, and the court view has to measure
    // the column after it has been fitted, or it would frame the shot with the last frame's
    // layout.
    auto* fit = panel->gameObject()->AddComponent<MenuColumnFit>();
    fit->canvas = canvas;
    fit->left.emplace_back(p->Find("Title")->gameObject()->GetComponent<RectTransform>());
    for (GameObject* o : {objBestScore, objBestMeters}) fit->left.emplace_back(o->GetComponent<RectTransform>());
    // The watch buttons were made inside AddWatchBestRunButtons, so they are found by name; a
    // missing one is skipped and takes no room on the left.
    for (const char* watch : {"btnWatchBestScore", "btnWatchBestMeter"})
        if (Transform* t = p->Find(watch)) fit->left.emplace_back(t->gameObject()->GetComponent<RectTransform>());
    for (Button* b : {arcade, distance, classic}) fit->modes.emplace_back(b->GetComponent<RectTransform>());
    fit->under = classicBests;
    // The reset button is left out, since it stands in the left corner, 40 to 190 units in, and
    // not under the column.
    for (Button* b : {audio, google, musicBtn, settingsBtn})
        fit->bottomRow.emplace_back(b->GetComponent<RectTransform>());
    auto* courtView = panel->gameObject()->AddComponent<MenuCourtView>();
    courtView->title = p->Find("Title")->gameObject()->GetComponent<RectTransform>();
    for (Button* b : {arcade, distance, classic}) courtView->modes.emplace_back(b->GetComponent<RectTransform>());
    // Here reset counts as well, because the shot's area begins near the left edge and would run
    // over it.
    for (Button* b : {audio, google, reset, musicBtn, settingsBtn})
        courtView->corners.emplace_back(b->GetComponent<RectTransform>());
    // Enabled together with the panel, so the set-up runs before the first frame.
    panel->gameObject()->AddComponent<MainSceneManager>();
    panel->gameObject()->AddComponent<FrontendStateReporter>();
}

void RegisterFrontendScenes(World& world) {
    world.RegisterScene(kStartSceneName, BuildStartScene);
    world.RegisterScene(kLoadingSceneName, BuildLoadingScene);
    world.RegisterScene(kMainSceneName, BuildMainScene);
}

void WarmMenuPictures() {
    // The calls are made for their effect alone. The court's pictures are function-local statics,
    // which C++ initialises once even when two threads ask together, so a scene that needs one
    // while a worker is still making it waits for that picture instead of making a second.
    WarmCourtPictures();
    BackdropSprite();
    Icons::Basketball();
    Icons::SoundOn();
    Icons::SoundOff();
    Icons::Leaderboard();
}

}  // namespace content::frontend
