// Draws the local ad network's overlay over a plain court-coloured frame and
// writes a screenshot: the interstitial card two seconds in, with the banner
// strip at the top.
//
//   ad_overlay_shot OUT.png [interstitial|rewarded]
//
// Needs a display (run under xvfb-run -a) or SDL's offscreen driver.
#include <cstdio>
#include <string>

#include "engine/gl/GL.h"
#include "engine/services/Services.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [interstitial|rewarded]\n", argv[0]);
        return 2;
    }
    const bool rewarded = argc > 2 && std::string(argv[2]) == "rewarded";
    eng::GLWindowSettings ws;
    ws.hidden = true;
    ws.vsync = false;
    auto made = eng::GLWindow::Create(ws);
    if (!made) {
        std::fprintf(stderr, "%s\n", made.message.c_str());
        return 1;
    }
    eng::GLRenderer renderer(*made.window);
    eng::World world;
    made.window->SyncScreen(world);

    eng::GameObject* cam = world.CreateGameObject("Main Camera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<eng::Camera>()->backgroundColor = {0.55f, 0.36f, 0.2f, 1};

    eng::AdOverlay::Create(world);
    eng::LocalAdNetwork& ads = world.System<eng::LocalAdNetwork>();
    ads.settings().forcedLoads = {{.fill = true, .latency = 0}, {.fill = true, .latency = 0}};
    ads.Initialize("local", true, nullptr);
    ads.Tick(1);
    const std::string unit = rewarded ? "Rewarded_Android" : "Interstitial_Android";
    ads.Load(unit, nullptr);
    ads.SetBannerPosition(eng::BannerPosition::TopCenter);
    ads.LoadBanner("Banner_Android", {});
    ads.ShowBanner("Banner_Android");
    ads.Tick(0);
    ads.Show(unit, nullptr);
    for (int i = 0; i < 120; ++i) eng::RunSuspendedFrame(world, 1.0f / 60);
    renderer.Render(world);
    const bool ok = renderer.SaveScreenshot(argv[1]);
    made.window->Swap();
    return ok ? 0 : 1;
}
