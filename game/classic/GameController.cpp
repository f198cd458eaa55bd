#include "game/classic/GameController.h"

#include <algorithm>
#include <cstdio>

#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "game/audio/SoundController.h"
#include "game/classic/AdaptiveCamera.h"
#include "game/classic/Ball.h"
#include "game/classic/ClassicPrefs.h"
#include "game/classic/Shooter.h"
#include "game/services/SoundSwitches.h"

using namespace eng;

namespace {

void ReloadScene(World& world) { world.LoadScene(world.activeSceneName()); }

}  // namespace

void GameController::Awake() {
    data = this;
    world().time().timeScale = kPlayTimeScale;
    if (GameObject* s = world().Find("Shooter")) shooter = s->GetComponent<Shooter>();
    // The state is set before the broadcast, not after it: a mode controller
    // whose help panel is hidden by preference answers "ShowStartPanel" with
    // StartPlay at once, and a StartUp written afterwards would leave that run
    // playing in a state that ignores the pause key.
    gameState = State::StartUp;
    gameObject()->BroadcastMessage("ShowStartPanel");
    ApplyClassicSound(world(), SoundSwitches::ClassicSound(world()));
}

void GameController::OnEnable() {
    if (enabledBefore_) return;
    enabledBefore_ = true;
    if (shooter)
        shooter->inverseAim = world().System<ClassicPreferences>().GetInt(ClassicPrefs::kInverseAim,
                                                                          ClassicPrefs::kInverseAimDefault) == 1;
}

void GameController::Update() {
    if (AdaptiveCamera::extraMode && maxHeightTxt && shooter && shooter->currentBall) {
        if (Ball* b = shooter->currentBall->GetComponent<Ball>()) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.2f M", static_cast<double>(b->maxHeight));
            maxHeightTxt->text = buf;
        }
    }
    Input& input = world().System<Input>();
    if (input.GetKeyDown(KeyCode::Escape)) {
        if (settingsPanel && settingsPanel->activeSelf())
            settingsPanel->SetActive(false);  // back to the pause under it
        else togglePause();
    }
    // The player who switched away comes back to a paused game, not a lost run.
    if (input.focusLost() && gameState == State::InGame) togglePause();
    if (input.GetKey(KeyCode::R)) ReloadScene(world());
}

void GameController::StartPlay() {
    isPlaying = true;
    gameState = State::InGame;
    if (shooter) shooter->needBall = true;
    gameObject()->BroadcastMessage("HideStartPanel");
    AdaptiveCamera::extraMode = false;
}

void GameController::Complete() {
    if (completePanel) completePanel->SetActive(true);
    isPlaying = false;
    gameState = State::Complete;
    if (SoundController::data) SoundController::data->playGameOver();
}

void GameController::togglePause() {
    if (gameState == State::Complete || gameState == State::StartUp) return;
    isPlaying = !isPlaying;
    if (isPlaying && settingsPanel) settingsPanel->SetActive(false);
    if (pausePanel) pausePanel->SetActive(!isPlaying);
    world().time().timeScale = isPlaying ? kPlayTimeScale : 0.0f;
    gameState = isPlaying ? State::InGame : State::Paused;
}

void GameController::Restart() { ReloadScene(world()); }

void GameController::loadMenu() {
    world().time().timeScale = kPlayTimeScale;
    world().LoadScene("Menu");
}

void GameController::switchAim() {
    if (shooter) shooter->inverseAim = !shooter->inverseAim;
}

void GameController::openSettings() {
    if (gameState == State::Paused && settingsPanel) settingsPanel->SetActive(true);
}

bool GameController::inverseAim() const {
    // The shooter's own switch is the truth of this run (SWITCH AIM flips it alone).
    if (shooter) return shooter->inverseAim;
    return world().System<ClassicPreferences>().GetInt(ClassicPrefs::kInverseAim, ClassicPrefs::kInverseAimDefault) ==
           1;
}

void GameController::SetInverseAim(bool on) {
    world().System<ClassicPreferences>().SetInt(ClassicPrefs::kInverseAim, on ? 1 : 0);
    if (shooter) shooter->inverseAim = on;
}

void GameController::ApplySettings() { ApplyClassicSound(world(), SoundSwitches::ClassicSound(world())); }

void GameController::switchMaxHeightUI() {
    if (!maxHeightTxt) return;
    if (Transform* parent = maxHeightTxt->transform()->parent())
        parent->gameObject()->SetActive(AdaptiveCamera::extraMode);
}

void GameController::ClearPreferences() {
    world().System<ClassicPreferences>().DeleteAll();
    ReloadScene(world());
}
