// The computer player behind the real "Main": headless runs of the menu as
// the app builds it, watching the balls from outside (their positions
// against the real rim), the net, the objects the scene keeps alive, and the
// menu's buttons while balls fly.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/cloth/Cloth.h"
#include "engine/physics/Physics.h"
#include "engine/pool/Pool.h"
#include "engine/tween/Tween.h"
#include "game/frontend/AutoBall.h"
#include "game/frontend/AutoThrowBall.h"
#include "game/frontend/MainUI.h"
#include "game/pools/PoolNames.h"
#include "game/pools/PoolsManager.h"
#include "game/shared/GamePlayDatas.h"
#include "tests/scenes/frontend_scene_fixture.h"

namespace frontscene {
namespace {

// Follows every ball of the menu frame by frame: a shot is a launch; a
// basket is a launched ball whose centre comes down through the ring's
// plane inside the ring and then drops below the net's bottom still inside
// the hoop's width (a ball bouncing off the rim does not).
class ShotWatch {
public:
    struct Shot {
        int startx = 0;
        bool throughRing = false;
        bool belowNet = false;
    };
    std::vector<Shot> shots;

    explicit ShotWatch(World& w) : world_(w) {}

    void Step() {
        for (AutoBall* b : world_.FindObjectsOfType<AutoBall>()) {
            Track& t = tracks_[b];
            const Vector3 p = b->transform()->position();
            if (!b->bIsThrow) {
                t = Track{};
                t.last = p;
                continue;
            }
            if (t.shot < 0) {
                t.shot = static_cast<int>(shots.size());
                shots.push_back({static_cast<int>(std::lround(t.last.x)) - 35});
            }
            Shot& s = shots[static_cast<size_t>(t.shot)];
            const Vector2 offset(p.x - ring_.x, p.z - ring_.z);
            if (t.last.y >= ring_.y && p.y < ring_.y && glm::length(offset) < kRingRadius) s.throughRing = true;
            if (s.throughRing && t.last.y >= kNetBottom && p.y < kNetBottom && std::fabs(p.x - ring_.x) < 2.5f)
                s.belowNet = true;
            t.last = p;
        }
    }
    int Baskets() const {
        int n = 0;
        for (const Shot& s : shots) n += s.throughRing && s.belowNet;
        return n;
    }

private:
    struct Track {
        int shot = -1;
        Vector3 last{0};
    };
    // The menu court's ring: mouth at (10, 1.5), ring plane 0.2 above it.
    static constexpr float kRingRadius = 1.1f;
    static constexpr float kNetBottom = 1.7f - 1.1f * 1.6f;
    const Vector3 ring_{10, 1.7f, 0};
    World& world_;
    std::map<AutoBall*, Track> tracks_;
};

// Error-level lines written while it lives.
struct ErrorCount {
    int n = 0;
    int sink;
    ErrorCount() : sink(Log::AddSink([this](const LogLine& l) { n += l.level == LogLevel::Error; })) {}
    ~ErrorCount() { Log::RemoveSink(sink); }
};

void RunWatching(GameRun& g, ShotWatch& w, double until) {
    while (g.now() < until) {
        g.RunFor(GameRun::kDt);
        w.Step();
    }
}

class AttractMain : public ::testing::TestWithParam<uint64_t> {};

TEST_P(AttractMain, TheComputerPlayerScoresMostShotsThroughTheRealRimAndMovesTheNet) {
    TempStore store;
    ErrorCount errors;
    GameRun g(store.str(), GetParam());
    g.Start("Main");
    ShotWatch watch(g.world);

    // The net: how far its lowest ring strays from where it hangs at rest.
    g.RunUntil(0.5);
    Cloth* net = nullptr;
    for (Cloth* c : g.world.FindObjectsOfType<Cloth>()) net = c;
    ASSERT_NE(net, nullptr);
    const std::vector<Vector3> rest = net->vertices();
    float netSwing = 0;
    while (g.now() < 180) {
        g.RunFor(GameRun::kDt);
        watch.Step();
        for (size_t i = 0; i < rest.size(); ++i)
            netSwing = std::max(netSwing, glm::length(net->vertices()[i] - rest[i]));
    }

    const int shots = static_cast<int>(watch.shots.size());
    const int baskets = watch.Baskets();
    // About 10 s a ball: framing 1 s, aim 0.5 s, flight 2 to 4 s, rest and fade.
    EXPECT_GE(shots, 12);
    EXPECT_GE(baskets * 10, shots * 8) << baskets << " of " << shots;
    EXPECT_GT(netSwing, 0.2f) << "balls through the ring move the net";
    int near = 0, far = 0;
    for (const auto& s : watch.shots) (s.startx < 25 ? near : far) += 1;
    EXPECT_GT(near, 0);
    EXPECT_GT(far, 0);
    EXPECT_EQ(errors.n, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AttractMain, ::testing::Values(1u, 2u, 3u),
                         [](const ::testing::TestParamInfo<uint64_t>& i) { return "seed" + std::to_string(i.param); });

TEST(AttractMainScene, AMinuteOfShotsRecyclesBallsAndKeepsTheSceneFlat) {
    TempStore store;
    GameRun g(store.str(), 5);
    g.Start("Main");
    ShotWatch watch(g.world);
    RunWatching(g, watch, 20);
    ObjectPool* pool = PoolsManager::POOL_OBJS.get();
    ASSERT_NE(pool, nullptr);
    const size_t objects = g.world.objects().size();
    const int bodies = g.world.System<PhysicsWorld>().objectCount();
    const size_t shotsBefore = watch.shots.size();
    size_t mostObjects = objects;
    size_t mostTweens = 0;
    while (g.now() < 80) {
        g.RunFor(GameRun::kDt);
        watch.Step();
        mostObjects = std::max(mostObjects, g.world.objects().size());
        mostTweens = std::max(mostTweens, g.world.System<TweenSystem>().activeCount());
        ASSERT_LE(pool->SpawnedCount(PoolNames::AUTOBALL), 2) << "one ball in play, one fading at most";
    }
    EXPECT_GE(watch.shots.size() - shotsBefore, 5u);
    EXPECT_EQ(pool->InstanceCount(PoolNames::AUTOBALL), 2) << "a ball fading out and the next one";
    EXPECT_EQ(mostObjects, objects) << "no object made after the first shots";
    EXPECT_EQ(g.world.System<PhysicsWorld>().objectCount(), bodies);
    EXPECT_LE(mostTweens, 16u);
}

TEST(AttractMainScene, ButtonsAnswerWhileBallsFlyAndPressesOnTheCourtChangeNothing) {
    // Two runs from one seed, one of them with presses and drags on the court
    // away from every button: the thrower never reads them, so its shots are
    // the same in both.
    auto shotsWith = [](const std::string& script) {
        TempStore store;
        GameRun g(store.str(), 9);
        g.Start("Main");
        if (!script.empty()) g.Script(script);
        ShotWatch watch(g.world);
        RunWatching(g, watch, 40);
        std::vector<int> steps;
        for (const auto& s : watch.shots) steps.push_back(s.startx);
        return steps;
    };
    std::string presses;
    for (double t = 1.0; t < 38; t += 1.7)
        presses += At(t, "press 0.40 0.55") + At(t + 0.1, "move 0.30 0.70") + At(t + 0.2, "release 0.30 0.70");
    const std::vector<int> quiet = shotsWith("");
    ASSERT_GE(quiet.size(), 3u);
    EXPECT_EQ(shotsWith(presses), quiet);

    // Sound switch and a mode button, each tapped while a ball is in the air.
    TempStore store;
    ErrorCount errors;
    GameRun g(store.str(), 9);
    g.Start("Main");
    auto inFlight = [&] {
        for (AutoBall* b : g.world.FindObjectsOfType<AutoBall>())
            if (b->bIsThrow && b->transform()->position().y > 3) return true;
        return false;
    };
    while (!inFlight() && g.now() < 10) g.RunFor(GameRun::kDt);
    ASSERT_TRUE(inFlight());
    const bool soundBefore = GamePlayDatas::b_Sound;
    g.Script(At(g.now() + 0.01, "tap btnAudio"));
    g.RunFor(0.1);
    EXPECT_NE(GamePlayDatas::b_Sound, soundBefore);
    ASSERT_TRUE(MainUI::_instance);
    EXPECT_EQ(MainUI::_instance->sprAudioOff->activeSelf(), soundBefore);

    while (!inFlight() && g.now() < 30) g.RunFor(GameRun::kDt);
    ASSERT_TRUE(inFlight());
    g.Script(At(g.now() + 0.01, "tap btnArcade"));
    g.RunFor(0.2);
    EXPECT_EQ(g.scene(), "Loading");
    EXPECT_FALSE(AutoThrowBall::_instance) << "the computer player went with the menu";
    g.RunFor(1.5);
    EXPECT_EQ(g.scene(), "PlayArcade");
    EXPECT_TRUE(g.world.FindObjectsOfType<AutoBall>(true).empty());
    EXPECT_EQ(errors.n, 0);
}

}  // namespace
}  // namespace frontscene
