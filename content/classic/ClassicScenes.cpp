#include "content/classic/ClassicScenes.h"

#include <functional>
#include <string>

#include "content/StateReporter.h"
#include "content/classic/ClassicCourt.h"
#include "content/classic/ClassicUi.h"
#include "content/frontend/FrontendState.h"
#include "content/shared/BallParts.h"
#include "content/shared/BannerPlacement.h"
#include "content/shared/CourtArt.h"
#include "content/shared/FrontendArt.h"
#include "content/shared/FrontendDialogs.h"
#include "content/shared/PlayCourt.h"
#include "content/sounds/SoundBank.h"
#include "engine/audio/Audio.h"
#include "engine/cloth/Cloth.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "game/classic/AdaptiveCamera.h"
#include "game/classic/AutoThrow.h"
#include "game/classic/ControllerArcade.h"
#include "game/classic/ControllerDistance.h"
#include "game/classic/ControllerTimeAttack.h"
#include "game/classic/GameController.h"
#include "game/classic/MenuController.h"
#include "game/classic/Shooter.h"
#include "game/classic/Slider.h"
#include "game/classic/Transformer.h"
#include "game/frontend/SceneGlobal.h"
#include "game/frontend/SettingsUI.h"
#include "game/services/DataManager.h"

using namespace eng;
using namespace content::frontend;
using T = content::classic::ClassicTuning;

