/*
 * Holds the objects, components, scenes and systems of a world and drives them frame by frame. New
 * components are registered, awoken and enabled, at once or when a batch closes, and Tick starts
 * them before their first update. Destruction mostly marks and queues; FlushDestroyed later runs
 * the callbacks, drops the raw pointers from the lists and frees the memory. Tick runs starts,
 * fixed steps, updates, the flush and then scene loads, in that order. Counters such as liveEpoch_
 * tell the cached lists when they are out of date.
 */
#include <algorithm>
#include <atomic>

#include "engine/invoke/Invoke.h"
#include "engine/scene/Scene.h"

namespace eng {
namespace {
const char* kSurvivorScene = "DontDestroyOnLoad";

// Parents come before their children in out; FlushDestroyed relies on this when it frees in
// reverse.
void CollectSubtree(GameObject* g, std::vector<GameObject*>& out) {
    out.push_back(g);
    for (Transform* c : g->transform()->children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

// The unnamed slots below 8 are left alone by DefineLayer, which hands out 8 to 31.
World::World() : layers_(32) {
    layers_[0] = "Default";
    layers_[1] = "TransparentFX";
    layers_[2] = "Ignore Raycast";
    layers_[4] = "Water";
    layers_[5] = "UI";
}

World::~World() {
    // Tear down without lifecycle callbacks beyond OnDisable/OnDestroy.
    // Roots through Refs: each Destroy frees at once, children (and whatever
    // an OnDestroy destroys) included, so raw pointers taken first would dangle.
    std::vector<Ref<GameObject>> roots;
    for (GameObject* g : objects_)
        if (!g->transform()->parent()) roots.emplace_back(g);
    for (auto& r : roots)
        if (r) Destroy(r.get());
    inFrame_ = false;
    FlushDestroyed();
    // Systems go last, because freeing an object still calls their OnObjectDestroyed.
    systems_.clear();
}

// ---------------------------------------------------------------- objects
GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    auto* g = new GameObject(this, std::move(name));
    g->scene_ = activeScene_;
    objects_.push_back(g);
    if (parent) {
        // A child takes its parent's scene, so one made under a surviving object survives scene
        // loads too.
        g->scene_ = parent->gameObject()->scene_;
        g->transform_.SetParent(parent, false);
    }
    return g;
}

GameObject* World::Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    // The batch holds back Awake until the object has its parent and pose. Nested batches count,
    // so only the outermost EndBatch wakes anything.
    BeginBatch();
    GameObject* g = prefab(*this);
    if (g) {
        if (parent) g->transform()->SetParent(parent, false);
        g->transform()->SetPositionAndRotation(position, rotation);
    }
    EndBatch();
    return g;
}

// A component on an inactive object is only listed here; its Awake comes when Activate reaches it.
void World::RegisterComponent(Component* c) {
    components_.push_back(c);
    unstarted_.push_back(c);
    hookListsDirty_ = true;
    ++componentsVersion_;
    if (batchDepth_ > 0) {
        pendingAwake_.push_back(c);
        return;
    }
    if (c->gameObject()->activeInHierarchy()) {
        std::vector<Component*> one{c};
        AwakeAndEnable(one);
    }
}

void World::BeginBatch() { ++batchDepth_; }

void World::EndBatch() {
    // An EndBatch without a BeginBatch is ignored, keeping the depth from going below zero.
    if (batchDepth_ == 0) return;
    if (--batchDepth_ == 0) RunPendingAwakes();
}

void World::RunPendingAwakes() {
    while (!pendingAwake_.empty()) {
        std::vector<Component*> list;
        // Emptying the member first keeps a nested batch, opened by an Awake, from running this
        // same list again.
        list.swap(pendingAwake_);
        AwakeAndEnable(list);
    }
}

void World::AwakeAndEnable(std::vector<Component*>& list) {
    // Every Awake of the list before any OnEnable. The list holds raw pointers of
    // components that are alive now; a callback destroying one only marks it.
    CallbackScope scope(*this);
    for (Component* c : list) {
        // The awoken_ check also covers duplicates: a component can be queued by RegisterComponent
        // and again by Activate in one batch.
        if (c->destroyed_ || c->awoken_ || !c->gameObject()->activeInHierarchy()) continue;
        c->awoken_ = true;
        c->Awake();
    }
    for (Component* c : list) {
        // Asked afresh, since an Awake may have switched its component or object off.
        if (c->awoken_ && c->isActiveAndEnabled()) CallEnable(c);
    }
}

// The start flag and the epoch move even when OnEnable has already run. enabledCalled_ pairs each
// OnEnable with at most one OnDisable, and it changes before the hook so that a nested call
// doesn't repeat it.
void World::CallEnable(Component* c) {
    startsPending_ = true;
    ++liveEpoch_;
    if (c->enabledCalled_) return;
    CallbackScope scope(*this);
    c->enabledCalled_ = true;
    c->OnEnable();
}

void World::CallDisable(Component* c) {
    if (!c->enabledCalled_) return;
    CallbackScope scope(*this);
    c->enabledCalled_ = false;
    c->OnDisable();
}

// While a component's hook runs outside a frame, a Destroy it asks for waits
// until the hook has returned: freeing the object under its own Awake would
// leave the caller on freed memory.
World::CallbackScope::CallbackScope(World& w) : w_(w) { ++w_.callbackDepth_; }
World::CallbackScope::~CallbackScope() {
    // Only the outermost scope flushes, and only if something is waiting.
    if (--w_.callbackDepth_ == 0 && w_.CanFlushNow() && (w_.componentsDirty_ || !w_.destroyQueue_.empty()))
        w_.FlushDestroyed();
}

// While this is false, Destroy just marks and queues, and the work is left to a later flush.
bool World::CanFlushNow() const { return !inFrame_ && batchDepth_ == 0 && callbackDepth_ == 0 && !flushing_; }

void World::Activate(GameObject* obj) {
    std::vector<GameObject*> sub;
    CollectSubtree(obj, sub);
    std::vector<Component*> list;
    for (GameObject* g : sub) {
        // A descendant may be switched off itself and so remain inactive under an active parent.
        if (!g->activeInHierarchy()) continue;
        for (auto& c : g->components_) list.push_back(c.get());
    }
    if (batchDepth_ > 0) {
        pendingAwake_.insert(pendingAwake_.end(), list.begin(), list.end());
        return;
    }
    AwakeAndEnable(list);
}

void World::Deactivate(GameObject* obj) {
    std::vector<GameObject*> sub;
    CollectSubtree(obj, sub);
    auto* invokes = GetSystem<InvokeScheduler>();
    for (GameObject* g : sub) {
        // Relies on activeInHierarchy having been refreshed before the call; objects that still
        // count as active are left alone.
        if (g->activeInHierarchy()) continue;
        for (auto& c : g->components_) {
            Component* cp = c.get();
            if (invokes) invokes->Cancel(cp);
            CallDisable(cp);
        }
    }
}

// A delay counts in scaled time: asked at 10 with a delay of 2, the object goes in the first Tick
// whose time reaches 12, and a timeScale of 0 holds it off.
void World::Destroy(GameObject* obj, float delaySeconds) {
    if (!obj || obj->destroyPending_) return;
    if (delaySeconds > 0) {
        delayedDestroys_.push_back({Ref<GameObject>(obj), time_.time + delaySeconds});
        return;
    }
    std::vector<GameObject*> sub;
    CollectSubtree(obj, sub);
    // The whole subtree is marked at once, so the name and tag queries pass over it before it is
    // freed.
    for (GameObject* g : sub) g->destroyPending_ = true;
    destroyQueue_.push_back(obj);
    if (CanFlushNow()) FlushDestroyed();
}

void World::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    c->destroyed_ = true;
    componentsDirty_ = true;
    if (CanFlushNow()) FlushDestroyed();
}

// Doesn't wait for a batch or callback to end, since FlushDestroyed checks only flushing_.
// Everything else queued goes too, and obj must not be used afterwards unless a flush was already
// running.
void World::DestroyImmediate(GameObject* obj) {
    const bool wasInFrame = inFrame_;
    inFrame_ = false;
    Destroy(obj);
    FlushDestroyed();
    inFrame_ = wasInFrame;
}

void World::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    std::vector<GameObject*> sub;
    // Starts at the root because PerformSceneLoad looks at the scene of roots only; marking a
    // child alone would not keep it.
    CollectSubtree(obj->transform()->root()->gameObject(), sub);
    for (GameObject* g : sub) g->scene_ = kSurvivorScene;
}

