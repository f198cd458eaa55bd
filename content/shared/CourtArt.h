// The look of every court (one hand for every scene): textures drawn in code
// for the wooden floor, the arena wall, the ball and the backboards, the
// game's materials, and small builders for meshes, sprites, texts and
// trigger volumes that the scene builders share.
//
// Units: world units; colours 0..1.
#pragma once

#include <memory>
#include <string>

#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

namespace content::art {

// The game's one accent colour.
inline constexpr eng::Color kAccent{1, 235 / 255.0f, 4 / 255.0f, 1};
inline constexpr eng::Color kRimOrange{0.93f, 0.30f, 0.08f, 1};
inline constexpr eng::Color kPoleGrey{0.22f, 0.23f, 0.26f, 1};
inline constexpr eng::Color kTextOutline{0.05f, 0.03f, 0.02f, 1};

// Texel noise for textures drawn in code: the same pair always gives the
// same value in 0..1, neighbours look unrelated.
float Hash(int x, int y);

// Planks along u with a tone per plank, grain and darker seams.
std::shared_ptr<const eng::Image2D> WoodTexture();
// Orange pebbled leather with the black seams of a basketball (equirectangular).
std::shared_ptr<const eng::Image2D> BallTexture();
// White board face, black frame, the target square above the rim.
std::shared_ptr<const eng::Image2D> BoardTexture();
// A board face of its own proportions (texels): the play courts' is
// {288, 192, 12, 52, 26, 104, 7, 0.96, 0.03}; the menu's smaller board draws
// one of its own. The shade runs from `shade` at the top down by `shadeRise`.
struct BoardLook {
    int width, height, frame;
    int squareHalfWidth, squareTop, squareBottom, squareLine;
    float shade, shadeRise;
};
std::shared_ptr<const eng::Image2D> MakeBoardTexture(const BoardLook& look);
// The arena wall: a deep blue gradient with soft shafts of light from the
// ceiling, spotlight pools and a padded band at the foot; unitsX x unitsY
// world units, the padded foot at the bottom.
std::shared_ptr<const eng::Image2D> WallTexture(float unitsX, float unitsY);

// A box whose uvs repeat `tiles` times (a plank floor).
eng::MeshPtr TiledBox(eng::Vector3 size, eng::Vector2 tiles);
eng::MaterialPtr Lit(eng::Color c, float smoothness = 0.3f);
// The ball's two materials: normal (the leather) and failed (the same
// leather, a warmer glow; its alpha is what a failed ball fades).
eng::MaterialPtr BallMaterial();
eng::MaterialPtr BallFailedMaterial();

eng::GameObject* MeshObject(eng::World& w, const std::string& name, eng::MeshPtr mesh, eng::MaterialPtr mat,
                            eng::Vector3 localPos, eng::Vector3 localEuler = eng::Vector3(0),
                            eng::Transform* parent = nullptr);
eng::SpriteRenderer* SpriteObject(eng::World& w, const std::string& name, eng::SpritePtr sprite, eng::Vector3 localPos,
                                  eng::Vector2 size, eng::Color color, int order, eng::Transform* parent = nullptr);
// World text with the game's dark outline.
eng::TextMesh* TextObject(eng::World& w, const std::string& name, const std::string& text, eng::Vector3 localPos,
                          float characterSize, eng::Color color, int order, eng::Transform* parent = nullptr);
// A trigger box tagged `tag`, centred at localPos under parent.
eng::GameObject* Volume(eng::World& w, const std::string& name, const std::string& tag, eng::Vector3 localPos,
                        eng::Vector3 size, eng::Transform* parent = nullptr);

// Symbols for lamps whose states must read without colour: an outline ring
// (off), a check mark (green) and a flame (red, the x5 rim).
eng::SpritePtr LampOff();
eng::SpritePtr LampGreen();
eng::SpritePtr LampRed();
// The soft blob shadow under a ball.
eng::SpritePtr BlobShadow();

}  // namespace content::art