namespace content::classic {
namespace {

enum class Mode { Arcade, TimeAttack, Distance };

// Arena air above the wall: every zoom picks one of these.
const std::vector<Color> kArenaColours{{0.13f, 0.16f, 0.26f, 1},
                                       {0.20f, 0.13f, 0.24f, 1},
                                       {0.10f, 0.20f, 0.22f, 1},
                                       {0.24f, 0.16f, 0.12f, 1},
                                       {0.14f, 0.14f, 0.20f, 1}};

// ------------------------------------------------------------ exit state
// "GameController": the run's state; "Shooter": the waiting or flying ball
// and the last aim; the mode's score under its class name.
class ClassicReporter final : public StateReporter {
public:
    void Describe(nlohmann::ordered_json& out) const override {
        const GameController* gc = GameController::data.get();
        if (!gc || &gc->world() != &world()) return;
        auto& g = out["GameController"];
        g["gameState"] = static_cast<int>(gc->gameState);
        g["isPlaying"] = gc->isPlaying;
        if (const Shooter* s = gc->shooter.get()) {
            auto& j = out["Shooter"];
            j["isBallThrown"] = s->isBallThrown;
            j["ThrowForce"] = {s->ThrowForce.x, s->ThrowForce.y, s->ThrowForce.z};
            j["balls"] = s->Balls.size();
            if (s->currentBall) {
                const Vector3 p = s->currentBall->transform()->position();
                j["currentBall"] = {p.x, p.y, p.z};
            }
        }
        if (auto* a = gc->GetComponent<ControllerArcade>())
            out["ControllerArcade"] = {
                {"score", a->score}, {"currentBallsCount", a->currentBallsCount}, {"xpLevel", a->xpLevel}};
        if (auto* t = gc->GetComponent<ControllerTimeAttack>()) out["ControllerTimeAttack"] = {{"score", t->score}};
        if (auto* d = gc->GetComponent<ControllerDistance>()) out["ControllerDistance"] = {{"distance", d->distance}};
    }
};

// "MenuController": what the classic menu's switches show and the master
// volume they set.
class ClassicMenuReporter final : public StateReporter {
public:
    Ref<MenuController> menu;
    void Describe(nlohmann::ordered_json& out) const override {
        const MenuController* m = menu.get();
        if (!m) return;
        auto& j = out["MenuController"];
        j["soundToggle"] = m->soundToggle && m->soundToggle->isOn();
        j["inverseAimToggle"] = m->inverseAimToggle && m->inverseAimToggle->isOn();
        j["panelSettings"] = m->panelSettings && m->panelSettings->activeSelf();
        j["masterVolume"] = AudioListener::volume(m->world());
    }
};

// The layers and systems every classic scene uses, and the player record:
// its sound switch is the classic modes' too. Reached from "Main", the
// record made there stays and this copy removes itself; started straight
// into a classic scene, this one is the record.
void BeginClassicScene(World& world) {
    DefinePlayLayers(world);  // balls never touch balls
    world.System<ClothSystem>();
    world.System<UiSystem>();
    world.CreateGameObject("DataManager")->AddComponent<DataManager>();
    world.CreateGameObject("RecordReporter")->AddComponent<FrontendStateReporter>()->reportMenu = false;
    // The banner belongs to the main menu: kept down here, also when the
    // advert manager's first request is answered after the player came in.
    world.CreateGameObject("BannerPlacement")->AddComponent<BannerPlacement>();
}

// ------------------------------------------------------------ play scenes
struct PlayScene {
    GameObject* controllerObj = nullptr;
    GameController* gc = nullptr;
    Shooter* shooter = nullptr;
    Basket basket;
    Transform* canvas = nullptr;
    Transform* hud = nullptr;
    GameObject* popupPivot = nullptr;  // where the score pop-ups start
};

// The help panel: how the mode goes, the start button and, where the mode
// has one, the do-not-show-again switch.
GameObject* BuildHelpPanel(World& w, PlayScene& s, const std::string& title, const std::string& text,
                           std::function<void()> noShowAgain) {
    GameObject* panel = MakePanel(w, s.canvas, "StartPanel", {760, 470}, title, false, {0, -40});
    Transform* card = panel->transform()->Find("Card");
    MakeText(w, card, "HelpText", RectDef::At({0.5f, 0.5f}, {0, 45}, {680, 200}), text, 30)->wrap = true;
    GameController* gc = s.gc;
    MakeClassicButton(w, card, "StartButton", "PLAY", {noShowAgain ? 200.0f : 0.0f, -160}, {260, 92},
                      [gc] { gc->StartPlay(); });
    if (noShowAgain)
        MakeSwitch(w, card, "NoShowAgainToggle", "Don't show again", {-150, -160}, std::move(noShowAgain))
            ->SetIsOnWithoutNotify(false);
    return panel;
}

PlayScene BuildPlayScene(World& w, Mode mode) {
    BeginClassicScene(w);
    PlayScene s;

    // ------------------------------------------------ controller (its mode rules
    // join the same object once the mode's interface is built)
    s.controllerObj = w.CreateGameObject("GameController");
    s.controllerObj->AddComponent<AudioSource>();  // the mode's jingles (and Time Attack's tick)
    s.gc = s.controllerObj->AddComponent<GameController>();

    // ------------------------------------------------ court
    const Vector3 ringWorld = T::kBasketRoot + T::kRingLocal;
    BuildClassicArena(w, ringWorld.x);
    s.basket = BuildBasket(w, T::kBasketRoot);
    s.popupPivot = w.CreateGameObject("PopupPivot", s.basket.root->transform());
    s.popupPivot->transform()->SetLocalPosition(T::kRingLocal + T::kPopupFromRing);
    art::Volume(w, "PlayZone", "Untagged", T::kPlayZoneCentre, T::kPlayZoneSize);
    art::Volume(w, "DeadZoneBehind", "deadZone", {T::kDeadZoneBehindX, 0, 0}, T::kDeadZoneSize);
    art::Volume(w, "DeadZoneBeyond", "deadZone", {T::kDeadZoneBeyondX, 0, 0}, T::kDeadZoneSize);
    AddSoundController(w);

    // ------------------------------------------------ camera
    // Start with the view's left edge on the pivot: the first ball's zoom is
    // worked out from the view as it stands when the ball is placed.
    const float startX = T::kLeftPivotX + T::kCameraStartSize * w.screen().Aspect();
    Camera* cam = BuildClassicCamera(w, startX, T::kCameraY, T::kCameraStartSize);
    GameObject* pivot = w.CreateGameObject("LeftSidePivot");
    pivot->transform()->SetPosition({T::kLeftPivotX, 0, 0});
    auto* adaptive = cam->gameObject()->AddComponent<AdaptiveCamera>();
    adaptive->randomColors = kArenaColours;
    adaptive->leftSidePivot = pivot;
    adaptive->resizeTime = 1;
    adaptive->CamExtraMode = mode == Mode::Arcade       ? AdaptiveCamera::Mode::RandomChoice
                             : mode == Mode::TimeAttack ? AdaptiveCamera::Mode::FollowBall
                                                        : AdaptiveCamera::Mode::UnderBoard;

    // ------------------------------------------------ shooter
    GameObject* shooterObj = w.CreateGameObject("Shooter");
    s.shooter = shooterObj->AddComponent<Shooter>();
    s.shooter->net = s.basket.net;
    s.shooter->BallPrefab = MakeClassicBall;
    s.shooter->TrajectoryPointPrefab = MakeTrajectoryDot;
    s.shooter->power = T::kPower;
    s.gc->shooter = s.shooter;

    // ------------------------------------------------ interface
    Canvas* canvas = MakeCanvas(w, "ClassicCanvas", 10);
    s.canvas = canvas->transform();
    s.hud = UiObject(w, "Hud", s.canvas, RectDef::Stretch())->transform();
    // In the top right corner whatever the canvas's extent (narrower and lower with the larger text).
    Button* pauseButton = MakeClassicButton(
        w, s.hud, "PauseButton", "II", {0, 0}, {96, 96}, [gc = s.gc] { gc->togglePause(); }, false);
    RectTransform* pauseRect = pauseButton->GetComponent<RectTransform>();
    pauseRect->anchorMin = pauseRect->anchorMax = {1, 1};
    pauseRect->anchoredPosition = {-68, -68};

    // Max height read-out of the special camera: shown only while it films,
    // below the score card and the Arcade bar under it (ending 147 down), so
    // that it hides neither's caption.
    RectTransform* readout = UiObject(w, "MaxHeight", s.hud, RectDef::At({0.5f, 1}, {0, -225}, {360, 110}));
    AddCard(readout->gameObject());
    MakeText(w, readout->transform(), "Caption", RectDef::At({0.5f, 1}, {0, -24}, {340, 36}), "MAX HEIGHT", 24,
             kAccent);
    s.gc->maxHeightTxt = MakeText(w, readout->transform(), "maxHeightTxt", RectDef::At({0.5f, 0}, {0, 36}, {340, 60}),
                                  "0.00 M", 46);
    readout->gameObject()->SetActive(false);

    // Pause and end panels. The pause's middle rows go two abreast, so that
    // the card with the settings button stays as low as it was.
    GameObject* pause = MakePanel(w, s.canvas, "PausePanel", {680, 460}, "PAUSED", false, {0, -40});
    Transform* pc = pause->transform()->Find("Card");
    GameController* gc = s.gc;
    MakeClassicButton(w, pc, "ResumeButton", "RESUME", {0, 80}, {600, 76}, [gc] { gc->togglePause(); });
    MakeClassicButton(
        w, pc, "SettingsButton", "SETTINGS", {-155, -2}, {290, 70}, [gc] { gc->openSettings(); }, false);
    MakeClassicButton(
        w, pc, "RestartButton", "RESTART", {155, -2}, {290, 70}, [gc] { gc->Restart(); }, false);
    MakeClassicButton(
        w, pc, "AimButton", "SWITCH AIM", {-155, -84}, {290, 70}, [gc] { gc->switchAim(); }, false);
    MakeClassicButton(
        w, pc, "ResetButton", "RESET RECORDS", {155, -84}, {290, 70}, [gc] { gc->ClearPreferences(); }, false);
    MakeClassicButton(
        w, pc, "MenuButton", "MENU", {0, -166}, {600, 70}, [gc] { gc->loadMenu(); }, false);
    s.gc->pausePanel = pause;
    GameObject* complete = MakePanel(w, s.canvas, "CompletePanel", {620, 380}, "GAME OVER", false, {0, -40});
    Transform* cc = complete->transform()->Find("Card");
    MakeText(w, cc, "Note", RectDef::At({0.5f, 0.5f}, {0, 40}, {560, 60}), "Your score is at the top", 28);
    MakeClassicButton(w, cc, "RetryButton", "PLAY AGAIN", {0, -50}, {420, 84}, [gc] { gc->Restart(); });
    MakeClassicButton(
        w, cc, "CompleteMenuButton", "MENU", {0, -140}, {420, 76}, [gc] { gc->loadMenu(); }, false);
    s.gc->completePanel = complete;
    // The settings every mode shares, over the pause; its aim row is this
    // mode's own preference, and the sound it sets is the classic master volume.
    ::SettingsUI* settings = BuildSettingsPanel(w, s.canvas);
    settings->pullBackShown = [gc] { return gc->inverseAim(); };
    settings->setPullBack = [gc](bool on) { gc->SetInverseAim(on); };
    settings->onChanged = [gc] { gc->ApplySettings(); };
    s.gc->settingsPanel = settings->gameObject();
    w.CreateGameObject("StateReporters")->AddComponent<ClassicReporter>();
    return s;
}

// The score and best texts and the pop-ups both Arcade and Time Attack show.
struct ScoreHud {
    Label* score = nullptr;
    Label* best = nullptr;
    Label* plusScore = nullptr;
    Label* plusDots = nullptr;
};
ScoreHud BuildScoreHud(World& w, PlayScene& s) {
    ScoreHud h;
    RectTransform* card = UiObject(w, "ScoreCard", s.hud, RectDef::At({0.5f, 1}, {0, -62}, {340, 112}));
    AddCard(card->gameObject());
    h.score = MakePulsingText(w, card->transform(), "scoreTxt", RectDef::At({0.5f, 1}, {0, -44}, {320, 70}), "0", 64);
    h.best = MakePulsingText(w, card->transform(), "bestScoreTxt", RectDef::At({0.5f, 0}, {0, 20}, {320, 34}),
                             "BEST SCORE - 0", 24, Color(0.85f, 0.88f, 0.95f, 1));
    h.plusScore = MakePopup(w, s.hud, "plusScoreTxt", {0, 60}, 56, kAccent, 2, s.popupPivot);
    h.plusDots = MakePopup(w, s.hud, "plusDotsTxt", {0, -40}, 44, Color(0.55f, 0.85f, 1, 1), 2);
    h.plusDots->text = "LONG AIM!";
    return h;
}

BoxCollider* SpawnBox(World& w, Vector3 centre, Vector3 size) {
    return art::Volume(w, "SpawnArea", "Untagged", centre, size)->GetComponent<BoxCollider>();
}

}  // namespace

// ------------------------------------------------------------ Arcade
void BuildArcadeScene(World& world) {
    PlayScene s = BuildPlayScene(world, Mode::Arcade);
    auto* mode = s.controllerObj->AddComponent<ControllerArcade>();
    mode->startPanel = BuildHelpPanel(world, s, "ARCADE",
                                      "Drag and release to throw.\nA miss costs a ball, a clean basket wins one back.\n"
                                      "Streaks pay more; fill the bar for a super ball.",
                                      [mode] { mode->toggleNoShowAgain(); });
    ScoreHud h = BuildScoreHud(world, s);
    mode->scoreTxt = h.score;
    mode->bestScoreTxt = h.best;
    mode->plusScoreTxt = h.plusScore;
    mode->plusDotsTxt = h.plusDots;

    // Balls left, with the icon that pulses when one is won.
    RectTransform* balls = UiObject(world, "BallsCard", s.hud, RectDef::At({0, 1}, {130, -62}, {220, 96}));
    AddCard(balls->gameObject());
    Image* icon = AddIcon(world, balls->transform(), "BallIcon", Icons::Basketball(96), Colors::white, 0);
    icon->rectTransform()->Apply(RectDef::At({0, 0.5f}, {52, 0}, {72, 72}));
    mode->ballIcon = icon->gameObject()->AddComponent<Transformer>();
    mode->ballsCountTxt = MakeText(world, balls->transform(), "ballsCountTxt",
                                   RectDef::At({1, 0.5f}, {-62, 0}, {110, 70}), "10", 56);
    mode->plusBallTxt = MakePopup(world, s.hud, "plusBallTxt", {-510, 170}, 44, Color(0.5f, 1, 0.5f, 1), 3);
    mode->plusBallTxt->text = "+1";

    // The super-ball bar under the score.
    RectTransform* bar = UiObject(world, "SuperBallBar", s.hud, RectDef::At({0.5f, 1}, {0, -136}, {300, 22}));
    AddCard(bar->gameObject(), Color(0.05f, 0.06f, 0.1f, 0.85f));
    RectTransform* fill = UiObject(world, "superBallIcon", bar->transform(), RectDef::Stretch(Vector4(3)));
    Image* fillImg = AddCard(fill->gameObject(), Color(1, 0.55f, 0.1f, 1));
    fillImg->type = ImageType::Filled;
    fillImg->fillMethod = FillMethod::Horizontal;
    fillImg->fillAmount = 0;
    fill->gameObject()->AddComponent<Transformer>();
    mode->superBallIcon = fillImg;

    // The super ball's flames, ridden by the waiting ball once it is ready.
    GameObject* fx = world.CreateGameObject("SuperBallEffect");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->loop = true;
    ps->rateOverTime = 50;
    ps->startLifetime = FloatRange(0.3f, 0.55f);
    ps->startSpeed = FloatRange(0.5f, 1.4f);
    ps->startSize = FloatRange(0.5f, 0.9f);
    ps->shape = ParticleSystem::ShapeType::Sphere;
    ps->shapeRadius = T::kBallRadius * 0.9f;
    ps->gravityModifier = -0.25f;
    ps->colorOverLifetime = Gradient{
        {{0, {1, 0.6f, 0.1f, 1}}, {0.6f, {1, 0.3f, 0.05f, 0.7f}}, {1, {0.6f, 0.1f, 0, 0}}}};
    ps->sizeOverLifetime = Curve::Linear(1, 0.2f);
    ps->sprite = Sprites::Glow(64);
    ps->additive = true;
    ps->sortingOrder = 4;
    fx->SetActive(false);
    mode->superBallEffect = fx;

    mode->spawnCollider = SpawnBox(world, T::kSpawnBoxCentre, T::kSpawnBoxSize);
}

// ------------------------------------------------------------ Time Attack
void BuildTimeAttackScene(World& world) {
    PlayScene s = BuildPlayScene(world, Mode::TimeAttack);
    s.controllerObj->GetComponent<AudioSource>()->clip = SoundBank::Shared().uiClick;  // the clock's tick
    auto* mode = s.controllerObj->AddComponent<ControllerTimeAttack>();
    mode->startPanel = BuildHelpPanel(world, s, "TIME ATTACK",
                                      "Drag and release to throw.\nThe clock runs down; baskets add time,\n"
                                      "clean ones twice as much.",
                                      nullptr);
    ScoreHud h = BuildScoreHud(world, s);
    mode->scoreTxt = h.score;
    mode->bestScoreTxt = h.best;
    mode->plusScoreTxt = h.plusScore;
    mode->plusDotsTxt = h.plusDots;

    // The time bar with its clock icon.
    RectTransform* bar = UiObject(world, "TimeBar", s.hud, RectDef::At({0, 1}, {250, -62}, {420, 44}));
    AddCard(bar->gameObject(), Color(0.05f, 0.06f, 0.1f, 0.85f));
    RectTransform* fill = UiObject(world, "TimeFill", bar->transform(), RectDef::Stretch(Vector4(5)));
    Image* fillImg = AddCard(fill->gameObject(), kAccent);
    fillImg->type = ImageType::Filled;
    fillImg->fillMethod = FillMethod::Horizontal;
    auto* slider = bar->gameObject()->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = T::kTimeBarMax;
    slider->fillRect = fillImg;
    slider->SetValue(T::kTimeBarMax);
    mode->timeSlider = slider;
    RectTransform* clock = UiObject(world, "TimeIcon", s.hud, RectDef::At({0, 1}, {36, -62}, {60, 60}));
    auto* clockImg = clock->gameObject()->AddComponent<Image>();
    clockImg->sprite = Sprites::Ring(96, 14);
    clockImg->color = kAccent;
    clockImg->raycastTarget = false;
    // Two hands from the centre: ten past the hour, drawn as thin bars.
    for (auto [name, rect] : {std::pair{"MinuteHand", RectDef::At({0.5f, 0.5f}, {0, 9}, {6, 22})},
                              std::pair{"HourHand", RectDef::At({0.5f, 0.5f}, {7, 0}, {16, 6})}}) {
        auto* hand = UiObject(world, name, clock->transform(), rect)->gameObject()->AddComponent<Image>();
        hand->sprite = Sprites::White();
        hand->color = kAccent;
        hand->raycastTarget = false;
    }
    mode->TimeIcon = clock->gameObject()->AddComponent<Transformer>();

    mode->spawnCollider = SpawnBox(world, {12, 4, 0}, {24, 3, 1});
}

// ------------------------------------------------------------ Distance
void BuildDistanceScene(World& world) {
    PlayScene s = BuildPlayScene(world, Mode::Distance);
    auto* mode = s.controllerObj->AddComponent<ControllerDistance>();
    mode->startPanel = BuildHelpPanel(world, s, "DISTANCE",
                                      "Drag and release to throw.\nA basket sends you further back,\n"
                                      "a miss one step closer. At 0 the run ends.",
                                      [mode] { mode->toggleNoShowAgain(); });
    RectTransform* card = UiObject(world, "DistanceCard", s.hud, RectDef::At({0.5f, 1}, {0, -62}, {340, 112}));
    AddCard(card->gameObject());
    mode->distanceTxt = MakeText(world, card->transform(), "distanceTxt", RectDef::At({0.5f, 1}, {0, -44}, {320, 70}),
                                 "1m", 64);
    mode->bestDistanceTxt = MakePulsingText(world, card->transform(), "bestDistanceTxt",
                                            RectDef::At({0.5f, 0}, {0, 20}, {320, 34}), "RECORD - 1m", 24,
                                            Color(0.85f, 0.88f, 0.95f, 1));
    mode->plusDistanceTxt = MakePopup(world, s.hud, "plusDistanceTxt", {0, 60}, 56, kAccent, 2, s.popupPivot);
}

// ------------------------------------------------------------ Menu
void BuildMenuScene(World& world) {
    BeginClassicScene(world);
    const Vector3 ringWorld = T::kBasketRoot + T::kRingLocal;
    BuildClassicArena(world, ringWorld.x);
    Basket basket = BuildBasket(world, T::kBasketRoot);
    AddSoundController(world);
    // The view: the basket on the left, the demonstration ball on the right,
    // the menu over the court's free middle.
    BuildClassicCamera(world, ringWorld.x + 9.5f, 6.5f, 7);

    // The demonstration ball throws itself at the rim again and again.
    BallPartsDef def;
    def.name = "AutoThrowBall";
    def.radius = T::kBallRadius;
    def.mass = T::kBallMass;
    def.bounciness = T::kBallBounciness;
    BallParts ball = BuildBallParts(world, def);
    ball.root->transform()->SetPosition(ringWorld + T::kMenuThrowFromRing);
    ball.root->AddComponent<AutoThrow>();
    basket.net->SetSphereColliders({ClothColliderPair{ball.sphere, nullptr}});

    Canvas* canvas = MakeCanvas(world, "MenuCanvas", 10);
    Transform* c = canvas->transform();
    GameObject* menuObj = world.CreateGameObject("MenuController");
    auto* menu = menuObj->AddComponent<MenuController>();

    RectTransform* column = UiObject(world, "Modes", c, RectDef::At({0.66f, 0.5f}, {0, 0}, {460, 620}));
    AddCard(column->gameObject());
    MakeText(world, column->transform(), "Title", RectDef::At({0.5f, 1}, {0, -64}, {420, 80}), "CLASSIC", 66, kAccent);
    MakeText(world, column->transform(), "Subtitle", RectDef::At({0.5f, 1}, {0, -126}, {420, 40}),
             "drag, release, swish", 28, Color(0.85f, 0.88f, 0.95f, 1));
    Transform* col = column->transform();
    MakeClassicButton(world, col, "ArcadeButton", "ARCADE", {0, 110}, {360, 92}, [menu] { menu->StartArcadeMode(); });
    MakeClassicButton(world, col, "TimeAttackButton", "TIME ATTACK", {0, 4}, {360, 92},
                      [menu] { menu->StartTimeAttackMode(); });
    MakeClassicButton(world, col, "DistanceButton", "DISTANCE", {0, -102}, {360, 92},
                      [menu] { menu->StartDistanceMode(); });
    MakeClassicButton(
        world, col, "SettingsButton", "SETTINGS", {0, -226}, {360, 80}, [menu] { menu->switchSettings(); }, false);
    // Back to the main menu, at the top left where every scene keeps its way out.
    ButtonDef back{"BackButton",  RectDef::At({0, 1}, {40, -36}, {220, 84}, {0, 1}),
                   "BACK",        Color(0.2f, 0.24f, 0.36f, 0.95f),
                   Colors::white, 36};
    MakeButton(world, c, back)->onClick.AddListener([menu] { menu->BackToMain(); });
    // The scene-change holder for a start straight into this menu (--scene
    // Menu); reached from "Main", the registered one stays and this copy idles.
    world.CreateGameObject("SceneGlobal")->AddComponent<SceneGlobal>();

    GameObject* settings = MakePanel(world, c, "PanelSettings", {620, 440}, "SETTINGS");
    Transform* sc = settings->transform()->Find("Card");
    menu->soundToggle = MakeSwitch(world, sc, "SoundToggle", "Sound", {0, 70}, [menu] { menu->switchSound(); });
    menu->inverseAimToggle = MakeSwitch(world, sc, "InverseAimToggle", "Pull back to shoot", {0, -30},
                                        [menu] { menu->switchShadow(); });
    MakeClassicButton(world, sc, "CloseSettingsButton", "DONE", {0, -150}, {300, 84},
                      [menu] { menu->switchSettings(); });
    menu->panelSettings = settings;
    world.CreateGameObject("StateReporters")->AddComponent<ClassicMenuReporter>()->menu = menu;
}

void RegisterClassicScenes(World& world) {
    world.RegisterScene(kMenuScene, BuildMenuScene);
    world.RegisterScene(kArcadeScene, BuildArcadeScene);
    world.RegisterScene(kTimeAttackScene, BuildTimeAttackScene);
    world.RegisterScene(kDistanceScene, BuildDistanceScene);
}

}  // namespace content::classic