void World::FreeObject(GameObject* obj) {
    // Systems hear of it while the object is still whole: StepInterpolation, for one, needs its
    // transform to find the record.
    ForEachSystem([&](WorldSystem* s) { s->OnObjectDestroyed(obj); });
    obj->MarkDestroyed();
    for (auto& c : obj->components_) c->MarkDestroyed();
    delete obj;
}

template <class P>
void World::EraseComponents(P gone) {
    // The predicates read the component and its object, so this must run before either is freed.
    // The epoch moves because erasing shifts the positions kept in liveLists_.
    std::erase_if(components_, gone);
    ++componentsVersion_;
    ++liveEpoch_;
    std::erase_if(unstarted_, gone);
    for (auto& list : hookLists_) std::erase_if(list, gone);
}

void World::FlushDestroyed() {
    // OnDestroy may destroy more: those join the queue of this same flush.
    if (flushing_) return;
    // A Destroy from a callback now only queues, as CanFlushNow is false.
    flushing_ = true;
    // Destroyed components (without their object).
    if (componentsDirty_) {
        componentsDirty_ = false;
        for (GameObject* g : objects_) {
            for (auto& c : g->components_) {
                // Components whose object is going as well are left to the object loop below.
                if (!c->destroyed_ || g->destroyPending_) continue;
                CallDisable(c.get());
                if (c->awoken_) c->OnDestroy();
            }
        }
        auto* invokes = GetSystem<InvokeScheduler>();
        // The lists let go of the pointers first; the erase from components_ below then frees the
        // components.
        EraseComponents([](Component* c) { return c->destroyed_ && !c->gameObject()->destroyPending_; });
        for (GameObject* g : objects_) {
            if (g->destroyPending_) continue;
            std::erase_if(g->components_, [&](std::unique_ptr<Component>& c) {
                if (!c->destroyed_) return false;
                // The scheduler is told before the component is freed, so that it keeps no call to
                // it.
                if (invokes) invokes->Cancel(c.get());
                c->MarkDestroyed();
                return true;
            });
        }
    }
    // Destroyed objects; OnDestroy may destroy more, so loop until quiet.
    while (!destroyQueue_.empty()) {
        std::vector<GameObject*> roots;
        // Objects destroyed by the callbacks below gather in the emptied queue and get their own
        // round.
        roots.swap(destroyQueue_);
        std::vector<GameObject*> all;
        for (GameObject* r : roots) CollectSubtree(r, all);
        // All OnDisable calls of the round come before its first OnDestroy, so OnDestroy finds the
        // whole group disabled.
        for (GameObject* g : all)
            for (auto& c : g->components_) CallDisable(c.get());
        // A component that never awoke gets no OnDestroy. destroyed_ is set first, so destroying
        // itself from the hook has no effect.
        for (GameObject* g : all)
            for (auto& c : g->components_)
                if (c->awoken_ && !c->destroyed_) {
                    c->destroyed_ = true;
                    c->OnDestroy();
                }
        for (GameObject* g : all)
            for (auto& c : g->components_) c->destroyed_ = true;
        // Detach the roots from surviving parents, then free children before parents.
        for (GameObject* r : roots) {
            // A parent that is going too needs no unlinking.
            if (Transform* p = r->transform_.parent(); p && !p->gameObject()->destroyPending_) {
                auto& sib = p->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), &r->transform_), sib.end());
                r->transform_.parent_ = nullptr;
            }
        }
        // This and the next two erasures read the objects, so they must come before FreeObject.
        EraseComponents([](Component* c) { return c->gameObject()->destroyPending_; });
        // A flush can run while a batch is open, as in DestroyImmediate; a pointer left here would
        // be awoken after it was freed.
        std::erase_if(pendingAwake_, [](Component* c) { return c->gameObject()->destroyPending_; });
        std::erase_if(objects_, [](GameObject* g) { return g->destroyPending_; });
        for (auto it = all.rbegin(); it != all.rend(); ++it) FreeObject(*it);
    }
    flushing_ = false;
}

