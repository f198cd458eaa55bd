// A view anchor keeps its group at a fixed place of the view: it follows
// the camera, puts back a group moved by other code, and leaves a group
// that is already in place unmarked (still pictures and nets key on that).
#include <gtest/gtest.h>

#include "content/shared/SceneParts.h"
#include "engine/render/Render.h"

namespace content {
namespace {

using namespace eng;

class ViewAnchorTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.screen() = Screen{1280, 720};
        GameObject* camObj = world.CreateGameObject("Camera");
        camObj->SetTag("MainCamera");
        camObj->transform()->SetPosition({3, 4, -10});
        cam = camObj->AddComponent<Camera>();
        GameObject* group = world.CreateGameObject("Group");
        child = world.CreateGameObject("Child", group->transform())->transform();
        anchor = group->AddComponent<ViewAnchor>();
        anchor->viewport = {0.25f, 0.75f};
        anchor->offset = {1, -1};
        anchor->Apply();
    }
    Transform* group() const { return anchor->transform(); }

    World world;
    Camera* cam = nullptr;
    ViewAnchor* anchor = nullptr;
    Transform* child = nullptr;
};

TEST_F(ViewAnchorTest, FollowsTheCameraPutsBackAMovedGroupAndLeavesAPlacedOneUnmarked) {
    const Vector3 placed = group()->position();
    EXPECT_NEAR(placed.x, 3 + (0.5f - 1) * 5 * 16.0f / 9.0f + 0.5f, 1e-4f);

    // In place already: neither the group nor what it holds is marked as moved.
    const uint64_t groupVersion = group()->version(), childVersion = child->version();
    anchor->Apply();
    EXPECT_EQ(group()->version(), groupVersion);
    EXPECT_EQ(child->version(), childVersion);

    // Moved by other code with the camera still: put back.
    group()->SetPosition({50, 50, 50});
    anchor->Apply();
    EXPECT_EQ(group()->position(), placed);

    // The camera moves: the group moves with it.
    cam->transform()->Translate({2, 0, 0});
    anchor->Apply();
    EXPECT_NEAR(group()->position().x, placed.x + 2, 1e-5f);
    EXPECT_GT(child->version(), childVersion);
}

}  // namespace
}  // namespace content
