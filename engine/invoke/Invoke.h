// Delayed and repeating calls by method name, on scaled time. Components use
// Component::Invoke and friends; this scheduler is the world system behind them.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace eng {

class InvokeScheduler final : public WorldSystem {
public:
    explicit InvokeScheduler(World& world) : world_(world) {}

    void Schedule(Component* c, const std::string& method, float delay, float period);
    void Cancel(const Component* c);
    void Cancel(const Component* c, const std::string& method);
    bool IsScheduled(const Component* c, const std::string& method) const;
    bool IsScheduled(const Component* c) const;
    size_t pendingCount() const { return entries_.size(); }

    void AfterUpdate() override;  // runs what is due this frame
    void OnObjectDestroyed(GameObject* obj) override;
    int Order() const override { return -10; }  // invokes before tweens

private:
    struct Entry {
        Ref<Component> target;
        std::string method;
        double due;       // scaled time
        float period;     // <= 0: once
        uint64_t serial;  // keeps calls due at the same time in scheduling order
    };
    World& world_;
    std::vector<Entry> entries_;
    uint64_t nextSerial_ = 0;
};

}  // namespace eng
