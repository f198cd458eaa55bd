// "Watch best run": the menu's buttons beside the best lines, shown when the
// record keeps that best's run, and the request they leave for the app,
// which plays the run in a world of its own and comes back.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "content/replay/ReplayRun.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UI.h"

namespace content {

// What the buttons ask; the app takes it after the frame.
class WatchRequests final : public eng::WorldSystem {
public:
    explicit WatchRequests(eng::World&) {}
    void Ask(bool bMeter) { asked_ = bMeter; }
    // The mode asked for (true: Distance), once.
    std::optional<bool> Take() {
        std::optional<bool> a = asked_;
        asked_.reset();
        return a;
    }

private:
    std::optional<bool> asked_;
};

// A "Watch best run" button under parent, shown while parent is active, the
// line given (if any) is too, and the mode's best has a kept run.
void AddWatchBestRunButton(eng::World& world, eng::Transform* parent, const std::string& name, const eng::RectDef& rect,
                           bool bMeter, eng::GameObject* line = nullptr);
// The menu's: "btnWatchBestScore" and "btnWatchBestMeter" to the right of the
// two best lines.
void AddWatchBestRunButtons(eng::World& world, eng::Transform* parent, eng::GameObject* scoreLine,
                            eng::GameObject* meterLine);

// A replay running on a thread of its own (so its game state is its own,
// beside the live game's on this thread), stepped from this thread: between
// two calls of Do nothing runs there, and this thread may draw its world.
class ReplayThread {
public:
    // headless: silent (the app's own sound device may be in use).
    ReplayThread(eng::Replay replay, bool headless);
    ~ReplayThread();
    ReplayThread(const ReplayThread&) = delete;
    ReplayThread& operator=(const ReplayThread&) = delete;
    // Runs f with the replay on its thread and waits for it.
    void Do(const std::function<void(ReplayRun&)>& f);
    eng::World& world();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The record's kept run of a mode, in a thread of its own, silent (the
// app's sound device is the live game's), the part of the session before
// that run (the menu, earlier runs) already run unseen. Nothing, with a log
// line, when the record keeps none that reads.
struct BestRunView {
    std::unique_ptr<ReplayThread> run;
    size_t frames = 0;    // of the whole kept session
    size_t runStart = 0;  // the frame its run began: where watching starts
};
std::optional<BestRunView> OpenBestRun(bool bMeter);

}  // namespace content