// ---------------------------------------------------------------- queries
GameObject* World::Find(std::string_view nameOrPath) const {
    const size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view head = nameOrPath.substr(0, slash);
        for (GameObject* g : objects_) {
            if (g->transform_.parent() || g->destroyPending_ || g->name() != head) continue;
            if (Transform* t = g->transform_.Find(nameOrPath.substr(slash + 1)))
                if (t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
        return nullptr;
    }
    for (GameObject* g : objects_)
        if (!g->destroyPending_ && g->name() == nameOrPath && g->activeInHierarchy()) return g;
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (GameObject* g : objects_)
        if (!g->destroyPending_ && g->tag() == tag && g->activeInHierarchy()) return g;
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* g : objects_)
        if (!g->destroyPending_ && g->tag() == tag && g->activeInHierarchy()) out.push_back(g);
    return out;
}

// ---------------------------------------------------------------- layers
int World::NameToLayer(std::string_view name) const {
    // Unnamed slots are skipped, so an empty name gives -1 and not the first free slot.
    for (size_t i = 0; i < layers_.size(); ++i)
        if (!layers_[i].empty() && layers_[i] == name) return static_cast<int>(i);
    return -1;
}

std::string World::LayerToName(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    return layers_[static_cast<size_t>(layer)];
}

// Asking again for a known name returns the same index. When all slots are taken it logs an error
// and returns 0, the Default layer.
int World::DefineLayer(const std::string& name) {
    if (int l = NameToLayer(name); l >= 0) return l;
    for (size_t i = 8; i < layers_.size(); ++i) {
        if (layers_[i].empty()) {
            layers_[i] = name;
            return static_cast<int>(i);
        }
    }
    Log::Error("scene", "no free layer for " + name);
    return 0;
}

