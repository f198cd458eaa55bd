#include "game/frontend/ResetAllData.h"

#include "game/classic/ClassicPrefs.h"
#include "game/frontend/MainUI.h"
#include "game/services/DataManager.h"
#include "game/services/PlayerSettings.h"

using namespace eng;

void ResetAllData::Awake() {
    if (objConfirm) objConfirm->SetActive(false);
    CallOnClick(btnYes.get(), this, &ResetAllData::OnYes);
    CallOnClick(btnNo.get(), this, &ResetAllData::OnNo);
}

void ResetAllData::OnClick() {
    if (objConfirm) objConfirm->SetActive(true);
}

void ResetAllData::OnYes() {
    if (objConfirm) objConfirm->SetActive(false);
    DebugLog("ResetallData");
    DataManager* data = DataManager::_instance.get();
    if (!data) return;
    // The defaults of the record, as a first start has them.
    data->bFirstGame = true;
    data->bIsSound = true;
    data->bIsMusic = true;
    data->bPostScore = false;
    data->bPostMeter = false;
    data->lBestScore = 0;
    data->lBestMeter = 0;
    data->SaveAllData(DataManager::Bests::Replace);  // lowered on purpose, not merged
    // The settings the record does not hold go back too; the switches, now
    // on, are applied at once (the menu tune starts again if it was off).
    PlayerSettings& settings = world().System<PlayerSettings>();
    settings.ResetToDefaults();
    settings.SetSound(true);
    settings.SetMusic(true);
    // The classic modes' bests and choices as well: their bests show on this
    // menu, under CLASSIC, and "erase your bests" must not leave them there.
    // Their sound key goes with them; the record's switch writes it back.
    world().System<ClassicPreferences>().DeleteAll();
    if (MainUI::_instance) MainUI::_instance->InitAll();
}

void ResetAllData::OnNo() {
    if (objConfirm) objConfirm->SetActive(false);
}
