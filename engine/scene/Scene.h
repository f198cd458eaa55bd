// The scene runtime: objects, transforms, components and their lifecycle, the
// world that owns them and runs the frame, and scenes loaded by name.
//
// Lifecycle (what the game code relies on):
//  - Objects made inside a batch (a scene build or World::Instantiate) run every
//    Awake of the batch, in creation order, before any OnEnable; then OnEnable.
//  - Start runs once, before the component's first Update.
//  - An object created or kept inactive runs Awake when first activated.
//  - Destroy takes effect at the end of the frame: OnDisable, OnDestroy, then
//    every Ref to the object or its components reads empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Core.h"

namespace eng {

class World;
class GameObject;
class Component;
class Transform;
class Collider;    // engine/physics
struct Collision;  // engine/physics

// ---------------------------------------------------------------- Object / Ref
// Base of everything a Ref can point at. Its life token is cleared when the
// object is destroyed, so that references held elsewhere read empty.
class Object {
public:
    Object() : token_(std::make_shared<Object*>(this)) {}
    virtual ~Object() { *token_ = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    const std::shared_ptr<Object*>& LifeToken() const { return token_; }
    bool IsAlive() const { return *token_ != nullptr; }

protected:
    void MarkDestroyed() { *token_ = nullptr; }

private:
    std::shared_ptr<Object*> token_;
};

// A safe reference: reads nullptr once the object has been destroyed.
// (A despawned pool object is inactive, not destroyed: the Ref stays valid.)
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) token_ = static_cast<const Object*>(p)->LifeToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}
    T* get() const { return (token_ && *token_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { token_.reset(), ptr_ = nullptr; }

private:
    std::shared_ptr<Object*> token_;
    T* ptr_ = nullptr;
};

// ---------------------------------------------------------------- Transform
// Position, rotation and scale relative to the parent. World values are
// derived on demand and cached until something in the chain changes.
class Transform {
public:
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(QuaternionEuler(degrees)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 degrees) { SetRotation(QuaternionEuler(degrees)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }

    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }

    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world pose is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    // Finds a descendant by name or by a path "a/b/c" of child names.
    Transform* Find(std::string_view nameOrPath) const;
    Transform* root();

    GameObject* gameObject() const { return gameObject_; }
    // Bumped on every change of this transform's world pose (also through a parent).
    uint64_t version() const { return version_; }

private:
    friend class GameObject;
    friend class World;
    friend class StepInterpolation;
    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    void MarkDirty();
    // Moves the world pose for drawing only: the version stays, so nothing
    // that watches for moves (physics, nets) sees it.
    void SetDrawnLocalPose(Vector3 p, Quaternion q);

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1};
    mutable Matrix4 world_{1};
    mutable bool dirty_ = true;
    uint64_t version_ = 1;
};

// ---------------------------------------------------------------- Component
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    World& world() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Calls by name, on scaled time. The name is the key: a component
    // registers its invokable methods with RegisterInvoke (usually in its
    // constructor). Unknown names are logged and ignored.
    void Invoke(const std::string& method, float delaySeconds);
    void InvokeRepeating(const std::string& method, float delaySeconds, float periodSeconds);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking(const std::string& method) const;
    bool IsInvoking() const;
    // Calls the method registered under that name now (not scheduled); false
    // when this component registered none (nothing is logged: a message is
    // offered to every component and most do not answer it).
    bool SendMessage(const std::string& method);

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // The base per-frame hooks only note that they ran: a component that
    // does not override one is then left out of that hook's pass (the frame
    // loop would otherwise visit every component each time).
    virtual void Update() { NoteIdleHook(kHookUpdate); }
    virtual void FixedUpdate() { NoteIdleHook(kHookFixedUpdate); }
    virtual void LateUpdate() { NoteIdleHook(kHookLateUpdate); }
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

protected:
    Component() = default;
    void RegisterInvoke(const std::string& method, std::function<void()> fn);
    template <class C>
    void RegisterInvoke(const std::string& method, void (C::*fn)()) {
        C* self = static_cast<C*>(this);
        RegisterInvoke(method, [self, fn] { (self->*fn)(); });
    }

