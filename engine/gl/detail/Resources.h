// GPU resources of the backend: textures by image id and mesh buffers by
// mesh id and version, made at first use and freed once their source is gone.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/Render.h"

namespace eng::gl_detail {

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
    bool flatFaces = false;  // each triangle's three normals are one (a box, a quad)
};

// The level of a grid mesh for its size on screen (vw x vh pixels); every
// level for a mesh that is no grid. A function of the model matrix and the
// camera alone, so the still picture and the depth patches over it agree.
GridLod::Range LevelFor(const MeshBuffers& b, const Matrix4& model, const Matrix4& viewProj, float vw, float vh);

// True when a mesh of few triangles under an affine (orthographic) view
// samples its texture of `texels` (level 0) at under a texel per pixel on
// every triangle it shows: the trilinear sampler then magnifies everywhere
// (level 0, bilinear), as the sampler without mipmaps does for less work on
// a software rasteriser (no level of detail per pixel). cullBack: its back
// faces are not drawn. False for a perspective view or a larger mesh.
bool SampledMagnified(const Mesh& mesh, const Matrix4& modelViewProj, Vector2 texels, float viewportW, float viewportH,
                      bool cullBack);

struct TextureEntry {
    GLuint tex = 0;
    std::weak_ptr<const Image2D> source;
    bool mipmapped = false;  // the full chain uploaded (mesh textures); batch pictures keep level 0 only
    Vector2 texels{1};       // level 0 as uploaded (a mesh texture at its power-of-two size)
};

class GpuResources {
public:
    GpuResources() = default;
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;
    ~GpuResources();
    void Init();

    // The GL texture of a picture, uploaded at first use. mipmapped: the
    // caller samples it through the trilinear sampler (meshes), so the full
    // chain must be there; the batch samples level 0 only.
    GLuint Texture(const std::shared_ptr<const Image2D>& img, bool mipmapped = false);
    // Level 0's size of a picture Texture uploaded (1 x 1 for another).
    Vector2 Texels(const std::shared_ptr<const Image2D>& img) const;
    // The buffers of a mesh at its current version; null for an empty mesh.
    MeshBuffers* Buffers(const MeshPtr& mesh);
    // Frees GL objects whose mesh or image is gone (every couple of seconds).
    void Sweep();

    // samplerMagnified: the mesh sampler without mipmaps, for textures
    // SampledMagnified finds under a texel per pixel.
    GLuint samplerBatch = 0, samplerLit = 0, samplerMagnified = 0;
    GLuint whiteTex = 0, whiteMipTex = 0;

private:
    static void FreeMesh(MeshBuffers& m);
    std::unordered_map<uint64_t, MeshBuffers> meshes_;
    std::unordered_map<uint64_t, TextureEntry> textures_;
};

}  // namespace eng::gl_detail
