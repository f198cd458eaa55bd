// Lifecycle order, activation, destruction and scene loads of the runtime.
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"

using namespace eng;

namespace {

// Records every hook into a shared journal as "name:Hook".
struct Journal {
    std::vector<std::string> lines;
    std::vector<std::string> Only(std::string_view hook) const {
        std::vector<std::string> out;
        for (auto& l : lines)
            if (l.ends_with(hook)) out.push_back(l);
        return out;
    }
    int Count(std::string_view line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
};

class Probe : public Component {
public:
    explicit Probe(Journal* j) : j_(j) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { j_->lines.push_back(name() + ":" + hook); }
    Journal* j_;
};

// Looks up a sibling in Awake, as the game's set-up code does with static slots.
class NeedsSibling : public Component {
public:
    explicit NeedsSibling(bool* found) : found_(found) {}
    void Awake() override { *found_ = GetComponent<Probe>() != nullptr; }

private:
    bool* found_;
};

TEST(Lifecycle, SceneLoadRunsEveryAwakeBeforeAnyEnableThenStartBeforeUpdate) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World w;
    w.RegisterScene("S", [&](World& world) {
        for (const char* n : {"a", "b", "c"}) world.CreateGameObject(n)->AddComponent<Probe>(&j);
    });
    ASSERT_TRUE(w.LoadScene("S"));
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"a:Awake", "b:Awake", "c:Awake", "a:OnEnable", "b:OnEnable", "c:OnEnable"}));
    j.lines.clear();
    w.Tick(0.02f);
    // Start of all, before any Update, then one fixed step, Update, LateUpdate.
    EXPECT_EQ(j.Only("Start"), (std::vector<std::string>{"a:Start", "b:Start", "c:Start"}));
    auto first = [&](const std::string& s) { return std::find(j.lines.begin(), j.lines.end(), s) - j.lines.begin(); };
    EXPECT_LT(first("c:Start"), first("a:FixedUpdate"));
    EXPECT_LT(first("c:FixedUpdate"), first("a:Update"));
    EXPECT_LT(first("c:Update"), first("a:LateUpdate"));
    j.lines.clear();
    w.Tick(0.02f);
    EXPECT_EQ(j.Count("a:Start"), 0);
}

TEST(Lifecycle, AwakeInsideABatchSeesComponentsAddedLater) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World w;
    bool found = false;
    w.RegisterScene("S", [&](World& world) {
        GameObject* g = world.CreateGameObject("g");
        g->AddComponent<NeedsSibling>(&found);
        g->AddComponent<Probe>(&j);
    });
    w.LoadScene("S");
    EXPECT_TRUE(found);
}

TEST(Lifecycle, InactiveObjectAwakesOnFirstActivationOnly) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World w;
    GameObject* parent = nullptr;
    w.RegisterScene("S", [&](World& world) {
        parent = world.CreateGameObject("p");
        parent->SetActive(false);
        world.CreateGameObject("child", parent->transform())->AddComponent<Probe>(&j);
    });
    w.LoadScene("S");
    EXPECT_TRUE(j.lines.empty());
    w.Tick(0.02f);
    EXPECT_TRUE(j.lines.empty()) << "no hook runs on an inactive object";
    parent->SetActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"child:Awake", "child:OnEnable"}));
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(j.Count("child:Awake"), 1);
    EXPECT_EQ(j.Count("child:OnEnable"), 2);
    EXPECT_EQ(j.Count("child:OnDisable"), 1);
}

// Whether an object is active in the hierarchy follows every ancestor, through
// activation and reparenting, grandchildren included; updates go only to
// objects active in it.
TEST(Lifecycle, ActiveInHierarchyFollowsAncestorsAndReparenting) {
    Journal j;
    World w;
    GameObject* root = w.CreateGameObject("root");
    GameObject* mid = w.CreateGameObject("mid", root->transform());
    GameObject* leaf = w.CreateGameObject("leaf", mid->transform());
    GameObject* other = w.CreateGameObject("other");
    leaf->AddComponent<Probe>(&j);
    const auto updates = [&] {
        j.lines.clear();
        w.Tick(0.016f);
        return j.Count("leaf:Update");
    };
    EXPECT_EQ(updates(), 1);
    root->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_EQ(updates(), 0);
    leaf->transform()->SetParent(other->transform());  // out from under the inactive root
    EXPECT_TRUE(leaf->activeInHierarchy());
    EXPECT_EQ(updates(), 1);
    other->SetActive(false);
    mid->transform()->SetParent(other->transform());
    root->SetActive(true);
    EXPECT_FALSE(mid->activeInHierarchy());
    leaf->transform()->SetParent(mid->transform());
    EXPECT_EQ(updates(), 0);
    other->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
    EXPECT_EQ(updates(), 1);
    mid->SetActive(false);
    EXPECT_TRUE(other->activeInHierarchy());
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_EQ(updates(), 0);
}

