// The backend's shaders, compiled and linked once per renderer.
#include "engine/gl/detail/Programs.h"

#include <string>

#include "engine/core/Core.h"

namespace eng::gl_detail {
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

// The light, shared by "lit" (per pixel) and "litFlat" (per vertex): what it
// multiplies a base colour by and what it adds, for a unit normal n seen
// along the unit v.
const char* kLight = R"(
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
vec3 ViewAt(vec3 world) { return normalize(mix(uCamPos - world, -uCamForward, uOrtho)); }
void Light(vec3 n, vec3 v, out vec3 scale, out vec3 add) {
    vec3 l = normalize(uKeyDir);
    // Wrapped diffuse keeps the shadow side from going flat black.
    float diff = max(dot(n, l) * 0.75 + 0.25, 0.0);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + v);
    float spec = pow(max(dot(n, h), 0.0), mix(6.0, 80.0, uSmooth)) * uSpec * uSmooth;
    // Rim light outlines round things (ball, rim, pole) against the dark wall;
    // it spares up- and down-facing surfaces, which are grazing, not edges.
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * uRim;
    scale = ambient + uKeyColor * diff + vec3(uEmission);
    add = uKeyColor * spec + uRimColor * rim * (1.0 - abs(n.y));
}
)";

const char* kLitFs = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform float uHasTex;
out vec4 fragColor;
void main() {
    vec4 base = uColor * mix(vec4(1.0), texture(uTex, vUv), uHasTex);
    vec3 scale, add;
    Light(normalize(vNormal), ViewAt(vWorld), scale, add);
    fragColor = vec4(base.rgb * scale + add, base.a);
}
)";

// The lit program's light worked out per vertex: for a face whose three
// normals are one, under an orthographic view (the view direction the same
// everywhere), the light is the same at each of its pixels, so the face
// gets the colours of "lit" for a texture fetch and a multiply-add a pixel.
const char* kLitFlatVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec2 vUv;
out vec3 vLight;
out vec3 vAdd;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    Light(normalize(uNormalMat * aNormal), ViewAt(w.xyz), vLight, vAdd);
    vUv = aUv;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFlatFs = R"(
in vec2 vUv;
in vec3 vLight;
in vec3 vAdd;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform float uHasTex;
out vec4 fragColor;
void main() {
    vec4 base = uColor * mix(vec4(1.0), texture(uTex, vUv), uHasTex);
    fragColor = vec4(base.rgb * vLight + vAdd, base.a);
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

// Vertex colour alone (the vignette): what the batch's program gives for its
// white picture, without the texture fetch a software rasteriser pays for
// every pixel of the vignette.
const char* kShadeVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kShadeFs = R"(
precision highp float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// prefix: declarations the body uses (the light), after the version line.
GLuint Compile(GLenum type, const char* body, const char* prefix = "") {
    GLuint s = glCreateShader(type);
    const char* parts[3] = {kVersion, prefix, body};
    glShaderSource(s, 3, parts, nullptr);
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

GLuint Link(const char* vs, const char* fs, const char* vsPrefix = "", const char* fsPrefix = "") {
    GLuint p = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vs, vsPrefix), f = Compile(GL_FRAGMENT_SHADER, fs, fsPrefix);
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

}  // namespace

GLuint LinkProgram(const char* vertexBody, const char* fragmentBody) { return Link(vertexBody, fragmentBody); }

Programs::~Programs() {
    glDeleteProgram(lit);
    glDeleteProgram(unlit);
    glDeleteProgram(depth);
    if (depthView) glDeleteProgram(depthView);
    glDeleteProgram(batch);
    glDeleteProgram(shade);
    if (litFlat) glDeleteProgram(litFlat);
}

static Programs::LitUniforms LitLocations(GLuint p) {
    const auto L = [p](const char* n) { return glGetUniformLocation(p, n); };
    return {L("uModel"),  L("uViewProj"), L("uNormalMat"), L("uColor"),  L("uTex"),        L("uHasTex"),
            L("uKeyDir"), L("uKeyColor"), L("uSky"),       L("uGround"), L("uRimColor"),   L("uRim"),
            L("uSpec"),   L("uSmooth"),   L("uEmission"),  L("uCamPos"), L("uCamForward"), L("uOrtho")};
}

void Programs::Init() {
    const std::string lightFs = std::string("precision highp float;\n") + kLight;
    lit = Link(kLitVs, kLitFs, "", lightFs.c_str());
    unlit = Link(kLitVs, kUnlitFs);
    unlitModel = glGetUniformLocation(unlit, "uModel");
    unlitViewProj = glGetUniformLocation(unlit, "uViewProj");
    unlitColor = glGetUniformLocation(unlit, "uColor");
    unlitTex = glGetUniformLocation(unlit, "uTex");
    depth = Link(kLitVs, kDepthFs);
    depthModel = glGetUniformLocation(depth, "uModel");
    depthViewProj = glGetUniformLocation(depth, "uViewProj");
    batch = Link(kBatchVs, kBatchFs);
    lu = LitLocations(lit);
    batchViewProj = glGetUniformLocation(batch, "uViewProj");
    batchTex = glGetUniformLocation(batch, "uTex");
    batchTileU = glGetUniformLocation(batch, "uTileU");
    shade = Link(kShadeVs, kShadeFs);
    shadeViewProj = glGetUniformLocation(shade, "uViewProj");
}

bool Programs::EnsureLitFlat() {
    if (litFlat) return false;
    litFlat = Link(kLitFlatVs, kLitFlatFs, kLight, "precision highp float;\n");
    lfu = LitLocations(litFlat);
    return true;
}

void Programs::EnsureDepthView() {
    if (depthView) return;
    depthView = Link(kLitVs, kDepthViewFs);
    const auto L = [this](const char* n) { return glGetUniformLocation(depthView, n); };
    dvModel = L("uModel"), dvViewProj = L("uViewProj"), dvCamPos = L("uCamPos");
    dvCamForward = L("uCamForward"), dvNear = L("uNear"), dvFar = L("uFar");
}

}  // namespace eng::gl_detail
