// The computer player behind the real "Main" is seen: over two minutes of
// shots, wide and upright, the flying ball is drawn on screen and clear of
// every menu button (the ball's centre against the buttons' rectangles).
// And the arena's light beams are blended before what flies in front of them.
#include <string>
#include <tuple>

#include "engine/ui/UI.h"
#include "game/frontend/AutoBall.h"
#include "game/frontend/AutoThrowBall.h"
#include "tests/scenes/frontend_scene_fixture.h"

namespace frontscene {
namespace {

struct ViewCase {
    int width, height;
    uint64_t seed;
};

// "Main" started on the case's screen.
class AttractView : public ::testing::TestWithParam<ViewCase> {
protected:
    void SetUp() override {
        g.world.screen() = Screen{GetParam().width, GetParam().height};
        g.Start("Main");
    }
    TempStore store;
    GameRun g{store.str(), GetParam().seed};
};

TEST_P(AttractView, TheFlyingBallStaysOnScreenAndClearOfTheButtons) {
    int flying = 0, seen = 0;
    std::string worst;
    while (g.now() < 120) {
        g.RunFor(GameRun::kDt);
        Camera* cam = Camera::main(g.world);
        ASSERT_NE(cam, nullptr);
        const auto buttons = g.world.System<UiSystem>().ActiveButtons();
        for (AutoBall* b : g.world.FindObjectsOfType<AutoBall>()) {
            if (!b->bIsThrow) continue;
            ++flying;
            const Vector3 v = cam->WorldToViewportPoint(b->transform()->position());
            bool clear = v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
            for (const ButtonInfo& bi : buttons) {
                const Rect& r = bi.viewport;
                if (v.x >= r.x && v.x <= r.x + r.width && v.y >= r.y && v.y <= r.y + r.height) {
                    clear = false;
                    worst = bi.name;
                }
            }
            seen += clear;
        }
    }
    ASSERT_GT(flying, 60 * 20) << "too few flight frames to judge";
    EXPECT_GE(seen * 100, flying * 95) << seen << " of " << flying << " flight frames in view and clear"
                                       << (worst.empty() ? "" : "; last behind " + worst);
}

// However far the computer player stands and however wide the screen, the
// arena's wall and floor reach past both sides of the view: the menu never
// shows the court ending in the dark beside the buttons.
TEST_P(AttractView, TheWallAndTheFloorSpanTheView) {
    const auto span = [&](const char* name) {
        for (MeshRenderer* mr : g.world.FindObjectsOfType<MeshRenderer>())
            if (mr->gameObject()->name() == name) {
                const Matrix4& m = mr->transform()->localToWorldMatrix();
                return std::pair{(m * Vector4(mr->mesh->boundsMin(), 1)).x, (m * Vector4(mr->mesh->boundsMax(), 1)).x};
            }
        ADD_FAILURE() << "no " << name;
        return std::pair{0.0f, 0.0f};
    };
    while (g.now() < 120) {
        g.RunFor(GameRun::kDt);
        Camera* cam = Camera::main(g.world);
        ASSERT_NE(cam, nullptr);
        const float left = cam->ViewportToWorldPoint({0, 0.5f, 40}).x,
                    right = cam->ViewportToWorldPoint({1, 0.5f, 40}).x;
        for (const char* name : {"Wall", "floor", "CourtFront"}) {
            const auto [x0, x1] = span(name);
            ASSERT_TRUE(x0 <= left && right <= x1) << name << " spans " << x0 << " .. " << x1 << ", the view " << left
                                                   << " .. " << right << " at " << g.now() << " s";
        }
    }
}

// Blended renderers are drawn in sorting order: one in front of a beam but
// ordered before it would be veiled by the beam's light, and a beam drawn
// after something live must be drawn live too, whole, every frame the
// computer player's trail crosses it (it is a tall, wide mesh).
TEST(AttractBeams, AreBlendedBeforeEverythingInFrontOfThem) {
    TempStore store;
    GameRun g(store.str(), 1);
    g.world.screen() = Screen{1280, 720};
    g.Start("Main");
    g.RunFor(3);  // a ball in flight, its trail drawn
    std::vector<Renderer*> beams, inFront;
    const float beamZ = 8.6f;
    for (Renderer* r : g.world.System<RenderRegistry>().renderers()) {
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        if (r->gameObject()->name() == "ArenaLight") beams.push_back(r);
        else if ((!mr || (mr->drawnMaterial() && mr->drawnMaterial()->transparent())) &&
                 r->transform()->position().z < beamZ - 0.5f)
            inFront.push_back(r);
    }
    ASSERT_EQ(beams.size(), 26u);
    ASSERT_FALSE(g.world.FindObjectsOfType<TrailRenderer>().empty());
    // The blended pass's order: sorting layer, sorting order, then farther first.
    const Transform* cam = Camera::main(g.world)->transform();
    const auto key = [cam](const Renderer* r) {
        return std::make_tuple(r->sortingLayer, r->sortingOrder,
                               -glm::dot(r->transform()->position() - cam->position(), cam->forward()));
    };
    for (Renderer* b : beams)
        for (Renderer* r : inFront)
            EXPECT_LT(key(b), key(r)) << r->gameObject()->name() << " is blended before a beam behind it";
}

INSTANTIATE_TEST_SUITE_P(Screens, AttractView,
                         ::testing::Values(ViewCase{1280, 720, 1}, ViewCase{1280, 720, 2}, ViewCase{1280, 720, 3},
                                           ViewCase{720, 1280, 1}, ViewCase{720, 1280, 2}, ViewCase{720, 1280, 3},
                                           ViewCase{2560, 1080, 1}),
                         [](const ::testing::TestParamInfo<ViewCase>& i) {
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height) + "_seed" +
                                    std::to_string(i.param.seed);
                         });

// The window turns upright while the computer player's ball flies: the shot
// is framed again in the very next frame, the ball on screen and clear of
// the buttons, the whole box inside the part of the screen left free.
TEST(AttractViewResize, TurningTheScreenReFramesTheShotAtOnce) {
    TempStore store;
    GameRun g(store.str(), 1);
    g.world.screen() = Screen{1280, 720};
    g.Start("Main");
    const auto flyingBall = [&]() -> AutoBall* {
        for (AutoBall* b : g.world.FindObjectsOfType<AutoBall>())
            if (b->bIsThrow) return b;
        return nullptr;
    };
    while (!flyingBall() && g.now() < 10) g.RunFor(GameRun::kDt);
    ASSERT_NE(flyingBall(), nullptr);
    g.RunFor(0.3);
    g.world.screen() = Screen{720, 1280};
    g.RunFor(GameRun::kDt);
    Camera* cam = Camera::main(g.world);
    ASSERT_NE(cam, nullptr);
    const AutoThrowBall& thrower = *AutoThrowBall::_instance;
    const Rect free = thrower.rectCourtView;
    EXPECT_GT(free.height, free.width * 0.3f) << "upright, the shot goes below the buttons";
    for (Vector2 corner : {thrower.vecFrameMin, thrower.vecFrameMax}) {
        const Vector3 v = cam->WorldToViewportPoint({corner.x, corner.y, 0});
        EXPECT_GE(v.x, free.x - 0.01f);
        EXPECT_LE(v.x, free.x + free.width + 0.01f);
    }
    const Vector3 v = cam->WorldToViewportPoint(flyingBall()->transform()->position());
    EXPECT_TRUE(v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1) << v.x << " " << v.y;
    for (const ButtonInfo& b : g.world.System<UiSystem>().ActiveButtons()) {
        const Rect& r = b.viewport;
        EXPECT_FALSE(v.x >= r.x && v.x <= r.x + r.width && v.y >= r.y && v.y <= r.y + r.height) << b.name;
    }
}

}  // namespace
}  // namespace frontscene