// Components that override one per-frame hook only, among others that
// override all: each hook's pass keeps creation order, whatever joins later.
class OnlyUpdate : public Component {
public:
    explicit OnlyUpdate(Journal* j) : j_(j) {}
    void Update() override { j_->lines.push_back(name() + ":Update"); }

private:
    Journal* j_;
};
class OnlyLate : public Component {
public:
    explicit OnlyLate(Journal* j) : j_(j) {}
    void LateUpdate() override { j_->lines.push_back(name() + ":LateUpdate"); }

private:
    Journal* j_;
};
// Makes a Probe on a new object in its first Update.
class Spawner : public Component {
public:
    explicit Spawner(Journal* j) : j_(j) {}
    void Update() override {
        if (!done_) world().CreateGameObject("spawned")->AddComponent<Probe>(j_);
        done_ = true;
    }

private:
    Journal* j_;
    bool done_ = false;
};

TEST(Lifecycle, EachPerFrameHookReachesItsComponentsInCreationOrder) {
    Journal j;
    World w;
    w.CreateGameObject("p1")->AddComponent<Probe>(&j);
    w.CreateGameObject("late")->AddComponent<OnlyLate>(&j);
    w.CreateGameObject("upd")->AddComponent<OnlyUpdate>(&j);
    GameObject* p2 = w.CreateGameObject("p2");
    p2->AddComponent<Probe>(&j);
    GameObject* sleeper = w.CreateGameObject("sleeper");
    sleeper->SetActive(false);
    sleeper->AddComponent<OnlyUpdate>(&j);
    const auto frame = [&] {
        j.lines.clear();
        w.Tick(0.02f);
    };
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_EQ(j.Only(":Update"), (std::vector<std::string>{"p1:Update", "upd:Update", "p2:Update"}));
        EXPECT_EQ(j.Only(":LateUpdate"),
                  (std::vector<std::string>{"p1:LateUpdate", "late:LateUpdate", "p2:LateUpdate"}));
        EXPECT_EQ(j.Only(":FixedUpdate"), (std::vector<std::string>{"p1:FixedUpdate", "p2:FixedUpdate"}));
    }
    // A component made now comes after all the others, whichever object it
    // sits on; one woken now keeps the place it was made in.
    p2->AddComponent<OnlyUpdate>(&j);
    frame();
    EXPECT_EQ(j.Only(":Update"), (std::vector<std::string>{"p1:Update", "upd:Update", "p2:Update", "p2:Update"}));
    sleeper->SetActive(true);
    frame();
    EXPECT_EQ(j.Only(":Update"),
              (std::vector<std::string>{"p1:Update", "upd:Update", "p2:Update", "sleeper:Update", "p2:Update"}));
    // A component made during Update starts and updates in the next frame.
    w.CreateGameObject("spawner")->AddComponent<Spawner>(&j);
    frame();
    EXPECT_EQ(j.Count("spawned:Start"), 0);
    EXPECT_EQ(j.Count("spawned:Update"), 0);
    EXPECT_EQ(j.Count("spawned:LateUpdate"), 0) << "made during Update: joins the next frame's passes";
    frame();
    EXPECT_EQ(j.Count("spawned:Start"), 1);
    EXPECT_EQ(j.Count("spawned:Update"), 1);
    // A destroyed one leaves every pass; the others keep their order.
    w.Destroy(w.Find("p1"));
    frame();
    EXPECT_EQ(j.Only(":LateUpdate"),
              (std::vector<std::string>{"late:LateUpdate", "p2:LateUpdate", "spawned:LateUpdate"}));
    EXPECT_EQ(j.Only(":FixedUpdate"), (std::vector<std::string>{"p2:FixedUpdate", "spawned:FixedUpdate"}));
}

