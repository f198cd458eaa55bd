// A small classic play scene for the mode-rule tests: the game controller,
// the shooter, then a mode controller on the game controller's object (the
// order the scenes make them in), the shooter (no ball template: the rules are driven by
// calling their ball-event handlers, or by raising the ball events), the rim
// "ring" at the spot the ring bonus puts back, a spawn box, a canvas of
// labels that pulse (each with a Transformer) and the help panel.
// Preferences are memory-only; the statics the classic classes share
// process-wide are put back before each test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "game/classic/AdaptiveCamera.h"
#include "game/classic/Ball.h"
#include "game/classic/ClassicPrefs.h"
#include "game/classic/GameController.h"
#include "game/classic/Shooter.h"
#include "game/classic/Transformer.h"

namespace classicrules {

using namespace eng;

inline const Vector3 kRingLocal{1.2f, 9.51f, 0};

class RulesFixture : public ::testing::Test {
protected:
    static constexpr const char* kScene = "rulesCourt";

    void SetUp() override {
        Random::Seed(11);
        ResetStatics();
        w.screen() = Screen{1280, 720};
    }
    void TearDown() override { ResetStatics(); }
    static void ResetStatics() {
        Shooter::aimDotsNum = 60;
        AdaptiveCamera::extraMode = false;
        AdaptiveCamera::needResize = false;
        AdaptiveCamera::colorChanged = false;
        AdaptiveCamera::currentLerpTime = 0;
        AdaptiveCamera::thisCamera.reset();
        GameController::data.reset();
    }

    ClassicPreferences& prefs() { return w.System<ClassicPreferences>(); }

    // A label on the canvas that pulses like the scenes' texts.
    Label* MakeLabel(const std::string& name, bool active = true) {
        GameObject* g = w.CreateGameObject(name, canvas->transform());
        g->AddComponent<RectTransform>()->Apply(RectDef::At({0.5f, 0.5f}, {0, 0}, {300, 60}));
        Label* l = g->AddComponent<Label>();
        g->AddComponent<Transformer>();
        if (!active) g->SetActive(false);
        return l;
    }

    // Builds and loads the scene; `fields` sets the mode controller's scene
    // data, `more` adds objects (both run inside the scene build).
    template <class C>
    C* Build(std::function<void(C&)> fields = {}, std::function<void()> more = {}) {
        C* made = nullptr;
        w.RegisterScene(kScene, [&](World&) {
            canvas = w.CreateGameObject("Canvas");
            canvas->AddComponent<Canvas>();
            startPanel = w.CreateGameObject("StartPanel", canvas->transform());
            startPanel->SetActive(false);

            GameObject* gcObj = w.CreateGameObject("GameController");
            gcObj->AddComponent<AudioSource>();
            gc = gcObj->AddComponent<GameController>();
            gc->completePanel = w.CreateGameObject("CompletePanel", canvas->transform());
            gc->completePanel->SetActive(false);
            gc->pausePanel = w.CreateGameObject("PausePanel", canvas->transform());
            gc->pausePanel->SetActive(false);
            readout = w.CreateGameObject("MaxHeight", canvas->transform());
            gc->maxHeightTxt = w.CreateGameObject("maxHeightTxt", readout->transform())->AddComponent<Label>();
            readout->SetActive(false);

            GameObject* court = w.CreateGameObject("Court");
            ring = w.CreateGameObject("ring", court->transform());
            ring->SetTag("ring");
            ring->transform()->SetLocalPosition(kRingLocal);
            spawnObj = w.CreateGameObject("SpawnArea");
            spawn = spawnObj->AddComponent<BoxCollider>(Vector3(20, 6, 1));
            spawn->SetTrigger(true);

            shooter = w.CreateGameObject("Shooter")->AddComponent<Shooter>();
            made = gcObj->AddComponent<C>();
            made->startPanel = startPanel;
            if (fields) fields(*made);
            if (more) more();
        });
        w.LoadScene(kScene);
        return made;
    }

    // Frames of `gameSeconds` game time each 0.02 s (the world runs at the
    // classic time scale, 1.5, or 0 while paused: then real 0.02 s frames).
    void GameFrames(int n) {
        for (int i = 0; i < n; ++i) {
            const float scale = w.time().timeScale;
            w.Tick(scale > 0 ? Time::kFixedDeltaTime / scale : Time::kFixedDeltaTime);
        }
    }
    void RunGame(float seconds) { GameFrames(static_cast<int>(seconds / Time::kFixedDeltaTime + 0.5f)); }

    World w;
    GameObject* canvas = nullptr;
    GameObject* startPanel = nullptr;
    GameObject* readout = nullptr;
    GameObject* ring = nullptr;
    GameObject* spawnObj = nullptr;
    BoxCollider* spawn = nullptr;
    GameController* gc = nullptr;
    Shooter* shooter = nullptr;
};

}  // namespace classicrules
