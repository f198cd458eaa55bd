// The OpenGL 3.3 core backend. Two programs do all the drawing:
//  - "lit" for meshes: key light, hemisphere ambient, rim and a soft specular;
//  - "batch" for everything made of textured, vertex-coloured triangles:
//    sprites, lines, trails, particles, glyphs, cloth nets and the UI. Their
//    triangles collect in one reused vertex/index buffer and go out in one
//    draw call per run of equal texture, wrap and blend state.
// Shaders stay inside GLSL ES 3.00 (no features beyond it) so the same code
// serves a later phone or web build by swapping the version line.
//
// The still background. On a software rasteriser (and on a phone's fill
// rate) the cost of a frame is its shaded pixels, and most of a court's
// pixels do not change from one frame to the next. Each frame the camera's
// renderers are described first (a signature of what they would draw, their
// screen rectangle and depth range); those unchanged for kStableFrames under
// an unchanged camera are drawn into an offscreen multisampled picture
// (vignette included), resolved once, and copied into the window each frame
// by a framebuffer blit. When renderers join or leave the picture, only the
// rectangle where it changes is redrawn (scissored, with what lies outside
// it skipped). What moves is drawn on top, depth-tested against
// the still meshes it overlaps, which are re-drawn into the depth buffer only
// inside its rectangle. A still blended renderer stays out of the picture
// when something live is drawn under it (earlier in the blended order, or
// an opaque mesh it is not wholly behind), so the order of blending holds.
// Where the window keeps its back buffer across presents (a software
// rasteriser on X, see GLWindow::keepsBackBuffer), the picture is not
// copied whole each frame: only the rectangles where live things were drawn
// last frame or are drawn now are copied back from it, in one draw. Every
// renderer still draws as usual; only that copy is cut to rectangles, so
// the boxes that stand for a renderer must hold every pixel it draws.
// A camera that pans (an orthographic view that keeps its size, rotation
// and viewport) is drawn snapped to whole pixels, so the still world only
// shifts by whole pixels: a second picture holds it without the vignette and
// the UI, with a margin around the view, and each frame of the pan copies it
// at the view's offset, draws what moves, then the vignette and the UI.
#include <SDL.h>
#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/cloth/Cloth.h"
#include "engine/gl/GL.h"
#include "engine/gl/detail/Damage.h"
#include "engine/gl/detail/Fonts.h"
#include "engine/ui/UI.h"

namespace eng {
namespace gl_detail {
namespace {

const char* kVersion = "#version 330 core\n";

const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFs = R"(
precision highp float;
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform float uHasTex;
uniform vec3 uKeyDir;
uniform vec3 uKeyColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uRimColor;
uniform float uRim;
uniform float uSpec;
uniform float uSmooth;
uniform float uEmission;
uniform vec3 uCamPos;
uniform vec3 uCamForward;
uniform float uOrtho;
out vec4 fragColor;
void main() {
    vec4 base = uColor * mix(vec4(1.0), texture(uTex, vUv), uHasTex);
    vec3 n = normalize(vNormal);
    vec3 v = normalize(mix(uCamPos - vWorld, -uCamForward, uOrtho));
    vec3 l = normalize(uKeyDir);
    // Wrapped diffuse keeps the shadow side from going flat black.
    float diff = max(dot(n, l) * 0.75 + 0.25, 0.0);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + v);
    float spec = pow(max(dot(n, h), 0.0), mix(6.0, 80.0, uSmooth)) * uSpec * uSmooth;
    // Rim light outlines round things (ball, rim, pole) against the dark wall;
    // it spares up- and down-facing surfaces, which are grazing, not edges.
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * uRim;
    vec3 c = base.rgb * (ambient + uKeyColor * diff) + uKeyColor * spec + uRimColor * rim * (1.0 - abs(n.y))
           + base.rgb * uEmission;
    fragColor = vec4(c, base.a);
}
)";

// Unlit meshes (the arena wall, flat props): the lit vertex stage, and only
// texture times colour per pixel. A separate program, not a branch in "lit":
// a software rasteriser runs both sides of a branch over a whole quad.
const char* kUnlitFs = R"(
precision highp float;
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 uColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = uColor * texture(uTex, vUv); }
)";

// Depth only (the still meshes' depth put back under live objects): the lit
// vertex stage and no work per pixel beyond the depth test, which a masked
// colour write alone does not spare a software rasteriser.
const char* kDepthFs = R"(
precision highp float;
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
)";

// The depth view of a camera (Camera::showDepth): the view depth of each
// pixel of a solid mesh as grey, from uNear (black) to uFar (white).
const char* kDepthViewFs = R"(
precision highp float;
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform vec3 uCamPos;
uniform vec3 uCamForward;
uniform float uNear;
uniform float uFar;
out vec4 fragColor;
void main() {
    float d = dot(vWorld - uCamPos, uCamForward);
    fragColor = vec4(vec3(clamp((d - uNear) / (uFar - uNear), 0.0, 1.0)), 1.0);
}
)";

const char* kBatchVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kBatchFs = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uTileU;
out vec4 fragColor;
void main() {
    vec2 uv = vec2(mix(vUv.x, fract(vUv.x), uTileU), vUv.y);
    fragColor = texture(uTex, uv) * vColor;
}
)";

GLuint Compile(GLenum type, const char* body) {
    GLuint s = glCreateShader(type);
    const char* parts[2] = {kVersion, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("render", std::string("shader compile failed: ") + log);
    }
    return s;
}

GLuint Link(const char* vs, const char* fs) {
    GLuint p = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error("render", std::string("shader link failed: ") + log);
    }
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

uint32_t PackColor(Color c) {
    const auto b = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

struct Vtx {
    Vector3 pos;
    Vector2 uv;
    uint32_t color;
};

enum class Blend { Alpha, Additive };
// How the batch samples: clamped, or repeating along u (tiled lines). The
// repeat is done in the shader (fract of u) under a uniform rather than by a
// second sampler: a software rasteriser compiles a shader variant per
// sampler state, and start-up time is mostly those compiles.
enum class Sampling { Clamp, Repeat };

// Coarser versions of a mesh laid out as one grid of (cols + 1) x (rows + 1)
// vertices with a quad between neighbours (a sphere, a torus): every k-th
// column and row of the same vertices, so a level is only an index range.
// A ball 40 pixels across does not need 1 600 triangles, and a software
// rasteriser pays for each one every frame it is drawn live.
struct GridLod {
    int cols = 0, rows = 0;  // 0: not a grid
    // Object space, largest over the grid: edge length and angle between
    // neighbouring normals (radians), along a row (i) and along a column (j).
    float edgeI = 0, edgeJ = 0, angleI = 0, angleJ = 0;
    // Index range per step pair; index [si * kSteps + sj], steps 1, 2, 4.
    static constexpr int kSteps = 3;
    struct Range {
        uint32_t first = 0, count = 0;
    } ranges[kSteps * kSteps];
};

struct MeshBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    uint64_t version = 0;
    std::weak_ptr<const Mesh> source;
    Vector3 boundsMin{0}, boundsMax{0};  // object space
    GridLod lod;
};

// The grid a mesh is laid out as (uv (i / cols, j / rows) at vertex
// j * (cols + 1) + i, two triangles per cell in cell order), or cols = 0.
GridLod FindGrid(const Mesh& m) {
    GridLod g;
    const size_t n = m.positions.size();
    if (n < 9 || m.uvs.size() != n || m.normals.size() != n) return g;
    size_t cols = 0;
    while (cols + 1 < n && m.uvs[cols + 1].y == 0.0f && m.uvs[cols + 1].x > m.uvs[cols].x) ++cols;
    if (cols < 2 || n % (cols + 1) != 0) return g;
    const size_t rows = n / (cols + 1) - 1;
    if (rows < 2 || m.indices.size() != cols * rows * 6) return g;
    const auto at = [cols](size_t i, size_t j) { return static_cast<uint32_t>(j * (cols + 1) + i); };
    for (size_t j = 0; j <= rows; ++j)
        for (size_t i = 0; i <= cols; ++i) {
            const Vector2 uv = m.uvs[at(i, j)];
            if (std::abs(uv.x - float(i) / float(cols)) > 1e-5f || std::abs(uv.y - float(j) / float(rows)) > 1e-5f)
                return g;
        }
    for (size_t j = 0; j < rows; ++j)
        for (size_t i = 0; i < cols; ++i) {
            const uint32_t* q = &m.indices[(j * cols + i) * 6];
            const uint32_t a = at(i, j), c = at(i + 1, j + 1), b = at(i + 1, j), d = at(i, j + 1);
            const bool plain = q[1] == b && q[5] == d, swapped = q[1] == d && q[5] == b;
            if (q[0] != a || q[2] != c || q[3] != a || q[4] != c || !(plain || swapped)) return g;
        }
    const auto angle = [](Vector3 p, Vector3 q) {
        const float l = glm::length(p) * glm::length(q);
        return l > 1e-12f ? std::acos(std::clamp(glm::dot(p, q) / l, -1.0f, 1.0f)) : 0.0f;
    };
    for (size_t j = 0; j <= rows; ++j)
        for (size_t i = 0; i <= cols; ++i) {
            if (i < cols) {
                g.edgeI = std::max(g.edgeI, glm::distance(m.positions[at(i, j)], m.positions[at(i + 1, j)]));
                g.angleI = std::max(g.angleI, angle(m.normals[at(i, j)], m.normals[at(i + 1, j)]));
            }
            if (j < rows) {
                g.edgeJ = std::max(g.edgeJ, glm::distance(m.positions[at(i, j)], m.positions[at(i, j + 1)]));
                g.angleJ = std::max(g.angleJ, angle(m.normals[at(i, j)], m.normals[at(i, j + 1)]));
            }
        }
    g.cols = static_cast<int>(cols), g.rows = static_cast<int>(rows);
    return g;
}

// Appends the triangles of the grid taken every ki-th column and kj-th row
// (the last line always kept), each coarse cell wound as the fine cell at its
// corner.
void AppendGridLevel(const Mesh& m, const GridLod& g, int ki, int kj, std::vector<uint32_t>& out) {
    const auto lines = [](int n, int k) {
        std::vector<int> v;
        for (int x = 0; x < n; x += k) v.push_back(x);
        v.push_back(n);
        return v;
    };
    const std::vector<int> is = lines(g.cols, ki), js = lines(g.rows, kj);
    const auto at = [&g](int i, int j) { return static_cast<uint32_t>(j * (g.cols + 1) + i); };
    for (size_t y = 0; y + 1 < js.size(); ++y)
        for (size_t x = 0; x + 1 < is.size(); ++x) {
            const int i0 = is[x], i1 = is[x + 1], j0 = js[y], j1 = js[y + 1];
            const uint32_t a = at(i0, j0), b = at(i1, j0), c = at(i1, j1), d = at(i0, j1);
            const bool swapped = m.indices[(static_cast<size_t>(j0) * g.cols + i0) * 6 + 1] != at(i0 + 1, j0);
            if (swapped)
                out.insert(out.end(), {a, d, c, a, c, b});
            else
                out.insert(out.end(), {a, b, c, a, c, d});
        }
}

// The coarsest step (1, 2 or 4) along one grid direction whose facets stay
// within kLodErrorPixels of the fine surface: a chord of e pixels turning by
// theta bulges about e * theta / 8 from the arc it cuts.
constexpr float kLodErrorPixels = 0.3f;
int LodStep(float edgePixels, float angle) {
    int step = 1;
    for (int k : {2, 4}) {
        const float e = edgePixels * float(k), t = angle * float(k);
        if (e * t / 8 > kLodErrorPixels || t > 1.1f) break;  // 1.1 rad: a tube keeps six sides or more
        step = k;
    }
    return step;
}

// Where a renderer lands in the camera's viewport: pixels (x right, y up,
// from the viewport's corner) and normalised depth (-1 near .. 1 far).
struct ScreenBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float z0 = 1, z1 = -1;
    bool Overlaps(const ScreenBox& o) const {
        // One pixel of slack: anti-aliased edges reach past the geometry.
        return x0 <= o.x1 + 1 && o.x0 <= x1 + 1 && y0 <= o.y1 + 1 && o.y0 <= y1 + 1;
    }
    // Wholly farther than o: o hides it wherever they overlap.
    bool Behind(const ScreenBox& o) const { return z0 >= o.z1; }
};

// A run of batch triangles with one texture, wrap and blend state.
struct Segment {
    GLuint tex;
    int sampling;
    int blend;
    uint32_t first, count;  // into the recorded index list
};

// A renderer of the camera pass, described before anything is drawn.
struct PassItem {
    Renderer* renderer = nullptr;
    MeshRenderer* mesh = nullptr;  // meshes draw with their own program; the rest are batch segments
    Material* material = nullptr;
    uint32_t segBegin = 0, segEnd = 0;
    ScreenBox box;
    // Finer boxes over runs of its vertices (a long line, a trail):
    // [partBegin, partEnd) in RendererImpl::partBoxes; empty = the box alone.
    uint32_t partBegin = 0, partEnd = 0;
    uint64_t serial = 0;
    uint64_t signature = 0;  // of what it draws: changes whenever its pixels may
    bool still = false;   // unchanged for kStableFrames
    bool cached = false;  // drawn from the cached picture this frame
};

// What the renderer remembers of a renderer between frames.
struct Track {
    uint64_t signature = 0;
    uint32_t stableFrames = 0;
    uint64_t seenFrame = 0;
};