// Turns an object on or off from its Update when told to (a pool handing
// out or taking back an object, a panel shown by a button).
class Switcher : public Component {
public:
    void Update() override {
        if (target) target->SetActive(on), target = nullptr;
    }
    GameObject* target = nullptr;
    bool on = true;
};

// The passes skip what lies inactive, yet an object switched on or off
// during a pass is seen as the pass reaches it: later in the order, a
// started one switched on updates in that same pass and one switched off
// does not; switched on between frames after a long sleep, it updates in
// the next frame.
TEST(Lifecycle, ObjectsSwitchedDuringAPassAreSeenWhenThePassReachesThem) {
    Journal j;
    World w;
    Switcher* early = w.CreateGameObject("early")->AddComponent<Switcher>();
    GameObject* a = w.CreateGameObject("a");
    a->AddComponent<OnlyUpdate>(&j);
    GameObject* b = w.CreateGameObject("b");
    b->AddComponent<OnlyUpdate>(&j);
    const auto frame = [&] {
        j.lines.clear();
        w.Tick(0.02f);
        return j.Only(":Update");
    };
    frame();  // both started
    a->SetActive(false);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(frame(), (std::vector<std::string>{"b:Update"}));
    early->target = a, early->on = true;
    EXPECT_EQ(frame(), (std::vector<std::string>{"a:Update", "b:Update"}));
    early->target = b, early->on = false;
    EXPECT_EQ(frame(), (std::vector<std::string>{"a:Update"}));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(frame(), (std::vector<std::string>{"a:Update"}));
    b->SetActive(true);
    EXPECT_EQ(frame(), (std::vector<std::string>{"a:Update", "b:Update"}));
}

// Wakes an object in its first fixed step.
class FixedWaker : public Component {
public:
    void FixedUpdate() override {
        if (target) target->SetActive(true), target = nullptr;
    }
    GameObject* target = nullptr;
};

// Woken in the first of two fixed steps, an object starts after them and
// takes part in every pass from the next frame on, the fixed steps included.
TEST(Lifecycle, AnObjectWokenInAFixedStepJoinsEveryPassOnceStarted) {
    Journal j;
    World w;
    FixedWaker* waker = w.CreateGameObject("waker")->AddComponent<FixedWaker>();
    GameObject* late = w.CreateGameObject("late");
    late->SetActive(false);
    late->AddComponent<Probe>(&j);
    w.Tick(0.02f);
    waker->target = late;
    w.Tick(0.04f);  // two fixed steps
    EXPECT_EQ(j.Count("late:Start"), 1);
    j.lines.clear();
    w.Tick(0.04f);
    EXPECT_EQ(j.Count("late:FixedUpdate"), 2);
    EXPECT_EQ(j.Count("late:Update"), 1);
    EXPECT_EQ(j.Count("late:LateUpdate"), 1);
}

TEST(Lifecycle, DisabledComponentGetsNoUpdateAndReEnableCallsOnEnable) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World w;
    Probe* p = w.CreateGameObject("x")->AddComponent<Probe>(&j);
    w.Tick(0.016f);
    p->SetEnabled(false);
    j.lines.clear();
    w.Tick(0.016f);
    EXPECT_EQ(j.Count("x:Update"), 0);
    p->SetEnabled(true);
    EXPECT_EQ(j.Count("x:OnEnable"), 1);
}

TEST(Lifecycle, DestroyTakesEffectAtEndOfFrameAndRefsReadEmpty) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World w;
    class SelfDestroy : public Component {
    public:
        void Update() override {
            world().Destroy(gameObject());
            stillThere = GetComponent<SelfDestroy>() == this;
        }
        bool stillThere = false;
    };
    GameObject* g = w.CreateGameObject("victim");
    g->AddComponent<Probe>(&j);
    auto* sd = g->AddComponent<SelfDestroy>();
    GameObject* child = w.CreateGameObject("kid", g->transform());
    child->AddComponent<Probe>(&j);
    Ref<GameObject> ref(g), childRef(child);
    Ref<SelfDestroy> compRef(sd);
    w.Tick(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(j.Count("victim:OnDisable"), 1);
    EXPECT_EQ(j.Count("victim:OnDestroy"), 1);
    EXPECT_EQ(j.Count("kid:OnDestroy"), 1);
    EXPECT_EQ(w.Find("victim"), nullptr);
    EXPECT_TRUE(w.objects().empty());
}

