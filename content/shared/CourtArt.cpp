/*
 * Paints the wood, ball, backboard and wall images texel by texel, and builds the materials and
 * scene objects that carry them. The noise comes from Hash, which depends on the coordinates
 * alone, so an image comes out the same each time it is drawn. Wood, ball, the play courts' board
 * and the blob shadow are kept after their first use, walls are kept by size, and MakeBoardTexture
 * draws a new image at each call. The object builders create in the given World, place the object
 * relative to its parent and return a raw pointer for further set-up.
 */
#include "content/shared/CourtArt.h"

#include <algorithm>
#include <cmath>

using namespace eng;

namespace content::art {

// Works in unsigned arithmetic, where the large products wrap in a defined way and negative
// coordinates are fine too. The low 16 bits divided by 65535 can give exactly 0 and exactly 1, so
// a caller that scales the result to an index must allow for the upper end.
float Hash(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

namespace {

std::shared_ptr<const Image2D> MakeWood() {
    const int w = 512, h = 256, plankH = 32;
    auto img = Image2D::Create(w, h);
    const Color base{0.80f, 0.55f, 0.32f, 1};
    for (int y = 0; y < h; ++y) {
        const int plank = y / plankH;
        // Shifts each plank row by its own amount, so the board ends do not line up. The offset
        // can reach 512 itself, which the % w below folds back to 0.
        const int offset = static_cast<int>(Hash(plank, 7) * w);
        for (int x = 0; x < w; ++x) {
            const int px = (x + offset) % w;
            const int board = px / 256;  // plank ends every 256 texels, staggered per row
            // Board is 0 or 1 here, so each row has two tones between 0.9 and 1.06, before the
            // grain and the texel noise are added.
            float tone = 0.9f + 0.16f * Hash(plank, board);
            const float grain = 0.04f *
                                std::sin(px * 0.09f + 6 * Hash(plank, 3) + 2.5f * std::sin(px * 0.013f + y * 0.4f));
            tone += grain + 0.03f * (Hash(px, y) - 0.5f);
            const bool seam = (y % plankH) == 0 || (px % 256) == 0;
            Color c = base * (seam ? 0.72f : tone);
            // The factor above scales alpha together with the colour, so it is set back to 1 to
            // keep the floor opaque.
            c.a = 1;
            img->SetPixel(x, y, c);
        }
    }
    return img;
}

std::shared_ptr<const Image2D> MakeBall() {
    const int w = 256, h = 128;
    auto img = Image2D::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Samples at texel centres: longitude runs once round over the width and latitude from
            // pole to pole over the height, which gives p on the unit sphere.
            const float lon = (x + 0.5f) / w * 6.2831853f, lat = ((y + 0.5f) / h - 0.5f) * 3.14159265f;
            const Vector3 p(std::cos(lat) * std::cos(lon), std::sin(lat), -std::cos(lat) * std::sin(lon));
            // Two great circles and two curved seams: the ball's spin reads at a glance.
            const float d = std::min({std::fabs(p.x), std::fabs(p.y), std::fabs(std::fabs(p.z) - 0.72f) * 1.4f});
            // Full seam up to 0.025 from a line, none from 0.045 on, and a soft edge between. The
            // 1.4 above evens out the widths: at |z| = 0.72 a step along the surface changes z by
            // only about 0.69 of its length, and 0.69 * 1.4 is close to 1.
            const float seam = 1 - glm::smoothstep(0.025f, 0.045f, d);
            Color c = Color(0.93f, 0.43f, 0.12f, 1) * (0.93f + 0.1f * Hash(x, y));
            c = glm::mix(c, Color(0.08f, 0.05f, 0.04f, 1), seam);
            c.a = 1;
            img->SetPixel(x, y, c);
        }
    return img;
}

}  // namespace

std::shared_ptr<const Image2D> MakeBoardTexture(const BoardLook& look) {
    const int w = look.width, h = look.height, f = look.frame, line = look.squareLine;
    auto img = Image2D::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool frame = x < f || y < f || x >= w - f || y >= h - f;
            const int sx0 = w / 2 - look.squareHalfWidth, sx1 = w / 2 + look.squareHalfWidth;
            const int sy0 = look.squareTop, sy1 = look.squareBottom;
            const bool inSquare = x >= sx0 && x < sx1 && y >= sy0 && y < sy1;
            const bool squareLine = inSquare &&
                                    (x < sx0 + line || x >= sx1 - line || y < sy0 + line || y >= sy1 - line);
            const float shade = look.shade + look.shadeRise * (static_cast<float>(y) / h);
            img->SetPixel(x, y, frame || squareLine ? Color(0.06f, 0.06f, 0.07f, 1) : Color(shade, shade, shade, 1));
        }
    return img;
}