// Frames a renderer (or the camera) must stay unchanged before it joins the
// cached picture: a ball at the top of its flight is not at rest.
constexpr uint32_t kStableFrames = 3;
// Fewest frames between two redraws of the picture when a renderer merely
// came to rest (it is drawn live meanwhile); one that starts moving forces a
// redraw at once (a partial redraw costs less than a frame drawn in full).
constexpr uint64_t kAddGapFrames = 30;
constexpr uint64_t kRemoveGapFrames = 0;
// Most rectangles copied from the picture into a window that kept its last
// frame (they go out as one draw; fewer, larger ones waste pixels).
constexpr size_t kRepairQuads = 16;
// Most rectangles of live things a panning frame draws the vignette over
// (one draw of the vignette each).
constexpr size_t kPanVignetteRects = 4;

// FNV-1a-like over raw bytes: the signatures only need to change when the
// drawn data changes, not to resist anyone.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    // Eight bytes a step (vertex data runs to tens of kilobytes a frame).
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, b + i, 8);
            h = (h ^ w) * 1099511628211ull;
            h ^= h >> 32;
        }
        for (; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&v, sizeof v);
    }
};

struct TextureEntry {
    GLuint tex = 0;
    std::weak_ptr<const Image2D> source;
    bool mipmapped = false;  // the full chain uploaded (mesh textures); batch pictures keep level 0 only
};

int NextPow2(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

// An RGBA8 picture resampled to nw x nh, bilinear between texel centres,
// clamped at the edges.
void ResampleBilinear(const std::vector<uint8_t>& src, int w, int h, std::vector<uint8_t>& dst, int nw, int nh) {
    dst.resize(static_cast<size_t>(nw) * nh * 4);
    for (int y = 0; y < nh; ++y) {
        const float fy = std::clamp((static_cast<float>(y) + 0.5f) * h / nh - 0.5f, 0.0f, float(h - 1));
        const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, h - 1);
        const float ty = fy - static_cast<float>(y0);
        for (int x = 0; x < nw; ++x) {
            const float fx = std::clamp((static_cast<float>(x) + 0.5f) * w / nw - 0.5f, 0.0f, float(w - 1));
            const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, w - 1);
            const float tx = fx - static_cast<float>(x0);
            const uint8_t* a = &src[(static_cast<size_t>(y0) * w + x0) * 4];
            const uint8_t* b = &src[(static_cast<size_t>(y0) * w + x1) * 4];
            const uint8_t* c = &src[(static_cast<size_t>(y1) * w + x0) * 4];
            const uint8_t* d = &src[(static_cast<size_t>(y1) * w + x1) * 4];
            uint8_t* o = &dst[(static_cast<size_t>(y) * nw + x) * 4];
            for (int k = 0; k < 4; ++k) {
                const float top = a[k] + (b[k] - a[k]) * tx, bottom = c[k] + (d[k] - c[k]) * tx;
                o[k] = static_cast<uint8_t>(std::lround(top + (bottom - top) * ty));
            }
        }
    }
}

