// What the player reads in "PlayArcade": the progress board, the counters,
// the end panel, the notices, the first-game hint and the exit button.
#include <string>
#include <vector>

#include "content/arcade/ArcadeTuning.h"
#include "content/arcade/detail/ArcadeParts.h"
#include "content/shared/CourtArt.h"
#include "content/shared/FrontendArt.h"
#include "content/shared/PlayInterface.h"
#include "content/shared/SceneParts.h"
#include "game/arcade/Map.h"
#include "game/playui/FaildUI.h"
#include "game/playui/ShowGameScore.h"
#include "game/playui/ShowLeftBallNum.h"

using namespace eng;
using T = content::arcade::ArcadeTuning;
namespace fe = content::frontend;

namespace content::arcade::detail {
namespace {

constexpr Color kDim{0.5f, 0.5f, 0.5f, 1};  // Map's grey
// Shared by the lamp sockets and the advert gauge's rail, so unlit parts look alike.
constexpr Color kLampBack{0.1f, 0.11f, 0.16f, 1};
constexpr Color kLabel{0.85f, 0.88f, 0.95f, 1};

// A lamp: a dark socket that is always there and the lit disc on top, which
// is what the board shows and hides. Returns the lit part.
GameObject* Lamp(World& w, Transform* parent, const std::string& name, Vector3 pos, Color lit, float size = 0.55f) {
    // The socket is 1.3 times as wide as the disc: at the default 0.55 it measures 0.715, which
    // leaves a dark rim of about 0.08 around a lit lamp.
    art::SpriteObject(w, name + "Socket", Sprites::Circle(64), pos, {size * 1.3f, size * 1.3f}, kLampBack, 41, parent);
    SpriteRenderer* on = art::SpriteObject(w, name, Sprites::Circle(64), pos + Vector3(0, 0, -0.01f), {size, size}, lit,
                                           42, parent);
    // Only the disc's object goes back to the caller, so hiding it uncovers the socket instead of
    // leaving a gap in the row.
    return on->gameObject();
}

// A row of n lamps centred on x0 (board units), each lit in colour c.
std::vector<Ref<GameObject>> LampRow(World& w, Transform* parent, const std::string& name, int n, Vector3 first,
                                     float step, Color c) {
    std::vector<Ref<GameObject>> out;
    // The position passed in is the centre of the leftmost lamp, and lamp i sits step * i to its
    // right. Callers centre the row by starting at -(n - 1) * step / 2: three lamps at step 0.9
    // stand at -0.9, 0 and 0.9. Object names count from 1.
    for (int i = 0; i < n; ++i)
        out.emplace_back(Lamp(w, parent, name + std::to_string(i + 1), first + Vector3(step * i, 0, 0), c));
    return out;
}

TextMesh* Caption(World& w, Transform* parent, const std::string& text, Vector3 pos, float size = 0.55f) {
    TextMesh* t = art::TextObject(w, "Caption", text, pos, size, kLabel, 42, parent);
    // Zero alpha leaves captions without an outline, unlike the large counters. The mesh is
    // returned so that callers can change its colour or sorting order.
    t->outlineColor = Color(0, 0, 0, 0);
    return t;
}

int MaxOf(std::initializer_list<int> v) {
    // Starting from 0 means an empty list gives 0, and so does one with only negative numbers; {2,
    // 5, 3} gives 5.
    int m = 0;
    for (int x : v) m = x > m ? x : m;
    return m;
}

}  // namespace

// Builds the board's objects and hands them to one Map component, field by field, as they are
// made. Nothing here switches a lamp or moves the gauge; the function only sets the starting look
// and the list of things to hide. Positions are local to the board's root, so the anchor moves and
// scales everything together.
Map* BuildProgressBoard(World& world, BoxCollider* offerCollider) {
    GameObject* root = world.CreateGameObject("ProgressBoard");
    auto* anchor = root->AddComponent<ViewAnchor>();
    // Top centre of the view. With the offset below and a card 3.4 high, the card spans from 0.4
    // to 3.8 units under the top edge.
    anchor->viewport = {0.5f, 1};
    anchor->offset = {0, -2.1f};
    // Narrow views: a row of its own under the counters, half as big again.
    anchor->narrowOffset = {0, -6.3f};
    anchor->narrowScale = 1.5f;
    // Has to follow the width given to the card below if that changes.
    anchor->maxWidth = 20.6f;  // the card's
    Transform* r = root->transform();
    // The card behind the lamps.
    SpriteRenderer* card = art::SpriteObject(world, "Card", Sprites::RoundedRect(96, 96, 28), {0, 0, 0.05f},
                                             {20.6f, 3.4f}, Color(0.03f, 0.04f, 0.09f, 0.78f), 40, r);
    // Sliced drawing keeps the corners round although a square picture is stretched to 20.6 by
    // 3.4.
    card->drawMode = SpriteRenderer::DrawMode::Sliced;

    auto* map = root->AddComponent<Map>();
    map->fADSTime = T::fADSTime;
    map->sprLampOff = art::LampOff();
    map->sprLampGreen = art::LampGreen();
    map->sprLampRed = art::LampRed();

    // ------------------------------------------------ rim stages (one panel at a time)
    const Vector3 stageAt{-7.6f, 0, 0};
    // This panel and the next two stand on the same spot, so only one may be visible at a time.
    // This one is showing at the start; the other two are in the start-hidden list at the end.
    GameObject* open = world.CreateGameObject("objLanbanOpen", r);
    open->transform()->SetLocalPosition(stageAt);
    Caption(world, open->transform(), "NEXT RIM", {0, 0.85f, 0});
    // One row serves both opening stages, so it is built for the larger goal; sized for the
    // smaller, it would run out of lamps in the other stage.
    const int openLamps = MaxOf({T::nOpen2RimNum, T::nOpen3RimNum});
    // Half a step per gap to the left centres the row: with five lamps it starts at -1.8 and ends
    // at 1.8.
    map->objOpenLanbanLightOn = LampRow(world, open->transform(), "OpenLamp", openLamps,
                                        {-(openLamps - 1) * 0.45f, -0.35f, 0}, 0.9f, art::kAccent);

    GameObject* move = world.CreateGameObject("objLanbanMove", r);
    move->transform()->SetLocalPosition(stageAt);
    Caption(world, move->transform(), "RIMS MOVE", {0, 0.85f, 0});
    // Three stages share this row, sized by the same rule.
    const int moveLamps = MaxOf({T::nStartMove1RimNum, T::nStartMove2RimNum, T::nStartMove3RimNum});
    map->objMoveLanbanLightOn = LampRow(world, move->transform(), "MoveLamp", moveLamps,
                                        {-(moveLamps - 1) * 0.45f, -0.35f, 0}, 0.9f, Color(0.4f, 0.8f, 1, 1));

    GameObject* lights = world.CreateGameObject("objLanbanLight1", r);
    lights->transform()->SetLocalPosition(stageAt);
    Caption(world, lights->transform(), "LIGHT ALL 3", {0, 0.85f, 0});
    GameObject* litParts[3];
    SpriteRenderer* rimLamps[3];
    // The rims' symbols stand at x -1.5, 0 and 1.5 from the panel's centre, in the order of their
    // numbers.
    for (int i = 0; i < 3; ++i) {
        const Vector3 at{-1.5f + 1.5f * i, -0.35f, 0};
        // The lit part is a glow behind the symbol; the symbol itself changes
        // picture with the state (ring, check mark, flame), not only colour.
        litParts[i] = art::SpriteObject(world, "objLanban" + std::to_string(i + 1) + "LightOn", Sprites::Glow(64),
                                        at + Vector3(0, 0, 0.01f), {1.5f, 1.5f}, Color(1, 1, 1, 0.55f), 41,
                                        lights->transform())
                          ->gameObject();
        // Starts with the unlit picture in grey, to match the glow behind it, which starts hidden.
        rimLamps[i] = art::SpriteObject(world, "sprLanban" + std::to_string(i + 1) + "Light", art::LampOff(), at,
                                        {0.85f, 0.85f}, kDim, 43, lights->transform());
        TextMesh* n = Caption(world, lights->transform(), std::to_string(i + 1), at + Vector3(0.55f, -0.45f, 0), 0.4f);
        // Captions are drawn at order 42, below the symbol's 43; without the raise the digit would
        // disappear where the two overlap.
        n->sortingOrder = 44;
    }
    map->objLanbanOpen = open;
    map->objLanbanMove = move;
    map->objLanbanLight1 = lights;
    // Map has a separate field per rim, so index 0 goes to the fields numbered 1. Glow and symbol
    // must keep the same index, or one rim would light another's symbol.
    map->objLanban1LightOn = litParts[0];
    map->objLanban2LightOn = litParts[1];
    map->objLanban3LightOn = litParts[2];
    map->sprLanban1Light = rimLamps[0];
    map->sprLanban2Light = rimLamps[1];
    map->sprLanban3Light = rimLamps[2];

    // ------------------------------------------------ three-ball shot
    GameObject* three = world.CreateGameObject("ThreeBall", r);
    // The four sections are centred at -7.6, -1.6, 3.0 and 7.9 on a card reaching from -10.3 to
    // 10.3. A longer lamp row grows both ways from its section's centre, so raising a goal in the
    // tuning can push it into a neighbour.
    three->transform()->SetLocalPosition({-1.6f, 0, 0});
    Caption(world, three->transform(), "3 BALLS", {0, 0.85f, 0});
    for (int i = 0; i < 3; ++i)
        map->sprShowThreeBall.emplace_back(art::SpriteObject(world, "sprShowThreeBall" + std::to_string(i + 1),
                                                             Sprites::Circle(64), {-0.55f + 0.55f * i, 0.1f, 0},
                                                             {0.45f, 0.45f}, kDim, 43, three->transform()));
    // One lamp for each unit of the goal, in a row below the three ball symbols; with a goal of
    // three they stand at -0.7, 0 and 0.7.
    map->objThreeLightOn = LampRow(world, three->transform(), "ThreeLamp", T::nThreeBallNum,
                                   {-(T::nThreeBallNum - 1) * 0.35f, -0.75f, 0}, 0.7f, art::kAccent);

    // ------------------------------------------------ fire ball
    GameObject* fire = world.CreateGameObject("FireBall", r);
    fire->transform()->SetLocalPosition({3.0f, 0, 0});
    Caption(world, fire->transform(), "FIRE BALL", {0, 0.85f, 0});
    map->sprShowFireBall = art::SpriteObject(world, "sprShowFireBall", Sprites::Flame(96), {0, 0.1f, 0}, {0.6f, 0.6f},
                                             kDim, 43, fire->transform());
    map->objFireLightOn = LampRow(world, fire->transform(), "FireLamp", T::nFireBallNum,
                                  {-(T::nFireBallNum - 1) * 0.35f, -0.75f, 0}, 0.7f, Color(1, 0.45f, 0.1f, 1));
    {
        // The flames have an object of their own so that they can be hidden while the grey symbol
        // stays. They sit slightly nearer than the symbol and sort one above it.
        GameObject* psObj = world.CreateGameObject("objFireBallPs", fire->transform());
        psObj->transform()->SetLocalPosition({0, 0.1f, -0.02f});
        auto* ps = psObj->AddComponent<ParticleSystem>();
        ps->loop = true;
        // At 24 particles a second, each living 0.3 to 0.6 s, about 11 are alive at once.
        ps->rateOverTime = 24;
        ps->startLifetime = FloatRange(0.3f, 0.6f);
        ps->startSpeed = FloatRange(0.3f, 0.9f);
        ps->startSize = FloatRange(0.25f, 0.5f);
        ps->shapeRadius = 0.2f;
        // Negative, so the particles drift upwards like flames instead of falling.
        ps->gravityModifier = -0.15f;
        // Local space keeps living particles attached to the board when its anchor moves or scales
        // it.
        ps->simulationSpace = ParticleSystem::SimulationSpace::Local;
        // Alpha reaches zero at the end of a particle's life, so it fades out rather than
        // vanishing abruptly.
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
    // At scale 0.3 the gauge's path from local y -6 to -2 covers 1.2 board units: from -1.35 to
    // -0.15 in the section, with the track's own 0.45 added. The rail is centred at -4 and 4.9
    // long, so it runs 0.45 local units past both ends of that path.
    track->transform()->SetLocalScale(Vector3(0.3f));
    SpriteRenderer* rail = art::SpriteObject(world, "Rail", Sprites::RoundedRect(32, 96, 14), {0, -4, 0.01f},
                                             {0.9f, 4.9f}, kLampBack, 41, track->transform());
    rail->drawMode = SpriteRenderer::DrawMode::Sliced;
    GameObject* gauge = world.CreateGameObject("objADSLight", track->transform());
    // The gauge begins at the bottom of its path. The disc is its child, so moving this one object
    // moves the disc along the rail.
    gauge->transform()->SetLocalPosition({0, -6, 0});
    map->objADSLight = gauge;
    map->sprADSLight = art::SpriteObject(world, "sprADSLight", Sprites::Circle(64), Vector3(0), {1.1f, 1.1f}, kDim, 43,
                                         gauge->transform());
    TextMesh* tv = Caption(world, ads->transform(), "x5", {0.4f, -0.25f, 0}, 0.6f);
    tv->color = Color(0.55f, 0.8f, 1, 1);
    // The collider is made by the caller; the board only passes the reference on.
    map->colliderADS = offerCollider;

    // Hidden when the board starts: the later panels and every lit lamp.
    map->objsStartHid = {move, lights, litParts[0], litParts[1], litParts[2], map->objFireBallPs};
    // The lit lamps can be listed only now that their rows are filled. Their sockets are left out
    // on purpose, so an empty row still shows how many lamps it has. A new row needs its own loop
    // here, or it starts fully lit.
    for (auto& l : map->objOpenLanbanLightOn) map->objsStartHid.push_back(l);
    for (auto& l : map->objMoveLanbanLightOn) map->objsStartHid.push_back(l);
    for (auto& l : map->objThreeLightOn) map->objsStartHid.push_back(l);
    for (auto& l : map->objFireLightOn) map->objsStartHid.push_back(l);
    return map;
}

// Builds two independent counters, each under its own anchor in a top corner, so neither moves
// with the progress board. Offsets point inwards from the corner: positive x on the left, negative
// x on the right, and negative y on both. The narrow layout keeps the corners but enlarges the
// counters by 1.4.
void BuildCounters(World& world) {
    // Run total, top left (right of the exit button).
    GameObject* score = world.CreateGameObject("ScoreCounter");
    auto* sa = score->AddComponent<ViewAnchor>();
    sa->viewport = {0, 1};
    sa->offset = {5.3f, -1.25f};  // between the exit button and the board, room for five digits
    sa->narrowViewport = {0, 1};
    sa->narrowOffset = {7.6f, -1.75f};  // the board is below: room for five digits at the larger size
    sa->narrowScale = 1.4f;
    // The caption's usual label colour is replaced through the returned mesh.
    Caption(world, score->transform(), "SCORE", {0, 0.75f, 0}, 0.5f)->color = art::kAccent;
    GameObject* scoreText = world.CreateGameObject("txt3dScore", score->transform());
    scoreText->transform()->SetLocalPosition({0, -0.3f, 0});
    TextMesh* st = scoreText->AddComponent<TextMesh>();
    st->characterSize = 1.3f;
    st->fontSize = 96;
    st->bold = true;
    st->outlineColor = art::kTextOutline;
    st->sortingOrder = 45;
    // No text is set above; this component shares the object with the mesh that shows the score.
    scoreText->AddComponent<ShowGameScore>();

    // Balls left, top right: a ball and "x15".
    GameObject* balls = world.CreateGameObject("BallCounter");
    auto* ba = balls->AddComponent<ViewAnchor>();
    ba->viewport = {1, 1};
    ba->offset = {-3.4f, -1.3f};
    ba->narrowViewport = {1, 1};
    ba->narrowOffset = {-4.8f, -1.8f};
    ba->narrowScale = 1.4f;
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
    // Kept in a variable because its marker object is created just below and has to be handed over
    // afterwards.
    auto* left = ballText->AddComponent<ShowLeftBallNum>();
    GameObject* addAt = world.CreateGameObject("tranShowAddBallPos", balls->transform());
    // An empty marker below the count and slightly nearer the viewer. As a child of the counter it
    // follows the corner and the narrow scale.
    addAt->transform()->SetLocalPosition({0.3f, -2.5f, -0.1f});
    left->tranShowAddBallPos = addAt->transform();
}

void BuildInterface(World& world) {
    // Only the mode is set; the other fields keep the defaults of the interface shared between
    // play scenes.
    PlayInterfaceDef def;
    def.mode = FaildUI::SceneName::Arcade;
    BuildPlayInterface(world, def);
}

}  // namespace content::arcade::detail
