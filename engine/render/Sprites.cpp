// Procedural sprites: each is a signed distance (in pixels) evaluated at pixel
// centres and turned into anti-aliased coverage, so edges stay smooth at any
// size without any image files.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>

#include "engine/render/Render.h"

namespace eng {
namespace {

// Ids start at 1 and are taken with an atomic add in Image2D::Create, so images made on several
// threads at once still get different ids.
std::atomic<uint64_t> gNextImageId{1};

// Rounds half away from zero, as lround, without its library call (the
// pictures made at start-up set about a million texels): x - whole is exact
// for 0 <= x <= 255.
uint8_t ToByte(float v) {
    const float x = std::clamp(v, 0.0f, 1.0f) * 255.0f;
    // std::clamp hands a NaN back unchanged because its comparisons are false, and casting NaN to
    // int is undefined, so it has to leave here, before the cast.
    if (!(x >= 0)) return 0;  // NaN
    const int whole = static_cast<int>(x);
    // An input of 0.5 scales to 127.5, leaves a remainder of 0.5 and becomes 128. An input of 1
    // scales to exactly 255 with no remainder, so the result cannot step past a byte.
    return static_cast<uint8_t>(x - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole);
}

// Negative distances are inside the shape. The ramp is one pixel wide: -0.5 gives 1, the edge
// itself gives 0.5, and +0.5 gives 0.
float Coverage(float signedDistancePixels) { return std::clamp(0.5f - signedDistancePixels, 0.0f, 1.0f); }

float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 pa = p - a, ba = b - a;
    // h is how far along a to b the nearest point lies, held to 0..1 so that points beyond an end
    // measure to that end. The points a and b must differ, or this divides zero by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h);
}

// Fills an image from a function of the pixel centre (pixels, origin bottom
// left) returning premultiplied-free RGBA.
std::shared_ptr<Image2D> Paint(int w, int h, const std::function<Color(Vector2)>& f) {
    // Create raises a size below 1 to 1 while the loops keep the requested size, so a zero or
    // negative size yields an image left fully transparent.
    auto img = Image2D::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img->SetPixel(x, y, f(Vector2(x + 0.5f, y + 0.5f)));
    return img;
}

// White shape with coverage from a signed distance in pixels.
std::shared_ptr<Image2D> PaintShape(int w, int h, const std::function<float(Vector2)>& sdf) {
    // The colour stays white even where coverage is 0 and the shape lives in alpha alone, so
    // blending neighbouring texels at an edge brings in no dark fringe.
    return Paint(w, h, [&](Vector2 p) { return Color(1, 1, 1, Coverage(sdf(p))); });
}

float Star5Distance(Vector2 p, float r, float rf) {
    // Five-pointed star, outer radius r, inner radius rf * r (after Inigo Quilez).
    const Vector2 k1(0.809016994375f, -0.587785252292f);
    const Vector2 k2(-k1.x, k1.y);
    p.x = std::fabs(p.x);
    // Each of these two steps mirrors p across a line through the centre when it lies on the
    // positive side. With the fabs calls, the ten half-points of the star fold onto one, leaving a
    // single edge to measure.
    p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
    p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
    p.x = std::fabs(p.x);
    p.y -= r;
    // With the tip moved to the origin, ba runs from the tip to the neighbouring inner corner for
    // a star of radius 1. The real edge is r times as long, hence the clamp of h to r below.
    const Vector2 ba = rf * Vector2(-k1.y, k1.x) - Vector2(0, 1);
    const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
    // The cross product tells on which side of the edge p lies. Straight above the tip it is
    // positive, so the distance there counts as outside.
    return glm::length(p - ba * h) * (p.y * ba.x - p.x * ba.y > 0 ? 1.0f : -1.0f);
}

// Measures to a box shrunk by the radius, then subtracts the radius to grow it back with round
// corners. For half size (10, 6), radius 2 and p (13, 0), q is (5, -4) and the result is 5 - 2 =
// 3.
float RoundBoxDistance(Vector2 p, Vector2 halfSize, float radius) {
    const Vector2 q = glm::abs(p) - halfSize + Vector2(radius);
    return std::min(std::max(q.x, q.y), 0.0f) + glm::length(glm::max(q, Vector2(0))) - radius;
}

class SpriteCache {
public:
    // The lock is held while make runs, so a key is painted once even when two threads ask
    // together. For the same reason make must not call Get: the mutex is not recursive. Entries
    // are never dropped, and callers with the same key share one sprite object.
    SpritePtr Get(const std::string& key, const std::function<SpritePtr()>& make) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = cache_.find(key);
        if (it != cache_.end()) return it->second;
        SpritePtr s = make();
        cache_.emplace(key, s);
        return s;
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, SpritePtr> cache_;
};

SpriteCache& Cache() {
    static SpriteCache cache;
    return cache;
}

SpritePtr MakeSprite(std::shared_ptr<Image2D> img, std::string name, float ppu, Vector4 border = Vector4(0)) {
    auto s = std::make_shared<Sprite>();
    s->image = std::move(img);
    s->name = std::move(name);
    s->pixelsPerUnit = ppu;
    s->border = border;
    return s;
}

// Circle with size 64 gives "Circle:64.000000". A parameter that changes the picture must be in
// the key, or two different sprites would share one cache entry.
std::string Key(const char* kind, std::initializer_list<float> params) {
    std::string k = kind;
    for (float p : params) {
        k.push_back(':');
        k.append(std::to_string(p));
    }
    return k;
}

}  // namespace

