/*
 * Switches objects on and off, attaches and enables components, and calls component methods by
 * name. Activity is cached on each object, so a change is first pushed down the tree and only then
 * reported to the world, which runs the lifecycle hooks. Named calls take two routes: SendMessage
 * runs a handler from the component's own map at once, while the Invoke family passes the name to
 * the world's InvokeScheduler.
 */
#include "engine/invoke/Invoke.h"
#include "engine/scene/Scene.h"

namespace eng {

// ---------------------------------------------------------------- GameObject
GameObject::GameObject(World* world, std::string name) : world_(world), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Components go first: their destructors may still look at the object.
    components_.clear();
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* p = transform_.parent();
    // Reads the parent's cached flag, so the parent must be up to date first; for the same reason
    // this object's flag is written before the children recurse.
    activeInHierarchy_ = activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    for (Transform* ch : transform_.children()) ch->gameObject()->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyPending_) return;
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    const bool now = activeInHierarchy();
    // Under an inactive parent both values are false: the new activeSelf_ is kept, but the world
    // has nothing to run.
    if (was == now) return;
    if (now) world_->Activate(this);
    else world_->Deactivate(this);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Until this line gameObject_ is null, so a component's constructor can't use transform(),
    // world() or name().
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    world_->RegisterComponent(raw);
}

// ---------------------------------------------------------------- Component
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before Awake, or on an inactive object, only the flag changes and no hook runs.
    if (!awoken_ || destroyed_ || !gameObject_->activeInHierarchy()) return;
    if (on) world().CallEnable(this);
    else world().CallDisable(this);
}

void Component::RegisterInvoke(const std::string& method, std::function<void()> fn) {
    // Registering a name again replaces its earlier handler.
    invokables_[method] = std::move(fn);
}

bool Component::SendMessage(const std::string& method) {
    auto it = invokables_.find(method);
    if (it == invokables_.end() || destroyed_) return false;
    auto fn = it->second;  // the handler may register or drop methods
    fn();
    return true;
}

void GameObject::BroadcastMessage(const std::string& method) {
    if (!activeInHierarchy()) return;
    // Handlers may add components or children: walk snapshots through Refs.
    std::vector<Ref<Component>> comps;
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& c : comps)
        if (c) c->SendMessage(method);
    // Collected after this object's own handlers ran, so children they added are included; each
    // child checks its own activity on entry.
    std::vector<Ref<GameObject>> kids;
    for (Transform* ch : transform_.children()) kids.emplace_back(ch->gameObject());
    for (auto& k : kids)
        if (k) k->BroadcastMessage(method);
}

void Component::Invoke(const std::string& method, float delaySeconds) {
    // System creates the scheduler on first use. The negative period marks a call that doesn't
    // repeat.
    world().System<InvokeScheduler>().Schedule(this, method, delaySeconds, -1.0f);
}

void Component::InvokeRepeating(const std::string& method, float delaySeconds, float periodSeconds) {
    world().System<InvokeScheduler>().Schedule(this, method, delaySeconds, periodSeconds);
}

void Component::CancelInvoke() {
    // GetSystem, unlike System, creates nothing: with no scheduler there is nothing to cancel.
    if (auto* s = world().GetSystem<InvokeScheduler>()) s->Cancel(this);
}

void Component::CancelInvoke(const std::string& method) {
    if (auto* s = world().GetSystem<InvokeScheduler>()) s->Cancel(this, method);
}

bool Component::IsInvoking(const std::string& method) const {
    auto* s = world().GetSystem<InvokeScheduler>();
    return s && s->IsScheduled(this, method);
}

bool Component::IsInvoking() const {
    auto* s = world().GetSystem<InvokeScheduler>();
    return s && s->IsScheduled(this);
}

}  // namespace eng
