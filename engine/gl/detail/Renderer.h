// The OpenGL backend's renderer: what it keeps between frames and the steps
// of a frame, each group of steps in a file of its own:
//   Resources (textures, mesh buffers and their levels), Programs (shaders),
//   Batch (the vertex-coloured triangles), Text (layout of labels),
//   WorldPieces (sprites, lines, trails, particles, nets, world text),
//   UiDraw (the screen-space UI), CameraPass (recording, classifying and
//   drawing a camera's renderers), StillPicture and PanPicture (the cached
//   pictures), Vignette.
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
// last frame or are drawn now are copied back from it, a blit each. Every
// renderer still draws as usual; only that copy is cut to rectangles, so
// the boxes that stand for a renderer must hold every pixel it draws.
// A camera that pans (an orthographic view that keeps its size, rotation
// and viewport) is drawn snapped to whole pixels, so the still world only
// shifts by whole pixels: a second picture holds it without the vignette and
// the UI, with a margin around the view, and each frame of the pan copies it
// at the view's offset, draws what moves, then the vignette and the UI.
#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/gl/GL.h"
#include "engine/gl/detail/Batch.h"
#include "engine/gl/detail/Damage.h"
#include "engine/gl/detail/Fonts.h"
#include "engine/gl/detail/Programs.h"
#include "engine/gl/detail/Resources.h"
#include "engine/gl/detail/Text.h"
#include "engine/ui/UI.h"

namespace eng::gl_detail {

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

// A renderer of the camera pass, described before anything is drawn.
struct PassItem {
    Renderer* renderer = nullptr;
    MeshRenderer* mesh = nullptr;  // meshes draw with their own program; the rest are batch segments
    Material* material = nullptr;
    uint32_t segBegin = 0, segEnd = 0;
    uint32_t vertBegin = 0, vertEnd = 0;  // its vertices in RendererImpl::recordedPositions
    ScreenBox box;
    // Finer boxes over runs of its vertices (a long line, a trail):
    // [partBegin, partEnd) in RendererImpl::partBoxes; empty = the box alone.
    uint32_t partBegin = 0, partEnd = 0;
    uint64_t serial = 0;
    uint64_t signature = 0;  // of what it draws: changes whenever its pixels may
    bool still = false;      // unchanged for kStableFrames
    bool cached = false;     // drawn from the cached picture this frame
    bool backdrop = false;   // an opaque mesh behind all it overlaps, drawn first (see MarkBackdrops)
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
// frame (one blit each; fewer, larger ones copy more pixels).
constexpr size_t kRepairQuads = 16;

// Most rectangles a frame over a picture clears the depth of (one clear each).
constexpr size_t kDepthClearRects = 4;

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

// The transparent pass, one entry per renderer.
struct DrawItem {
    Renderer* renderer;
    MeshRenderer* mesh;  // the renderer as a mesh renderer, or nullptr
    int layer;
    int order;
    float distance;
    uint64_t serial;
};

// What a cached picture holds: its renderers in draw order, how each looked
// and where (in the picture's pixels).
struct PictureContents {
    std::vector<uint64_t> serials;
    std::unordered_map<uint64_t, uint64_t> signatures;
    std::unordered_map<uint64_t, ScreenBox> boxes;
};

struct RendererImpl {
    GLWindow& window;
    LightingDef lighting;
    GLRendererDef def;
    RenderStats stats;
    Programs prog;
    GpuResources res;
    Batch batch;
    FontLibrary fonts;
    TextLayout textLayout;
    uint64_t frame = 0;

    // Scratch, reused.
    std::vector<DrawItem> items;
    std::vector<Vector3> stripPoints;
    std::vector<Vector3> partPoints;         // AddParts' scratch
    std::vector<ScreenBox> partBoxes;        // see PassItem::partBegin
    std::vector<Vector3> recordedPositions;  // of the pass's batch vertices, see PassItem::vertBegin
    std::vector<float> stripWidths, stripU;
    std::vector<Color> stripColors;
    std::vector<uint8_t> screenshot;

    // Viewport of the pass being drawn, pixels (picks the mesh levels).
    float viewportW = 0, viewportH = 0;
    // Camera of the pass being drawn.
    Vector3 camPos{0}, camForward{0, 0, 1}, camRight{1, 0, 0}, camUp{0, 1, 0};
    bool camOrtho = true;