// The next mipmap level of an RGBA8 picture: each texel the mean of the 2x2
// (or, along an odd edge, 2x1 / 1x1) texels it covers. Made on the CPU rather
// than by glGenerateMipmap, which a software rasteriser runs as blit draws
// with shaders of their own, compiled at first use: tens of milliseconds of
// start-up for a few kilobytes of pixels.
void DownsampleLevel(const std::vector<uint8_t>& src, int w, int h, std::vector<uint8_t>& dst, int& nw, int& nh) {
    nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    dst.resize(static_cast<size_t>(nw) * nh * 4);
    for (int y = 0; y < nh; ++y) {
        const int y0 = std::min(y * 2, h - 1), y1 = std::min(y * 2 + 1, h - 1);
        for (int x = 0; x < nw; ++x) {
            const int x0 = std::min(x * 2, w - 1), x1 = std::min(x * 2 + 1, w - 1);
            const uint8_t* a = &src[(static_cast<size_t>(y0) * w + x0) * 4];
            const uint8_t* b = &src[(static_cast<size_t>(y0) * w + x1) * 4];
            const uint8_t* c = &src[(static_cast<size_t>(y1) * w + x0) * 4];
            const uint8_t* d = &src[(static_cast<size_t>(y1) * w + x1) * 4];
            uint8_t* o = &dst[(static_cast<size_t>(y) * nw + x) * 4];
            for (int k = 0; k < 4; ++k) o[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
}

// The transparent pass, one entry per renderer.
struct DrawItem {
    Renderer* renderer;
    MeshRenderer* mesh;  // the renderer as a mesh renderer, or nullptr
    int layer;
    int order;
    float distance;
    uint64_t serial;
};

// Text layout input: a box in the output space's pixel units and where the
// text sits in it (h, v: 0 left/bottom .. 1 right/top), plus how lines align
// inside the text block.
struct TextBox {
    Rect box;
    float anchorH = 0.5f, anchorV = 0.5f;
    float alignH = 0.5f;
    float lineSpacing = 1;
    float wrapWidth = 0;  // pixels; 0: no wrapping
};

}  // namespace

struct RendererImpl {
    GLWindow& window;
    LightingDef lighting;
    GLRendererDef def;
    RenderStats stats;
    GLuint litProgram = 0, unlitProgram = 0, batchProgram = 0, depthProgram = 0;
    GLint depthModel = -1, depthViewProj = -1;
    GLint unlitModel = -1, unlitViewProj = -1, unlitColor = -1, unlitTex = -1;
    // Linked on the first depth view only: most runs never show one.
    GLuint depthViewProgram = 0;
    GLint dvModel = -1, dvViewProj = -1, dvCamPos = -1, dvCamForward = -1, dvNear = -1, dvFar = -1;
    // Batch geometry: the recorded pass (replayed in parts, so it must stay
    // intact while the immediate overlays, the vignette, draw in between)
    // and the immediate one.
    struct BatchBuffers {
        GLuint vao = 0, vbo = 0, ibo = 0;
        size_t vboCapacity = 0, iboCapacity = 0;
    } recordedBuffers, immediateBuffers;
    BatchBuffers* drawBuffers = &immediateBuffers;
    GLuint samplerBatch = 0, samplerLit = 0;
    GLuint whiteTex = 0, whiteMipTex = 0;
    std::unordered_map<uint64_t, MeshBuffers> meshes;
    std::unordered_map<uint64_t, TextureEntry> textures;
    FontLibrary fonts;
    uint64_t frame = 0;

    // Uniform locations.
    struct {
        GLint model, viewProj, normalMat, color, tex, hasTex, keyDir, keyColor, sky, ground, rimColor, rim,
            spec, smooth, emission, camPos, camForward, ortho;
    } lu{};
    GLint batchViewProjLoc = -1, batchTex = -1, batchTileU = -1;

    // Batch state; the buffers are reused frame after frame.
    std::vector<Vtx> verts;
    std::vector<uint32_t> indices;
    GLuint curTex = 0;
    Sampling curSampling = Sampling::Clamp;
    Blend curBlend = Blend::Alpha;
    Matrix4 batchViewProj{1};

    // Scratch, reused.
    std::vector<DrawItem> items;
    std::vector<Vector3> stripPoints;
    std::vector<Vector3> partPoints;  // AddParts' scratch
    std::vector<ScreenBox> partBoxes;  // see PassItem::partBegin
    std::vector<float> stripWidths, stripU;
    std::vector<Color> stripColors;
    struct LineLayout {
        size_t begin, end;  // code point indices into cps
        float width;
    };
    std::vector<uint32_t> cps;
    std::vector<LineLayout> lines;
    std::vector<uint8_t> screenshot;

    // Viewport of the pass being drawn, pixels (picks the mesh levels).
    float viewportW = 0, viewportH = 0;
    // Camera of the pass being drawn.
    Vector3 camPos{0}, camForward{0, 0, 1}, camRight{1, 0, 0}, camUp{0, 1, 0};
    bool camOrtho = true;

    // Recording of the camera pass: Flush closes a segment instead of drawing.
    bool recording = false;
    std::vector<Segment> segments;
    uint32_t segStart = 0;
    std::vector<PassItem> opaqueItems, blendedItems, uiItems;
    std::vector<ScreenBox> liveOpaque, liveBlended, liveUi;
    Matrix4 uiViewProj{1};
    std::vector<uint64_t> wantCached, keepCached;
    bool cullEnabled = false;   // GL_CULL_FACE as the pass set it
    bool partialBuild = false;  // BuildCache is drawing inside a scissor: the overlays keep it
    ScreenBox buildRegion;      // ... that one, in viewport pixels
    // A renderer wholly outside a partial redraw adds nothing to it.
    bool OutsideBuild(const PassItem& it) const { return partialBuild && !it.box.Overlaps(buildRegion); }
    std::unordered_map<uint64_t, Track> tracks;  // by registration serial

    // The multisampled target the pictures are drawn in (when cacheSamples
    // > 0) and resolved from. Scratch: every redraw clears and fills its
    // whole region, so the two pictures share it.
    struct {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0, samples = -1;
    } ms;
    // The cached picture: resolved from ms (or drawn directly when
    // cacheSamples is 0) and blitted into the window.
    struct {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0, samples = -1;
        bool valid = false;
        std::vector<uint64_t> serials;  // what it holds, in draw order
        std::unordered_map<uint64_t, uint64_t> signatures;  // ... and how each looked
        std::unordered_map<uint64_t, ScreenBox> boxes;       // ... and where
        uint64_t cameraSignature = 0;
        uint64_t builtFrame = 0;
        uint64_t cameraSeen = 0;  // signature of the camera last frame
        uint64_t cameraSeenFrame = 0;
        uint32_t cameraStable = 0;
    } cache;
    // The still world of a camera that pans (same size, rotation and
    // viewport, another position): drawn without the vignette and the UI,
    // with a margin around the view, at the view's offset in whole pixels
    // (the view is drawn snapped to whole pixels, so a pan shifts the world
    // by whole pixels and the picture copied at that offset is exact).
    struct {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0, margin = 0;
        bool valid = false;
        std::vector<uint64_t> serials;
        std::unordered_map<uint64_t, uint64_t> signatures;
        std::unordered_map<uint64_t, ScreenBox> boxes;  // in the picture's pixels
        uint64_t signature = 0;  // of the view, its position aside
        int tx = 0, ty = 0;      // the view's offset it was drawn at, pixels
        uint64_t builtFrame = 0;
        uint64_t seen = 0, seenFrame = 0;
        uint32_t stable = 0;
    } pan;
    std::vector<uint64_t> wantPan, keepPan;

    explicit RendererImpl(GLWindow& w, LightingDef l, GLRendererDef d) : window(w), lighting(l), def(d) {}

    void Init() {
        litProgram = Link(kLitVs, kLitFs);
        unlitProgram = Link(kLitVs, kUnlitFs);
        unlitModel = glGetUniformLocation(unlitProgram, "uModel");
        unlitViewProj = glGetUniformLocation(unlitProgram, "uViewProj");
        unlitColor = glGetUniformLocation(unlitProgram, "uColor");
        unlitTex = glGetUniformLocation(unlitProgram, "uTex");
        depthProgram = Link(kLitVs, kDepthFs);
        depthModel = glGetUniformLocation(depthProgram, "uModel");
        depthViewProj = glGetUniformLocation(depthProgram, "uViewProj");
        batchProgram = Link(kBatchVs, kBatchFs);
        const auto L = [this](const char* n) { return glGetUniformLocation(litProgram, n); };
        lu = {L("uModel"), L("uViewProj"), L("uNormalMat"), L("uColor"), L("uTex"), L("uHasTex"),
              L("uKeyDir"), L("uKeyColor"), L("uSky"), L("uGround"), L("uRimColor"), L("uRim"), L("uSpec"),
              L("uSmooth"), L("uEmission"), L("uCamPos"), L("uCamForward"), L("uOrtho")};
        batchViewProjLoc = glGetUniformLocation(batchProgram, "uViewProj");
        batchTex = glGetUniformLocation(batchProgram, "uTex");
        batchTileU = glGetUniformLocation(batchProgram, "uTileU");

        for (BatchBuffers* b : {&recordedBuffers, &immediateBuffers}) {
            glGenVertexArrays(1, &b->vao);
            glGenBuffers(1, &b->vbo);
            glGenBuffers(1, &b->ibo);
            glBindVertexArray(b->vao);
            glBindBuffer(GL_ARRAY_BUFFER, b->vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b->ibo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vtx), reinterpret_cast<void*>(offsetof(Vtx, pos)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vtx), reinterpret_cast<void*>(offsetof(Vtx, uv)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vtx),
                                  reinterpret_cast<void*>(offsetof(Vtx, color)));
            glBindVertexArray(0);
        }

        // Batch pictures (sprites, glyphs, dots) are drawn near their own
        // size: bilinear is enough. Mesh textures (wood, ball) shrink a lot
        // on a tilted floor or a small ball: trilinear, repeating.
        glGenSamplers(1, &samplerBatch);
        glSamplerParameteri(samplerBatch, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(samplerBatch, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(samplerBatch, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(samplerBatch, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenSamplers(1, &samplerLit);
        glSamplerParameteri(samplerLit, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(samplerLit, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glSamplerParameteri(samplerLit, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(samplerLit, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Two white pictures: 1x1 for the batch (level 0 only, as every
        // batch picture), 2x2 with its 1x1 level for meshes (power-of-two,
        // full chain, as every mesh texture). A software rasteriser keys
        // its compiled shaders on those traits, so an untextured draw then
        // shares the shader of a textured one.
        const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        glGenTextures(1, &whiteTex);
        glBindTexture(GL_TEXTURE_2D, whiteTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glGenTextures(1, &whiteMipTex);
        glBindTexture(GL_TEXTURE_2D, whiteMipTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        // One depth test for every pass (meshes, sprites, text, UI), set
        // once: each depth function is another compiled variant of the same
        // shader on a software rasteriser.
        glDepthFunc(GL_LEQUAL);
        verts.reserve(16384);
        indices.reserve(32768);
    }

    ~RendererImpl() {
        FreeCacheTargets();
        for (auto& [id, m] : meshes) FreeMesh(m);
        for (auto& [id, t] : textures) glDeleteTextures(1, &t.tex);
        glDeleteTextures(1, &whiteTex);
        glDeleteTextures(1, &whiteMipTex);
        glDeleteSamplers(1, &samplerBatch);
        glDeleteSamplers(1, &samplerLit);
        for (BatchBuffers* b : {&recordedBuffers, &immediateBuffers}) {
            glDeleteBuffers(1, &b->vbo);
            glDeleteBuffers(1, &b->ibo);
            glDeleteVertexArrays(1, &b->vao);
        }
        glDeleteProgram(litProgram);
        glDeleteProgram(unlitProgram);
        glDeleteProgram(depthProgram);
        if (depthViewProgram) glDeleteProgram(depthViewProgram);
        glDeleteProgram(batchProgram);
    }

    // ------------------------------------------------------------ caches
    void FreeMesh(MeshBuffers& m) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
    }

    // The GL texture of a picture, uploaded at first use. mipmapped: the
    // caller samples it through the trilinear sampler (meshes), so the full
    // chain must be there; the batch samples level 0 only.
    GLuint Texture(const std::shared_ptr<const Image2D>& img, bool mipmapped = false) {
        if (!img || img->rgba.empty()) return mipmapped ? whiteMipTex : whiteTex;
        auto it = textures.find(img->id);
        if (it == textures.end()) {
            TextureEntry e;
            e.source = img;
            glGenTextures(1, &e.tex);
            glBindTexture(GL_TEXTURE_2D, e.tex);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         img->rgba.data());
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            it = textures.emplace(img->id, e).first;
        }
        TextureEntry& e = it->second;
        if (mipmapped && !e.mipmapped) {
            glBindTexture(GL_TEXTURE_2D, e.tex);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            int w = img->width, h = img->height, level = 0;
            const std::vector<uint8_t>* src = &img->rgba;
            std::vector<uint8_t> bufs[2], pot;
            // Power-of-two sizes for every mesh texture (a repeating wrap
            // costs less there, and they share one compiled shader on a
            // software rasteriser); texture coordinates are 0..1, so a
            // resampled picture maps as the original did.
            const int pw = NextPow2(w), ph = NextPow2(h);
            if (pw != w || ph != h) {
                ResampleBilinear(img->rgba, w, h, pot, pw, ph);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pw, ph, 0, GL_RGBA, GL_UNSIGNED_BYTE, pot.data());
                src = &pot, w = pw, h = ph;
            }
            while (w > 1 || h > 1) {
                int nw = 0, nh = 0;
                std::vector<uint8_t>& dst = bufs[level & 1];
                DownsampleLevel(*src, w, h, dst, nw, nh);
                ++level;
                glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, dst.data());
                src = &dst, w = nw, h = nh;
            }
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            e.mipmapped = true;
        }
        return e.tex;
    }

    MeshBuffers* Buffers(const MeshPtr& mesh) {
        if (!mesh || mesh->indices.empty()) return nullptr;
        MeshBuffers& b = meshes[mesh->id];
        if (b.vao && b.version == mesh->version) return &b;
        if (!b.vao) {
            glGenVertexArrays(1, &b.vao);
            glGenBuffers(1, &b.vbo);
            glGenBuffers(1, &b.ibo);
        }
        b.source = mesh;
        b.version = mesh->version;
        b.boundsMin = mesh->boundsMin();
        b.boundsMax = mesh->boundsMax();
        // Interleaved position, normal, uv; missing normals point at the camera, missing uvs are 0.
        std::vector<float> data;
        data.reserve(mesh->positions.size() * 8);
        for (size_t i = 0; i < mesh->positions.size(); ++i) {
            const Vector3 p = mesh->positions[i];
            const Vector3 n = i < mesh->normals.size() ? mesh->normals[i] : Vector3(0, 0, -1);
            const Vector2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : Vector2(0);
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
        }
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        // The full index list, then the grid's coarser levels after it.
        b.lod = FindGrid(*mesh);
        std::vector<uint32_t> idx = mesh->indices;
        if (b.lod.cols > 0) {
            constexpr int kStep[GridLod::kSteps] = {1, 2, 4};
            for (int si = 0; si < GridLod::kSteps; ++si)
                for (int sj = 0; sj < GridLod::kSteps; ++sj) {
                    GridLod::Range& r = b.lod.ranges[si * GridLod::kSteps + sj];
                    r.first = static_cast<uint32_t>(idx.size());
                    if (si == 0 && sj == 0)
                        r.first = 0;
                    else
                        AppendGridLevel(*mesh, b.lod, kStep[si], kStep[sj], idx);
                    r.count = si == 0 && sj == 0 ? static_cast<uint32_t>(mesh->indices.size())
                                                 : static_cast<uint32_t>(idx.size()) - r.first;
                }
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glBindVertexArray(0);
        b.count = static_cast<GLsizei>(mesh->indices.size());
        return &b;
    }

    // Frees GL objects whose mesh or image is gone (every couple of seconds).
    void Sweep() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.source.expired()) {
                FreeMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.tex);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // ------------------------------------------------------------ batch
    void BeginBatch(const Matrix4& viewProj) {
        Flush();
        batchViewProj = viewProj;
    }

    void SetState(GLuint tex, Sampling sampling, Blend blend) {
        if (tex == curTex && sampling == curSampling && blend == curBlend) return;
        Flush();
        curTex = tex, curSampling = sampling, curBlend = blend;
    }

    // Room for n more vertices; returns the index of the first.
    uint32_t Reserve(size_t n) {
        if (!recording && verts.size() + n > 60000) Flush();
        return static_cast<uint32_t>(verts.size());
    }

    void CloseSegment() {
        const auto n = static_cast<uint32_t>(indices.size());
        if (n > segStart)
            segments.push_back({curTex ? curTex : whiteTex, static_cast<int>(curSampling), static_cast<int>(curBlend),
                                segStart, n - segStart});
        segStart = n;
    }

    // Orphan and refill: the driver hands a fresh block instead of stalling.
    void UploadBatch(BatchBuffers& b) {
        const size_t vbytes = verts.size() * sizeof(Vtx), ibytes = indices.size() * sizeof(uint32_t);
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        if (vbytes > b.vboCapacity) b.vboCapacity = std::max(vbytes, b.vboCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vboCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), verts.data());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
        if (ibytes > b.iboCapacity) b.iboCapacity = std::max(ibytes, b.iboCapacity * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.iboCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indices.data());
        drawBuffers = &b;
    }

    // Draws a run of the uploaded batch with its state.
    void DrawSegment(const Segment& sg) {
        glUseProgram(batchProgram);
        glUniformMatrix4fv(batchViewProjLoc, 1, GL_FALSE, glm::value_ptr(batchViewProj));
        glUniform1i(batchTex, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, sg.tex);
        // The pictures are copied texel for texel: their own nearest
        // filtering is exact and costs a software rasteriser less.
        glBindSampler(0, sg.tex == cache.color || sg.tex == pan.color ? 0 : samplerBatch);
        glUniform1f(batchTileU, sg.sampling == static_cast<int>(Sampling::Repeat) ? 1.0f : 0.0f);
        if (sg.blend == static_cast<int>(Blend::Additive))
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(drawBuffers->vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sg.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(sg.first) * sizeof(uint32_t)));
        glBindVertexArray(0);
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(sg.count / 3);
    }

    void Quad(const Vector3 p[4], const Vector2 uv[4], uint32_t color) {
        const uint32_t base = Reserve(4);
        for (int i = 0; i < 4; ++i) verts.push_back({p[i], uv[i], color});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        ++stats.batchedQuads;
    }

    void Flush() {
        if (recording) {
            CloseSegment();
            return;
        }
        if (indices.empty()) {
            verts.clear();
            return;
        }
        UploadBatch(immediateBuffers);
        DrawSegment({curTex ? curTex : whiteTex, static_cast<int>(curSampling), static_cast<int>(curBlend), 0,
                     static_cast<uint32_t>(indices.size())});
        verts.clear();
        indices.clear();
    }

    // ------------------------------------------------------------ world pieces
    // A camera-facing strip through stripPoints with stripWidths, stripColors
    // and stripU (texture u per point).
    void EmitStrip() {
        const size_t n = stripPoints.size();
        if (n < 2) return;
        const uint32_t base = Reserve(n * 2);
        for (size_t i = 0; i < n; ++i) {
            const Vector3 p = stripPoints[i];
            Vector3 t = stripPoints[std::min(i + 1, n - 1)] - stripPoints[i > 0 ? i - 1 : 0];
            if (glm::dot(t, t) < 1e-12f) t = camRight;
            const Vector3 view = camOrtho ? camForward : p - camPos;
            Vector3 side = glm::cross(t, view);
            const float len = glm::length(side);
            side = len > 1e-9f ? side / len : camUp;
            const Vector3 off = side * (stripWidths[i] * 0.5f);
            const uint32_t c = PackColor(stripColors[i]);
            verts.push_back({p - off, {stripU[i], 0}, c});
            verts.push_back({p + off, {stripU[i], 1}, c});
        }
        for (uint32_t i = 0; i + 1 < n; ++i) {
            const uint32_t a = base + i * 2;
            indices.insert(indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
        }
        stats.batchedQuads += static_cast<int>(n - 1);
    }

    void DrawLine(LineRenderer* lr) {
        const int n = lr->drawCount >= 0 ? std::min(lr->drawCount, lr->positionCount()) : lr->positionCount();
        if (n < 2) return;
        stripPoints.clear(), stripWidths.clear(), stripColors.clear(), stripU.clear();
        float total = 0;
        for (int i = 0; i < n; ++i) {
            const Vector3 p = lr->WorldPosition(i);
            if (i > 0) total += glm::distance(p, stripPoints.back());
            stripPoints.push_back(p);
            stripU.push_back(total);
        }
        for (int i = 0; i < n; ++i) {
            const float f = total > 0 ? stripU[static_cast<size_t>(i)] / total : float(i) / float(n - 1);
            stripWidths.push_back(glm::mix(lr->startWidth, lr->endWidth, f));
            stripColors.push_back(glm::mix(lr->startColor, lr->endColor, f));
            float& u = stripU[static_cast<size_t>(i)];
            u = lr->textureMode == LineRenderer::TextureMode::Tile ? u / std::max(1e-4f, lr->tileLength) : f;
        }
        SetState(Texture(lr->texture),
                 lr->textureMode == LineRenderer::TextureMode::Tile ? Sampling::Repeat : Sampling::Clamp, Blend::Alpha);
        EmitStrip();
    }

    void DrawTrail(TrailRenderer* tr, double now) {
        const auto& pts = tr->points();
        if (pts.empty() || tr->time <= 0) return;
        stripPoints.clear(), stripWidths.clear(), stripColors.clear(), stripU.clear();
        const auto add = [&](Vector3 p, double t) {
            const float f = std::clamp(static_cast<float>((now - t) / tr->time), 0.0f, 1.0f);
            stripPoints.push_back(p);
            stripWidths.push_back(glm::mix(tr->startWidth, tr->endWidth, f));
            stripColors.push_back(glm::mix(tr->startColor, tr->endColor, f));
            stripU.push_back(f);
        };
        add(tr->transform()->position(), now);
        for (auto it = pts.rbegin(); it != pts.rend(); ++it) add(it->position, it->time);
        SetState(Texture(tr->texture), Sampling::Clamp, Blend::Alpha);
        EmitStrip();
    }

    // uv rect of a sprite's picture with optional flips.
    void DrawSprite(SpriteRenderer* sr) {
        if (!sr->sprite) return;
        const Vector2 size = sr->drawSize();
        if (size.x <= 0 || size.y <= 0) return;
        const Sprite& s = *sr->sprite;
        const Matrix4& m = sr->transform()->localToWorldMatrix();
        const Vector2 origin = -s.pivot * size;
        const uint32_t color = PackColor(sr->color);
        SetState(Texture(s.image), Sampling::Clamp, Blend::Alpha);
        // Column and row edges: 2 (simple) or 4 (sliced) along each axis.
        float xs[4], ys[4], us[4], vs[4];
        int nx = 2, ny = 2;
        xs[0] = origin.x, xs[1] = origin.x + size.x, ys[0] = origin.y, ys[1] = origin.y + size.y;
        us[0] = 0, us[1] = 1, vs[0] = 0, vs[1] = 1;
        if (sr->drawMode == SpriteRenderer::DrawMode::Sliced && s.sliced() && s.image) {
            const float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100;
            float bl = s.border.x / ppu, bb = s.border.y / ppu, br = s.border.z / ppu, bt = s.border.w / ppu;
            const float kx = std::min(1.0f, size.x / std::max(1e-6f, bl + br));
            const float ky = std::min(1.0f, size.y / std::max(1e-6f, bb + bt));
            bl *= kx, br *= kx, bb *= ky, bt *= ky;
            const float iw = static_cast<float>(s.image->width), ih = static_cast<float>(s.image->height);
            nx = ny = 4;
            const float x0 = origin.x, x3 = origin.x + size.x, y0 = origin.y, y3 = origin.y + size.y;
            const float xv[4] = {x0, x0 + bl, x3 - br, x3}, yv[4] = {y0, y0 + bb, y3 - bt, y3};
            const float uv_[4] = {0, s.border.x / iw, 1 - s.border.z / iw, 1};
            const float vv[4] = {0, s.border.y / ih, 1 - s.border.w / ih, 1};
            std::copy(xv, xv + 4, xs), std::copy(yv, yv + 4, ys), std::copy(uv_, uv_ + 4, us), std::copy(vv, vv + 4, vs);
        }
        for (int j = 0; j + 1 < ny; ++j)
            for (int i = 0; i + 1 < nx; ++i) {
                const auto world = [&](float x, float y) { return Vector3(m * Vector4(x, y, 0, 1)); };
                const auto uv = [&](float u, float v) {
                    return Vector2(sr->flipX ? 1 - u : u, sr->flipY ? 1 - v : v);
                };
                const Vector3 p[4] = {world(xs[i], ys[j]), world(xs[i + 1], ys[j]), world(xs[i + 1], ys[j + 1]),
                                      world(xs[i], ys[j + 1])};
                const Vector2 t[4] = {uv(us[i], vs[j]), uv(us[i + 1], vs[j]), uv(us[i + 1], vs[j + 1]),
                                      uv(us[i], vs[j + 1])};
                Quad(p, t, color);
            }
    }

    void DrawParticles(ParticleSystem* ps) {
        if (ps->particles().empty()) return;
        static const SpritePtr kDefault = Sprites::Glow(64);
        const SpritePtr& sp = ps->sprite ? ps->sprite : kDefault;
        SetState(Texture(sp->image), Sampling::Clamp, ps->additive ? Blend::Additive : Blend::Alpha);
        const bool local = ps->simulationSpace == ParticleSystem::SimulationSpace::Local;
        const Matrix4& m = ps->transform()->localToWorldMatrix();
        const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& p : ps->particles()) {
            const float t = p.age / p.lifetime;
            const Color c = p.color * ps->colorOverLifetime.Evaluate(t);
            if (c.a <= 0.002f) continue;
            const float half = 0.5f * p.size * ps->sizeOverLifetime.Evaluate(t);
            if (half <= 0) continue;
            const Vector3 centre = local ? Vector3(m * Vector4(p.position, 1)) : p.position;
            const float r = glm::radians(p.rotation), cs = std::cos(r), sn = std::sin(r);
            const Vector3 ax = (camRight * cs + camUp * sn) * half, ay = (camUp * cs - camRight * sn) * half;
            const Vector3 q[4] = {centre - ax - ay, centre + ax - ay, centre + ax + ay, centre - ax + ay};
            Quad(q, uv, PackColor(c));
        }
    }

    void DrawCloth(ClothRenderer* cr) {
        const Cloth* cloth = cr->GetComponent<Cloth>();
        if (!cloth) return;
        const auto& v = cloth->vertices();
        if (cr->fillColor.a > 0 && !cloth->triangleIndices().empty()) {
            SetState(whiteTex, Sampling::Clamp, Blend::Alpha);
            const auto& tri = cloth->triangleIndices();
            const uint32_t base = Reserve(v.size());
            const uint32_t fill = PackColor(cr->fillColor);
            for (const Vector3& p : v) verts.push_back({p, {0.5f, 0.5f}, fill});
            for (uint32_t i : tri) indices.push_back(base + i);
        }
        const auto& li = cloth->lineIndices();
        SetState(whiteTex, Sampling::Clamp, Blend::Alpha);
        stripPoints.resize(2), stripWidths.assign(2, cr->lineWidth), stripColors.assign(2, cr->color);
        stripU = {0, 1};
        for (size_t i = 0; i + 1 < li.size(); i += 2) {
            stripPoints[0] = v[li[i]];
            stripPoints[1] = v[li[i + 1]];
            EmitStrip();
        }
    }

    // ------------------------------------------------------------ text
    // Lays out text with an atlas into `lines` over `cps`; widths in pixels.
    void LayoutText(GlyphAtlas& a, const std::string& text, float wrapWidth) {
        cps.clear();
        lines.clear();
        for (size_t i = 0; i < text.size();) cps.push_back(NextCodepoint(text, i));
        size_t lineStart = 0;
        float width = 0, widthAtBreak = 0;
        size_t lastBreak = SIZE_MAX;
        for (size_t i = 0; i <= cps.size(); ++i) {
            if (i == cps.size() || cps[i] == '\n') {
                lines.push_back({lineStart, i, width});
                lineStart = i + 1, width = 0, lastBreak = SIZE_MAX;
                continue;
            }
            const float adv = static_cast<float>(a.Get(cps[i]).advance) +
                              (i > lineStart ? static_cast<float>(a.Kerning(cps[i - 1], cps[i])) : 0.0f);
            if (cps[i] == ' ') lastBreak = i, widthAtBreak = width;
            if (wrapWidth > 0 && width + adv > wrapWidth && lastBreak != SIZE_MAX && cps[i] != ' ') {
                lines.push_back({lineStart, lastBreak, widthAtBreak});
                lineStart = lastBreak + 1;
                // Re-measure what moved to the new line.
                width = 0;
                for (size_t k = lineStart; k < i; ++k)
                    width += static_cast<float>(a.Get(cps[k]).advance) +
                             (k > lineStart ? static_cast<float>(a.Kerning(cps[k - 1], cps[k])) : 0.0f);
                lastBreak = SIZE_MAX;
            }
            width += adv;
        }
    }

    // Emits glyph quads. Pixel space (x right, y up) maps through `toOut` to
    // the batch's space; `scale` is output units per pixel already folded in
    // toOut (for world text) or 1 (screen).
    void EmitText(GlyphAtlas& a, const std::string& text, const TextBox& tb, const Matrix4& toOut, Color color,
                  Vector2 offset = Vector2(0)) {
        LayoutText(a, text, tb.wrapWidth);
        if (lines.empty()) return;
        float blockW = 0;
        for (const auto& l : lines) blockW = std::max(blockW, l.width);
        const float skip = static_cast<float>(a.lineSkip()) * tb.lineSpacing;
        const float blockH = skip * static_cast<float>(lines.size() - 1) + static_cast<float>(a.height());
        const float top = tb.box.y + blockH + (tb.box.height - blockH) * tb.anchorV + offset.y;
        const float left = tb.box.x + (tb.box.width - blockW) * tb.anchorH + offset.x;
        const uint32_t c = PackColor(color);
        const float inv = 1.0f / static_cast<float>(GlyphAtlas::kPageSize);
        const float o = static_cast<float>(a.outline());
        for (size_t li = 0; li < lines.size(); ++li) {
            const auto& L = lines[li];
            float pen = left + (blockW - L.width) * tb.alignH;
            const float cellTop = top - skip * static_cast<float>(li);
            for (size_t i = L.begin; i < L.end; ++i) {
                if (i > L.begin) pen += static_cast<float>(a.Kerning(cps[i - 1], cps[i]));
                const Glyph& g = a.Get(cps[i]);
                if (g.page >= 0) {
                    SetState(a.pageTexture(g.page), Sampling::Clamp, Blend::Alpha);
                    const float x0 = pen - o, x1 = x0 + static_cast<float>(g.w);
                    const float y1 = cellTop + o, y0 = y1 - static_cast<float>(g.h);
                    const Vector3 p[4] = {Vector3(toOut * Vector4(x0, y0, 0, 1)), Vector3(toOut * Vector4(x1, y0, 0, 1)),
                                          Vector3(toOut * Vector4(x1, y1, 0, 1)), Vector3(toOut * Vector4(x0, y1, 0, 1))};
                    const float u0 = g.x * inv, u1 = (g.x + g.w) * inv, vt = g.y * inv, vb = (g.y + g.h) * inv;
                    const Vector2 uv[4] = {{u0, vb}, {u1, vb}, {u1, vt}, {u0, vt}};
                    Quad(p, uv, c);
                }
                pen += static_cast<float>(g.advance);
            }
        }
    }

    static void AnchorOf(int index, float& h, float& v) {
        // Both anchor enums list UpperLeft .. LowerRight row by row.
        h = static_cast<float>(index % 3) * 0.5f;
        v = 1.0f - static_cast<float>(index / 3) * 0.5f;
    }

    void DrawTextMesh(TextMesh* tm) {
        if (tm->text.empty() || tm->color.a <= 0) return;
        const int px = std::max(4, tm->fontSize);
        GlyphAtlas* fill = fonts.Atlas(tm->bold, px, 0);
        if (!fill) return;
        TextBox tb;
        AnchorOf(static_cast<int>(tm->anchor), tb.anchorH, tb.anchorV);
        tb.alignH = static_cast<float>(static_cast<int>(tm->alignment)) * 0.5f;
        tb.lineSpacing = tm->lineSpacing;
        const float unitsPerPixel = tm->characterSize / static_cast<float>(std::max(1, fill->lineSkip()));
        const Matrix4 toOut = tm->transform()->localToWorldMatrix() * glm::scale(Matrix4(1), Vector3(unitsPerPixel));
        if (tm->outlineColor.a > 0) {
            const int o = std::max(1, px / 14);
            if (GlyphAtlas* outline = fonts.Atlas(tm->bold, px, o)) {
                Color oc = tm->outlineColor;
                oc.a *= tm->color.a;
                EmitText(*outline, tm->text, tb, toOut, oc);
            }
        }
        EmitText(*fill, tm->text, tb, toOut, tm->color);
    }

    // ------------------------------------------------------------ UI
    void DrawImage(Image* img) {
        RectTransform* rt = img->rectTransform();
        if (!rt) return;
        const Color color = img->drawColor();
        if (color.a <= 0.002f) return;
        const uint32_t c = PackColor(color);
        const Sprite* s = img->sprite.get();
        SetState(s ? Texture(s->image) : whiteTex, Sampling::Clamp, Blend::Alpha);
        const Image::Quad q = img->GetDrawQuad();
        if (img->type == ImageType::Filled && img->fillMethod == FillMethod::Radial360) {
            const std::vector<Vector2> poly = img->RadialFillPolygon();
            if (poly.size() < 3) return;
            const uint32_t base = Reserve(poly.size());
            for (const Vector2& p : poly)
                verts.push_back({Vector3(q.screen.x + p.x * q.screen.width, q.screen.y + p.y * q.screen.height, 0),
                                 p, c});
            for (uint32_t i = 1; i + 1 < poly.size(); ++i) indices.insert(indices.end(), {base, base + i, base + i + 1});
            return;
        }
        float xs[4], ys[4], us[4], vs[4];
        int n = 2;
        xs[0] = q.screen.x, xs[1] = q.screen.xMax(), ys[0] = q.screen.y, ys[1] = q.screen.yMax();
        us[0] = q.uv.x, us[1] = q.uv.xMax(), vs[0] = q.uv.y, vs[1] = q.uv.yMax();
        if (img->type == ImageType::Sliced && s && s->sliced() && s->image) {
            const Vector4 b = img->SlicedBorderPixels();
            const float iw = static_cast<float>(s->image->width), ih = static_cast<float>(s->image->height);
            n = 4;
            const Rect r = q.screen;
            const float xv[4] = {r.x, r.x + b.x, r.xMax() - b.z, r.xMax()}, yv[4] = {r.y, r.y + b.y, r.yMax() - b.w, r.yMax()};
            const float uv_[4] = {0, s->border.x / iw, 1 - s->border.z / iw, 1};
            const float vv[4] = {0, s->border.y / ih, 1 - s->border.w / ih, 1};
            std::copy(xv, xv + 4, xs), std::copy(yv, yv + 4, ys), std::copy(uv_, uv_ + 4, us), std::copy(vv, vv + 4, vs);
        }
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i) {
                const Vector3 p[4] = {{xs[i], ys[j], 0}, {xs[i + 1], ys[j], 0}, {xs[i + 1], ys[j + 1], 0}, {xs[i], ys[j + 1], 0}};
                const Vector2 t[4] = {{us[i], vs[j]}, {us[i + 1], vs[j]}, {us[i + 1], vs[j + 1]}, {us[i], vs[j + 1]}};
                Quad(p, t, c);
            }
    }

    void DrawLabel(Label* lb) {
        RectTransform* rt = lb->rectTransform();
        if (!rt || lb->text.empty()) return;
        const Color color = lb->drawColor();
        if (color.a <= 0.002f) return;
        const Rect r = rt->GetScreenRect();
        const Vector2 scale = rt->ScreenScale();
        const float unit = 0.5f * (scale.x + scale.y);  // screen pixels per reference unit
        int px = std::max(4, static_cast<int>(std::lround(lb->PixelFontSize())));
        TextBox tb;
        tb.box = r;
        AnchorOf(static_cast<int>(lb->alignment), tb.anchorH, tb.anchorV);
        tb.alignH = tb.anchorH;
        tb.lineSpacing = lb->lineSpacing;
        tb.wrapWidth = lb->wrap ? r.width : 0;
        GlyphAtlas* fill = fonts.Atlas(lb->bold, px, 0);
        if (!fill) return;
        if (lb->bestFit) {
            const int minPx = std::max(4, static_cast<int>(std::lround(lb->minFontSize * unit)));
            while (px > minPx) {
                LayoutText(*fill, lb->text, tb.wrapWidth);
                float w = 0;
                for (const auto& l : lines) w = std::max(w, l.width);
                const float h = static_cast<float>(fill->lineSkip()) * tb.lineSpacing * static_cast<float>(lines.size() - 1) +
                                static_cast<float>(fill->height());
                if (w <= r.width + 0.5f && h <= r.height + 0.5f) break;
                px = std::max(minPx, static_cast<int>(static_cast<float>(px) * 0.92f));
                fill = fonts.Atlas(lb->bold, px, 0);
                if (!fill) return;
            }
        }
        const Matrix4 id(1);
        if (lb->shadowColor.a > 0) {
            Color sc = lb->shadowColor;
            sc.a *= color.a;
            EmitText(*fill, lb->text, tb, id, sc, lb->shadowOffset * unit);
        }
        if (lb->outlineColor.a > 0 && lb->outlineWidth > 0) {
            const int o = std::max(1, static_cast<int>(std::lround(lb->outlineWidth * unit)));
            if (GlyphAtlas* outline = fonts.Atlas(lb->bold, px, o)) {
                Color oc = lb->outlineColor;
                oc.a *= color.a;
                EmitText(*outline, lb->text, tb, id, oc);
            }
        }
        EmitText(*fill, lb->text, tb, id, color);
    }

    void DrawUi(World& world, int w, int h) {
        UiSystem* ui = world.GetSystem<UiSystem>();
        if (!ui) return;
        const auto canvases = ui->Canvases();
        if (canvases.empty()) return;
        stats.canvases = static_cast<int>(canvases.size());
        glViewport(0, 0, w, h);
        glDisable(GL_SCISSOR_TEST);
        OverlayDepthState();
        BeginBatch(OnNearPlane(glm::ortho(0.0f, float(w), 0.0f, float(h), -1.0f, 1.0f)));
        for (Graphic* g : ui->DrawList()) {
            if (auto* img = dynamic_cast<Image*>(g))
                DrawImage(img);
            else if (auto* lb = dynamic_cast<Label*>(g))
                DrawLabel(lb);
        }
        Flush();
    }

    // ------------------------------------------------------------ cameras
    // depthOnly: the mesh's depth and nothing else (colour writes masked by the caller).
    void DrawMesh(MeshRenderer* mr, Material* mat, const Matrix4& viewProj, bool depthOnly = false) {
        MeshBuffers* b = Buffers(mr->mesh);
        if (!b) return;
        const Matrix4& model = mr->transform()->localToWorldMatrix();
        if (!depthOnly) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, Texture(mat->mainTexture, true));
            glBindSampler(0, samplerLit);
        }
        if (depthOnly) {
            glUseProgram(depthProgram);
            glUniformMatrix4fv(depthModel, 1, GL_FALSE, glm::value_ptr(model));
            glUniformMatrix4fv(depthViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        } else if (mat->shader != ShaderKind::Lit) {
            glUseProgram(unlitProgram);
            glUniformMatrix4fv(unlitModel, 1, GL_FALSE, glm::value_ptr(model));
            glUniformMatrix4fv(unlitViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform4fv(unlitColor, 1, glm::value_ptr(mat->color()));
            glUniform1i(unlitTex, 0);
        } else {
            DrawLitSetup(model, mat, viewProj);
        }
        const GridLod::Range r = LodRange(*b, model, viewProj);
        // A closed surface hides its own back faces: dropping them before
        // set-up halves a software rasteriser's work and changes no pixel.
        const bool cullHere = mr->mesh->closed && !cullEnabled;
        if (cullHere) glEnable(GL_CULL_FACE);
        glBindVertexArray(b->vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(r.first) * sizeof(uint32_t)));
        glBindVertexArray(0);
        if (cullHere) glDisable(GL_CULL_FACE);
        ++stats.drawCalls;
        ++stats.meshes;
        stats.triangles += static_cast<int>(r.count / 3);
    }

    // The level of a grid mesh for its size on screen (every level, for a
    // mesh that is no grid). A function of the model matrix and the camera
    // alone, so the still picture and the depth patches over it agree.
    GridLod::Range LodRange(const MeshBuffers& b, const Matrix4& model, const Matrix4& viewProj) const {
        if (b.lod.cols == 0 || viewportW <= 0 || viewportH <= 0)
            return {0, static_cast<uint32_t>(b.count)};
        // Pixels per object unit at the mesh's centre, the largest over the
        // model's axes and the screen's.
        const Matrix4 m = viewProj * model;
        const Vector4 c = m * Vector4(0.5f * (b.boundsMin + b.boundsMax), 1);
        if (c.w <= 1e-6f) return {0, static_cast<uint32_t>(b.count)};
        float pixels = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const Vector4 d = m[axis];
            // Derivative of the projected point along the axis: (d.xy * w - c.xy * d.w) / w^2.
            const float dx = (d.x * c.w - c.x * d.w) / (c.w * c.w) * 0.5f * viewportW;
            const float dy = (d.y * c.w - c.y * d.w) / (c.w * c.w) * 0.5f * viewportH;
            pixels = std::max(pixels, std::sqrt(dx * dx + dy * dy));
        }
        const int si = LodStep(b.lod.edgeI * pixels, b.lod.angleI), sj = LodStep(b.lod.edgeJ * pixels, b.lod.angleJ);
        const auto index = [](int step) { return step == 4 ? 2 : step == 2 ? 1 : 0; };
        return b.lod.ranges[index(si) * GridLod::kSteps + index(sj)];
    }

    void DrawLitSetup(const Matrix4& model, Material* mat, const Matrix4& viewProj) {
        const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
        glUseProgram(litProgram);
        glUniformMatrix4fv(lu.model, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix4fv(lu.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix3fv(lu.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
        glUniform4fv(lu.color, 1, glm::value_ptr(mat->color()));
        glUniform1f(lu.hasTex, mat->mainTexture ? 1.0f : 0.0f);
        glUniform1f(lu.smooth, mat->smoothness);
        glUniform1f(lu.emission, mat->emission);
        glUniform1i(lu.tex, 0);
    }

    void SetLightUniforms() {
        glUseProgram(litProgram);
        const LightingDef& L = lighting;
        glUniform3fv(lu.keyDir, 1, glm::value_ptr(glm::normalize(L.keyDirection)));
        glUniform3fv(lu.keyColor, 1, glm::value_ptr(Vector3(L.keyColor) * L.keyIntensity));
        glUniform3fv(lu.sky, 1, glm::value_ptr(Vector3(L.skyColor) * L.ambientIntensity));
        glUniform3fv(lu.ground, 1, glm::value_ptr(Vector3(L.groundColor) * L.ambientIntensity));
        glUniform3fv(lu.rimColor, 1, glm::value_ptr(Vector3(L.rimColor)));
        glUniform1f(lu.rim, L.rimIntensity);
        glUniform1f(lu.spec, L.specularIntensity);
        glUniform3fv(lu.camPos, 1, glm::value_ptr(camPos));
        glUniform3fv(lu.camForward, 1, glm::value_ptr(camForward));
        glUniform1f(lu.ortho, camOrtho ? 1.0f : 0.0f);
    }

    // ------------------------------------------------------------ camera pass
    ScreenBox BoxOf(const Vector3* pts, size_t n, const Matrix4& m, float vw, float vh) const {
        ScreenBox b{1e30f, 1e30f, -1e30f, -1e30f, 1e30f, -1e30f};
        for (size_t i = 0; i < n; ++i) {
            const Vector4 c = m * Vector4(pts[i], 1);
            if (c.w <= 1e-6f) return {-1e30f, -1e30f, 1e30f, 1e30f, -1, 1};  // behind a perspective eye
            const Vector3 ndc = Vector3(c) / c.w;
            const float x = (ndc.x * 0.5f + 0.5f) * vw, y = (ndc.y * 0.5f + 0.5f) * vh;
            b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
            b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            b.z0 = std::min(b.z0, ndc.z), b.z1 = std::max(b.z1, ndc.z);
        }
        return b;
    }

    // A thin curve across the screen (the aiming line, a trail) has a box
    // far larger than its pixels; runs of its consecutive triangles give
    // boxes close to them, so what it passes near is neither taken out of
    // the still picture nor re-drawn into the depth buffer. Boxed by whole
    // triangles (not runs of vertices, which split a strip's quads) so
    // that together the parts hold every pixel the item draws.
    void AddParts(PassItem& pi, size_t firstIndex, const Matrix4& viewProj, float vw, float vh) {
        constexpr size_t kRun = 8, kMinTriangles = 48;
        constexpr float kMinArea = 128.0f * 128.0f;
        pi.partBegin = pi.partEnd = static_cast<uint32_t>(partBoxes.size());
        const size_t triangles = (indices.size() - firstIndex) / 3;
        if (triangles < kMinTriangles || (pi.box.x1 - pi.box.x0) * (pi.box.y1 - pi.box.y0) < kMinArea) return;
        for (size_t t = 0; t < triangles; t += kRun) {
            partPoints.clear();
            const size_t end = firstIndex + 3 * std::min(t + kRun, triangles);
            for (size_t k = firstIndex + 3 * t; k < end; ++k) partPoints.push_back(verts[indices[k]].pos);
            partBoxes.push_back(BoxOf(partPoints.data(), partPoints.size(), viewProj, vw, vh));
        }
        pi.partEnd = static_cast<uint32_t>(partBoxes.size());
    }

    // The boxes that stand for an item in overlap tests.
    template <class F>
    void ForEachBox(const PassItem& it, F&& f) const {
        if (it.partBegin == it.partEnd) {
            f(it.box);
            return;
        }
        for (uint32_t i = it.partBegin; i < it.partEnd; ++i) f(partBoxes[i]);
    }

    ScreenBox MeshBox(MeshRenderer* mr, const Matrix4& viewProj, float vw, float vh) {
        const MeshBuffers* b = Buffers(mr->mesh);
        if (!b) return {};
        const Vector3 lo = b->boundsMin, hi = b->boundsMax;
        Vector3 corners[8];
        for (int i = 0; i < 8; ++i)
            corners[i] = Vector3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        return BoxOf(corners, 8, viewProj * mr->transform()->localToWorldMatrix(), vw, vh);
    }

    static uint64_t MeshSignature(MeshRenderer* mr, Material* mat) {
        Hasher h;
        h.Add(mr->transform()->localToWorldMatrix());
        h.Add(mat->color());
        h.Add(mat->smoothness);
        h.Add(mat->emission);
        h.Add(mat->shader);
        h.Add(mat->mainTexture ? mat->mainTexture->id : uint64_t{0});
        h.Add(mr->mesh->id);
        h.Add(mr->mesh->version);
        h.Add(mr->sortingLayer);
        h.Add(mr->sortingOrder);
        return h.h;
    }

    // Remembers the signature; true once it held for kStableFrames rendered frames in a row.
    bool Still(uint64_t serial, uint64_t signature) {
        Track& t = tracks[serial];
        if (t.seenFrame == frame) return t.stableFrames >= kStableFrames;
        if (t.seenFrame + 1 == frame && t.signature == signature)
            ++t.stableFrames;
        else
            t.stableFrames = 0;
        t.signature = signature;
        t.seenFrame = frame;
        return t.stableFrames >= kStableFrames;
    }

    // Describes every renderer the camera sees and records the blended ones'
    // triangles, in draw order, into the batch buffers (uploaded once).
    void RecordPass(World& world, Camera* cam, const Matrix4& viewProj, float vw, float vh, bool track) {
        opaqueItems.clear();
        blendedItems.clear();
        items.clear();
        partBoxes.clear();
        for (Renderer* r : world.System<RenderRegistry>().renderers()) {
            if (!r->visible() || !((cam->cullingMask >> (r->gameObject()->layer() & 31)) & 1u)) continue;
            auto* mr = dynamic_cast<MeshRenderer*>(r);
            if (mr) {
                Material* mat = mr->drawnMaterial();
                if (!mat || !mr->mesh || !Buffers(mr->mesh)) continue;
                if (!mat->transparent()) {
                    PassItem pi;
                    pi.renderer = r, pi.mesh = mr, pi.material = mat, pi.serial = r->registrationSerial();
                    pi.box = MeshBox(mr, viewProj, vw, vh);
                    pi.signature = MeshSignature(mr, mat);
                    pi.still = track && Still(pi.serial, pi.signature);
                    opaqueItems.push_back(pi);
                    continue;
                }
                if (mat->color().a <= 0.002f) continue;
            }
            const float d = glm::dot(r->transform()->position() - camPos, camForward);
            items.push_back({r, mr, r->sortingLayer, r->sortingOrder, d, r->registrationSerial()});
        }
        std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            if (a.distance != b.distance) return a.distance > b.distance;
            return a.serial < b.serial;
        });

        BeginRecording();
        const double now = world.time().time;
        for (const DrawItem& it : items) {
            Renderer* r = it.renderer;
            PassItem pi;
            pi.renderer = r, pi.serial = it.serial;
            if (MeshRenderer* mr = it.mesh) {
                pi.mesh = mr, pi.material = mr->drawnMaterial();
                pi.box = MeshBox(mr, viewProj, vw, vh);
                pi.signature = MeshSignature(mr, pi.material);
            } else {
                const size_t v0 = verts.size(), i0 = indices.size();
                pi.segBegin = static_cast<uint32_t>(segments.size());
                if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) {
                    DrawSprite(sr);
                } else if (auto* lr = dynamic_cast<LineRenderer*>(r)) {
                    DrawLine(lr);
                } else if (auto* tr = dynamic_cast<TrailRenderer*>(r)) {
                    DrawTrail(tr, now);
                } else if (auto* ps = dynamic_cast<ParticleSystem*>(r)) {
                    DrawParticles(ps);
                } else if (auto* tm = dynamic_cast<TextMesh*>(r)) {
                    DrawTextMesh(tm);
                } else if (auto* cr = dynamic_cast<ClothRenderer*>(r)) {
                    DrawCloth(cr);
                }
                CloseSegment();
                pi.segEnd = static_cast<uint32_t>(segments.size());
                if (pi.segBegin == pi.segEnd) continue;  // nothing to draw
                Hasher h;
                h.Add(r->sortingLayer);
                h.Add(r->sortingOrder);
                h.Bytes(verts.data() + v0, (verts.size() - v0) * sizeof(Vtx));
                for (size_t i = i0; i < indices.size(); ++i) h.Add(indices[i] - static_cast<uint32_t>(v0));
                for (uint32_t s = pi.segBegin; s < pi.segEnd; ++s) {
                    h.Add(segments[s].tex), h.Add(segments[s].sampling), h.Add(segments[s].blend);
                    h.Add(segments[s].count);
                }
                pi.signature = h.h;
                stripPoints.clear();
                for (size_t v = v0; v < verts.size(); ++v) stripPoints.push_back(verts[v].pos);
                pi.box = BoxOf(stripPoints.data(), stripPoints.size(), viewProj, vw, vh);
                AddParts(pi, i0, viewProj, vw, vh);
            }
            pi.still = track && Still(pi.serial, pi.signature);
            blendedItems.push_back(pi);
        }
    }

    void BeginRecording() {
        Flush();
        verts.clear(), indices.clear(), segments.clear();
        segStart = 0;
        recording = true;
    }

    void EndRecording() {
        recording = false;
        UploadBatch(recordedBuffers);
        verts.clear(), indices.clear();
    }

    // Records the screen-space UI like the blended world renderers: one
    // item per image or label, in the canvases' draw order, boxed in pixels.
    // Keyed by the graphic's address: a signature stands for what is drawn,
    // so a new graphic at a freed address that draws the same is the same.
    void RecordUi(World& world, int w, int h) {
        uiItems.clear();
        UiSystem* ui = world.GetSystem<UiSystem>();
        if (!ui) return;
        const auto canvases = ui->Canvases();
        if (canvases.empty()) return;
        stats.canvases = static_cast<int>(canvases.size());
        uiViewProj = OnNearPlane(glm::ortho(0.0f, float(w), 0.0f, float(h), -1.0f, 1.0f));
        uint32_t index = 0;
        for (Graphic* g : ui->DrawList()) {
            const size_t v0 = verts.size(), i0 = indices.size();
            PassItem pi;
            pi.segBegin = static_cast<uint32_t>(segments.size());
            if (auto* img = dynamic_cast<Image*>(g))
                DrawImage(img);
            else if (auto* lb = dynamic_cast<Label*>(g))
                DrawLabel(lb);
            CloseSegment();
            pi.segEnd = static_cast<uint32_t>(segments.size());
            if (pi.segBegin == pi.segEnd) continue;
            Hasher hs;
            hs.Add(index++);
            hs.Bytes(verts.data() + v0, (verts.size() - v0) * sizeof(Vtx));
            for (size_t i = i0; i < indices.size(); ++i) hs.Add(indices[i] - static_cast<uint32_t>(v0));
            for (uint32_t k = pi.segBegin; k < pi.segEnd; ++k)
                hs.Add(segments[k].tex), hs.Add(segments[k].blend), hs.Add(segments[k].count);
            pi.signature = hs.h;
            pi.serial = reinterpret_cast<uintptr_t>(g) | (uint64_t{1} << 63);
            ScreenBox b{1e30f, 1e30f, -1e30f, -1e30f, 0, 0};
            for (size_t v = v0; v < verts.size(); ++v) {
                b.x0 = std::min(b.x0, verts[v].pos.x), b.x1 = std::max(b.x1, verts[v].pos.x);
                b.y0 = std::min(b.y0, verts[v].pos.y), b.y1 = std::max(b.y1, verts[v].pos.y);
            }
            pi.box = b;
            pi.still = Still(pi.serial, pi.signature);
            uiItems.push_back(pi);
        }
    }

    // Replays recorded batch items (and blended meshes) whose cached flag
    // equals `cached` (or all), merging neighbouring runs of one state.
    void Replay(const std::vector<PassItem>& list, const Matrix4& viewProj, bool all, bool cached) {
        batchViewProj = viewProj;
        drawBuffers = &recordedBuffers;
        Segment run{};
        bool open = false;
        for (const PassItem& it : list) {
            if (!all && it.cached != cached) continue;
            if (OutsideBuild(it)) continue;
            if (it.mesh) {
                if (open) DrawSegment(run), open = false;
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                SetLightUniforms();
                // Only the near side of a see-through mesh, or a fading ball
                // shows its far side through itself.
                glEnable(GL_CULL_FACE);
                cullEnabled = true;
                DrawMesh(it.mesh, it.material, viewProj);
                glDisable(GL_CULL_FACE);
                cullEnabled = false;
                continue;
            }
            for (uint32_t s = it.segBegin; s < it.segEnd; ++s) {
                const Segment& sg = segments[s];
                if (open && sg.tex == run.tex && sg.sampling == run.sampling && sg.blend == run.blend &&
                    run.first + run.count == sg.first) {
                    run.count += sg.count;
                    continue;
                }
                if (open) DrawSegment(run);
                run = sg, open = true;
            }
        }
        if (open) DrawSegment(run);
    }

    // The recorded UI over the whole drawable.
    void DrawUiItems(int w, int h, bool all, bool cached) {
        if (uiItems.empty()) return;
        glViewport(0, 0, w, h);
        if (!partialBuild) glDisable(GL_SCISSOR_TEST);
        OverlayDepthState();
        glEnable(GL_BLEND);
        Replay(uiItems, uiViewProj, all, cached);
        glDepthMask(GL_TRUE);
    }

    // Which renderers may come from the picture: still ones (and, with keep,
    // only those it holds, unchanged), except blended ones drawn over
    // something live. Fills the live boxes and the cached serials, in order.
    // Without withUi every UI graphic is live (the panning picture holds
    // none: the UI does not pan).
    void Classify(const std::unordered_map<uint64_t, uint64_t>* keep, std::vector<uint64_t>& out, bool withUi = true) {
        out.clear();
        liveOpaque.clear();
        liveBlended.clear();
        const auto allowed = [keep](const PassItem& it) {
            if (!it.still) return false;
            if (!keep) return true;
            const auto f = keep->find(it.serial);
            return f != keep->end() && f->second == it.signature;
        };
        for (PassItem& o : opaqueItems) {
            o.cached = allowed(o);
            if (o.cached)
                out.push_back(o.serial);
            else
                liveOpaque.push_back(o.box);
        }
        for (PassItem& t : blendedItems) {
            bool c = allowed(t);
            if (c)
                ForEachBox(t, [&](const ScreenBox& b) {
                    for (const ScreenBox& r : liveOpaque)
                        if (c && b.Overlaps(r) && !b.Behind(r)) c = false;
                    for (const ScreenBox& r : liveBlended)
                        if (c && b.Overlaps(r)) c = false;
                });
            t.cached = c;
            if (c)
                out.push_back(t.serial);
            else
                ForEachBox(t, [&](const ScreenBox& b) { liveBlended.push_back(b); });
        }
        // The UI is drawn over the whole world: a cached graphic must not
        // have anything live of the world, or live UI before it, under it.
        liveUi.clear();
        for (PassItem& u : uiItems) {
            bool c = withUi && allowed(u);
            for (const auto* list : {&liveOpaque, &liveBlended, &liveUi})
                for (const ScreenBox& r : *list)
                    if (c && u.box.Overlaps(r)) c = false;
            u.cached = c;
            if (c)
                out.push_back(u.serial);
            else
                liveUi.push_back(u.box);
        }
    }

    void OpaqueState() {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        // The camera's mirror (it looks along +z with +x to the right) turns
        // counter-clockwise front faces clockwise on screen.
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
    }

    // Draws the opaque items and then the blended ones whose cached flag
    // equals `cached` (or all of them).
    void DrawItems(const Matrix4& viewProj, bool all, bool cached) {
        OpaqueState();
        for (const PassItem& o : opaqueItems)
            if ((all || o.cached == cached) && !OutsideBuild(o)) DrawMesh(o.mesh, o.material, viewProj);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        Replay(blendedItems, viewProj, all, cached);
        glDepthMask(GL_TRUE);
    }

    static void FreeTarget(GLuint& fbo, GLuint& color, GLuint& depth, bool colorIsTexture) {
        glDeleteFramebuffers(1, &fbo);
        if (colorIsTexture)
            glDeleteTextures(1, &color);
        else
            glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
        fbo = color = depth = 0;
    }
    void FreeCacheTargets() {
        FreeTarget(ms.fbo, ms.color, ms.depth, false);
        FreeTarget(cache.fbo, cache.color, cache.depth, true);
        FreeTarget(pan.fbo, pan.color, pan.depth, true);
        ms.width = ms.height = 0, ms.samples = -1;
        cache.width = cache.height = 0, cache.samples = -1;
        pan.width = pan.height = 0;
        cache.valid = pan.valid = false;
    }

    // A framebuffer of w x h with depth; single-sampled (n = 0) its colour
    // is a texture (repairs of a kept frame draw it, CopyPicture).
    static bool MakeTarget(GLuint& fbo, GLuint& color, GLuint& depth, int w, int h, int n) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &depth);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        if (n == 0) {
            glGenTextures(1, &color);
            glBindTexture(GL_TEXTURE_2D, color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glBindTexture(GL_TEXTURE_2D, 0);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        } else {
            glGenRenderbuffers(1, &color);
            glBindRenderbuffer(GL_RENDERBUFFER, color);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return ok;
    }

    int Samples() const {
        int samples = std::max(0, def.cacheSamples);
        if (samples > 0) {
            GLint maxSamples = 0;
            glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
            samples = std::min(samples, static_cast<int>(maxSamples));
        }
        return samples;
    }

    // The multisampled scratch at least w x h (it only grows: the panning
    // picture is the larger).
    bool Scratch(int w, int h, int samples) {
        if (samples == 0) return true;
        if (ms.fbo && ms.width >= w && ms.height >= h && ms.samples == samples) return true;
        w = std::max(w, ms.samples == samples ? ms.width : 0), h = std::max(h, ms.samples == samples ? ms.height : 0);
        FreeTarget(ms.fbo, ms.color, ms.depth, false);
        ms.width = ms.height = 0, ms.samples = -1;
        if (!MakeTarget(ms.fbo, ms.color, ms.depth, w, h, samples)) return false;
        ms.width = w, ms.height = h, ms.samples = samples;
        return true;
    }

    // Nothing offscreen can be had: every frame is drawn in full.
    bool NoTargets() {
        Log::Warning("render", "no offscreen target for the still background; drawing every frame in full");
        FreeCacheTargets();
        def.cacheStatic = false;
        return false;
    }

    // (Re)makes the offscreen targets at the drawable size; false if the
    // driver cannot (the frame is then drawn directly).
    bool CacheTargets(int w, int h) {
        const int samples = Samples();
        if (!Scratch(w, h, samples)) return NoTargets();
        if (cache.fbo && cache.width == w && cache.height == h && cache.samples == samples) return true;
        FreeTarget(cache.fbo, cache.color, cache.depth, true);
        cache.valid = false;
        if (!MakeTarget(cache.fbo, cache.color, cache.depth, w, h, 0)) return NoTargets();
        cache.width = w, cache.height = h, cache.samples = samples;
        return true;
    }

    // The part of the picture that changes from the one held to the one
    // wanted: where renderers leave it, join it or now look different.
    // False if that is most of the screen (redrawn whole then).
    // Boxes held are in the picture's pixels, this frame's boxes are shifted
    // by (sx, sy) into them.
    template <class Picture>
    bool ChangedRegion(const Picture& pic, const std::vector<uint64_t>& want, float sx, float sy, int w, int h,
                       GLint& x, GLint& y, GLsizei& cw, GLsizei& ch) const {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        const auto grow = [&](const ScreenBox& b) {
            x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0), x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
        };
        const auto shifted = [sx, sy](ScreenBox b) {
            b.x0 += sx, b.x1 += sx, b.y0 += sy, b.y1 += sy;
            return b;
        };
        for (const auto* list : {&opaqueItems, &blendedItems, &uiItems})
            for (const PassItem& it : *list) {
                if (!it.cached) continue;
                const auto held = pic.boxes.find(it.serial);
                if (held == pic.boxes.end()) {
                    grow(shifted(it.box));
                } else if (pic.signatures.at(it.serial) != it.signature) {
                    grow(held->second), grow(shifted(it.box));
                }
            }
        for (const auto& [serial, box] : pic.boxes)
            if (std::find(want.begin(), want.end(), serial) == want.end()) grow(box);
        // Anti-aliased edges and multisamples reach a little past the geometry.
        x0 = std::max(0.0f, x0 - 2), y0 = std::max(0.0f, y0 - 2);
        x1 = std::min(float(w), x1 + 2), y1 = std::min(float(h), y1 + 2);
        if (x1 <= x0 || y1 <= y0) {
            x = y = 0, cw = ch = 0;
            return true;
        }
        x = static_cast<GLint>(std::floor(x0)), y = static_cast<GLint>(std::floor(y0));
        cw = static_cast<GLsizei>(std::ceil(x1)) - x, ch = static_cast<GLsizei>(std::ceil(y1)) - y;
        return float(cw) * float(ch) <= 0.5f * float(w) * float(h);
    }

    // Draws the wanted picture: only inside the changed region when the
    // picture held is of this camera and size (a pixel's colour depends only
    // on the draws that cover it, so the result is the same as a whole
    // redraw), else everything.
    void BuildCache(Camera* cam, const Matrix4& viewProj, int w, int h, uint64_t cameraSignature) {
        GLint rx = 0, ry = 0;
        GLsizei rw = w, rh = h;
        partialBuild = cache.valid && cache.cameraSignature == cameraSignature &&
                       ChangedRegion(cache, wantCached, 0, 0, w, h, rx, ry, rw, rh);
        buildRegion = {float(rx), float(ry), float(rx + rw), float(ry + rh)};
        stats.cachePartial = partialBuild;
        glBindFramebuffer(GL_FRAMEBUFFER, cache.samples > 0 ? ms.fbo : cache.fbo);
        if (partialBuild) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(rx, ry, rw, rh);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glViewport(0, 0, w, h);
        if (rw > 0 && rh > 0) {
            const Color c = cam->backgroundColor;
            glClearColor(c.r, c.g, c.b, 1);
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            DrawItems(viewProj, false, true);
            DrawVignette(w, h);
            DrawUiItems(w, h, false, true);
            if (cache.samples > 0) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, ms.fbo);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, cache.fbo);
                glBlitFramebuffer(rx, ry, rx + rw, ry + rh, rx, ry, rx + rw, ry + rh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            }
        }
        partialBuild = false;
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        cache.valid = true;
        cache.serials = wantCached;
        cache.signatures.clear();
        cache.boxes.clear();
        for (const auto* list : {&opaqueItems, &blendedItems, &uiItems})
            for (const PassItem& t : *list)
                if (t.cached) cache.signatures[t.serial] = t.signature, cache.boxes[t.serial] = t.box;
        cache.cameraSignature = cameraSignature;
        cache.builtFrame = frame;
        stats.cacheRebuilt = true;
    }

    // Puts the still meshes' depth back wherever something live could pass
    // behind them: colour masked, scissored to the union of the live
    // rectangles each overlaps. One draw per mesh: a software rasteriser
    // pays for a mesh's vertices on every draw, far more than for the few
    // extra depth-only pixels of a union.
    void DepthPatches(const Matrix4& viewProj, GLint vx, GLint vy, GLsizei vw, GLsizei vh) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        OpaqueState();
        for (const PassItem& o : opaqueItems) {
            if (!o.cached) continue;
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (const auto* list : {&liveOpaque, &liveBlended})
                for (const ScreenBox& l : *list) {
                    if (!o.box.Overlaps(l) || o.box.Behind(l)) continue;
                    x0 = std::min(x0, l.x0), y0 = std::min(y0, l.y0), x1 = std::max(x1, l.x1), y1 = std::max(y1, l.y1);
                }
            x0 = std::max({x0, o.box.x0, 0.0f}) - 1, y0 = std::max({y0, o.box.y0, 0.0f}) - 1;
            x1 = std::min({x1, o.box.x1, float(vw)}) + 1, y1 = std::min({y1, o.box.y1, float(vh)}) + 1;
            if (x1 <= x0 || y1 <= y0) continue;
            const auto ix0 = static_cast<GLint>(std::floor(x0)), iy0 = static_cast<GLint>(std::floor(y0));
            glScissor(vx + ix0, vy + iy0, static_cast<GLsizei>(std::ceil(x1)) - ix0,
                      static_cast<GLsizei>(std::ceil(y1)) - iy0);
            DrawMesh(o.mesh, o.material, viewProj, true);
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glScissor(vx, vy, vw, vh);
    }

    // What the window's back buffer holds of the last frame drawn from the
    // picture (when the window keeps it across presents): the frame, the
    // picture it came from and where live things were drawn over it.
    struct {
        uint64_t frame = 0, built = 0, generation = 0;
        int width = 0, height = 0;
        std::vector<PixelRect> live;
    } held;
    std::vector<PixelRect> liveNow, repair;

    // This frame's live boxes in window pixels, with a margin for the
    // rasteriser's rounding and anti-aliased edges.
    void LiveRects(GLint vx, GLint vy, int w, int h, bool withUi = true) {
        liveNow.clear();
        const auto add = [&](const ScreenBox& b, GLint ox, GLint oy) {
            PixelRect r{static_cast<int>(std::floor(std::max(b.x0, -1e6f))) + ox - 2,
                        static_cast<int>(std::floor(std::max(b.y0, -1e6f))) + oy - 2,
                        static_cast<int>(std::ceil(std::min(b.x1, 1e6f))) + ox + 2,
                        static_cast<int>(std::ceil(std::min(b.y1, 1e6f))) + oy + 2};
            r.x0 = std::max(r.x0, 0), r.y0 = std::max(r.y0, 0), r.x1 = std::min(r.x1, w), r.y1 = std::min(r.y1, h);
            if (!r.Empty()) liveNow.push_back(r);
        };
        for (const auto* list : {&liveOpaque, &liveBlended})
            for (const ScreenBox& b : *list) add(b, vx, vy);
        if (!withUi) return;
        for (const ScreenBox& b : liveUi) add(b, 0, 0);  // the UI's boxes are in window pixels already
    }

    // The repair rectangles of the picture into the window, as one draw:
    // a software rasteriser pays a blit's set-up per rectangle.
    void DrawPictureQuads(int w, int h) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        glDisable(GL_BLEND);  // the picture's alpha is whatever its blending left
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        BeginBatch(glm::ortho(0.0f, float(w), 0.0f, float(h), -1.0f, 1.0f));
        SetState(cache.color, Sampling::Clamp, Blend::Alpha);
        const uint32_t white = PackColor(Colors::white);
        for (const PixelRect& r : repair) {
            const float x0 = float(r.x0), y0 = float(r.y0), x1 = float(r.x1), y1 = float(r.y1);
            const Vector3 p[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
            const Vector2 uv[4] = {{x0 / w, y0 / h}, {x1 / w, y0 / h}, {x1 / w, y1 / h}, {x0 / w, y1 / h}};
            Quad(p, uv, white);
        }
        Flush();
        glDepthMask(GL_TRUE);
    }

    // Copies the picture (bound for reading) into the window: in full, or,
    // when the window still holds the last frame drawn from this same
    // picture, only where live things were drawn then or are drawn now.
    void CopyPicture(GLint vx, GLint vy, int w, int h) {
        LiveRects(vx, vy, w, h);
        const bool repairs = window.keepsBackBuffer() && held.frame + 1 == frame && held.built == cache.builtFrame &&
                             held.width == w && held.height == h && held.generation == window.bufferGeneration();
        if (repairs) {
            repair = held.live;
            repair.insert(repair.end(), liveNow.begin(), liveNow.end());
            MergeRects(repair, kRepairQuads);
            DrawPictureQuads(w, h);
            stats.pictureRepaired = true;
            for (const PixelRect& r : repair) stats.repairedPixels += r.Area();
        } else {
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        held.frame = frame, held.built = cache.builtFrame, held.width = w, held.height = h;
        held.generation = window.bufferGeneration();
        held.live.swap(liveNow);
    }

    // The margin of the panning picture around the view, pixels: a pan
    // within it reuses the picture, one beyond it draws it again around the
    // view.
    static int PanMargin(int w, int h) { return std::max(32, std::min(w, h) / 6); }

    // The panning picture's targets for a w x h view; false if they cannot be had.
    bool PanTargets(int w, int h) {
        const int margin = PanMargin(w, h), pw = w + 2 * margin, ph = h + 2 * margin;
        const int samples = Samples();
        if (!Scratch(pw, ph, samples)) return NoTargets();
        if (pan.fbo && pan.width == pw && pan.height == ph) return true;
        FreeTarget(pan.fbo, pan.color, pan.depth, true);
        pan.valid = false;
        if (!MakeTarget(pan.fbo, pan.color, pan.depth, pw, ph, 0)) return NoTargets();
        pan.width = pw, pan.height = ph, pan.margin = margin;
        return true;
    }

    // The view drawn at the picture's own offset (tx, ty), spread over the
    // picture with its margin.
    Matrix4 PanViewProj(Matrix4 viewProj, int w, int h) const {
        viewProj[3][0] = float(pan.tx) * 2.0f / float(w);
        viewProj[3][1] = float(pan.ty) * 2.0f / float(h);
        return glm::scale(Matrix4(1), Vector3(float(w) / float(pan.width), float(h) / float(pan.height), 1)) * viewProj;
    }

    // Draws the panning picture: only where it changed when it is of this
    // view and the view lies within its margin, else whole around the view.
    void BuildPan(const Camera* cam, const Matrix4& viewProj, int w, int h, uint64_t signature, int tx, int ty,
                  bool fits) {
        if (!fits) pan.tx = tx, pan.ty = ty;
        const int pw = pan.width, ph = pan.height;
        // Picture pixel = window pixel + shift.
        const float sx = float(pan.margin - (tx - pan.tx)), sy = float(pan.margin - (ty - pan.ty));
        GLint rx = 0, ry = 0;
        GLsizei rw = pw, rh = ph;
        partialBuild = fits && ChangedRegion(pan, wantPan, sx, sy, pw, ph, rx, ry, rw, rh);
        buildRegion = {float(rx) - sx, float(ry) - sy, float(rx + rw) - sx, float(ry + rh) - sy};
        stats.cachePartial = partialBuild;
        const bool multisampled = ms.samples > 0;
        glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? ms.fbo : pan.fbo);
        if (partialBuild) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(rx, ry, rw, rh);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glViewport(0, 0, pw, ph);
        if (rw > 0 && rh > 0) {
            // Mesh levels pick by pixels on screen: the picture's are the view's.
            const float keepW = viewportW, keepH = viewportH;
            viewportW = float(pw), viewportH = float(ph);
            const Color c = cam->backgroundColor;
            glClearColor(c.r, c.g, c.b, 1);
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            DrawItems(PanViewProj(viewProj, w, h), false, true);
            viewportW = keepW, viewportH = keepH;
            if (multisampled) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, ms.fbo);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, pan.fbo);
                glBlitFramebuffer(rx, ry, rx + rw, ry + rh, rx, ry, rx + rw, ry + rh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            }
        }
        partialBuild = false;
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        pan.valid = true;
        pan.serials = wantPan;
        pan.signatures.clear();
        pan.boxes.clear();
        for (const auto* list : {&opaqueItems, &blendedItems})
            for (const PassItem& t : *list)
                if (t.cached) {
                    ScreenBox b = t.box;
                    b.x0 += sx, b.x1 += sx, b.y0 += sy, b.y1 += sy;
                    pan.signatures[t.serial] = t.signature, pan.boxes[t.serial] = b;
                }
        pan.signature = signature;
        pan.builtFrame = frame;
        stats.cacheRebuilt = true;
    }

    // A frame of a panning view: the still world copied from the panning
    // picture at the view's offset, what moves drawn over it, then the
    // vignette and the whole UI. False (nothing drawn) when the picture
    // would hold nothing or cannot be had.
    bool DrawPanned(const Camera* cam, const Matrix4& viewProj, int w, int h, uint64_t signature) {
        const int tx = static_cast<int>(std::lround(viewProj[3][0] * float(w) * 0.5f));
        const int ty = static_cast<int>(std::lround(viewProj[3][1] * float(h) * 0.5f));
        const bool fits = pan.valid && pan.signature == signature && pan.width == w + 2 * PanMargin(w, h) &&
                          pan.height == h + 2 * PanMargin(w, h) && std::abs(tx - pan.tx) <= pan.margin &&
                          std::abs(ty - pan.ty) <= pan.margin;
        bool keepOk = false, same = false;
        if (fits) {
            Classify(nullptr, wantPan, false);
            Classify(&pan.signatures, keepPan, false);
            keepOk = keepPan == pan.serials;
            same = keepOk && wantPan == pan.serials;
        }
        if (!(same || (keepOk && frame - pan.builtFrame < kAddGapFrames))) {
            Classify(nullptr, wantPan, false);
            if (wantPan.empty() || !PanTargets(w, h)) return false;
            BuildPan(cam, viewProj, w, h, signature, tx, ty, fits);
        }
        glDisable(GL_SCISSOR_TEST);
        // Where live things of the world are drawn, the vignette goes over them.
        std::vector<PixelRect>& plain = liveNow;
        plain.clear();
        if (lighting.vignette > 0) {
            LiveRects(0, 0, w, h, false);  // the UI is drawn over the vignette
            MergeRects(plain, kPanVignetteRects);
        }
        DrawPanCopy(pan.margin - (tx - pan.tx), pan.margin - (ty - pan.ty), w, h, plain);
        glViewport(0, 0, w, h);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, w, h);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        DepthPatches(viewProj, 0, 0, w, h);
        DrawItems(viewProj, false, false);
        for (const PixelRect& r : plain) {
            glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            DrawVignette(w, h, true);
        }
        glDisable(GL_SCISSOR_TEST);
        DrawUiItems(w, h, true, false);
        stats.cacheUsed = stats.panned = true;
        for (const auto* list : {&opaqueItems, &blendedItems, &uiItems})
            for (const PassItem& it : *list) ++(it.cached ? stats.cachedRenderers : stats.liveRenderers);
        return true;
    }

    // The solid meshes of the pass in grey by view depth, over white (far),
    // the range spread over the depth of the meshes drawn.
    void DrawDepthView(const Matrix4& viewProj) {
        if (!depthViewProgram) {
            depthViewProgram = Link(kLitVs, kDepthViewFs);
            const auto L = [this](const char* n) { return glGetUniformLocation(depthViewProgram, n); };
            dvModel = L("uModel"), dvViewProj = L("uViewProj"), dvCamPos = L("uCamPos");
            dvCamForward = L("uCamForward"), dvNear = L("uNear"), dvFar = L("uFar");
        }
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        float dMin = 1e30f, dMax = -1e30f;
        for (const PassItem& o : opaqueItems) {
            const float d = glm::dot(o.mesh->transform()->position() - camPos, camForward);
            dMin = std::min(dMin, d), dMax = std::max(dMax, d);
        }
        if (dMin > dMax) return;
        constexpr float kMargin = 2;  // world units: the meshes' own depth around their centres
        OpaqueState();
        glUseProgram(depthViewProgram);
        glUniformMatrix4fv(dvViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(dvCamPos, 1, glm::value_ptr(camPos));
        glUniform3fv(dvCamForward, 1, glm::value_ptr(camForward));
        glUniform1f(dvNear, dMin - kMargin);
        glUniform1f(dvFar, dMax + kMargin);
        for (const PassItem& o : opaqueItems) {
            MeshBuffers* b = Buffers(o.mesh->mesh);
            if (!b) continue;
            const Matrix4& model = o.mesh->transform()->localToWorldMatrix();
            glUniformMatrix4fv(dvModel, 1, GL_FALSE, glm::value_ptr(model));
            const GridLod::Range r = LodRange(*b, model, viewProj);
            glBindVertexArray(b->vao);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(r.first) * sizeof(uint32_t)));
            glBindVertexArray(0);
            ++stats.drawCalls;
            ++stats.meshes;
            stats.triangles += static_cast<int>(r.count / 3);
        }
    }

    // Draws one camera; with `cacheable` (the only camera, filling the
    // screen) the vignette and the UI too, and then returns true.
    bool DrawCamera(World& world, Camera* cam, int w, int h, bool cacheable) {
        if (cam->showDepth) cacheable = false;
        const Rect pr = cam->pixelRect();
        const GLint vx = static_cast<GLint>(std::lround(pr.x)), vy = static_cast<GLint>(std::lround(pr.y));
        const GLsizei vw = static_cast<GLsizei>(std::lround(pr.width)), vh = static_cast<GLsizei>(std::lround(pr.height));
        if (vw <= 0 || vh <= 0) return false;
        viewportW = float(vw), viewportH = float(vh);
        ++stats.cameras;
        const Transform* ct = cam->transform();
        camPos = ct->position(), camForward = ct->forward(), camRight = ct->right(), camUp = ct->up();
        camOrtho = cam->orthographic;
        Matrix4 viewProj = cam->projectionMatrix() * cam->worldToCameraMatrix();
        // An orthographic view is drawn at whole pixels: the world's origin
        // lands on a pixel corner, so a pan moves every pixel by whole
        // pixels (and a view that creeps by less than half a pixel is still).
        const bool affine = viewProj[0][3] == 0 && viewProj[1][3] == 0 && viewProj[2][3] == 0 && viewProj[3][3] == 1;
        if (affine) {
            viewProj[3][0] = std::round(viewProj[3][0] * float(vw) * 0.5f) * 2.0f / float(vw);
            viewProj[3][1] = std::round(viewProj[3][1] * float(vh) * 0.5f) * 2.0f / float(vh);
        }

        uint64_t cameraSignature = 0, panSignature = 0;
        if (cacheable && affine) {
            Matrix4 still = viewProj;
            still[3][0] = still[3][1] = 0;
            Hasher hp;
            hp.Add(still), hp.Add(vx), hp.Add(vy), hp.Add(vw), hp.Add(vh), hp.Add(w), hp.Add(h);
            hp.Add(cam->backgroundColor), hp.Add(lighting), hp.Add(def.cacheSamples);
            panSignature = hp.h;
            pan.stable = panSignature == pan.seen && pan.seenFrame + 1 == frame ? pan.stable + 1 : 0;
            pan.seen = panSignature, pan.seenFrame = frame;
        }
        if (cacheable) {
            Hasher hc;
            hc.Add(viewProj), hc.Add(vx), hc.Add(vy), hc.Add(vw), hc.Add(vh), hc.Add(w), hc.Add(h);
            hc.Add(cam->backgroundColor), hc.Add(lighting), hc.Add(def.cacheSamples);
            cameraSignature = hc.h;
            if (cameraSignature == cache.cameraSeen && cache.cameraSeenFrame + 1 == frame)
                ++cache.cameraStable;
            else
                cache.cameraStable = 0;
            cache.cameraSeen = cameraSignature;
            cache.cameraSeenFrame = frame;
        }
        BeginRecording();
        RecordPass(world, cam, viewProj, float(vw), float(vh), cacheable);
        if (cacheable)
            RecordUi(world, w, h);
        else
            uiItems.clear();
        EndRecording();
        SetLightUniforms();

        // Choose between the picture as it is, a redrawn picture, or no picture.
        bool useCache = false, rebuild = false;
        if (cacheable && cache.cameraStable >= kStableFrames) {
            bool keepOk = false, same = false;
            if (cache.valid && cache.cameraSignature == cameraSignature) {
                Classify(nullptr, wantCached);
                Classify(&cache.signatures, keepCached);
                keepOk = keepCached == cache.serials;
                same = keepOk && wantCached == cache.serials;
            }
            const uint64_t age = frame - cache.builtFrame;
            if (same || (keepOk && age < kAddGapFrames)) {
                useCache = true;  // the last Classify matches the picture
            } else {
                Classify(nullptr, wantCached);
                if (!wantCached.empty() && (keepOk || !cache.valid || age >= kRemoveGapFrames) && CacheTargets(w, h))
                    useCache = rebuild = true;
            }
        }

        if (!useCache && def.panPicture && panSignature && pan.stable >= kStableFrames && vx == 0 && vy == 0 && vw == w && vh == h &&
            DrawPanned(cam, viewProj, w, h, panSignature))
            return true;

        glViewport(vx, vy, vw, vh);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        glDepthMask(GL_TRUE);
        if (cam->showDepth) {
            DrawDepthView(viewProj);
            stats.liveRenderers += static_cast<int>(opaqueItems.size());
            return false;
        }
        if (!useCache) {
            if (cacheable) cache.valid = cache.valid && cache.cameraSignature == cameraSignature;
            if (cam->clearFlags == Camera::ClearFlags::SolidColor) {
                const Color c = cam->backgroundColor;
                glClearColor(c.r, c.g, c.b, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            } else if (cam->clearFlags == Camera::ClearFlags::Depth) {
                glClear(GL_DEPTH_BUFFER_BIT);
            }
            DrawItems(viewProj, true, false);
            stats.liveRenderers += static_cast<int>(opaqueItems.size() + blendedItems.size() + uiItems.size());
            if (!cacheable) return false;
            DrawVignette(w, h);
            DrawUiItems(w, h, true, false);
            return true;
        }

        if (rebuild) BuildCache(cam, viewProj, w, h, cameraSignature);
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, cache.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        CopyPicture(vx, vy, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(vx, vy, vw, vh);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        DepthPatches(viewProj, vx, vy, vw, vh);
        DrawItems(viewProj, false, false);
        DrawUiItems(w, h, false, false);
        stats.cacheUsed = true;
        for (const auto* list : {&opaqueItems, &blendedItems, &uiItems})
            for (const PassItem& it : *list) ++(it.cached ? stats.cachedRenderers : stats.liveRenderers);
        return true;
    }

    // Darkened corners as vertex colours on a grid, leaving out the clear
    // middle: a full-screen textured quad costs a software rasteriser as
    // much as the whole court.
    static float VignetteAlpha(Vector2 ndc) {
        const float r = glm::length(ndc * Vector2(1.0f, 0.9f)) / 1.41421356f;
        return glm::smoothstep(0.45f, 1.0f, r);
    }

    // The overlays (vignette, UI) lie on the near plane, where the depth
    // test (LEQUAL) lets them through whatever the world left in the depth
    // buffer: they share the world's blended shader state (one variant fewer
    // to compile on a software rasteriser) without a second full-screen
    // depth clear, which a software rasteriser pays for every pixel.
    static void OverlayDepthState() {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
    }
    // Puts z = 0 of a projection on the near plane (normalised depth -1).
    static Matrix4 OnNearPlane(Matrix4 m) {
        m[3][2] = -1;
        return m;
    }

    // The vignette's grid: cell (i, j) spans x0..x1, y0..y1 in normalised
    // device coordinates, with the vignette's opacity at its corners.
    static constexpr int kVignetteColumns = 16, kVignetteRows = 10;
    template <class F>
    void ForEachVignetteCell(F&& f) const {
        constexpr int nx = kVignetteColumns, ny = kVignetteRows;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const float x0 = -1 + 2.0f * i / nx, x1 = -1 + 2.0f * (i + 1) / nx;
                const float y0 = -1 + 2.0f * j / ny, y1 = -1 + 2.0f * (j + 1) / ny;
                const float a[4] = {VignetteAlpha({x0, y0}) * lighting.vignette, VignetteAlpha({x1, y0}) * lighting.vignette,
                                    VignetteAlpha({x1, y1}) * lighting.vignette, VignetteAlpha({x0, y1}) * lighting.vignette};
                const Vector3 p[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
                f(p, a);
            }
    }

    // Black, so that it only scales what lies under it: a panning frame
    // folds it into the copy of its picture (DrawPanCopy).
    void DrawVignette(int w, int h, bool keepScissor = false) {
        if (lighting.vignette <= 0) return;
        glViewport(0, 0, w, h);
        if (!partialBuild && !keepScissor) glDisable(GL_SCISSOR_TEST);
        OverlayDepthState();
        glEnable(GL_BLEND);
        BeginBatch(OnNearPlane(Matrix4(1)));
        SetState(whiteTex, Sampling::Clamp, Blend::Alpha);
        const Vector2 uv[4] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
        ForEachVignetteCell([&](const Vector3 p[4], const float a[4]) {
            if (std::max({a[0], a[1], a[2], a[3]}) < 0.002f * lighting.vignette) return;
            const uint32_t base = Reserve(4);
            for (int k = 0; k < 4; ++k) verts.push_back({p[k], uv[k], PackColor(Color(0, 0, 0, a[k]))});
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        });
        Flush();
    }

    // Copies the panning picture into the window from (sx, sy) on, as the
    // vignette's grid whose vertex colours scale the picture as the vignette
    // would (a full-screen blended pass saved: a software rasteriser pays
    // for every pixel); inside `plain` the copy is unscaled, for the live
    // things drawn there get the vignette over them afterwards.
    void DrawPanCopy(int sx, int sy, int w, int h, const std::vector<PixelRect>& plain) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        BeginBatch(Matrix4(1));
        SetState(pan.color, Sampling::Clamp, Blend::Alpha);
        const float pw = float(pan.width), ph = float(pan.height);
        const auto uvOf = [&](Vector3 ndc) {
            return Vector2(((ndc.x + 1) * 0.5f * float(w) + float(sx)) / pw, ((ndc.y + 1) * 0.5f * float(h) + float(sy)) / ph);
        };
        const bool vignette = lighting.vignette > 0;
        ForEachVignetteCell([&](const Vector3 p[4], const float a[4]) {
            const Vector2 uv[4] = {uvOf(p[0]), uvOf(p[1]), uvOf(p[2]), uvOf(p[3])};
            const uint32_t base = Reserve(4);
            for (int k = 0; k < 4; ++k) {
                const float keep = vignette ? 1 - a[k] : 1.0f;
                verts.push_back({p[k], uv[k], PackColor(Color(keep, keep, keep, 1))});
            }
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        });
        const uint32_t white = PackColor(Colors::white);
        for (const PixelRect& r : plain) {
            const auto ndc = [w, h](int x, int y) { return Vector3(2.0f * x / w - 1, 2.0f * y / h - 1, 0); };
            const Vector3 p[4] = {ndc(r.x0, r.y0), ndc(r.x1, r.y0), ndc(r.x1, r.y1), ndc(r.x0, r.y1)};
            const Vector2 uv[4] = {uvOf(p[0]), uvOf(p[1]), uvOf(p[2]), uvOf(p[3])};
            Quad(p, uv, white);
        }
        Flush();
        glDepthMask(GL_TRUE);
    }

    void PruneTracks() {
        for (auto it = tracks.begin(); it != tracks.end();)
            it = it->second.seenFrame + 1 < frame ? tracks.erase(it) : std::next(it);
    }

    void Render(World& world) {
        stats = RenderStats{};
        ++frame;
        if (frame % 120 == 0) Sweep();
        window.SyncScreen(world);
        const int w = window.drawableWidth(), h = window.drawableHeight();
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, w, h);
        glDepthMask(GL_TRUE);
        const auto cams = Camera::AllCameras(world);
        // Black outside the cameras' viewports; skipped when the first camera
        // clears the whole screen anyway (every clear is a full pass in
        // software GL).
        const bool covered = !cams.empty() && cams[0]->clearFlags == Camera::ClearFlags::SolidColor &&
                             cams[0]->rect.x <= 0 && cams[0]->rect.y <= 0 && cams[0]->rect.xMax() >= 1 &&
                             cams[0]->rect.yMax() >= 1;
        if (!covered) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        // The still picture serves one camera that fills the screen (the
        // game's case); several cameras are drawn in full.
        const bool cacheable = def.cacheStatic && covered && cams.size() == 1;
        bool overlaysDone = false;
        for (Camera* cam : cams) overlaysDone = DrawCamera(world, cam, w, h, cacheable) || overlaysDone;
        if (overlaysDone) {
            glDisable(GL_SCISSOR_TEST);
            if (frame % 120 == 0) PruneTracks();
            return;
        }
        if (!cams.empty()) DrawVignette(w, h);
        if (frame % 120 == 0) PruneTracks();
        glEnable(GL_BLEND);
        DrawUi(world, w, h);
        glDisable(GL_SCISSOR_TEST);
    }
};

}  // namespace gl_detail

