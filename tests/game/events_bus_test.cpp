// The event bus: its table before and after Init, chains in attach order,
// detaching one occurrence, the missing-key error line, and the once-per-
// process build by InitEventMgr.
#include <any>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/scene/Scene.h"
#include "game/events/EventsMgr.h"
#include "game/events/InitEventMgr.h"

namespace {

using namespace eng;

// Error lines written while it lives.
struct ErrorLines {
    // Filled by the sink while the object lives; tests compare it with the exact texts expected,
    // in the order logged.
    std::vector<std::string> lines;
    int sink;
    ErrorLines() {
        // The callback holds this object's address, so an ErrorLines must stay where it was built:
        // a copy or a move would leave the sink writing to the old one.
        sink = Log::AddSink([this](const LogLine& l) {
            if (l.level == LogLevel::Error) lines.push_back(l.text);
        });
    }
    // The destructor body runs before `lines` is destroyed, so the sink is gone before the vector
    // it writes to. Without the removal, a later test's error would write into a dead object.
    ~ErrorLines() { Log::RemoveSink(sink); }
};

TEST(EventsBus, AfterInitEveryKeyIsPresentAndRaisingAnUnattendedKeyDoesNothing) {
    EventsMgr bus;
    bus.Init();
    ASSERT_EQ(bus.m_dicEvents.size(), 58u);
    // Built after Init, so just the lines logged by the raises below are counted.
    ErrorLines errors;
    for (int i = 0; i < 58; ++i) {
        const auto key = static_cast<eEventsKey>(i);
        // The size check and this loop together fix the key set: 58 entries with 0 to 57 all
        // present leave no room for another key.
        ASSERT_EQ(bus.m_dicEvents.count(key), 1u) << EventsKeyName(key);
        bus.TriigerEvent(key, 7);
    }
    EXPECT_TRUE(errors.lines.empty());
}

TEST(EventsBus, KeysKeepTheirValuesAtBothEndsAndInTheMiddle) {
    EXPECT_EQ(static_cast<int>(eEventsKey::DoorOpen), 0);
    EXPECT_EQ(static_cast<int>(eEventsKey::PistolPower), 9);
    EXPECT_EQ(static_cast<int>(eEventsKey::ZhaohuanEnemy), 41);
    EXPECT_EQ(static_cast<int>(eEventsKey::CloseDealyUI), 57);
    EXPECT_EQ(EventsKeyName(eEventsKey::GravitationalGunRange), "GravitationalGunRange");
    // 58 is one past CloseDealyUI, the last key, so this is the first value outside the table.
    EXPECT_EQ(EventsKeyName(static_cast<eEventsKey>(58)), "");
}

TEST(EventsBus, ChainCallsInAttachOrderWithTheArgumentPassedThrough) {
    EventsMgr bus;
    bus.Init();
    std::vector<std::string> calls;
    int payload = 0;
    const int* seen = nullptr;
    EventsMgr::CommonEvent a = [&](const std::any& d) {
        calls.push_back("a");
        // any_cast needs the exact stored type: `&payload` travels as int*, and asking for const
        // int* here would throw bad_any_cast.
        seen = std::any_cast<int*>(d);
    };
    EventsMgr::CommonEvent b = [&](const std::any&) { calls.push_back("b"); };
    // Attaching b on both sides of a makes the order telling: a bus that dropped duplicates or
    // grouped equal handlers could not give b, a, b.
    bus.AttachEvent(eEventsKey::WaveUIOpen, b);
    bus.AttachEvent(eEventsKey::WaveUIOpen, a);
    bus.AttachEvent(eEventsKey::WaveUIOpen, b);
    bus.TriigerEvent(eEventsKey::WaveUIOpen, &payload);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a", "b"}));
    EXPECT_EQ(seen, &payload);
    // Other keys are not touched.
    calls.clear();
    bus.TriigerEvent(eEventsKey::WaveUIClose, &payload);
    EXPECT_TRUE(calls.empty());
}

TEST(EventsBus, TwiceAttachedCallsTwiceAndOneDetachRemovesTheLastOfThem) {
    EventsMgr bus;
    bus.Init();
    std::vector<std::string> calls;
    EventsMgr::CommonEvent h = [&](const std::any&) { calls.push_back("h"); };
    EventsMgr::CommonEvent other = [&](const std::any&) { calls.push_back("o"); };
    bus.AttachEvent(eEventsKey::ShowEndUI, h);
    bus.AttachEvent(eEventsKey::ShowEndUI, other);
    bus.AttachEvent(eEventsKey::ShowEndUI, h);
    bus.TriigerEvent(eEventsKey::ShowEndUI);
    EXPECT_EQ(calls, (std::vector<std::string>{"h", "o", "h"}));

    calls.clear();
    bus.DetachEvent(eEventsKey::ShowEndUI, h);
    bus.TriigerEvent(eEventsKey::ShowEndUI);
    EXPECT_EQ(calls, (std::vector<std::string>{"h", "o"}));  // the last occurrence went

    // A handler never attached, even one doing the same, leaves the chain alone.
    calls.clear();
    // Handlers are matched by identity, not by effect: this one also records "h", yet it is a
    // separate object, so the chain h, o stays whole.
    bus.DetachEvent(eEventsKey::ShowEndUI, EventsMgr::CommonEvent([&](const std::any&) { calls.push_back("h"); }));
    bus.TriigerEvent(eEventsKey::ShowEndUI);
    EXPECT_EQ(calls, (std::vector<std::string>{"h", "o"}));

    calls.clear();
    bus.DetachEvent(eEventsKey::ShowEndUI, h);
    bus.DetachEvent(eEventsKey::ShowEndUI, h);  // no more of it: unchanged
    bus.TriigerEvent(eEventsKey::ShowEndUI);
    EXPECT_EQ(calls, (std::vector<std::string>{"o"}));
}

TEST(EventsBus, AChainAttachedAsOneIsDetachedAsOneRun) {
    EventsMgr bus;
    bus.Init();
    std::string calls;
    EventsMgr::CommonEvent x = [&](const std::any&) { calls += "x"; };
    EventsMgr::CommonEvent y = [&](const std::any&) { calls += "y"; };
    // Combine yields one event that calls x and then y; attaching it puts both into the chain,
    // which becomes x, y, y, x after the two attaches that follow.
    const EventsMgr::CommonEvent xy = x.Combine(y);
    bus.AttachEvent(eEventsKey::ReShowWay, xy);
    bus.AttachEvent(eEventsKey::ReShowWay, y);
    bus.AttachEvent(eEventsKey::ReShowWay, x);
    bus.TriigerEvent(eEventsKey::ReShowWay);
    EXPECT_EQ(calls, "xyyx");
    // "y x" is not the run "x y": only the attached run goes.
    bus.DetachEvent(eEventsKey::ReShowWay, xy);
    calls.clear();
    bus.TriigerEvent(eEventsKey::ReShowWay);
    // The result tells run removal from single removal: taking the run x, y off x, y, y, x leaves
    // y, x, while removing the last x and then the last y would leave x, y.
    EXPECT_EQ(calls, "yx");
}

TEST(EventsBus, BeforeInitEveryCallLogsTheKeyAndChangesNothing) {
    EventsMgr bus;
    ErrorLines errors;
    int calls = 0;
    EventsMgr::CommonEvent h = [&](const std::any&) { ++calls; };
    bus.AttachEvent(eEventsKey::OpenFlag, h);
    bus.TriigerEvent(eEventsKey::CloseDealyUI, 1);
    bus.DetachEvent(eEventsKey::DoorOpen, h);
    // The fixed text says that no such event is defined, and the key's name follows it. Attach,
    // raise and detach each log one line, in call order.
    EXPECT_EQ(errors.lines, (std::vector<std::string>{"没有这个定义的事件:OpenFlag", "没有这个定义的事件:CloseDealyUI",
                                                      "没有这个定义的事件:DoorOpen"}));
    EXPECT_TRUE(bus.m_dicEvents.empty());
    // Init afterwards starts from the do-nothing chain: the early attach was not kept.
    bus.Init();
    bus.TriigerEvent(eEventsKey::OpenFlag);
    EXPECT_EQ(calls, 0);
}

TEST(EventsBus, InitRebuildsTheTableDroppingAttachedHandlers) {
    EventsMgr bus;
    bus.Init();
    int calls = 0;
    // The second Init must replace this chain and not just add missing keys, or the raise would
    // count 1.
    bus.AttachEvent(eEventsKey::UIShowGold, EventsMgr::CommonEvent([&](const std::any&) { ++calls; }));
    bus.Init();
    bus.TriigerEvent(eEventsKey::UIShowGold);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(bus.m_dicEvents.size(), 58u);
}

TEST(EventsBus, AHandlerThatDetachesItselfFinishesTheRoundItIsIn) {
    EventsMgr bus;
    bus.Init();
    std::string calls;
    EventsMgr::CommonEvent second = [&](const std::any&) { calls += "2"; };
    EventsMgr::CommonEvent first;
    first = [&](const std::any&) {
        calls += "1";
        // The chain is changed while it is being called. The round under way still reaches
        // `second`, giving "12"; the next round calls `first` alone, giving "121", and its
        // repeated detach finds nothing to remove.
        bus.DetachEvent(eEventsKey::StartShowWay, second);
    };
    bus.AttachEvent(eEventsKey::StartShowWay, first);
    bus.AttachEvent(eEventsKey::StartShowWay, second);
    bus.TriigerEvent(eEventsKey::StartShowWay);
    EXPECT_EQ(calls, "12");
    bus.TriigerEvent(eEventsKey::StartShowWay);
    EXPECT_EQ(calls, "121");
}

// ---------------------------------------------------------------- InitEventMgr

TEST(EventsInit, FirstComponentBuildsTheBusAndALaterSceneCopyKeepsItsHandlers) {
    // The flag and the instance are static and outlive each test, so both are cleared here; with
    // the flag left true, the component would build no table.
    InitEventMgr::bInitEvent = false;
    EventsMgr::instance.reset();
    World world;
    world.CreateGameObject("Events")->AddComponent<InitEventMgr>();
    EXPECT_TRUE(InitEventMgr::bInitEvent);
    EventsMgr& bus = EventsMgr::GetInstance();
    ASSERT_EQ(bus.m_dicEvents.size(), 58u);

    int calls = 0;
    bus.AttachEvent(eEventsKey::DoorOpen, EventsMgr::CommonEvent([&](const std::any&) { ++calls; }));
    // The later scene holds its own InitEventMgr, which finds the flag set. Had it run Init again,
    // the DoorOpen handler would be lost and `calls` would stay 0.
    world.RegisterScene("Later", [](World& w) { w.CreateGameObject("Events")->AddComponent<InitEventMgr>(); });
    world.LoadScene("Later");
    world.Tick(0.02f);
    EXPECT_EQ(&EventsMgr::GetInstance(), &bus);
    EventsMgr::GetInstance().TriigerEvent(eEventsKey::DoorOpen);
    EXPECT_EQ(calls, 1);
    EventsMgr::instance.reset();  // its handler refers to this test's locals
}

TEST(EventsInit, WithTheFlagAlreadySetNoTableIsBuilt) {
    InitEventMgr::bInitEvent = true;
    EventsMgr::instance.reset();
    World world;
    world.CreateGameObject("Events")->AddComponent<InitEventMgr>();
    // GetInstance makes a new bus after the reset, but its table stays empty because Init is what
    // fills it, and the set flag kept the component from calling it.
    EXPECT_TRUE(EventsMgr::GetInstance().m_dicEvents.empty());
    // The flag is still true after this test, so one that needs the table built must clear it
    // first, as the test above does.
    EventsMgr::instance.reset();
}

}  // namespace