std::shared_ptr<Image2D> Image2D::Create(int width, int height) {
    auto img = std::make_shared<Image2D>();
    img->width = std::max(width, 1);
    img->height = std::max(height, 1);
    // The cast comes first so the product is computed in size_t rather than int. The zero fill
    // makes a new image transparent black.
    img->rgba.assign(static_cast<size_t>(img->width) * img->height * 4, 0);
    img->id = gNextImageId.fetch_add(1);
    return img;
}

void Image2D::SetPixel(int x, int y, Color c) {
    uint8_t* p = Pixel(x, y);
    p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
}

Color Image2D::GetPixel(int x, int y) const {
    const uint8_t* p = Pixel(x, y);
    return Color(p[0], p[1], p[2], p[3]) / 255.0f;
}

Vector2 Sprite::sizeInUnits() const {
    // A sprite without an image or with no positive scale has size zero, which also keeps the
    // division below away from zero. A 200 pixel wide image at 100 pixels per unit is 2 units
    // wide.
    if (!image || pixelsPerUnit <= 0) return Vector2(0);
    return Vector2(static_cast<float>(image->width), static_cast<float>(image->height)) / pixelsPerUnit;
}

namespace Sprites {

SpritePtr Circle(int size) {
    return Cache().Get(Key("Circle", {float(size)}), [size] {
        // The one pixel margin lets the edge fade out inside the image. For size 64, r is 31, and
        // the outermost texel at mid-height lies about 31.5 from the centre, so its coverage is 0.
        const float c = size * 0.5f, r = c - 1;
        return MakeSprite(PaintShape(size, size, [=](Vector2 p) { return glm::length(p - Vector2(c)) - r; }), "Circle",
                          float(size));
    });
}

SpritePtr RoundedRect(int width, int height, int radius) {
    return Cache().Get(Key("RoundedRect", {float(width), float(height), float(radius)}), [=] {
        const Vector2 c(width * 0.5f, height * 0.5f);
        // The radius is capped at half the shorter side, in whole pixels: a 20 by 9 rectangle
        // asking for 6 gets 4.
        const float r = static_cast<float>(std::min({radius, width / 2, height / 2}));
        auto img = PaintShape(width, height, [=](Vector2 p) { return RoundBoxDistance(p - c, c - Vector2(0.5f), r); });
        // The box starts half a pixel in, so a corner curve ends r + 0.5 pixels from the image
        // edge, inside a border of r + 1.
        const float b = r + 1;
        return MakeSprite(img, "RoundedRect", 100, Vector4(b, b, b, b));
    });
}

SpritePtr Ring(int size, int thickness) {
    return Cache().Get(Key("Ring", {float(size), float(thickness)}), [=] {
        // r is the middle line of the band. Size 64 and thickness 8 give r = 27, so the band runs
        // from 23 to 31.
        const float c = size * 0.5f, t = static_cast<float>(thickness), r = c - 1 - t * 0.5f;
        return MakeSprite(
            PaintShape(size, size, [=](Vector2 p) { return std::fabs(glm::length(p - Vector2(c)) - r) - t * 0.5f; }),
            "Ring", float(size));
    });
}

SpritePtr Check(int size) {
    return Cache().Get(Key("Check", {float(size)}), [=] {
        const float s = static_cast<float>(size), hw = s * 0.075f;
        const Vector2 a(0.20f * s, 0.52f * s), b(0.42f * s, 0.28f * s), c(0.80f * s, 0.74f * s);
        // The smaller of the two distances joins the strokes at b, and subtracting hw thickens
        // them with round ends. At size 64 the stroke is 9.6 pixels wide.
        return MakeSprite(
            PaintShape(size, size,
                       [=](Vector2 p) { return std::min(SegmentDistance(p, a, b), SegmentDistance(p, b, c)) - hw; }),
            "Check", s);
    });
}

SpritePtr Cross(int size) {
    return Cache().Get(Key("Cross", {float(size)}), [=] {
        const float s = static_cast<float>(size), hw = s * 0.075f, lo = 0.24f * s, hi = 0.76f * s;
        return MakeSprite(PaintShape(size, size,
                                     [=](Vector2 p) {
                                         return std::min(SegmentDistance(p, {lo, lo}, {hi, hi}),
                                                         SegmentDistance(p, {lo, hi}, {hi, lo})) -
                                                hw;
                                     }),
                          "Cross", s);
    });
}

SpritePtr Flame(int size) {
    // Coloured (orange body, yellow tongue): it is an icon, not a tintable mask.
    return Cache().Get(Key("Flame", {float(size)}), [=] {
        const float s = static_cast<float>(size);
        // A teardrop: a disc at the bottom whose half width tapers to a tip.
        auto drop = [s](Vector2 p, float cy, float r, float tipY) {
            const Vector2 q = p / s;
            float halfWidth;
            if (q.y <= cy) {
                const float dy = cy - q.y;
                halfWidth = dy < r ? std::sqrt(r * r - dy * dy) : -1;
            } else if (q.y < tipY) {
                const float t = (q.y - cy) / (tipY - cy);
                // At t = 0 this equals r, so the taper meets the disc without a step, and at t = 1
                // the power brings it to 0. Halfway it is about 0.47 r.
                halfWidth = r * std::pow(1 - t, 1.4f) * (1 + 0.25f * std::sin(t * 3.1f));
            } else {
                // A negative half width makes the distance positive for every x, so rows above the
                // tip stay empty.
                halfWidth = -1;
            }
            // This is a horizontal distance, which overstates the gap to a sloping side. The
            // factor 0.7 widens the soft edge to about 1.4 pixels to make up for it.
            return (std::fabs(q.x - 0.5f) - halfWidth) * s * 0.7f;
        };
        auto img = Paint(size, size, [=](Vector2 p) {
            const float outer = Coverage(drop(p, 0.36f, 0.30f, 0.96f));
            const float inner = Coverage(drop(p, 0.30f, 0.15f, 0.66f));
            const Color body(1.0f, 0.42f, 0.08f, 1), tongue(1.0f, 0.88f, 0.25f, 1);
            Color c = glm::mix(body, tongue, inner);
            // The outer drop alone sets the silhouette; the inner one just shifts the colour from
            // body to tongue.
            c.a = outer;
            return c;
        });
        return MakeSprite(img, "Flame", s);
    });
}

SpritePtr Star(int size) {
    return Cache().Get(Key("Star", {float(size)}), [=] {
        const float s = static_cast<float>(size), c = s * 0.5f;
        // The top tip reaches a full radius up but the lower points reach about 0.81 of it down,
        // so the centre sits a little low. At size 100 the star spans about 8 to 95.
        return MakeSprite(
            PaintShape(size, size, [=](Vector2 p) { return Star5Distance(p - Vector2(c, c * 0.94f), c - 2, 0.45f); }),
            "Star", s);
    });
}

SpritePtr VerticalGradient(Color bottom, Color top, int width, int height) {
    return Cache().Get(Key("VerticalGradient", {bottom.r, bottom.g, bottom.b, bottom.a, top.r, top.g, top.b, top.a,
                                                float(width), float(height)}),
                       [=] {
                           auto img = Paint(width, height, [=](Vector2 p) {
                               // Row centres map to exactly 0 at the bottom and 1 at the top: a
                               // height of 5 gives 0, 0.25, 0.5, 0.75 and 1. The max keeps a
                               // single row from dividing by zero, and that row takes the bottom
                               // colour.
                               return glm::mix(bottom, top, (p.y - 0.5f) / std::max(1.0f, height - 1.0f));
                           });
                           return MakeSprite(img, "VerticalGradient", float(height));
                       });
}

SpritePtr Dot(int size) {
    return Cache().Get(Key("Dot", {float(size)}), [=] {
        const float c = size * 0.5f, r = size * 0.3f;
        return MakeSprite(PaintShape(size, size, [=](Vector2 p) { return (glm::length(p - Vector2(c)) - r) * 0.8f; }),
                          "Dot", float(size));
    });
}

SpritePtr Glow(int size) {
    return Cache().Get(Key("Glow", {float(size)}), [=] {
        const float c = size * 0.5f;
        auto img = Paint(size, size, [=](Vector2 p) {
            const float d = std::clamp(1 - glm::length(p - Vector2(c)) / c, 0.0f, 1.0f);
            // Squaring the linear falloff makes it fade gently at the rim: halfway out the alpha
            // is 0.25.
            return Color(1, 1, 1, d * d);
        });
        return MakeSprite(img, "Glow", float(size));
    });
}

SpritePtr White(int size) {
    return Cache().Get(Key("White", {float(size)}), [=] {
        return MakeSprite(Paint(size, size, [](Vector2) { return Colors::white; }), "White", float(size));
    });
}

// Bypasses the cache, so each call makes a new sprite around the image it is given.
SpritePtr FromImage(std::shared_ptr<const Image2D> image, std::string name, float pixelsPerUnit, Vector2 pivot,
                    Vector4 border) {
    auto s = std::make_shared<Sprite>();
    s->image = std::move(image);
    s->name = std::move(name);
    s->pixelsPerUnit = pixelsPerUnit;
    s->pivot = pivot;
    s->border = border;
    return s;
}

}  // namespace Sprites
}  // namespace eng