TEST(Lifecycle, DelayedDestroyWaitsOnScaledTime) {
    World w;
    GameObject* g = w.CreateGameObject("g");
    Ref<GameObject> ref(g);
    w.Destroy(g, 0.5f);
    for (int i = 0; i < 20; ++i) w.Tick(0.02f);  // 0.4 s
    EXPECT_TRUE(ref);
    w.time().timeScale = 0;
    for (int i = 0; i < 50; ++i) w.Tick(0.02f);
    EXPECT_TRUE(ref) << "time scale 0 holds the timer";
    w.time().timeScale = 1;
    for (int i = 0; i < 6; ++i) w.Tick(0.02f);
    EXPECT_FALSE(ref);
}

TEST(Scenes, LoadReplacesSceneButKeepsSurvivors) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World w;
    w.RegisterScene("A", [&](World& world) {
        world.CreateGameObject("a1")->AddComponent<Probe>(&j);
        GameObject* keep = world.CreateGameObject("keeper");
        keep->AddComponent<Probe>(&j);
        world.DontDestroyOnLoad(keep);
        world.CreateGameObject("keeperChild", keep->transform());
    });
    w.RegisterScene("B", [&](World& world) { world.CreateGameObject("b1")->AddComponent<Probe>(&j); });
    w.LoadScene("A");
    w.Tick(0.02f);
    j.lines.clear();
    w.LoadScene("B");
    EXPECT_EQ(w.activeSceneName(), "B");
    EXPECT_EQ(w.Find("a1"), nullptr);
    ASSERT_NE(w.Find("keeper"), nullptr);
    EXPECT_NE(w.Find("keeper/keeperChild"), nullptr);
    EXPECT_EQ(j.Count("a1:OnDestroy"), 1);
    EXPECT_EQ(j.Count("keeper:OnDestroy"), 0);
    EXPECT_EQ(j.Count("keeper:Awake"), 0) << "survivors are not woken again";
    EXPECT_EQ(j.Count("b1:Awake"), 1);
}

TEST(Scenes, SyncLoadFromInsideAFrameHappensAtItsEnd) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World w;
    class Loader : public Component {
    public:
        void Update() override {
            world().LoadScene("B");
            sceneDuringUpdate = world().activeSceneName();
        }
        std::string sceneDuringUpdate;
    };
    Loader* loader = nullptr;
    w.RegisterScene("A", [&](World& world) { loader = world.CreateGameObject("l")->AddComponent<Loader>(); });
    w.RegisterScene("B", [&](World& world) { world.CreateGameObject("b")->AddComponent<Probe>(&j); });
    w.LoadScene("A");
    Ref<Loader> ref(loader);
    w.Tick(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(w.activeSceneName(), "B");
    EXPECT_EQ(j.Count("b:Awake"), 1);
}

TEST(Scenes, AsyncLoadCompletesOnALaterFrame) {
    World w;
    w.RegisterScene("A", [](World& world) { world.CreateGameObject("a"); });
    w.RegisterScene("B", [](World& world) { world.CreateGameObject("b"); });
    w.LoadScene("A");
    auto op = w.LoadSceneAsync("B");
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->isDone());
    w.Tick(0.02f);  // the frame in which it was asked
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(w.activeSceneName(), "A");
    w.Tick(0.02f);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(w.activeSceneName(), "B");
    EXPECT_NE(w.Find("b"), nullptr);
    EXPECT_EQ(w.Find("a"), nullptr);
}

TEST(Scenes, UnknownSceneIsRefusedAndLogged) {
    World w;
    std::vector<std::string> errors;
    int sink = Log::AddSink([&](const LogLine& l) {
        if (l.level == LogLevel::Error) errors.push_back(l.text);
    });
    EXPECT_FALSE(w.LoadScene("Nowhere"));
    EXPECT_EQ(w.LoadSceneAsync("Nowhere"), nullptr);
    Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Nowhere"), std::string::npos);
}

