/*
 * Fills the menu panel from the player record and the classic preferences, and turns its buttons
 * into scene loads, the sound flip or the leaderboard. Awake publishes the instance, OnEnable
 * attaches the handlers, and InitAll, called from outside, draws the stored values. Update only
 * listens for the key, so code that changes the record must call InitAll again, as ResetAllData
 * does.
 */
#include "game/frontend/MainUI.h"

#include <string>

#include "engine/input/Input.h"
#include "game/classic/ClassicPrefs.h"
#include "game/frontend/SceneGlobal.h"
#include "game/services/DataManager.h"
#include "game/services/GoogleManager.h"
#include "game/services/SoundSwitches.h"

using namespace eng;

void MainUI::Awake() { _instance = this; }

void MainUI::OnEnable() {
    // Enabling the panel again must not add a second set of listeners: with two, one tap on the
    // sound button would flip the switch twice and end where it began.
    if (bHandlersAttached_) return;
    bHandlersAttached_ = true;
    CallOnClick(btnArcade.get(), this, &MainUI::OnStartArcade);
    CallOnClick(btnDistance.get(), this, &MainUI::OnDistance);
    CallOnClick(btnAudio.get(), this, &MainUI::OnAudio);
    CallOnClick(btnGoogle.get(), this, &MainUI::OnGoogle);
    CallOnClick(btnClassic.get(), this, &MainUI::OnClassic);
}

void MainUI::Update() {
    // Held, not just pressed: the dialog stays up while the key is down and
    // showing it again changes nothing; only No hides it.
    if (world().System<Input>().GetKey(KeyCode::Escape))
        if (GameObject* dialog = ExitUI.get()) dialog->SetActive(true);
}

void MainUI::InitAll() {
    LoadAudio();
    LoadBest();
}

void MainUI::ShowAudioIcons(bool bSoundOn) {
    if (GameObject* on = sprAudioOn.get()) on->SetActive(bSoundOn);
    if (GameObject* off = sprAudioOff.get()) off->SetActive(!bSoundOn);
}

void MainUI::LoadAudio() {
    if (DataManager* data = DataManager::_instance.get()) ShowAudioIcons(data->bIsSound);
}

void MainUI::LoadBest() {
    DataManager* data = DataManager::_instance.get();
    if (!data) return;
    // A best of 0 means none yet, so its container is hidden. Container and label are tested
    // separately, so a scene may leave either unset.
    if (data->lBestScore >= 1) {
        if (Label* t = txtBestScore.get()) t->text = "Best " + std::to_string(data->lBestScore);
        if (GameObject* o = objBestScore.get()) o->SetActive(true);
    } else if (GameObject* o = objBestScore.get()) {
        o->SetActive(false);
    }
    if (data->lBestMeter >= 1) {
        if (Label* t = txtBestMeters.get()) t->text = "Best " + std::to_string(data->lBestMeter) + "m";
        if (GameObject* o = objBestMeters.get()) o->SetActive(true);
    } else if (GameObject* o = objBestMeters.get()) {
        o->SetActive(false);
    }
    const auto& prefs = world().System<ClassicPreferences>();
    const std::string classic = ClassicBestsText(
        prefs.GetInt(ClassicPrefs::kArcadeBestScore, ClassicPrefs::kArcadeBestScoreDefault),
        prefs.GetInt(ClassicPrefs::kTimeAttackBestScore, ClassicPrefs::kTimeAttackBestScoreDefault),
        prefs.GetInt(ClassicPrefs::kDistanceBestScore, ClassicPrefs::kDistanceBestScoreCompareDefault));
    // With no classic best the label keeps its old text; hiding the container below is what takes
    // it off the screen.
    if (!classic.empty())
        if (Label* t = txtBestClassic.get()) t->text = classic;
    if (GameObject* o = objBestClassic.get()) o->SetActive(!classic.empty());
}

std::string MainUI::ClassicBestsText(int64_t arcade, int64_t timeAttack, int64_t distance) {
    std::string text;
    // The line break goes before each line except the first, so 120, 0 and 7 give "Arcade 120" and
    // "Distance 7m" with no blank line between or after them.
    auto add = [&text](const std::string& line) { text += (text.empty() ? "" : "\n") + line; };
    if (arcade >= 1) add("Arcade " + std::to_string(arcade));
    if (timeAttack >= 1) add("Time Attack " + std::to_string(timeAttack));
    if (distance >= 1) add("Distance " + std::to_string(distance) + "m");
    return text;
}

void MainUI::OnStartArcade() { SceneGlobal::LoadViaLoading("PlayArcade"); }

void MainUI::OnDistance() { SceneGlobal::LoadViaLoading("Distance"); }

void MainUI::OnClassic() { SceneGlobal::LoadViaLoading("Menu"); }

void MainUI::OnAudio() {
    DataManager* data = DataManager::_instance.get();
    if (!data) return;
    // Worked out once, before the record changes, so the switches and the icons get the same
    // value.
    const bool bSoundOn = !data->bIsSound;
    // The record's bIsSound and GamePlayDatas::b_Sound, and the classic
    // modes' own sound switch with them: one switch for the whole game.
    SoundSwitches::SetEffects(world(), bSoundOn);
    ShowAudioIcons(bSoundOn);
}

void MainUI::OnGoogle() {
    if (GoogleManager* g = GoogleManager::_instance.get()) g->ShowGoogleLeaderboardUI();
}