// Textures are immutable once shared: each is drawn once per process, so a
// retry (a fresh scene) costs no texture work and no new GL upload.
std::shared_ptr<const Image2D> WoodTexture() {
    static const std::shared_ptr<const Image2D> img = MakeWood();
    return img;
}

std::shared_ptr<const Image2D> BallTexture() {
    static const std::shared_ptr<const Image2D> img = MakeBall();
    return img;
}

std::shared_ptr<const Image2D> BoardTexture() {
    static const std::shared_ptr<const Image2D> img = MakeBoardTexture({288, 192, 12, 52, 26, 104, 7, 0.96f, 0.03f});
    return img;
}

// Returns the image kept for this size, or draws and keeps a new one. Sizes are compared exactly,
// so two that differ by a rounding error give two images. The image is 1024 x 384 texels whatever
// the units, so a larger wall has coarser texels.
std::shared_ptr<const Image2D> WallTexture(float unitsX, float unitsY) {
    struct Key {
        float x, y;
    };
    static std::vector<std::pair<Key, std::shared_ptr<const Image2D>>> cache;
    for (auto& [k, img] : cache)
        if (k.x == unitsX && k.y == unitsY) return img;
    const int w = 1024, h = 384;
    auto img = Image2D::Create(w, h);
    const Color bottom{0.13f, 0.12f, 0.2f, 1}, top{0.04f, 0.05f, 0.10f, 1}, pad{0.08f, 0.09f, 0.16f, 1};
    const Vector3 light{1, 0.96f, 0.88f};
    const float padTop = 3.0f;  // world units of padding above the foot
    const float spacing = 12;
    // What depends on the column alone, once per column (the same operations
    // in the same order as per texel, so the same bytes).
    std::vector<float> shaftGlow(w), shaftTone(w), spotX(w);
    for (int x = 0; x < w; ++x) {
        const float wx = (x + 0.5f) / w * unitsX;
        // Shafts of light every 12 units, soft at the sides, brighter high up.
        const float u0 = std::fmod(wx, spacing) - spacing * 0.5f;
        const int shaft = static_cast<int>(wx / spacing);
        // Shafts are centred at 6, 18, 30 and so on, and alternate between two widths and cycle
        // through three tones. At wx = 15, u0 is -3 and shaft is 1, so halfWidth is 4, the glow is
        // exp(-1.125), about 0.32, and the tone 0.13.
        const float halfWidth = 3.2f + 0.8f * (shaft % 2);
        shaftGlow[x] = std::exp(-(u0 / halfWidth) * (u0 / halfWidth) * 2.0f);
        shaftTone[x] = 0.09f + 0.04f * (shaft % 3);
        // Distance from the nearest pool centre (wx = 0, 40, 80 and so on) in units of the pool's
        // 9 unit half width, so 1 is its edge.
        spotX[x] = (std::fmod(wx + 20, 40) - 20) / 9.0f;
    }
    for (int y = 0; y < h; ++y) {
        const float wy = (y + 0.5f) / h * unitsY;  // from the foot
        if (wy < padTop) {
            img->SetPixel(0, y, pad * (0.85f + 0.15f * std::clamp(wy / padTop, 0.0f, 1.0f)));
            // A padded row has one colour across, so texel 0 is computed and its four components
            // are copied to the rest.
            for (int x = 1; x < w; ++x) std::copy_n(img->Pixel(0, y), 4, img->Pixel(x, y));
            continue;
        }
        const Color c = glm::mix(bottom, top, std::clamp((wy - padTop) / (unitsY * 0.8f), 0.0f, 1.0f));
        // Fades the shafts out towards the foot: 0 at the top edge of the padding, and full
        // strength 0.7 of the wall's height above it.
        const float down = std::pow(std::clamp((wy - padTop) / (unitsY * 0.7f), 0.0f, 1.0f), 1.4f);
        const float spotY = (wy - unitsY * 0.62f) / 5.0f;
        for (int x = 0; x < w; ++x) {
            float glow = 0;
            glow += shaftGlow[x] * down * shaftTone[x];
            // Spotlight pools along the upper wall (none where the pool's disc ends).
            const float reach = 1 - glm::length(Vector2(spotX[x], spotY));
            // Reach is 1 at the pool's centre and 0 at its edge. The test matters because squaring
            // a negative reach would light the wall again outside the pool.
            if (reach > 0) glow += 0.14f * std::pow(std::min(reach, 1.0f), 2.0f);
            img->SetPixel(x, y, Color(Vector3(c) + light * glow, 1));
        }
    }
    cache.push_back({Key{unitsX, unitsY}, img});
    return img;
}

