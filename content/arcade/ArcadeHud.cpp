// What the player reads in "PlayArcade": the progress board, the counters,
// the end panel, the notices, the first-game hint and the exit button.
#include <string>
#include <vector>

#include "content/arcade/ArcadeTuning.h"
#include "content/arcade/detail/ArcadeParts.h"
#include "content/frontend/FrontendArt.h"
#include "content/frontend/FrontendDialogs.h"
#include "content/shared/CourtArt.h"
#include "content/shared/SceneParts.h"
#include "engine/ui/UI.h"
#include "game/arcade/ADSBonusBallUI.h"
#include "game/arcade/FaildUI.h"
#include "game/arcade/Map.h"
#include "game/arcade/ShowGameScore.h"
#include "game/arcade/ShowLeftBallNum.h"
#include "game/arcade/UIGetRoot.h"
#include "game/arcade/UIManager.h"
#include "game/audio/UISound.h"
#include "game/frontend/FirstGameShow.h"

using namespace eng;
using T = content::arcade::ArcadeTuning;
namespace fe = content::frontend;

namespace content::arcade::detail {
namespace {

constexpr Color kDim{0.5f, 0.5f, 0.5f, 1};           // Map's grey
constexpr Color kLampBack{0.1f, 0.11f, 0.16f, 1};
constexpr Color kLabel{0.85f, 0.88f, 0.95f, 1};

// A lamp: a dark socket that is always there and the lit disc on top, which
// is what the board shows and hides. Returns the lit part.
GameObject* Lamp(World& w, Transform* parent, const std::string& name, Vector3 pos, Color lit, float size = 0.55f) {
    art::SpriteObject(w, name + "Socket", Sprites::Circle(64), pos, {size * 1.3f, size * 1.3f}, kLampBack, 41, parent);
    SpriteRenderer* on = art::SpriteObject(w, name, Sprites::Circle(64), pos + Vector3(0, 0, -0.01f), {size, size},
                                           lit, 42, parent);
    return on->gameObject();
}

// A row of n lamps centred on x0 (board units), each lit in colour c.
std::vector<Ref<GameObject>> LampRow(World& w, Transform* parent, const std::string& name, int n, Vector3 first,
                                     float step, Color c) {
    std::vector<Ref<GameObject>> out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(Lamp(w, parent, name + std::to_string(i + 1), first + Vector3(step * i, 0, 0), c));
    return out;
}

TextMesh* Caption(World& w, Transform* parent, const std::string& text, Vector3 pos, float size = 0.55f) {
    TextMesh* t = art::TextObject(w, "Caption", text, pos, size, kLabel, 42, parent);
    t->outlineColor = Color(0, 0, 0, 0);
    return t;
}

int MaxOf(std::initializer_list<int> v) {
    int m = 0;
    for (int x : v) m = x > m ? x : m;
    return m;
}

}  // namespace

Map* BuildProgressBoard(World& world, BoxCollider* offerCollider) {
    GameObject* root = world.CreateGameObject("ProgressBoard");
    auto* anchor = root->AddComponent<ViewAnchor>();
    anchor->viewport = {0.5f, 1};
    anchor->offset = {0, -2.1f};
    Transform* r = root->transform();
    // The card behind the lamps.
    SpriteRenderer* card = art::SpriteObject(world, "Card", Sprites::RoundedRect(96, 96, 28), {0, 0, 0.05f},
                                             {23, 3.4f}, Color(0.03f, 0.04f, 0.09f, 0.78f), 40, r);
    card->drawMode = SpriteRenderer::DrawMode::Sliced;

    auto* map = root->AddComponent<Map>();
    map->fADSTime = T::fADSTime;
    map->sprLampOff = art::LampOff();
    map->sprLampGreen = art::LampGreen();
    map->sprLampRed = art::LampRed();

    // ------------------------------------------------ rim stages (one panel at a time)
    const Vector3 stageAt{-7.6f, 0, 0};
    GameObject* open = world.CreateGameObject("objLanbanOpen", r);
    open->transform()->SetLocalPosition(stageAt);
    Caption(world, open->transform(), "NEXT RIM", {0, 0.85f, 0});
    const int openLamps = MaxOf({T::nOpen2RimNum, T::nOpen3RimNum});
    map->objOpenLanbanLightOn = LampRow(world, open->transform(), "OpenLamp", openLamps,
                                        {-(openLamps - 1) * 0.45f, -0.35f, 0}, 0.9f, art::kAccent);

    GameObject* move = world.CreateGameObject("objLanbanMove", r);
    move->transform()->SetLocalPosition(stageAt);
    Caption(world, move->transform(), "RIMS MOVE", {0, 0.85f, 0});
    const int moveLamps = MaxOf({T::nStartMove1RimNum, T::nStartMove2RimNum, T::nStartMove3RimNum});
    map->objMoveLanbanLightOn = LampRow(world, move->transform(), "MoveLamp", moveLamps,
                                        {-(moveLamps - 1) * 0.45f, -0.35f, 0}, 0.9f, Color(0.4f, 0.8f, 1, 1));

    GameObject* lights = world.CreateGameObject("objLanbanLight1", r);
    lights->transform()->SetLocalPosition(stageAt);
    Caption(world, lights->transform(), "LIGHT ALL 3", {0, 0.85f, 0});
    GameObject* litParts[3];
    SpriteRenderer* rimLamps[3];
    for (int i = 0; i < 3; ++i) {
        const Vector3 at{-1.5f + 1.5f * i, -0.35f, 0};
        // The lit part is a glow behind the symbol; the symbol itself changes
        // picture with the state (ring, check mark, flame), not only colour.
        litParts[i] = art::SpriteObject(world, "objLanban" + std::to_string(i + 1) + "LightOn", Sprites::Glow(64),
                                        at + Vector3(0, 0, 0.01f), {1.5f, 1.5f}, Color(1, 1, 1, 0.55f), 41,
                                        lights->transform())
                          ->gameObject();
        rimLamps[i] = art::SpriteObject(world, "sprLanban" + std::to_string(i + 1) + "Light", art::LampOff(), at,
                                        {0.85f, 0.85f}, kDim, 43, lights->transform());
        TextMesh* n = Caption(world, lights->transform(), std::to_string(i + 1), at + Vector3(0.55f, -0.45f, 0), 0.4f);
        n->sortingOrder = 44;
    }
    map->objLanbanOpen = open;
    map->objLanbanMove = move;
    map->objLanbanLight1 = lights;
    map->objLanban1LightOn = litParts[0];
    map->objLanban2LightOn = litParts[1];
    map->objLanban3LightOn = litParts[2];
    map->sprLanban1Light = rimLamps[0];
    map->sprLanban2Light = rimLamps[1];
    map->sprLanban3Light = rimLamps[2];

    // ------------------------------------------------ three-ball shot
    GameObject* three = world.CreateGameObject("ThreeBall", r);
    three->transform()->SetLocalPosition({-1.6f, 0, 0});
    Caption(world, three->transform(), "3 BALLS", {0, 0.85f, 0});
    for (int i = 0; i < 3; ++i)
        map->sprShowThreeBall.emplace_back(art::SpriteObject(world, "sprShowThreeBall" + std::to_string(i + 1),
                                                             Sprites::Circle(64), {-0.55f + 0.55f * i, 0.1f, 0},
                                                             {0.45f, 0.45f}, kDim, 43, three->transform()));
    map->objThreeLightOn = LampRow(world, three->transform(), "ThreeLamp", T::nThreeBallNum,
                                   {-(T::nThreeBallNum - 1) * 0.35f, -0.75f, 0}, 0.7f, art::kAccent);

    // ------------------------------------------------ fire ball
    GameObject* fire = world.CreateGameObject("FireBall", r);
    fire->transform()->SetLocalPosition({3.0f, 0, 0});
    Caption(world, fire->transform(), "FIRE BALL", {0, 0.85f, 0});
    map->sprShowFireBall =
        art::SpriteObject(world, "sprShowFireBall", Sprites::Flame(96), {0, 0.1f, 0}, {0.6f, 0.6f}, kDim, 43,
                          fire->transform());
    map->objFireLightOn = LampRow(world, fire->transform(), "FireLamp", T::nFireBallNum,
                                  {-(T::nFireBallNum - 1) * 0.35f, -0.75f, 0}, 0.7f, Color(1, 0.45f, 0.1f, 1));
    {
        GameObject* psObj = world.CreateGameObject("objFireBallPs", fire->transform());
        psObj->transform()->SetLocalPosition({0, 0.1f, -0.02f});
        auto* ps = psObj->AddComponent<ParticleSystem>();
        ps->loop = true;
        ps->rateOverTime = 24;
        ps->startLifetime = FloatRange(0.3f, 0.6f);
        ps->startSpeed = FloatRange(0.3f, 0.9f);
        ps->startSize = FloatRange(0.25f, 0.5f);
        ps->shapeRadius = 0.2f;
        ps->gravityModifier = -0.15f;
        ps->simulationSpace = ParticleSystem::SimulationSpace::Local;
        ps->colorOverLifetime = Gradient{{{0, {1, 0.8f, 0.3f, 1}}, {1, {1, 0.2f, 0, 0}}}};
        ps->sprite = Sprites::Glow(64);
        ps->additive = true;
        ps->sortingOrder = 44;
        map->objFireBallPs = psObj;
    }

    // ------------------------------------------------ advert gauge
    GameObject* ads = world.CreateGameObject("AdvertGauge", r);
    ads->transform()->SetLocalPosition({7.9f, 0, 0});
    Caption(world, ads->transform(), "AD BALL", {0, 0.85f, 0});
    // The track: the gauge rises along it (local y -6 to -2 of a parent at
    // quarter scale, so one board unit of travel).
    GameObject* track = world.CreateGameObject("Track", ads->transform());
    track->transform()->SetLocalPosition({-1.1f, 0.45f, 0});
    track->transform()->SetLocalScale(Vector3(0.3f));
    SpriteRenderer* rail = art::SpriteObject(world, "Rail", Sprites::RoundedRect(32, 96, 14), {0, -4, 0.01f},
                                             {0.9f, 4.9f}, kLampBack, 41, track->transform());
    rail->drawMode = SpriteRenderer::DrawMode::Sliced;
    GameObject* gauge = world.CreateGameObject("objADSLight", track->transform());
    gauge->transform()->SetLocalPosition({0, -6, 0});
    map->objADSLight = gauge;
    map->sprADSLight = art::SpriteObject(world, "sprADSLight", Sprites::Circle(64), Vector3(0), {1.1f, 1.1f}, kDim,
                                         43, gauge->transform());
    TextMesh* tv = Caption(world, ads->transform(), "x5", {0.4f, -0.25f, 0}, 0.6f);
    tv->color = Color(0.55f, 0.8f, 1, 1);
    map->colliderADS = offerCollider;

    // Hidden when the board starts: the later panels and every lit lamp.
    map->objsStartHid = {move, lights, litParts[0], litParts[1], litParts[2], map->objFireBallPs};
    for (auto& l : map->objOpenLanbanLightOn) map->objsStartHid.push_back(l);
    for (auto& l : map->objMoveLanbanLightOn) map->objsStartHid.push_back(l);
    for (auto& l : map->objThreeLightOn) map->objsStartHid.push_back(l);
    for (auto& l : map->objFireLightOn) map->objsStartHid.push_back(l);
    return map;
}

void BuildCounters(World& world) {
    // Run total, top left (right of the exit button).
    GameObject* score = world.CreateGameObject("ScoreCounter");
    auto* sa = score->AddComponent<ViewAnchor>();
    sa->viewport = {0, 1};
    sa->offset = {6.6f, -1.25f};
    Caption(world, score->transform(), "SCORE", {0, 0.75f, 0}, 0.5f)->color = art::kAccent;
    GameObject* scoreText = world.CreateGameObject("txt3dScore", score->transform());
    scoreText->transform()->SetLocalPosition({0, -0.3f, 0});
    TextMesh* st = scoreText->AddComponent<TextMesh>();
    st->characterSize = 1.3f;
    st->fontSize = 96;
    st->bold = true;
    st->outlineColor = art::kTextOutline;
    st->sortingOrder = 45;
    scoreText->AddComponent<ShowGameScore>();

    // Balls left, top right: a ball and "x15".
    GameObject* balls = world.CreateGameObject("BallCounter");
    auto* ba = balls->AddComponent<ViewAnchor>();
    ba->viewport = {1, 1};
    ba->offset = {-3.4f, -1.3f};
    SpriteRenderer* icon = art::SpriteObject(world, "BallIcon", Sprites::Circle(64), {-1.3f, 0, 0}, {1.1f, 1.1f},
                                             Color(0.93f, 0.45f, 0.12f, 1), 44, balls->transform());
    (void)icon;
    GameObject* ballText = world.CreateGameObject("txt3dBallNum", balls->transform());
    ballText->transform()->SetLocalPosition({0.5f, 0, 0});
    TextMesh* bt = ballText->AddComponent<TextMesh>();
    bt->characterSize = 1.2f;
    bt->fontSize = 96;
    bt->bold = true;
    bt->outlineColor = art::kTextOutline;
    bt->sortingOrder = 45;
    auto* left = ballText->AddComponent<ShowLeftBallNum>();
    GameObject* addAt = world.CreateGameObject("tranShowAddBallPos", balls->transform());
    addAt->transform()->SetLocalPosition({0.3f, -2.5f, -0.1f});
    left->tranShowAddBallPos = addAt->transform();
}

namespace {

// A full-screen dimmed panel with a card in the middle.
struct Panel {
    RectTransform* root = nullptr;
    RectTransform* card = nullptr;
};

Panel MakePanel(World& w, Transform* canvas, const std::string& name, Vector2 cardSize, bool dim) {
    Panel p;
    p.root = fe::UiObject(w, name, canvas, RectDef::Stretch());
    if (dim) fe::AddCard(p.root->gameObject(), Color(0, 0, 0, 0.45f), /*raycastTarget=*/true)->sprite = nullptr;
    p.root->gameObject()->AddComponent<UIPanel>();
    p.card = fe::UiObject(w, "Card", p.root->transform(), RectDef::At({0.5f, 0.5f}, {0, 0}, cardSize));
    fe::AddCard(p.card->gameObject());
    return p;
}

void ClickSound(Button* b) {
    auto* s = b->gameObject()->AddComponent<UISound>();
    Ref<UISound> ref(s);
    b->onClick.AddListener([ref] {
        if (ref) ref->OnClick();
    });
}

}  // namespace

void BuildInterface(World& world) {
    Canvas* canvas = fe::MakeCanvas(world, "PlayCanvas", 10);
    canvas->gameObject()->AddComponent<UIGetRoot>();
    Transform* c = canvas->transform();

    // Bad-ball notice: never in the way of a press.
    RectTransform* bad = fe::UiObject(world, "uisBadball", c, RectDef::At({0.5f, 0.62f}, {0, 0}, {560, 120}));
    fe::AddCard(bad->gameObject(), Color(0.45f, 0.05f, 0.04f, 0.82f));
    RectTransform* badTitle = fe::UiObject(world, "Title", bad->transform(), RectDef::At({0.5f, 1}, {0, -12}, {540, 56}, {0.5f, 1}));
    fe::AddLabel(badTitle->gameObject(), "BAD BALL", 46, true, Colors::white);
    RectTransform* badText = fe::UiObject(world, "Text", bad->transform(), RectDef::At({0.5f, 0}, {0, 12}, {540, 40}, {0.5f, 0}));
    fe::AddLabel(badText->gameObject(), "Aim short: the dotted line must end before the rim", 22, false, kLabel);

    // First-game hint: a finger showing the swipe.
    RectTransform* hint = fe::UiObject(world, "FirstGameShow", c, RectDef::Stretch());
    RectTransform* finger = fe::UiObject(world, "Finger", hint->transform(), RectDef::At({0.5f, 0.5f}, {200, -70}, {150, 150}));
    auto* fingerImg = finger->gameObject()->AddComponent<Image>();
    fingerImg->sprite = fe::Icons::Finger();
    fingerImg->raycastTarget = false;
    RectTransform* hintText = fe::UiObject(world, "HintText", hint->transform(), RectDef::At({0.5f, 0.2f}, {0, 0}, {800, 50}));
    fe::AddLabel(hintText->gameObject(), "Drag toward the rim and let go", 34, true, Colors::white);
    auto* first = hint->gameObject()->AddComponent<FirstGameShow>();
    first->recttranFinger = finger;

    // The exit button and the leave-game dialog come before the end panel and
    // the notice, which cover them.
    fe::BuildArcadeLeaveGame(world, c);

    // Bonus notice after the advert ball was taken.
    Panel bonus = MakePanel(world, c, "ADSBonusBallUI", {620, 330}, true);
    RectTransform* bt = fe::UiObject(world, "Title", bonus.card->transform(), RectDef::At({0.5f, 1}, {0, -26}, {580, 64}, {0.5f, 1}));
    fe::AddLabel(bt->gameObject(), "BONUS BALL!", 54, true, Color(0.45f, 0.8f, 1, 1));
    RectTransform* bx = fe::UiObject(world, "Text", bonus.card->transform(), RectDef::At({0.5f, 0.55f}, {0, -10}, {560, 90}));
    Label* bl = fe::AddLabel(bx->gameObject(), "Sink it for x5 points,\nx10 in the red rim", 30, false, Colors::white);
    bl->lineSpacing = 1.1f;
    Button* ok = fe::MakeButton(world, bonus.card->transform(), {"btnOk", RectDef::At({0.5f, 0}, {0, 30}, {260, 90}, {0.5f, 0}), "OK"});
    ClickSound(ok);
    auto* bonusUi = bonus.root->gameObject()->AddComponent<ADSBonusBallUI>();
    bonusUi->btnOk = ok;

    // End panel.
    Panel end = MakePanel(world, c, "FaildUI", {640, 420}, true);
    RectTransform* et = fe::UiObject(world, "Title", end.card->transform(), RectDef::At({0.5f, 1}, {0, -24}, {600, 70}, {0.5f, 1}));
    fe::AddLabel(et->gameObject(), "GAME OVER", 60, true, art::kAccent);
    RectTransform* ec = fe::UiObject(world, "Caption", end.card->transform(), RectDef::At({0.5f, 1}, {0, -108}, {600, 36}, {0.5f, 1}));
    fe::AddLabel(ec->gameObject(), "SCORE", 28, true, kLabel);
    RectTransform* es = fe::UiObject(world, "lblEndScore", end.card->transform(), RectDef::At({0.5f, 0.5f}, {0, 8}, {600, 110}));
    Label* endScore = fe::AddLabel(es->gameObject(), "0", 96, true, Colors::white);
    Button* retry = fe::MakeButton(world, end.card->transform(), {"btnRetry", RectDef::At({0.5f, 0}, {-150, 32}, {270, 100}, {0.5f, 0}), "RETRY"});
    Button* exit = fe::MakeButton(world, end.card->transform(),
                                  {"btnExit", RectDef::At({0.5f, 0}, {150, 32}, {270, 100}, {0.5f, 0}), "MENU",
                                   Color(0.2f, 0.23f, 0.32f, 1), Colors::white});
    ClickSound(retry);
    ClickSound(exit);
    auto* faild = end.root->gameObject()->AddComponent<FaildUI>();
    faild->sceneName = FaildUI::SceneName::Arcade;
    faild->btnRetry = retry;
    faild->btnExit = exit;
    faild->lblEndScore = endScore;

    GameObject* uiMgr = world.CreateGameObject("UIManager");
    auto* mgr = uiMgr->AddComponent<UIManager>();
    mgr->uisBadball = bad->gameObject();
    mgr->Falidui = end.root->gameObject();
}

}  // namespace content::arcade::detail
