// When a mesh's texture may be sampled without mipmaps: only where the
// trilinear sampler would magnify at every pixel the mesh shows, so that the
// cheaper sampler draws the same pixels.
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/gl/detail/Resources.h"
#include "engine/render/Render.h"

namespace eng::gl_detail {
namespace {

// The play camera's kind of view: orthographic, 640 x 360 pixels, 10 units
// high (36 pixels a unit), looking along +z with +x to the right.
class MagnifiedSampling : public ::testing::Test {
protected:
    void SetUp() override {
        world.screen() = Screen{640, 360};
        GameObject* g = world.CreateGameObject("Cam");
        g->transform()->SetPosition({0, 0, -10});
        cam = g->AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 5;
    }
    Matrix4 ViewProj() const { return cam->projectionMatrix() * cam->worldToCameraMatrix(); }
    // A 2 x 2 unit quad (72 pixels a side) under `model`, with a square texture.
    bool QuadMagnified(float texels, const Matrix4& model = Matrix4(1), bool cullBack = false) const {
        return SampledMagnified(*Meshes::Quad(2, 2), ViewProj() * model, Vector2(texels), 640, 360, cullBack);
    }

    World world;
    Camera* cam = nullptr;
};

TEST_F(MagnifiedSampling, OnlyUnderATexelPerPixelWithAMargin) {
    struct Case {
        float texels;
        bool magnified;
    };
    // 72 pixels: 32 texels are 0.44 a pixel; 64 are 0.89, magnified but
    // within the margin kept for a sampler's estimate; 256 are minified.
    for (const Case c : {Case{32, true}, Case{48, true}, Case{64, false}, Case{256, false}}) {
        SCOPED_TRACE(std::to_string(c.texels) + " texels");
        EXPECT_EQ(QuadMagnified(c.texels), c.magnified);
    }
    // Stretched along one screen axis only: that axis decides.
    EXPECT_FALSE(QuadMagnified(32, glm::scale(Matrix4(1), Vector3(1, 0.25f, 1))));
    EXPECT_TRUE(QuadMagnified(32, glm::scale(Matrix4(1), Vector3(4, 1, 1))));
}

TEST_F(MagnifiedSampling, FacesThatShowNoPixelDoNotCount) {
    // Edge on (turned a quarter about y): no pixel, whatever its texture.
    EXPECT_TRUE(QuadMagnified(4096, glm::rotate(Matrix4(1), glm::half_pi<float>(), Vector3(0, 1, 0))));
    // Mirrored, the quad winds the other way on screen: one of the two
    // windings is a back face, hidden when back faces are culled.
    const Matrix4 mirrored = glm::scale(Matrix4(1), Vector3(-1, 1, 1));
    EXPECT_FALSE(QuadMagnified(4096, Matrix4(1), false));
    EXPECT_FALSE(QuadMagnified(4096, mirrored, false));
    EXPECT_NE(QuadMagnified(4096, Matrix4(1), true), QuadMagnified(4096, mirrored, true));
}

TEST_F(MagnifiedSampling, PerspectiveViewsAndLargeMeshesKeepTheMipmaps) {
    cam->orthographic = false;
    EXPECT_FALSE(QuadMagnified(2));
    cam->orthographic = true;
    // Hundreds of triangles are not walked on every draw.
    const MeshPtr sphere = Meshes::Sphere(1);
    ASSERT_GT(sphere->indices.size() / 3, 64u);
    EXPECT_FALSE(SampledMagnified(*sphere, ViewProj(), Vector2(2), 640, 360, true));
}

}  // namespace
}  // namespace eng::gl_detail