// ---------------------------------------------------------------- scenes
void World::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

bool World::HasScene(const std::string& name) const { return scenes_.count(name) > 0; }

std::vector<std::string> World::SceneNames() const {
    std::vector<std::string> out;
    for (auto& [n, b] : scenes_) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
}

// True means accepted, not loaded: inside a frame the name is only noted for the end of Tick, and
// a later call in the same frame replaces it.
bool World::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("scene", "Scene '" + name + "' couldn't be loaded because it has not been added to the build.");
        return false;
    }
    if (inFrame_) {
        pendingSyncLoad_ = name;
        return true;
    }
    PerformSceneLoad(name);
    return true;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("scene", "Scene '" + name + "' couldn't be loaded because it has not been added to the build.");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = name;
    // Asked inside frame N: done at the end of frame N+1. Asked between frames,
    // the coming frame counts as the one it was asked in.
    op->readyFrame_ = time_.frameCount + (inFrame_ ? 1 : 2);
    pendingAsync_.push_back(op);
    return op;
}

void World::PerformSceneLoad(const std::string& name) {
    // Through Refs: outside a frame each Destroy frees at once (children too).
    std::vector<Ref<GameObject>> roots;
    for (GameObject* g : objects_)
        if (!g->transform_.parent() && g->scene_ != kSurvivorScene) roots.emplace_back(g);
    // Ref is tested each time, since an earlier Destroy may have taken this root with it.
    for (auto& r : roots)
        if (r) Destroy(r.get());
    const bool wasInFrame = inFrame_;
    inFrame_ = false;
    FlushDestroyed();
    // Waiting destroys of freed objects are dropped; those of surviving objects keep their time.
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                          [](const DelayedDestroy& d) { return !d.obj; }),
                           delayedDestroys_.end());
    // Set before the builder runs, because CreateGameObject stamps it on new objects.
    activeScene_ = name;
    Log::Info("scene", "load " + name);
    // The batch lets the builder finish the whole scene before any Awake, so an Awake can find
    // objects made after its own.
    BeginBatch();
    scenes_.at(name)(*this);
    EndBatch();
    inFrame_ = wasInFrame;
    // Goes over a copy, so a hook may change the registered list. Awake and OnEnable have run by
    // now, but Start waits for the next Tick.
    for (auto& hook : std::vector<SceneLoadedHook>(sceneLoadedHooks_)) hook(name);
}

// A plain load goes before the asynchronous ones, which then wait for a later frame even if they
// are ready.
void World::ProcessPendingLoads() {
    if (!pendingSyncLoad_.empty()) {
        std::string name;
        name.swap(pendingSyncLoad_);
        PerformSceneLoad(name);
        return;
    }
    for (size_t i = 0; i < pendingAsync_.size(); ++i) {
        // A copy of the shared pointer keeps the operation alive after the erase. It leaves the
        // list before the load, as callbacks may add new requests.
        auto op = pendingAsync_[i];
        if (time_.frameCount < op->readyFrame_) continue;
        pendingAsync_.erase(pendingAsync_.begin() + static_cast<long>(i));
        PerformSceneLoad(op->scene_);
        op->done_ = true;
        return;  // one scene change per frame
    }
}

