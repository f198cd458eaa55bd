#include "content/replay/WatchBestRun.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "content/frontend/FrontendArt.h"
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

    void Update() override {
        if (--countdown_ > 0) return;
        countdown_ = 30;
        DataManager* record = DataManager::_instance.get();
        const bool show = record && line && line->activeSelf() && !record->BestRunReplay(bMeter).empty();
        if (button && button->activeSelf() != show) button->SetActive(show);
    }

private:
    int countdown_ = 0;
};

}  // namespace

void AddWatchBestRunButtons(World& world, Transform* parent, GameObject* scoreLine, GameObject* meterLine) {
    struct Row {
        const char* name;
        GameObject* line;
        float y;
        bool bMeter;
    };
    for (const Row& r : {Row{"btnWatchBestScore", scoreLine, -190, false}, Row{"btnWatchBestMeter", meterLine, -270, true}}) {
        Button* b = frontend::MakeButton(world, parent,
                                         {r.name, RectDef::At({0, 1}, {64 + 330 + 16, r.y}, {220, 66}, {0, 1}),
                                          "Watch best run", frontend::kCard, Colors::white, 24});
        World* w = &world;
        const bool meter = r.bMeter;
        b->onClick.AddListener([w, meter] { w->System<WatchRequests>().Ask(meter); });
        b->gameObject()->SetActive(false);
        auto* c = parent->gameObject()->AddComponent<WatchBestRunButton>();
        c->bMeter = r.bMeter;
        c->button = b->gameObject();
        c->line = r.line;
    }
}

// ---------------------------------------------------------------- ReplayThread
struct ReplayThread::Impl {
    std::mutex m;
    std::condition_variable cv;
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

void ReplayThread::Do(const std::function<void(ReplayRun&)>& f) {
    std::unique_lock lock(impl_->m);
    impl_->task = &f;
    impl_->cv.notify_all();
    impl_->cv.wait(lock, [this] { return impl_->task == nullptr; });
}

World& ReplayThread::world() { return *impl_->world; }

}  // namespace content
