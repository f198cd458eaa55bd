/*
 * Offers the kept best runs for watching and opens them on a thread of their own. A button only
 * leaves a request in WatchRequests; OpenBestRun decodes the kept bytes, starts a ReplayThread and
 * runs it up to the frame where the best run began. ReplayThread builds, steps and destroys its
 * ReplayRun on the worker, and Do passes work over through a single task slot guarded by the
 * mutex.
 */
#include "content/replay/WatchBestRun.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "content/shared/FrontendArt.h"
#include "engine/ui/UI.h"
#include "game/services/DataManager.h"

using namespace eng;

namespace content {
namespace {

// Shows its button while its best line shows and the record keeps that run.
// The store is read twice a second, not every frame.
class WatchBestRunButton final : public Component {
public:
    bool bMeter = false;
    Ref<GameObject> button;
    Ref<GameObject> line;
    // Tells "no line was given" from "the line is gone": with it set, a null line counts as
    // hidden.
    bool hasLine = false;

    void OnEnable() override { countdown_ = 0; }

    void Update() override {
        // From 0 the first Update checks at once; after that 29 return early and the 30th checks
        // again.
        if (--countdown_ > 0) return;
        countdown_ = 30;
        DataManager* record = DataManager::_instance.get();
        const bool lineShown = !hasLine || (line && line->activeSelf());
        const bool show = record && lineShown && !record->BestRunReplay(bMeter).empty();
        if (button && button->activeSelf() != show) button->SetActive(show);
    }

private:
    int countdown_ = 0;
};

}  // namespace

void AddWatchBestRunButton(World& world, Transform* parent, const std::string& name, const RectDef& rect, bool bMeter,
                           GameObject* line) {
    Button* b = frontend::MakeButton(world, parent, {name, rect, "Watch best run", frontend::kCard, Colors::white, 24});
    World* w = &world;
    b->onClick.AddListener([w, bMeter] { w->System<WatchRequests>().Ask(bMeter); });
    b->gameObject()->SetActive(false);
    // It sits on the parent, so hiding the button leaves the component's own object active.
    auto* c = parent->gameObject()->AddComponent<WatchBestRunButton>();
    c->bMeter = bMeter;
    c->button = b->gameObject();
    c->line = line;
    c->hasLine = line != nullptr;
}

void AddWatchBestRunButtons(World& world, Transform* parent, GameObject* scoreLine, GameObject* meterLine) {
    AddWatchBestRunButton(world, parent, "btnWatchBestScore",
                          RectDef::At({0, 1}, {64 + 330 + 16, -190}, {220, 66}, {0, 1}), false, scoreLine);
    AddWatchBestRunButton(world, parent, "btnWatchBestMeter",
                          RectDef::At({0, 1}, {64 + 330 + 16, -270}, {220, 66}, {0, 1}), true, meterLine);
}

// ---------------------------------------------------------------- ReplayThread
struct ReplayThread::Impl {
    std::mutex m;
    std::condition_variable cv;
    // Points at the caller's function, which stays alive because Do waits until this is null
    // again.
    const std::function<void(ReplayRun&)>* task = nullptr;
    bool quit = false;
    World* world = nullptr;
    std::thread thread;
};

ReplayThread::ReplayThread(Replay replay, bool headless) : impl_(std::make_unique<Impl>()) {
    Impl* s = impl_.get();
    bool ready = false;
    s->thread = std::thread([s, &ready, headless, r = std::move(replay)]() mutable {
        const Log::ThreadMute mute;
        ReplayRun run(std::move(r), headless);
        // Declared after run, so on leaving the mutex is released before the run is destroyed.
        std::unique_lock lock(s->m);
        s->world = &run.world();
        ready = true;
        s->cv.notify_all();
        for (;;) {
            s->cv.wait(lock, [s] { return s->task || s->quit; });
            if (s->quit) break;
            (*s->task)(run);
            s->task = nullptr;
            s->cv.notify_all();
        }
    });
    std::unique_lock lock(s->m);
    s->cv.wait(lock, [&ready] { return ready; });
}

ReplayThread::~ReplayThread() {
    {
        std::lock_guard lock(impl_->m);
        impl_->quit = true;
    }
    impl_->cv.notify_all();
    impl_->thread.join();
}

// The worker holds the mutex while f runs, so f must not call Do on the same ReplayThread. With
// one slot, calls must come one at a time.
void ReplayThread::Do(const std::function<void(ReplayRun&)>& f) {
    std::unique_lock lock(impl_->m);
    impl_->task = &f;
    impl_->cv.notify_all();
    impl_->cv.wait(lock, [this] { return impl_->task == nullptr; });
}

World& ReplayThread::world() { return *impl_->world; }

std::optional<BestRunView> OpenBestRun(bool bMeter) {
    DataManager* record = DataManager::_instance.get();
    const std::vector<uint8_t> bytes = record ? record->BestRunReplay(bMeter) : std::vector<uint8_t>{};
    ReplayReadResult read = DecodeReplay(bytes);
    if (!read.ok()) {
        Log::Warning("replay", std::string("best run cannot be watched: ") + ToString(read.fault));
        return std::nullopt;
    }
    BestRunView view;
    view.frames = read.replay->frames.size();
    const ReplayNamed* start = read.replay->header.FindClaim(claim::kRunStart);
    // A missing, zero or negative claim means watching starts at the first frame. A claim of 900
    // has frames 0 to 899 run before this function returns.
    view.runStart = start && start->value > 0 ? static_cast<size_t>(start->value) : 0;
    view.run = std::make_unique<ReplayThread>(std::move(*read.replay), true);
    view.run->Do([&](ReplayRun& r) { r.RunUpTo(view.runStart); });
    return view;
}

}  // namespace content
