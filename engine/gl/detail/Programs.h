// The backend's shader programs and their uniform locations.
#pragma once

#include <epoxy/gl.h>

namespace eng::gl_detail {

// Two programs do most of the drawing:
//  - "lit" for meshes: key light, hemisphere ambient, rim and a soft specular;
//  - "batch" for everything made of textured, vertex-coloured triangles
//    (sprites, lines, trails, particles, glyphs, cloth nets and the UI).
// "unlit" and "depth" share the lit vertex stage; "shade" draws the batch's
// triangles in their vertex colours alone (the vignette); the depth view is
// linked on first use only (most runs never show one).
// Shaders stay inside GLSL ES 3.00 (no features beyond it) so the same code
// serves a later phone or web build by swapping the version line.
struct Programs {
    GLuint lit = 0, unlit = 0, batch = 0, depth = 0, depthView = 0, shade = 0;
    GLint depthModel = -1, depthViewProj = -1;
    GLint unlitModel = -1, unlitViewProj = -1, unlitColor = -1, unlitTex = -1;
    GLint dvModel = -1, dvViewProj = -1, dvCamPos = -1, dvCamForward = -1, dvNear = -1, dvFar = -1;
    GLint batchViewProj = -1, batchTex = -1, batchTileU = -1;
    GLint shadeViewProj = -1;
    struct {
        GLint model, viewProj, normalMat, color, tex, hasTex, keyDir, keyColor, sky, ground, rimColor, rim, spec,
            smooth, emission, camPos, camForward, ortho;
    } lu{};

    Programs() = default;
    Programs(const Programs&) = delete;
    Programs& operator=(const Programs&) = delete;
    ~Programs();
    void Init();
    // Links the depth view's program the first time it is asked for.
    void EnsureDepthView();
};

// Compiles (with the shaders' version line) and links a program of two stages.
GLuint LinkProgram(const char* vertexBody, const char* fragmentBody);

}  // namespace eng::gl_detail
