// What the play-mode fixtures share: a world with the play layers, the
// pointer camera (x 0..100, y 0..100 on a 1000 x 1000 screen, so a world
// point maps to pixels by hand), frame stepping, pointer drags given in
// world units, tagged boxes, a score pop-up template and the effect player
// that records its slots instead of spawning sound objects.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "game/audio/SoundEFX.h"
#include "game/playui/ShowScore.h"

namespace playtest {

using namespace eng;

// Records the effect slots played instead of spawning sound objects.
class RecordingSoundEFX : public SoundEFX {
public:
    std::vector<std::pair<int, float>> plays;
    void PlayClipNoLoop(int nIndex, float fVolum) override { plays.emplace_back(nIndex, fVolum); }
    std::vector<int> Slots() const {
        std::vector<int> s;
        for (auto& p : plays) s.push_back(p.first);
        return s;
    }
};

// 0.1 world units per pixel under the pointer camera.
inline constexpr float kUnitsPerPixel = 0.1f;
inline Vector2 PixelOf(Vector2 worldXY) { return worldXY / kUnitsPerPixel; }

class PlayFixture : public ::testing::Test {
protected:
    // "Ball", "InOrNoIn" and "SADS", as the play scenes define them.
    void DefineLayers() {
        for (const char* layer : {"Ball", "InOrNoIn", "SADS"}) world.DefineLayer(layer);
    }

    // The main camera of the pointer mapping; the world's screen is kScreen.
    static constexpr Screen kScreen{1000, 1000};
    Camera* MakePointerCamera() {
        GameObject* camObj = world.CreateGameObject("Main Camera");
        camObj->SetTag("MainCamera");
        camObj->transform()->SetPosition(Vector3(50, 50, -10));
        Camera* cam = camObj->AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 50;
        return cam;
    }

    static GameObject* MakeScorePopup(World& w, const std::string& item) {
        GameObject* g = w.CreateGameObject(item);
        ShowScore* s = g->AddComponent<ShowScore>();
        s->txtScore = w.CreateGameObject("Text", g->transform())->AddComponent<TextMesh>();
        return g;
    }

    // ---------------------------------------------------------------- driving
    void Frame() { world.Tick(Time::kFixedDeltaTime); }  // one frame = one physics step
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Run(float seconds) { Frames(static_cast<int>(seconds / Time::kFixedDeltaTime + 0.5f)); }
    void Press(Vector2 worldXY) {
        input->Queue(InputEvent::TouchDown(PixelOf(worldXY)));
        Frame();
    }
    void MoveTo(Vector2 worldXY) {
        input->Queue(InputEvent::TouchMove(PixelOf(worldXY)));
        Frame();
    }
    void Release(Vector2 worldXY) {
        input->Queue(InputEvent::TouchUp(PixelOf(worldXY)));
        Frame();
    }
    // Press, one move to the end point (an aim step sees it), release there.
    void Drag(Vector2 fromWorld, Vector2 toWorld) {
        Press(fromWorld);
        MoveTo(toWorld);
        Release(toWorld);
    }

    // A static trigger box (or solid box) with a tag, centre in world units.
    GameObject* Volume(const std::string& tag, Vector3 centre, Vector3 size, bool trigger = true) {
        GameObject* g = world.CreateGameObject(tag);
        g->SetTag(tag);
        g->transform()->SetPosition(centre);
        BoxCollider* box = g->AddComponent<BoxCollider>(size);
        box->SetTrigger(trigger);
        return g;
    }

    World world;
    PhysicsWorld* physics = nullptr;
    Input* input = nullptr;
};

}  // namespace playtest
