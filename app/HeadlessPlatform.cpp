#include "app/Platform.h"

#include "engine/cloth/Cloth.h"

namespace app {
namespace {

// No window, no GL, no audio device: frames advance by a fixed 1/60 s of
// simulated time, as fast as the machine runs them.
class HeadlessPlatform final : public Platform {
public:
    bool PumpEvents(eng::World&) override { return true; }
    float FrameDelta() override { return 1.0f / 60.0f; }
    bool Present(eng::World&, const std::string&) override { return true; }
    bool headless() const override { return true; }
};

}  // namespace

std::unique_ptr<Platform> MakeHeadlessPlatform(const Options& o, eng::World& world) {
    world.screen() = eng::Screen{o.width, o.height};
    // Nothing is drawn: the nets, which only show, are left hanging still.
    world.System<eng::ClothSystem>().SetSimulated(false);
    return std::make_unique<HeadlessPlatform>();
}

}  // namespace app
