// The batch: textured, vertex-coloured triangles collected in one reused
// vertex/index buffer and sent in one draw call per run of equal texture,
// wrap and blend state. A camera pass is recorded (Flush closes a segment
// instead of drawing) and replayed in parts; what is drawn at once (the
// vignette, picture copies) goes through a buffer of its own, so a recorded
// pass stays intact while it is replayed.
#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Core.h"

namespace eng {
struct RenderStats;
}

namespace eng::gl_detail {

inline uint32_t PackColor(Color c) {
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

// A run of batch triangles with one texture, wrap and blend state.
struct Segment {
    GLuint tex;
    int sampling;
    int blend;
    uint32_t first, count;  // into the recorded index list
};

class Batch {
public:
    // What the batch draws with. The pictures (pointers to their texture
    // names, which change as targets are remade) are sampled nearest.
    struct Setup {
        GLuint program = 0;
        GLint viewProjLoc = -1, texLoc = -1, tileULoc = -1;
        GLuint shadeProgram = 0;  // vertex colours alone (FlushShaded)
        GLint shadeViewProjLoc = -1;
        GLuint whiteTex = 0, sampler = 0;
        const GLuint* pictures[2] = {nullptr, nullptr};
        RenderStats* stats = nullptr;
    };
    Batch() = default;
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch();
    void Init(const Setup& setup);

    void Begin(const Matrix4& viewProj);
    void SetState(GLuint tex, Sampling sampling, Blend blend);
    // Room for n more vertices; returns the index of the first.
    uint32_t Reserve(size_t n);
    void Quad(const Vector3 p[4], const Vector2 uv[4], uint32_t color);
    void Flush();
    // Draws what was collected since Begin in its vertex colours alone,
    // alpha-blended as Flush would with the white picture (the same
    // colours: white times a colour is that colour).
    void FlushShaded();

    // Recording: segments collect until EndRecording uploads them.
    void BeginRecording();
    void CloseSegment();
    void EndRecording();
    // Draws from the recorded pass under viewProj (DrawSegment).
    void UseRecorded(const Matrix4& viewProj);
    // Draws a run of the uploaded batch with its state.
    void DrawSegment(const Segment& sg);

    std::vector<Vtx> verts;
    std::vector<uint32_t> indices;
    std::vector<Segment> segments;

private:
    struct Buffers {
        GLuint vao = 0, vbo = 0, ibo = 0;
        size_t vboCapacity = 0, iboCapacity = 0;
    };
    void Upload(Buffers& b);
    Setup setup_;
    Buffers recorded_, immediate_;
    Buffers* drawBuffers_ = &immediate_;
    bool recording_ = false;
    uint32_t segStart_ = 0;
    GLuint curTex_ = 0;
    Sampling curSampling_ = Sampling::Clamp;
    Blend curBlend_ = Blend::Alpha;
    Matrix4 viewProj_{1};
};

}  // namespace eng::gl_detail
