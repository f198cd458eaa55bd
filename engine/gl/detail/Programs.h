// The backend's shader programs and their uniform locations.
#pragma once

#include <epoxy/gl.h>

namespace eng::gl_detail {

// Two programs do most of the drawing:
//  - "lit" for meshes: key light, hemisphere ambient, rim and a soft specular;
//  - "batch" for everything made of textured, vertex-coloured triangles
//    (sprites, lines, trails, particles, glyphs, cloth nets and the UI).
// "unlit" and "depth" share the lit vertex stage; "shade" draws the batch's
// triangles in their vertex colours alone (the vignette); "litFlat" lights
// meshes whose faces are flat per vertex, under an orthographic view, where
// that gives every pixel of a face the colour "lit" would (the light, the
// view and the normal are the same all over it). The depth view and litFlat
// are linked on first use only (most runs never show a depth view, and the
// start-up screen draws no mesh).
// Shaders stay inside GLSL ES 3.00 (no features beyond it) so the same code
// serves a later phone or web build by swapping the version line.
struct Programs {
    GLuint lit = 0, unlit = 0, batch = 0, depth = 0, depthView = 0, shade = 0, litFlat = 0;
    GLint depthModel = -1, depthViewProj = -1;
    GLint unlitModel = -1, unlitViewProj = -1, unlitColor = -1, unlitTex = -1;
    GLint dvModel = -1, dvViewProj = -1, dvCamPos = -1, dvCamForward = -1, dvNear = -1, dvFar = -1;
    GLint batchViewProj = -1, batchTex = -1, batchTileU = -1;
    GLint shadeViewProj = -1;
    struct LitUniforms {
        GLint model, viewProj, normalMat, color, tex, hasTex, keyDir, keyColor, sky, ground, rimColor, rim, spec,
            smooth, emission, camPos, camForward, ortho;
    };
    LitUniforms lu{}, lfu{};  // of lit and litFlat

    Programs() = default;
    Programs(const Programs&) = delete;
    Programs& operator=(const Programs&) = delete;
    ~Programs();
    void Init();
    // Links the depth view's program the first time it is asked for.
    void EnsureDepthView();
    // Links litFlat the first time; true when it was linked now (its light is then unset).
    bool EnsureLitFlat();
};

// Compiles (with the shaders' version line) and links a program of two stages.
GLuint LinkProgram(const char* vertexBody, const char* fragmentBody);

}  // namespace eng::gl_detail