private:
    friend class GameObject;
    friend class World;
    friend class InvokeScheduler;
    enum Hook : uint8_t { kHookFixedUpdate, kHookUpdate, kHookLateUpdate, kHookCount };
    void NoteIdleHook(Hook h);
    GameObject* gameObject_ = nullptr;
    uint8_t idleHooks_ = 0;  // bit per Hook: the base hook ran, so it is not overridden
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroyed_ = false;
    std::unordered_map<std::string, std::function<void()>> invokables_;
};

// dynamic_cast<T*>(c), worked out once per dynamic type of c (and thread):
// the answer, and where T sits in such an object, depend on that type
// alone. A cast walks the class tree, comparing type names with strcmp on
// every mismatch, and components are looked up thousands of times a frame.
template <class T>
T* CastComponent(Component* c) {
    constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
    const std::type_info* type = &typeid(*c);
    auto it = offsets.find(type);
    if (it == offsets.end()) {
        T* t = dynamic_cast<T*>(c);
        it = offsets.emplace(type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNone).first;
    }
    return it->second == kNone ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + it->second);
}

// ---------------------------------------------------------------- GameObject
class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date by SetActive and by reparenting: the frame loop asks
    // it of every component several times a frame.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }
    World& world() const { return *world_; }
    // The scene the object belongs to; "DontDestroyOnLoad" once marked to survive loads.
    const std::string& sceneName() const { return scene_; }
    bool isDestroyPending() const { return destroyPending_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = CastComponent<T>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = CastComponent<T>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (T* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->transform_.parent() ? g->transform_.parent()->gameObject() : nullptr)
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // SendMessage to every component of this object and of the objects below
    // it that are active in the hierarchy, parents before children.
    void BroadcastMessage(const std::string& method);

private:
    friend class World;
    friend class Transform;
    // Recomputes activeInHierarchy for this object and everything below it.
    void RefreshActiveInHierarchy();
    GameObject(World* world, std::string name);
    void AttachComponent(std::unique_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* ch : transform_.children()) ch->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    std::string scene_;
    Transform transform_{this};
    std::vector<std::unique_ptr<Component>> components_;
};

inline bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_->activeInHierarchy();
}
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool inc) const {
    return gameObject_->GetComponentInChildren<T>(inc);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

// ---------------------------------------------------------------- systems
// An engine module that takes part in the frame (physics, input, tweens, ...).
// The world calls the hooks in frame order; see World::Tick.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void BeginFrame() {}                            // before any fixed step (input poll)
    virtual void FixedStep(float /*dt*/) {}                 // after every FixedUpdate of the step
    virtual void AfterFixedStep() {}                        // deliver buffered events of the step
    virtual void AfterUpdate() {}                           // after Update (invokes, tweens)
    virtual void EndFrame() {}                              // after LateUpdate and end-of-frame destruction
    virtual void OnObjectDestroyed(GameObject* /*obj*/) {}  // before the object is freed
    // Lower runs first within each hook.
    virtual int Order() const { return 0; }
};

// ---------------------------------------------------------------- scenes
using SceneBuilder = std::function<void(World&)>;
// A template for World::Instantiate and pools: builds one object tree and returns its root.
using Prefab = std::function<GameObject*(World&)>;

class AsyncOperation {
public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.9f; }
    const std::string& sceneName() const { return scene_; }

private:
    friend class World;
    std::string scene_;
    bool done_ = false;
    uint64_t readyFrame_ = 0;
};