    // The camera pass as recorded.
    std::vector<PassItem> opaqueItems, blendedItems, uiItems;
    std::vector<ScreenBox> liveOpaque, liveBlended, liveUi;
    Matrix4 uiViewProj{1};
    std::vector<uint64_t> wantCached, keepCached;
    bool cullEnabled = false;     // GL_CULL_FACE as the pass set it
    bool backdropsDrawn = false;  // DrawItems leaves the backdrops out: they were drawn first
    bool partialBuild = false;    // BuildCache is drawing inside a scissor: the overlays keep it
    ScreenBox buildRegion;        // ... that one, in viewport pixels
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
    struct : PictureContents {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0, samples = -1;
        bool valid = false;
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
    // It is drawn upside down in the window's layout (ComposedFrame.cpp).
    struct : PictureContents {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0, margin = 0;
        bool valid = false;
        uint64_t signature = 0;  // of the view, its position aside
        int tx = 0, ty = 0;      // the view's offset it was drawn at, pixels
        uint64_t builtFrame = 0;
        uint64_t seen = 0, seenFrame = 0;
        uint32_t stable = 0;
    } pan;
    std::vector<uint64_t> wantPan, keepPan;
    // The camera and the frame of the last frame drawn in full.
    struct {
        const Camera* camera = nullptr;
        uint64_t frame = 0;
    } fullRun;
    // A panned frame, and one drawn in full, is composed offscreen, upside
    // down in the window's pixel layout, and reaches the window as a plain
    // copy (see ComposedFrame.cpp): `copyFbo` has its colour alone, for the copies
    // into it; `vignette` holds what the vignette leaves of each pixel.
    struct {
        GLuint fbo = 0, copyFbo = 0, color = 0, depth = 0;
        GLuint vignetteFbo = 0, vignette = 0;
        int width = 0, height = 0;
        float vignetteStrength = -1;  // that `vignette` was drawn for
    } composed;
    struct {
        GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
        GLint tex = -1;
    } copier;
    std::vector<Vtx> copyVerts;
    std::vector<uint32_t> copyIndices;
    // Rows of the target drawn upside down (0: none, the window's way up).
    // The flip is the clip control's where the context has it: the
    // rasteriser then keeps its rule for pixels on an edge as in the
    // window, so a flipped picture holds the very pixels of an upright
    // one; else the projections are flipped (edges may then differ by a
    // pixel).
    int flipRows = 0;
    bool clipControl = false;
    void FlipRows(int rows) {
        flipRows = rows;
        if (clipControl) glClipControl(rows ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    }
    // Projections carry the flip (no clip control): y and the sense of
    // a turn are mirrored in the target's coordinates.
    bool MirroredDraw() const { return flipRows && !clipControl; }
    // A projection as the target being drawn needs it.
    Matrix4 OnTarget(const Matrix4& m) const {
        if (!MirroredDraw()) return m;
        Matrix4 f(1);
        f[1][1] = -1;
        return f * m;
    }
    void Scissor(GLint x, GLint y, GLsizei w, GLsizei h) const { glScissor(x, flipRows ? flipRows - y - h : y, w, h); }

    // What the window's back buffer holds of the last frame drawn from the
    // picture (when the window keeps it across presents): the frame, the
    // picture it came from and where live things were drawn over it.
    struct {
        uint64_t frame = 0, built = 0, generation = 0;
        int width = 0, height = 0;
        std::vector<PixelRect> live;
    } held;
    std::vector<PixelRect> liveNow, repair;

    RendererImpl(GLWindow& w, LightingDef l, GLRendererDef d) : window(w), lighting(l), def(d) {}
    ~RendererImpl();
    void Init();
    void Render(World& world);

    // WorldPieces.cpp
    void EmitStrip();
    void DrawLine(LineRenderer* lr);
    void DrawTrail(TrailRenderer* tr, double now);
    void DrawSprite(SpriteRenderer* sr);
    void DrawParticles(ParticleSystem* ps);
    void DrawCloth(ClothRenderer* cr);
    void DrawTextMesh(TextMesh* tm);

    // UiDraw.cpp
    void DrawImage(Image* img);
    void DrawLabel(Label* lb);
    void DrawUi(World& world, int w, int h);
    void RecordUi(World& world, int w, int h);
    void DrawUiItems(int w, int h, bool all, bool cached);

    // CameraPass.cpp
    bool DrawCamera(World& world, Camera* cam, int w, int h, bool cacheable);
    void DrawMesh(MeshRenderer* mr, Material* mat, const Matrix4& viewProj, bool depthOnly = false);
    GridLod::Range LodRange(const MeshBuffers& b, const Matrix4& model, const Matrix4& viewProj) const {
        return LevelFor(b, model, viewProj, viewportW, viewportH);
    }
    void DrawLitSetup(const Matrix4& model, Material* mat, const Matrix4& viewProj, bool perVertex);
    void SetLightUniforms();
    ScreenBox BoxOf(const Vector3* pts, size_t n, const Matrix4& m, float vw, float vh) const;
    void AddParts(PassItem& pi, size_t firstIndex, const Matrix4& viewProj, float vw, float vh);
    // The boxes that stand for an item in overlap tests.
    template <class F>
    void ForEachBox(const PassItem& it, F&& f) const {
        if (it.partBegin == it.partEnd) {
            f(it.box);
            return;
        }
        for (uint32_t i = it.partBegin; i < it.partEnd; ++i) f(partBoxes[i]);
    }
    ScreenBox MeshBox(MeshRenderer* mr, const Matrix4& viewProj, float vw, float vh);
    static uint64_t MeshSignature(MeshRenderer* mr, Material* mat);
    bool Still(uint64_t serial, uint64_t signature);
    void RecordPass(World& world, Camera* cam, const Matrix4& viewProj, float vw, float vh, bool track);
    void Replay(const std::vector<PassItem>& list, const Matrix4& viewProj, bool all, bool cached);
    void Classify(const std::unordered_map<uint64_t, uint64_t>* keep, std::vector<uint64_t>& out, bool withUi = true);
    void OpaqueState() const;
    void DrawItems(const Matrix4& viewProj, bool all, bool cached);
    void DepthPatches(const Matrix4& viewProj, GLint vx, GLint vy, GLsizei vw, GLsizei vh);
    void DrawDepthView(const Matrix4& viewProj);
    void PruneTracks();

    // StillPicture.cpp
    static void FreeTarget(GLuint& fbo, GLuint& color, GLuint& depth, bool colorIsTexture);
    void FreeCacheTargets();
    static bool MakeTarget(GLuint& fbo, GLuint& color, GLuint& depth, int w, int h, int n, bool windowLayout = false);
    int Samples() const;
    bool Scratch(int w, int h, int samples);
    bool NoTargets();
    bool CacheTargets(int w, int h);
    bool ChangedRegion(const PictureContents& pic, const std::vector<uint64_t>& want, float sx, float sy, int w, int h,
                       GLint& x, GLint& y, GLsizei& cw, GLsizei& ch) const;
    void BuildCache(Camera* cam, const Matrix4& viewProj, int w, int h, uint64_t cameraSignature);
    void LiveRects(GLint vx, GLint vy, int w, int h, bool withUi = true);
    void ClearLiveDepth(std::vector<PixelRect>& rects);
    void CopyPicture(GLint vx, GLint vy, int w, int h);

    // PanPicture.cpp
    static int PanMargin(int w, int h) { return std::max(32, std::min(w, h) / 6); }
    bool PanTargets(int w, int h);
    Matrix4 PanViewProj(Matrix4 viewProj, int w, int h) const;
    void BuildPan(const Camera* cam, const Matrix4& viewProj, int w, int h, uint64_t signature, int tx, int ty,
                  bool fits);
    bool DrawPanned(const Camera* cam, const Matrix4& viewProj, int w, int h, uint64_t signature);
    void DrawPanCopy(int sx, int sy, int w, int h);

    // ComposedFrame.cpp
    bool ComposedTargets(int w, int h);
    void FreeComposedTargets();
    void FreeComposed();
    void VignettePicture(int w, int h);
    void CopyQuad(const Vector3 q[4]);
    void DrawCopy(GLuint texture);
    void ComposeVignette();
    void PresentComposed(int w, int h);
    void MarkBackdrops(const Matrix4& viewProj);
    bool DrawComposedFull(const Camera* cam, const Matrix4& viewProj, int w, int h);

    // Vignette.cpp
    void DrawVignette(int w, int h, bool keepScissor = false);
};

// The overlays (vignette, UI) lie on the near plane, where the depth
// test (LEQUAL) lets them through whatever the world left in the depth
// buffer: they share the world's blended shader state (one variant fewer
// to compile on a software rasteriser) without a second full-screen
// depth clear, which a software rasteriser pays for every pixel.
void OverlayDepthState();
// Puts z = 0 of a projection on the near plane (normalised depth -1).
inline Matrix4 OnNearPlane(Matrix4 m) {
    m[3][2] = -1;
    return m;
}

// Darkened corners as vertex colours on a grid, leaving out the clear
// middle: a full-screen textured quad costs a software rasteriser as
// much as the whole court.
float VignetteAlpha(Vector2 ndc);
// The vignette's grid: cell (i, j) spans x0..x1, y0..y1 in normalised
// device coordinates, with the vignette's opacity (strength times the
// shape) at its corners.
constexpr int kVignetteColumns = 16, kVignetteRows = 10;
template <class F>
void ForEachVignetteCell(float strength, F&& f) {
    constexpr int nx = kVignetteColumns, ny = kVignetteRows;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const float x0 = -1 + 2.0f * i / nx, x1 = -1 + 2.0f * (i + 1) / nx;
            const float y0 = -1 + 2.0f * j / ny, y1 = -1 + 2.0f * (j + 1) / ny;
            const float a[4] = {VignetteAlpha({x0, y0}) * strength, VignetteAlpha({x1, y0}) * strength,
                                VignetteAlpha({x1, y1}) * strength, VignetteAlpha({x0, y1}) * strength};
            const Vector3 p[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
            f(p, a);
        }
}

}  // namespace eng::gl_detail