// ---------------------------------------------------------------- GLRenderer
GLRenderer::GLRenderer(GLWindow& window, LightingDef lighting, GLRendererDef def)
    : impl_(std::make_unique<gl_detail::RendererImpl>(window, lighting, def)) {
    impl_->Init();
}

GLRenderer::~GLRenderer() = default;

void GLRenderer::Render(World& world) {
    // Bodies (and what rides on them) at their poses between physics steps.
    StepInterpolation::DrawScope drawnPoses(world);
    impl_->Render(world);
}

void GLRenderer::Clear(Color c) {
    impl_->held.frame = 0;  // the window no longer holds a frame of the picture
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, impl_->window.drawableWidth(), impl_->window.drawableHeight());
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

LightingDef& GLRenderer::lighting() { return impl_->lighting; }
GLRendererDef& GLRenderer::settings() { return impl_->def; }
const RenderStats& GLRenderer::stats() const { return impl_->stats; }
bool GLRenderer::fontsLoaded() const { return impl_->fonts.ok(); }

bool GLRenderer::SaveScreenshot(const std::string& path) {
    const int w = impl_->window.drawableWidth(), h = impl_->window.drawableHeight();
    if (w <= 0 || h <= 0) {
        Log::Error("render", "screenshot " + path + ": the window has no drawable area");
        return false;
    }
    auto& buf = impl_->screenshot;
    buf.resize(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, buf.data());
    // The picture is opaque whatever the blending left in the alpha channel.
    for (size_t i = 3; i < buf.size(); i += 4) buf[i] = 255;
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(path.c_str(), w, h, 4, buf.data(), w * 4)) {
        Log::Error("render", "cannot write screenshot " + path);
        return false;
    }
    return true;
}

}  // namespace eng