TEST(Instantiate, PrefabIsPlacedBeforeAwakeAndWokenAsABatch) {
    World w;
    Vector3 seen{-1};
    class ReadsPose : public Component {
    public:
        explicit ReadsPose(Vector3* out) : out_(out) {}
        void Awake() override { *out_ = transform()->position(); }
        Vector3* out_;
    };
    Prefab prefab = [&](World& world) {
        GameObject* g = world.CreateGameObject("ball");
        g->AddComponent<ReadsPose>(&seen);
        return g;
    };
    GameObject* g = w.Instantiate(prefab, Vector3(3, 4, 5));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(seen, Vector3(3, 4, 5));
}

TEST(Queries, FindByNamePathAndTagSkipInactive) {
    World w;
    GameObject* root = w.CreateGameObject("Canvas");
    GameObject* panel = w.CreateGameObject("Panel", root->transform());
    GameObject* btn = w.CreateGameObject("Button", panel->transform());
    btn->SetTag("Player");
    EXPECT_EQ(w.Find("Canvas/Panel/Button"), btn);
    EXPECT_EQ(w.Find("Button"), btn);
    EXPECT_EQ(w.FindWithTag("Player"), btn);
    EXPECT_EQ(root->transform()->Find("Button"), btn->transform());
    panel->SetActive(false);
    EXPECT_EQ(w.Find("Button"), nullptr);
    EXPECT_EQ(w.FindWithTag("Player"), nullptr);
    EXPECT_EQ(root->transform()->Find("Button"), btn->transform()) << "transform search includes inactive";
}

namespace {
// Component lookups: a class with another base before Component (so its
// Component part does not start the object) and an interface beside it.
struct Padding {
    virtual ~Padding() = default;
    int bytes[5] = {};
};
struct Numbered {
    virtual ~Numbered() = default;
    virtual int Number() const = 0;
};
struct Badge : Padding, Component, Numbered {
    explicit Badge(int n) : n_(n) {}
    int Number() const override { return n_; }
    int n_;
};
struct Plain : Component {};
}  // namespace

// Looked up by its own type, a base or an interface, a component is found
// as dynamic_cast finds it, on every object of its type: the casts are
// worked out once per type, the pointers are each object's own.
TEST(Queries, GetComponentFindsEachObjectsOwnByTypeBaseOrInterface) {
    World w;
    std::vector<Badge*> badges;
    for (int i = 0; i < 3; ++i) {
        GameObject* g = w.CreateGameObject(std::string(1, static_cast<char>('a' + i)));
        g->AddComponent<Plain>();
        badges.push_back(g->AddComponent<Badge>(i));
    }
    for (int i = 0; i < 3; ++i) {
        GameObject* g = badges[static_cast<size_t>(i)]->gameObject();
        EXPECT_EQ(g->GetComponent<Badge>(), badges[static_cast<size_t>(i)]);
        ASSERT_NE(g->GetComponent<Numbered>(), nullptr);
        EXPECT_EQ(g->GetComponent<Numbered>()->Number(), i);
        EXPECT_EQ(g->GetComponent<Numbered>(), dynamic_cast<Numbered*>(g->components()[1].get()));
        EXPECT_EQ(g->GetComponent<Padding>(), static_cast<Padding*>(badges[static_cast<size_t>(i)]));
        EXPECT_EQ(g->GetComponents<Component>().size(), 2u);
        EXPECT_EQ(g->GetComponent<Plain>(), g->components()[0].get());
    }
    EXPECT_EQ(w.CreateGameObject("bare")->AddComponent<Plain>()->GetComponent<Numbered>(), nullptr);
    EXPECT_EQ(w.FindObjectsOfType<Numbered>().size(), 3u);
}

TEST(Layers, NamedLayersResolveBothWays) {
    World w;
    EXPECT_EQ(w.NameToLayer("Default"), 0);
    EXPECT_EQ(w.NameToLayer("Ball"), -1);
    const int ball = w.DefineLayer("Ball");
    EXPECT_GE(ball, 8);
    EXPECT_EQ(w.DefineLayer("Ball"), ball);
    EXPECT_EQ(w.LayerToName(ball), "Ball");
}

}  // namespace