// ---------------------------------------------------------------- World
// Owns every object, the clock, the systems and the scene registry. One per
// running game (tests make their own). Engine services are reached through
// it, never through globals.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Objects. Created active, at the origin, in the current scene.
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation = kIdentity,
                            Transform* parent = nullptr);
    // Destruction happens at the end of the frame (or after delaySeconds of scaled time).
    void Destroy(GameObject* obj, float delaySeconds = 0);
    void Destroy(Component* c);
    // Destroys now; for tests and teardown, never from inside a callback of the object.
    void DestroyImmediate(GameObject* obj);
    void DontDestroyOnLoad(GameObject* obj);

    // Finds an active object by name (or "a/b" path from a root); nullptr if none.
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* g : objects_)
            if (!g->destroyPending_ && (includeInactive || g->activeInHierarchy()))
                if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* g : objects_)
            if (!g->destroyPending_ && (includeInactive || g->activeInHierarchy()))
                for (T* t : g->GetComponents<T>()) out.push_back(t);
        return out;
    }
    const std::vector<GameObject*>& objects() const { return objects_; }
    // Changes whenever a component joins or leaves the world: what was found
    // by searching the components holds until then.
    uint64_t componentsVersion() const { return componentsVersion_; }

    // Batches: inside one, Awake waits until the outermost batch ends, so that
    // every Awake of the batch runs before any OnEnable.
    void BeginBatch();
    void EndBatch();

    // Scenes.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    std::vector<std::string> SceneNames() const;
    // Loads at the end of the current frame (or at once when called outside a frame).
    // Unknown names are logged and ignored; returns false for them.
    bool LoadScene(const std::string& name);
    // Completes on a later frame; nullptr for an unknown name.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }
    using SceneLoadedHook = std::function<void(const std::string&)>;
    void AddSceneLoadedHook(SceneLoadedHook hook) { sceneLoadedHooks_.push_back(std::move(hook)); }

    // The frame. realDeltaSeconds is wall-clock (or simulated) time since the last frame.
    void Tick(float realDeltaSeconds);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    // How far (0..1) scaled time has run into the next fixed step: what
    // drawing interpolates bodies by.
    float fixedStepFraction() const;

    // Application events, sent to every live component.
    void SendApplicationFocus(bool hasFocus);
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    // Quit requested by the game (Application.Quit); the app loop reads it.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Systems: engine modules register themselves once per world, by type.
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        AddSystemImpl(SystemSlot<T>(), std::move(s));
        return ref;
    }
    // An index into a vector, not a hash of the type's name: game code asks
    // for systems many times a frame.
    template <class T>
    T* GetSystem() const {
        const size_t slot = SystemSlot<T>();
        return slot < systemsBySlot_.size() ? static_cast<T*>(systemsBySlot_[slot]) : nullptr;
    }
    // The system of type T, made with its default constructor (World&) on first use.
    template <class T>
    T& System() {
        if (T* s = GetSystem<T>()) return *s;
        return AddSystem<T>(*this);
    }

    // Named layers 0..31; "Default" is 0. Unknown names return -1.
    int NameToLayer(std::string_view name) const;
    std::string LayerToName(int layer) const;
    int DefineLayer(const std::string& name);  // returns its index (existing or new)

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    // A small number per system type, the same in every world of the process.
    static size_t NextSystemSlot();
    template <class T>
    static size_t SystemSlot() {
        static const size_t slot = NextSystemSlot();
        return slot;
    }
    void AddSystemImpl(size_t slot, std::unique_ptr<WorldSystem> s);
    void RegisterComponent(Component* c);
    void Activate(GameObject* obj);  // objects newly active in hierarchy
    void Deactivate(GameObject* obj);
    void AwakeAndEnable(std::vector<Component*>& list);
    void RunPendingAwakes();
    void CallEnable(Component* c);
    void CallDisable(Component* c);
    void FlushDestroyed();
    void PerformSceneLoad(const std::string& name);
    void ProcessPendingLoads();
    void FreeObject(GameObject* obj);
    template <class F>
    void ForEachLiveComponent(F&& f);
    // Over the live components that may override the hook, as
    // ForEachLiveComponent over all of them.
    template <class F>
    void ForEachHook(Component::Hook hook, F&& f);
    void RebuildHookLists();
    void RunStarts();
    // Drops the components `gone` says from every list of the frame loop.
    template <class P>
    void EraseComponents(P gone);
    template <class F>
    void ForEachSystem(F&& f);
    bool CanFlushNow() const;
    struct CallbackScope {
        explicit CallbackScope(World& w);
        ~CallbackScope();
        World& w_;
    };

    Time time_;
    Screen screen_;
    float fixedAccumulator_ = 0;
    std::vector<GameObject*> objects_;    // every live object, creation order
    std::vector<Component*> components_;  // every live component, creation order
    // Per hook, the components of components_ that may override it (remade
    // when components come or one turns out not to), and those not started.
    std::vector<Component*> hookLists_[Component::kHookCount];
    bool hookListsDirty_ = true;
    // Per hook, the positions in hookLists_ of the components that were live
    // (awoken, started, active and enabled) when it was made: most of a
    // list is pooled objects lying inactive. Remade once liveEpoch_ moves,
    // which it does whenever a component may have come alive (OnEnable,
    // Start) or the lists changed.
    struct LiveList {
        std::vector<uint32_t> at;
        uint64_t epoch = ~uint64_t{0};
    };
    LiveList liveLists_[Component::kHookCount];
    uint64_t liveEpoch_ = 0;
    uint64_t componentsVersion_ = 0;
    std::vector<Component*> unstarted_;
    // A component only becomes ready to start through OnEnable: until one
    // runs, a pass over unstarted_ (mostly pooled, inactive objects) would
    // start nothing.
    bool startsPending_ = false;
    std::vector<Component*> pendingAwake_;
    int batchDepth_ = 0;
    std::vector<GameObject*> destroyQueue_;
    struct DelayedDestroy {
        Ref<GameObject> obj;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    bool inFrame_ = false;
    bool componentsDirty_ = false;
    bool flushing_ = false;
    int callbackDepth_ = 0;
    std::unordered_map<std::string, SceneBuilder> scenes_;
    std::string activeScene_;
    std::string pendingSyncLoad_;
    std::vector<std::shared_ptr<AsyncOperation>> pendingAsync_;
    std::vector<SceneLoadedHook> sceneLoadedHooks_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    // systems_ in call order, remade whenever a system is added (never edited
    // in place), so that a pass holds the list it began with without copying it.
    std::shared_ptr<const std::vector<WorldSystem*>> systemsInOrder_ = std::make_shared<std::vector<WorldSystem*>>();
    std::vector<WorldSystem*> systemsBySlot_;  // by SystemSlot<T>(); null where none
    std::vector<std::string> layers_;
    bool quitRequested_ = false;
};

