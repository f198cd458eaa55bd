// The vignette: darkened corners drawn as vertex colours on a grid.
#include "engine/gl/detail/Renderer.h"

#include <algorithm>

namespace eng::gl_detail {

float VignetteAlpha(Vector2 ndc) {
    const float r = glm::length(ndc * Vector2(1.0f, 0.9f)) / 1.41421356f;
    return glm::smoothstep(0.45f, 1.0f, r);
}

void OverlayDepthState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
}

// Black, so that it only scales what lies under it: a panning frame
// multiplies its picture in instead (ComposeVignette).
void RendererImpl::DrawVignette(int w, int h, bool keepScissor) {
    if (lighting.vignette <= 0) return;
    glViewport(0, 0, w, h);
    if (!partialBuild && !keepScissor) glDisable(GL_SCISSOR_TEST);
    OverlayDepthState();
    // On the near plane it lies in front of whatever was drawn: the depth
    // test could reject nothing, and would cost a read per pixel.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    batch.Begin(OnTarget(OnNearPlane(Matrix4(1))));
    batch.SetState(res.whiteTex, Sampling::Clamp, Blend::Alpha);
    const Vector2 uv[4] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    ForEachVignetteCell(lighting.vignette, [&](const Vector3 p[4], const float a[4]) {
        if (std::max({a[0], a[1], a[2], a[3]}) < 0.002f * lighting.vignette) return;
        const uint32_t base = batch.Reserve(4);
        for (int k = 0; k < 4; ++k) batch.verts.push_back({p[k], uv[k], PackColor(Color(0, 0, 0, a[k]))});
        batch.indices.insert(batch.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    });
    batch.FlushShaded();
    glEnable(GL_DEPTH_TEST);
}

}  // namespace eng::gl_detail
