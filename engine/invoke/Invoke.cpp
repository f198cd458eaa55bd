/*
 * Keeps a list of delayed method calls and runs those that have come due after each update.
 * Schedule adds an entry, the Cancel overloads and OnObjectDestroyed remove entries, and
 * AfterUpdate looks each due entry up again by serial before calling it, so a call may change the
 * list freely.
 */
#include "engine/invoke/Invoke.h"

#include <algorithm>

namespace eng {

void InvokeScheduler::Schedule(Component* c, const std::string& method, float delay, float period) {
    if (!c) return;
    if (!c->invokables_.count(method)) {
        Log::Error("invoke", "Trying to Invoke method " + c->name() + "." + method + " couldn't be called.");
        return;
    }
    const double now = world_.time().time;
    // A negative delay counts as zero. An entry added by a call running inside AfterUpdate waits
    // for the next pass, even with no delay.
    entries_.push_back(Entry{Ref<Component>(c), method, now + std::max(0.0f, delay), period, nextSerial_++});
}

void InvokeScheduler::Cancel(const Component* c) {
    // Entries whose target no longer exists are swept out along the way.
    std::erase_if(entries_, [c](const Entry& e) { return e.target.get() == c || !e.target; });
}

void InvokeScheduler::Cancel(const Component* c, const std::string& method) {
    std::erase_if(entries_, [&](const Entry& e) { return !e.target || (e.target.get() == c && e.method == method); });
}

bool InvokeScheduler::IsScheduled(const Component* c, const std::string& method) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.target.get() == c && e.method == method; });
}

bool InvokeScheduler::IsScheduled(const Component* c) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.target.get() == c; });
}

void InvokeScheduler::AfterUpdate() {
    const double now = world_.time().time;
    // Snapshot what is due now; calls may schedule or cancel others.
    std::vector<std::pair<double, uint64_t>> due;
    for (const Entry& e : entries_)
        if (e.due <= now + 1e-9) due.emplace_back(e.due, e.serial);
    if (due.empty()) return;
    // Sorts by due time first, then by serial.
    std::sort(due.begin(), due.end());
    for (const auto& [when, serial] : due) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [s = serial](const Entry& e) { return e.serial == s; });
        if (it == entries_.end()) continue;  // cancelled by an earlier call
        Component* c = it->target.get();
        const std::string method = it->method;
        if (!c) {
            entries_.erase(it);
            continue;
        }
        // The entry is advanced or erased before the call, because the call may cancel it or grow
        // entries_ and invalidate the iterator. With due 1.0, period 0.5 and now 2.2, the next
        // time 1.5 is already past, so it becomes 2.7.
        if (it->period > 0) {
            it->due += it->period;
            if (it->due <= now) it->due = now + it->period;  // a long frame runs it once, not in a burst
        } else {
            entries_.erase(it);
        }
        auto fn = c->invokables_.find(method);
        if (fn != c->invokables_.end()) fn->second();
    }
}

void InvokeScheduler::OnObjectDestroyed(GameObject* obj) {
    std::erase_if(entries_, [obj](const Entry& e) { return !e.target || e.target->gameObject() == obj; });
}

}  // namespace eng