// ---------------------------------------------------------------- drawing between steps
// Physics moves bodies in fixed steps of 0.02 s while frames come at the
// display's rate; drawn as they are, a ball would repeat a pose every few
// frames. The physics records each body's pose before and after every step;
// drawing shows it at the pose between the two by the elapsed fraction of
// the next step (world.fixedStepFraction()), one step behind, the way game
// engines interpolate rigid bodies. Children are drawn with their body.
//
// Only drawing changes: game code, triggers and the state dump read the
// transforms, which keep the physics poses. A transform moved by anything
// else since the step (a reset, a respawn, a tween) is drawn where it is,
// never swept from its old place. Components that follow a body on screen
// (trails, the camera rig) read DrawnPosition; the rig hands its drawn view
// back with DrawAt.
class StepInterpolation final : public WorldSystem {
public:
    explicit StepInterpolation(World& world) : world_(world) {}

    // The physics: `t` went from (fromPos, fromRot) to its current world pose in this step.
    void Record(Transform* t, Vector3 fromPos, Quaternion fromRot);
    void Forget(const Transform* t);
    // Where `t` is drawn this frame (world units): interpolated when it is,
    // or rides on, a recorded body that nothing has moved since its step;
    // shifted with a parent handed to DrawAt.
    Vector3 DrawnPosition(const Transform* t) const;
    // Draws `t` at worldPos for the next drawing only (a follower's drawn
    // place that is not a body's, e.g. the camera rig's view).
    void DrawAt(Transform* t, Vector3 worldPos);

    // Around drawing: puts the drawn poses on the transforms, then puts the
    // physics poses back exactly. DrawScope does both.
    void BeginDraw();
    void EndDraw();
    struct DrawScope {
        explicit DrawScope(World& w);
        ~DrawScope();
        StepInterpolation* s;
    };

    void BeginFrame() override { overrides_.clear(); }  // a follower hands its place every frame
    void OnObjectDestroyed(GameObject* obj) override;

private:
    struct Step {
        Ref<GameObject> object;
        Vector3 fromPos{0}, toPos{0};
        Quaternion fromRot{1, 0, 0, 0}, toRot{1, 0, 0, 0};
        uint64_t version = 0;  // the transform's, just after the step
    };
    bool Drawn(const Step& s, Vector3* pos, Quaternion* rot) const;

    World& world_;
    std::unordered_map<const Transform*, Step> steps_;
    struct Override {
        Ref<GameObject> object;
        Vector3 pos;
    };
    std::vector<Override> overrides_;
    struct Saved {
        Transform* t;
        Vector3 p;
        Quaternion q;
    };
    std::vector<Saved> saved_;
};

}  // namespace eng
