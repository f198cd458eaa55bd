/*
 * Exercises the object pool through a real world: scenes are loaded, instances spawned and
 * despawned, and frames ticked with a fixed step. Evidence comes from two records in the fixture:
 * a journal that the pooled object's component writes on lifecycle callbacks, and the log lines
 * tagged "pool". Tests call Load first, because it builds the scene that owns the pool, and then
 * compare counts, parents and both records. Delays pass only when Frames ticks the world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/pool/Pool.h"

namespace eng {
namespace {

// At this step 50 frames make one second, which the delay tests rely on for their frame counts.
constexpr float kDt = 0.02f;

// Writes its lifecycle into a shared journal, with the position seen at OnEnable.
class Probe : public Component {
public:
    explicit Probe(std::vector<std::string>* journal) : journal_(journal) {}
    void Awake() override { journal_->push_back("Awake"); }
    // Reads the world position inside the callback, so an instance enabled before being placed
    // would journal its old coordinates. The cast drops fractions, so tests use whole numbers.
    void OnEnable() override {
        Vector3 p = transform()->position();
        journal_->push_back("OnEnable " + std::to_string(static_cast<int>(p.x)) + "," +
                            std::to_string(static_cast<int>(p.y)));
    }
    void OnDisable() override { journal_->push_back("OnDisable"); }
    void OnDestroy() override { journal_->push_back("OnDestroy"); }

private:
    // Borrowed from the fixture, and written to as late as OnDestroy, so the vector has to outlive
    // each probe.
    std::vector<std::string>* journal_;
};

// A world with a scene "Court" holding the pool "objs" with the item "Ball"
// (preloaded as asked), a scene "Other" without pools, and a log reader.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderr(false);
        // The sink captures the fixture, so it must be removed before the fixture goes; TearDown
        // does that with the id kept here.
        sink_ = Log::AddSink([this](const LogLine& l) {
            if (l.tag == "pool") poolLog.push_back(l.text);
        });
        // The lambda reads preload when the scene is loaded, not when it is registered, so one
        // registration serves different preload counts.
        world.RegisterScene("Court", [this](World& w) {
            GameObject* g = w.CreateGameObject("Pools");
            auto* pool = g->AddComponent<ObjectPool>("objs");
            pool->AddItem("Ball", BallPrefab(), preload);
        });
        world.RegisterScene("Other", [](World& w) { w.CreateGameObject("Nothing"); });
    }
    void TearDown() override {
        Log::RemoveSink(sink_);
        Log::SetStderr(true);
    }
    Prefab BallPrefab() {
        return [this](World& w) {
            GameObject* g = w.CreateGameObject("Ball");
            g->AddComponent<Probe>(&journal);
            return g;
        };
    }
    // Sets preload before loading, since the scene builder reads it. The returned pointer is not
    // owned and dies with the scene.
    ObjectPool* Load(int preloadCount) {
        preload = preloadCount;
        world.LoadScene("Court");
        return world.System<PoolRegistry>().Find("objs");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kDt);
    }

    // Declared before the world: instances still write to them while it is torn down.
    std::vector<std::string> journal;
    std::vector<std::string> poolLog;
    int preload = 0;
    World world;

private:
    int sink_ = 0;
};

TEST_F(PoolTest, SpawnPlacesTheInstanceThenActivatesIt) {
    ObjectPool* pool = Load(2);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->InstanceCount("Ball"), 2);
    EXPECT_TRUE(journal.empty()) << "preloaded instances wait, inactive, for their first spawn";

    Transform* t = pool->Spawn("Ball", {7, 3, 0});
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->gameObject()->activeInHierarchy());
    EXPECT_EQ(t->position(), Vector3(7, 3, 0));
    // A single Awake although two instances were preloaded: the second is still waiting. "7,3"
    // shows that placement came before activation.
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake", "OnEnable 7,3"}));
    EXPECT_TRUE(pool->IsSpawned(t));
    EXPECT_EQ(pool->SpawnedCount("Ball"), 1);
    EXPECT_EQ(pool->InstanceCount("Ball"), 2);
}

TEST_F(PoolTest, DespawnKeepsTheInstanceInactiveAndTheNextSpawnReusesIt) {
    ObjectPool* pool = Load(0);
    Transform* t = pool->Spawn("Ball", {1, 1, 0});
    // The Ref turns false once its object is destroyed, which a raw pointer could not show. The
    // two frames give a deferred destruction time to happen.
    Ref<GameObject> ref(t->gameObject());
    pool->Despawn(t);
    Frames(2);
    ASSERT_TRUE(ref) << "despawned, not destroyed";
    EXPECT_FALSE(ref->activeSelf());
    EXPECT_FALSE(pool->IsSpawned(t));

    Transform* again = pool->Spawn("Ball", {2, 5, 0});
    EXPECT_EQ(again, t);
    EXPECT_EQ(pool->InstanceCount("Ball"), 1);
    // The missing second Awake proves reuse, and "2,5" that the instance was moved before it was
    // enabled again.
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake", "OnEnable 1,1", "OnDisable", "OnEnable 2,5"}));
}

TEST_F(PoolTest, ThePoolGrowsWhenEveryInstanceIsOut) {
    ObjectPool* pool = Load(2);
    std::vector<Transform*> out;
    for (int i = 0; i < 3; ++i) out.push_back(pool->Spawn("Ball", {float(i), 0, 0}));
    EXPECT_EQ(pool->InstanceCount("Ball"), 3);
    EXPECT_NE(out[0], out[1]);
    EXPECT_NE(out[1], out[2]);
    for (Transform* t : out) pool->Despawn(t);
    EXPECT_EQ(pool->SpawnedCount("Ball"), 0);
    // Three spawns after three despawns must be served from the idle instances, so the count stays
    // at 3 rather than reaching 6.
    for (int i = 0; i < 3; ++i) pool->Spawn("Ball", {0, 0, 0});
    EXPECT_EQ(pool->InstanceCount("Ball"), 3);
    EXPECT_EQ(pool->SpawnedCount("Ball"), 3);
}

TEST_F(PoolTest, DelayedDespawnRunsOnScaledTime) {
    ObjectPool* pool = Load(1);
    Transform* t = pool->Spawn("Ball", {0, 0, 0});
    pool->Despawn(t, 1.0f);
    // 49 frames are 0.98 s, just short of the 1 s delay; the next frame reaches it.
    Frames(49);
    EXPECT_TRUE(pool->IsSpawned(t));
    Frames(1);
    EXPECT_FALSE(pool->IsSpawned(t));
    EXPECT_FALSE(t->gameObject()->activeSelf());

    t = pool->Spawn("Ball", {0, 0, 0});
    pool->Despawn(t, 0.5f);
    world.time().timeScale = 0;
    Frames(100);
    EXPECT_TRUE(pool->IsSpawned(t)) << "time scale 0 holds the delay";
    world.time().timeScale = 2;
    Frames(13);  // 0.52 s of scaled time
    EXPECT_FALSE(pool->IsSpawned(t));
    EXPECT_TRUE(poolLog.empty());
}

TEST_F(PoolTest, ADelayedDespawnAppliesToItsOwnSpawnOnly) {
    ObjectPool* pool = Load(0);
    Transform* t = pool->Spawn("Ball", {0, 0, 0});
    pool->Despawn(t, 1.0f);
    // 0.4 s of the 1 s delay have passed here. The 60 frames below bring the total to 1.6 s, so a
    // delay still tied to the instance would have fired.
    Frames(20);
    pool->Despawn(t);                                   // earlier, by hand
    Transform* again = pool->Spawn("Ball", {4, 0, 0});  // the same instance, a new spawn
    ASSERT_EQ(again, t);
    Frames(60);  // past the old delay
    EXPECT_TRUE(pool->IsSpawned(t));
    EXPECT_TRUE(poolLog.empty()) << "the void delay is not a second despawn";
}

TEST_F(PoolTest, DespawningTwiceOrAStrangerIsHarmlessAndLogged) {
    ObjectPool* pool = Load(0);
    Transform* t = pool->Spawn("Ball", {0, 0, 0});
    pool->Despawn(t);
    // Cleared so that the emptiness check below covers only the invalid despawns.
    journal.clear();
    pool->Despawn(t);
    EXPECT_EQ(poolLog.size(), 1u);
    GameObject* stranger = world.CreateGameObject("Stranger");
    pool->Despawn(stranger->transform());
    pool->Despawn(stranger->transform(), 0.5f);
    pool->Despawn(nullptr);
    // One line for the repeated despawn, then one each for the stranger, the delayed stranger and
    // null. No frame has run, so the delayed call is refused at once rather than when its time is
    // up.
    EXPECT_EQ(poolLog.size(), 4u);
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_TRUE(journal.empty()) << "no second OnDisable";
    EXPECT_EQ(pool->Spawn("Ball", {0, 0, 0}), t);  // the pool still works
}

TEST_F(PoolTest, UnknownItemIsLoggedAndGivesNull) {
    ObjectPool* pool = Load(0);
    EXPECT_EQ(pool->Spawn("Ghost", {0, 0, 0}), nullptr);
    EXPECT_EQ(poolLog.size(), 1u);
    EXPECT_EQ(world.System<PoolRegistry>().Find("nope"), nullptr);
}

TEST_F(PoolTest, SpawnUnderAParentAndDespawnBringsItBack) {
    ObjectPool* pool = Load(0);
    GameObject* canvas = world.CreateGameObject("Canvas");
    canvas->transform()->SetPosition({10, 0, 0});
    Transform* t = pool->Spawn("Ball", {12, 1, 0}, kIdentity, canvas->transform());
    EXPECT_EQ(t->parent(), canvas->transform());
    EXPECT_EQ(t->position(), Vector3(12, 1, 0));
    // Spawn takes a world position even under a parent: 12 less the canvas's 10 leaves a local x
    // of 2.
    EXPECT_EQ(t->localPosition(), Vector3(2, 1, 0));
    pool->Despawn(t);
    EXPECT_EQ(t->parent(), pool->transform());
}

TEST_F(PoolTest, AnInstanceDestroyedByOtherCodeIsForgotten) {
    ObjectPool* pool = Load(0);
    Transform* t = pool->Spawn("Ball", {0, 0, 0});
    world.Destroy(t->gameObject());
    Frames(1);
    EXPECT_EQ(pool->InstanceCount("Ball"), 0);
    // The result is not compared with t, whose object is gone; a new allocation might even reuse
    // its address.
    Transform* fresh = pool->Spawn("Ball", {0, 0, 0});
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(pool->IsSpawned(fresh));
    EXPECT_EQ(pool->InstanceCount("Ball"), 1);
}

TEST_F(PoolTest, ThePoolAndEveryInstanceDieWithTheirScene) {
    ObjectPool* pool = Load(1);
    GameObject* keeper = world.CreateGameObject("Keeper");
    world.DontDestroyOnLoad(keeper);
    Ref<GameObject> home(pool->Spawn("Ball", {0, 0, 0})->gameObject());
    Ref<GameObject> away(pool->Spawn("Ball", {0, 0, 0}, kIdentity, keeper->transform())->gameObject());
    // Still spawned despite its name: the 5 s despawn is pending when the scene changes, so the
    // pool dies with a delay outstanding.
    Ref<GameObject> idle(pool->Spawn("Ball", {0, 0, 0})->gameObject());
    pool->Despawn(idle->transform(), 5.0f);
    Ref<ObjectPool> poolRef(pool);

    world.LoadScene("Other");
    Frames(1);
    EXPECT_FALSE(poolRef);
    EXPECT_EQ(world.System<PoolRegistry>().Find("objs"), nullptr);
    EXPECT_FALSE(home);
    EXPECT_FALSE(away) << "an instance lent to a surviving parent goes with its pool";
    EXPECT_FALSE(idle);
    EXPECT_TRUE(Ref<GameObject>(keeper));

    ObjectPool* next = Load(0);
    ASSERT_NE(next, nullptr);
    // 300 frames are 6 s, past the 5 s delay left over from the first pool.
    Frames(300);  // the old delayed despawn has nothing left to touch
    EXPECT_NE(next->Spawn("Ball", {0, 0, 0}), nullptr);
}

}  // namespace
}  // namespace eng
