// A process-wide publish/subscribe table: for each key of eEventsKey a chain
// of handlers, called in attach order with one untyped argument. The table is
// built once per process by the first InitEventMgr; before that every call
// logs an error line naming the key and changes nothing.
#pragma once

#include <any>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

// Laid out by hand: one group of keys a line.
// clang-format off
enum class eEventsKey : int {
    DoorOpen, HostageDoorCheckNumOpen, ReSetViewRange, ShowMortarRange, CloseViewRange,
    OpenFlag, CloseFlag, FlagToBase, FlagToOther,
    PistolPower, PistolSpeed, PistolCrit, PistolRange,
    SniperPower, SniperSpeed, SniperCrit, SniperRange,
    ShotGunPower, ShotGunSpeed, ShotGunCrit, ShotGunRange,
    HeavyMachinePower, HeavyMachineSpeed, HeavyMachineCrit, HeavyMachineRange,
    FreezingGunPower, FreezingGunSpeed, FreezingGunCrit, FreezingGunRange,
    MortarPower, MortarSpeed, MortarCrit, MortarRange,
    GravitationalGunPower, GravitationalGunSpeed, GravitationalGunCrit, GravitationalGunRange,
    CannonPower, CannonSpeed, CannonCrit, CannonRange,
    ZhaohuanEnemy, WaveTimeCount, WaveUIOpen, WaveUIClose, ShowEndUI, ShowFailedUI,
    StopShowWay, StartShowWay, UIShowGold, UIShowLoseEnemy, UIShowLoseHostage,
    OpenNewEnemyDoor, HostageDoorForwardShow, ReShowWay, ReSetCameraPanSpeed,
    ShowAllEnemydoorWay, CloseDealyUI,
};
// clang-format on

// Number of keys; their values run 0 .. kEventsKeyCount - 1.
inline constexpr int kEventsKeyCount = 58;

// The key's name as written in the enumeration ("DoorOpen"); "" for a value
// outside it.
std::string_view EventsKeyName(eEventsKey key);

class EventsMgr {
public:
    // A chain of callbacks taking one untyped argument. A chain made from a
    // callable has one member with an identity of its own; copies share it,
    // so the copy a subscriber keeps is what detaches its member later.
    class CommonEvent {
    public:
        using Fn = std::function<void(const std::any& data)>;
        CommonEvent() = default;
        template <class F>
        requires std::is_invocable_v<F&, const std::any&> &&
            (!std::is_same_v<std::decay_t<F>, CommonEvent>)CommonEvent(F&& f)
            : members_{std::make_shared<const Fn>(std::forward<F>(f))} {}

        // Calls each member in order with the same argument.
        void operator()(const std::any& data) const;
        // This chain followed by the members of `tail`.
        CommonEvent Combine(const CommonEvent& tail) const;
        // This chain without the last occurrence of `part` (its members, in a
        // row); unchanged when `part` does not occur in it or is empty.
        CommonEvent Remove(const CommonEvent& part) const;
        size_t size() const { return members_.size(); }
        bool empty() const { return members_.empty(); }

    private:
        std::vector<std::shared_ptr<const Fn>> members_;
    };

    // The single bus, made (with an empty table) on the first call.
    static EventsMgr& GetInstance();
    static inline thread_local std::unique_ptr<EventsMgr> instance;

    std::map<eEventsKey, CommonEvent> m_dicEvents;

    // Clears the table, then adds every key in ascending order, each with the
    // shared do-nothing handler as its chain.
    void Init();
    // Adds `key` with the do-nothing handler as its chain; a key already in
    // the table is left as it is.
    void AddDelegate(eEventsKey key);
    void TriigerEvent(eEventsKey key, const std::any& param = {});
    void AttachEvent(eEventsKey strEventKey, const CommonEvent& attachEvent);
    void DetachEvent(eEventsKey strEventKey, const CommonEvent& attachEvent);

private:
    // The one empty handler every chain starts with.
    static const CommonEvent& DoNothing();
    // The key's chain, or nullptr after logging the missing-key line.
    CommonEvent* Find(eEventsKey key);
};
