/*
 * Keeps one chain of handlers for each key and replaces the whole chain when someone attaches or
 * detaches. Init has to run first, because attach, detach and trigger all reach a chain through
 * Find, which logs a key that is not in the table and makes the call do nothing. Chains hold
 * shared pointers to their handlers, so a copied chain still names the same members, and Remove
 * relies on that identity.
 */
#include "game/events/EventsMgr.h"

#include <string>

#include "engine/core/Core.h"

namespace {

// Laid out by hand, as the enum.
// clang-format off
constexpr std::array<std::string_view, kEventsKeyCount> kNames = {
    "DoorOpen", "HostageDoorCheckNumOpen", "ReSetViewRange", "ShowMortarRange", "CloseViewRange",
    "OpenFlag", "CloseFlag", "FlagToBase", "FlagToOther",
    "PistolPower", "PistolSpeed", "PistolCrit", "PistolRange",
    "SniperPower", "SniperSpeed", "SniperCrit", "SniperRange",
    "ShotGunPower", "ShotGunSpeed", "ShotGunCrit", "ShotGunRange",
    "HeavyMachinePower", "HeavyMachineSpeed", "HeavyMachineCrit", "HeavyMachineRange",
    "FreezingGunPower", "FreezingGunSpeed", "FreezingGunCrit", "FreezingGunRange",
    "MortarPower", "MortarSpeed", "MortarCrit", "MortarRange",
    "GravitationalGunPower", "GravitationalGunSpeed", "GravitationalGunCrit", "GravitationalGunRange",
    "CannonPower", "CannonSpeed", "CannonCrit", "CannonRange",
    "ZhaohuanEnemy", "WaveTimeCount", "WaveUIOpen", "WaveUIClose", "ShowEndUI", "ShowFailedUI",
    "StopShowWay", "StartShowWay", "UIShowGold", "UIShowLoseEnemy", "UIShowLoseHostage",
    "OpenNewEnemyDoor", "HostageDoorForwardShow", "ReShowWay", "ReSetCameraPanSpeed",
    "ShowAllEnemydoorWay", "CloseDealyUI",
};
// clang-format on
static_assert(static_cast<int>(eEventsKey::CloseDealyUI) == kEventsKeyCount - 1);

}  // namespace

std::string_view EventsKeyName(eEventsKey key) {
    const int i = static_cast<int>(key);
    return i >= 0 && i < kEventsKeyCount ? kNames[static_cast<size_t>(i)] : std::string_view();
}

// ---------------------------------------------------------------- CommonEvent

void EventsMgr::CommonEvent::operator()(const std::any& data) const {
    // A copy, so a handler that attaches or detaches on this key does not
    // change the round in progress.
    const auto members = members_;
    for (const auto& fn : members)
        if (*fn) (*fn)(data);
}

// Neither chain is changed. Duplicates are kept, so a chain attached twice runs its handlers twice
// per trigger and needs two detaches.
EventsMgr::CommonEvent EventsMgr::CommonEvent::Combine(const CommonEvent& tail) const {
    CommonEvent out = *this;
    out.members_.insert(out.members_.end(), tail.members_.begin(), tail.members_.end());
    return out;
}

EventsMgr::CommonEvent EventsMgr::CommonEvent::Remove(const CommonEvent& part) const {
    const size_t n = part.members_.size(), total = members_.size();
    if (n == 0 || n > total) return *this;
    // Tries the last possible start first and works down to 0. The test comes before the
    // decrement, so the unsigned index is valid inside the body: with 5 members and a part of 2,
    // start takes 3, 2, 1, 0.
    for (size_t start = total - n + 1; start-- > 0;) {
        bool match = true;
        // Compares pointers, not callables: wrapping the same lambda a second time makes a new
        // member that matches nothing already attached.
        for (size_t k = 0; k < n && match; ++k) match = members_[start + k] == part.members_[k];
        if (!match) continue;
        CommonEvent out;
        out.members_.reserve(total - n);
        // Joins what lies before the match to what lies after it. Removing [B] from [A, B, C, B]
        // matches at start 3 and leaves [A, B, C].
        out.members_.insert(out.members_.end(), members_.begin(), members_.begin() + static_cast<long>(start));
        out.members_.insert(out.members_.end(), members_.begin() + static_cast<long>(start + n), members_.end());
        return out;
    }
    return *this;
}

// ---------------------------------------------------------------- EventsMgr

EventsMgr& EventsMgr::GetInstance() {
    if (!instance) instance = std::make_unique<EventsMgr>();
    return *instance;
}

const EventsMgr::CommonEvent& EventsMgr::DoNothing() {
    // Every key starts with this same member, so a chain nobody has subscribed to has size 1 and
    // empty() returns false for it.
    static const CommonEvent empty([](const std::any&) {});
    return empty;
}

void EventsMgr::Init() {
    // Drops every handler attached so far, so subscribers have to attach after this call, not
    // before it.
    m_dicEvents.clear();
    for (int i = 0; i < kEventsKeyCount; ++i) AddDelegate(static_cast<eEventsKey>(i));
}

void EventsMgr::AddDelegate(eEventsKey key) { m_dicEvents.emplace(key, DoNothing()); }

EventsMgr::CommonEvent* EventsMgr::Find(eEventsKey key) {
    auto it = m_dicEvents.find(key);
    if (it != m_dicEvents.end()) return &it->second;
    eng::Log::Error("game", std::string("没有这个定义的事件:") + std::string(EventsKeyName(key)));
    return nullptr;
}

void EventsMgr::TriigerEvent(eEventsKey key, const std::any& param) {
    if (CommonEvent* chain = Find(key)) {
        // The copy also shares ownership of the handlers: one that detaches itself midway stays
        // alive until the round ends, and one attached midway first runs at the next trigger.
        const CommonEvent round = *chain;  // a handler may change the table
        round(param);
    }
}

void EventsMgr::AttachEvent(eEventsKey strEventKey, const CommonEvent& attachEvent) {
    if (CommonEvent* chain = Find(strEventKey)) *chain = chain->Combine(attachEvent);
}

void EventsMgr::DetachEvent(eEventsKey strEventKey, const CommonEvent& attachEvent) {
    if (CommonEvent* chain = Find(strEventKey)) *chain = chain->Remove(attachEvent);
}