// ---------------------------------------------------------------- systems
size_t World::NextSystemSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1);
}

void World::AddSystemImpl(size_t slot, std::unique_ptr<WorldSystem> s) {
    WorldSystem* raw = s.get();
    if (slot >= systemsBySlot_.size()) systemsBySlot_.resize(slot + 1, nullptr);
    systemsBySlot_[slot] = raw;
    // Systems of equal order stay in the order they were added: a new 10 among 0, 10, 20 goes
    // after the existing 10.
    auto pos = std::upper_bound(systems_.begin(), systems_.end(), raw->Order(),
                                [](int order, const std::unique_ptr<WorldSystem>& x) { return order < x->Order(); });
    systems_.insert(pos, std::move(s));
    auto inOrder = std::make_shared<std::vector<WorldSystem*>>();
    inOrder->reserve(systems_.size());
    for (auto& sys : systems_) inOrder->push_back(sys.get());
    // A new list replaces the old one instead of changing it, so a pass already under way keeps
    // reading its own.
    systemsInOrder_ = std::move(inOrder);
}

// Over the list as it was when the pass began, so that a system made during
// a hook (System<T>() on first use) neither shifts nor repeats the ones being
// called; it joins the next pass.
template <class F>
void World::ForEachSystem(F&& f) {
    // Holding the shared pointer keeps this list alive if AddSystemImpl swaps in another.
    const auto systems = systemsInOrder_;
    for (WorldSystem* s : *systems) f(s);
}

// ---------------------------------------------------------------- frame
template <class F>
void World::ForEachLiveComponent(F&& f) {
    // The count is fixed up front so that components added by f are left out; the second bound
    // covers a list that shrinks.
    const size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->awoken_ && c->isActiveAndEnabled()) f(c);
    }
}

// One bit per hook, so hook 2 sets the value 4. Without an object yet there is no world to tell,
// and RegisterComponent will mark the lists itself.
void Component::NoteIdleHook(Hook h) {
    idleHooks_ = static_cast<uint8_t>(idleHooks_ | (1u << h));
    if (gameObject_) world().hookListsDirty_ = true;
}

void World::RebuildHookLists() {
    hookListsDirty_ = false;
    // The live lists hold positions in the lists remade here, so they have to be remade too.
    ++liveEpoch_;
    for (int h = 0; h < Component::kHookCount; ++h) {
        std::vector<Component*>& list = hookLists_[h];
        list.clear();
        for (Component* c : components_)
            if (!(c->idleHooks_ & (1u << h))) list.push_back(c);
    }
}

// Components made during the pass wait for the next one, as in
// ForEachLiveComponent (the list is remade before a pass, never during it).
template <class F>
void World::ForEachHook(Component::Hook hook, F&& f) {
    if (hookListsDirty_) RebuildHookLists();
    const std::vector<Component*>& list = hookLists_[hook];
    const size_t n = list.size();
    const auto live = [](const Component* c) { return c->awoken_ && c->started_ && c->isActiveAndEnabled(); };
    // A component not live when the live list was made has not come alive
    // since, as long as the epoch holds: the pass visits only the listed
    // ones, and goes on over the whole list from there once a callback
    // moves the epoch.
    LiveList& alive = liveLists_[hook];
    // Reused while the epoch stands, which spares a pass over many idle components from testing
    // each one.
    if (alive.epoch != liveEpoch_) {
        alive.at.clear();
        for (size_t i = 0; i < n; ++i)
            if (live(list[i])) alive.at.push_back(static_cast<uint32_t>(i));
        alive.epoch = liveEpoch_;
    }
    const uint64_t epoch = liveEpoch_;
    size_t i = n;
    for (const uint32_t at : alive.at) {
        Component* c = list[at];
        // Tested again because CallDisable doesn't move the epoch, so a listed component may have
        // been switched off since.
        if (live(c)) f(c);
        if (liveEpoch_ != epoch) {
            // With 5 entries and live positions 1 and 3, a change during 1 continues at 2, 3 and
            // 4, testing each. Without a change, i stays n and the loop below does nothing.
            i = at + 1;
            break;
        }
    }
    for (; i < n && i < list.size(); ++i) {
        Component* c = list[i];
        if (live(c)) f(c);
    }
}