MeshPtr TiledBox(Vector3 size, Vector2 tiles) {
    // Copies the whole mesh first, so that scaling the uvs leaves the one returned by Meshes::Box
    // as it was.
    auto m = std::make_shared<Mesh>(*Meshes::Box(size));
    m->id = Mesh().id;  // a mesh of its own, not an alias of the box's buffers
    for (Vector2& uv : m->uvs) uv *= tiles;
    return m;
}

MaterialPtr Lit(Color c, float smoothness) {
    auto m = Material::Create(ShaderKind::Lit, c);
    m->smoothness = smoothness;
    return m;
}

MaterialPtr BallMaterial() {
    MaterialPtr m = Lit(Colors::white, 0.25f);
    m->name = "BallNomal";
    m->mainTexture = BallTexture();
    return m;
}

// Differs from BallMaterial in name, smoothness and emission; the image behind both is the single
// one kept by BallTexture.
MaterialPtr BallFailedMaterial() {
    MaterialPtr m = Lit(Colors::white, 0.35f);
    m->name = "BallFailed";
    m->mainTexture = BallTexture();
    m->emission = 0.25f;  // fire and advert balls glow a little
    return m;
}

// Position and angles are local to parent. The material is stored as sharedMaterial, so objects
// built with the same MaterialPtr share it, and a change to it reaches them all.
GameObject* MeshObject(World& w, const std::string& name, MeshPtr mesh, MaterialPtr mat, Vector3 localPos,
                       Vector3 localEuler, Transform* parent) {
    GameObject* g = w.CreateGameObject(name, parent);
    g->transform()->SetLocalPosition(localPos);
    g->transform()->SetLocalEulerAngles(localEuler);
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->sharedMaterial = std::move(mat);
    return g;
}

SpriteRenderer* SpriteObject(World& w, const std::string& name, SpritePtr sprite, Vector3 localPos, Vector2 size,
                             Color color, int order, Transform* parent) {
    GameObject* g = w.CreateGameObject(name, parent);
    g->transform()->SetLocalPosition(localPos);
    auto* sr = g->AddComponent<SpriteRenderer>();
    sr->sprite = std::move(sprite);
    sr->size = size;
    sr->color = color;
    sr->sortingOrder = order;
    return sr;
}

TextMesh* TextObject(World& w, const std::string& name, const std::string& text, Vector3 localPos, float characterSize,
                     Color color, int order, Transform* parent) {
    GameObject* g = w.CreateGameObject(name, parent);
    g->transform()->SetLocalPosition(localPos);
    auto* t = g->AddComponent<TextMesh>();
    t->text = text;
    t->characterSize = characterSize;
    // The font size is the same for every text made here; characterSize is what callers vary to
    // set how large it appears.
    t->fontSize = 96;
    t->bold = true;
    t->color = color;
    t->outlineColor = kTextOutline;
    t->sortingOrder = order;
    return t;
}

GameObject* Volume(World& w, const std::string& name, const std::string& tag, Vector3 localPos, Vector3 size,
                   Transform* parent) {
    GameObject* g = w.CreateGameObject(name, parent);
    g->SetTag(tag);
    g->transform()->SetLocalPosition(localPos);
    // The size goes to the collider and not to the transform's scale, so objects placed under the
    // volume are not stretched by it.
    g->AddComponent<BoxCollider>(size)->SetTrigger(true);
    return g;
}

SpritePtr LampOff() { return Sprites::Ring(96, 12); }
SpritePtr LampGreen() { return Sprites::Check(96); }
SpritePtr LampRed() { return Sprites::Flame(96); }

SpritePtr BlobShadow() {
    static const SpritePtr s = [] {
        const int n = 64;
        auto img = Image2D::Create(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float r = glm::length(Vector2(x + 0.5f, y + 0.5f) / float(n) * 2.0f - 1.0f);
                // Opacity falls from about 0.55 at the centre to 0 at the rim: at r = 0.5 it is
                // 0.5^1.5 * 0.55, about 0.19. In the corners r exceeds 1, and the clamp keeps the
                // base of the power from going negative.
                const float a = std::pow(std::clamp(1 - r, 0.0f, 1.0f), 1.5f) * 0.55f;
                img->SetPixel(x, y, Color(0.05f, 0.03f, 0.02f, a));
            }
        return Sprites::FromImage(img, "BallShadow", float(n));
    }();
    return s;
}

}  // namespace content::art