// Start, in creation order, of every live component not started yet.
void World::RunStarts() {
    if (!startsPending_) return;
    // Cleared before the loop, so that a component enabled by a Start raises it again for the next
    // call.
    startsPending_ = false;
    const size_t n = unstarted_.size();
    bool any = false;
    for (size_t i = 0; i < n && i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        // One that isn't active yet stays in unstarted_, and CallEnable raises the flag when it
        // comes on.
        if (c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        // A started component now counts as live for ForEachHook, so the cached lists must be
        // remade.
        ++liveEpoch_;
        c->Start();
        any = true;
    }
    // Erased only after the loop, as erasing inside it would shift the positions still to be
    // visited.
    if (any) std::erase_if(unstarted_, [](Component* c) { return c->started_; });
}

void World::Tick(float realDeltaSeconds) {
    inFrame_ = true;
    realDeltaSeconds = std::max(0.0f, realDeltaSeconds);
    ++time_.frameCount;
    time_.unscaledDeltaTime = realDeltaSeconds;
    time_.unscaledTime += realDeltaSeconds;
    // Negative times and scales count as zero, so time never runs backwards.
    const float dt = realDeltaSeconds * std::max(0.0f, time_.timeScale);
    time_.deltaTime = dt;
    time_.time += dt;

    ForEachSystem([&](WorldSystem* s) { s->BeginFrame(); });
    // Runs before the fixed steps and again after them, so components made in a FixedUpdate are
    // started before this frame's Update.
    RunStarts();

    fixedAccumulator_ += dt;
    const float fdt = time_.fixedDeltaTime;
    int steps = 0;
    // The small tolerance keeps rounding from delaying a step that is due. With dt 0.05 and a step
    // of 0.02 from an empty accumulator, two steps run and about 0.01 stays, which
    // fixedStepFraction reports as about 0.5.
    while (fixedAccumulator_ >= fdt - 1e-6f && steps < Time::kMaxStepsPerFrame) {
        time_.inFixedStep = true;
        // Code in the fixed step reads the step length as deltaTime; the frame's own value comes
        // back after the loop.
        time_.deltaTime = fdt;
        ForEachHook(Component::kHookFixedUpdate, [](Component* c) { c->FixedUpdate(); });
        ForEachSystem([&](WorldSystem* s) { s->FixedStep(fdt); });
        // A second pass, so that every system has finished its step before the first
        // AfterFixedStep.
        ForEachSystem([&](WorldSystem* s) { s->AfterFixedStep(); });
        time_.fixedTime += fdt;
        fixedAccumulator_ -= fdt;
        ++steps;
    }
    // At the step limit, a larger backlog is cut to one step; otherwise slow frames would pile up
    // ever more steps.
    if (steps == Time::kMaxStepsPerFrame && fixedAccumulator_ > fdt) fixedAccumulator_ = fdt;
    // The tolerance can leave a tiny negative rest.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    time_.inFixedStep = false;
    time_.deltaTime = dt;

    RunStarts();
    ForEachHook(Component::kHookUpdate, [](Component* c) { c->Update(); });
    ForEachSystem([&](WorldSystem* s) { s->AfterUpdate(); });
    ForEachHook(Component::kHookLateUpdate, [](Component* c) { c->LateUpdate(); });

    // Inside the frame Destroy only queues, so the list isn't disturbed here; the flush below
    // frees these objects in this same frame.
    for (auto& d : delayedDestroys_)
        if (d.obj && d.at <= time_.time) Destroy(d.obj.get());
    std::erase_if(delayedDestroys_, [this](const DelayedDestroy& d) { return !d.obj || d.at <= time_.time; });
    FlushDestroyed();
    inFrame_ = false;
    // Comes after the flush and with inFrame_ off, so no component pass is running when the scene
    // changes. EndFrame then already sees the new scene.
    ProcessPendingLoads();
    ForEachSystem([&](WorldSystem* s) { s->EndFrame(); });
}

void World::SendApplicationFocus(bool hasFocus) {
    // Holds back what a hook destroys until all components have been told, so the list keeps its
    // members during the pass.
    CallbackScope scope(*this);
    ForEachLiveComponent([hasFocus](Component* c) { c->OnApplicationFocus(hasFocus); });
}

void World::SendApplicationPause(bool paused) {
    CallbackScope scope(*this);
    ForEachLiveComponent([paused](Component* c) { c->OnApplicationPause(paused); });
}

void World::SendApplicationQuit() {
    CallbackScope scope(*this);
    ForEachLiveComponent([](Component* c) { c->OnApplicationQuit(); });
}

}  // namespace eng
