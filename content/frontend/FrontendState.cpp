/*
 * Writes a snapshot of the player record, the shared play state and the menu into the JSON object
 * it is handed. The first two sections go in only if their key is absent, while the menu section
 * is written whenever reportMenu is set and a MainUI exists.
 */
#include "content/frontend/FrontendState.h"

#include "game/frontend/MainUI.h"
#include "game/services/DataManager.h"
#include "game/shared/GamePlayDatas.h"

using namespace eng;

namespace content::frontend {

void FrontendStateReporter::Describe(nlohmann::ordered_json& out) const {
    if (!out.contains("DataManager"))
        if (const DataManager* d = DataManager::_instance.get())
            out["DataManager"] = {{"bFirstGame", d->bFirstGame}, {"bIsSound", d->bIsSound},
                                  {"bIsMusic", d->bIsMusic},     {"bPostScore", d->bPostScore},
                                  {"bPostMeter", d->bPostMeter}, {"lBestScore", d->lBestScore},
                                  {"lBestMeter", d->lBestMeter}};
    // These are static fields, so this section needs no instance and is written even where
    // DataManager is missing.
    if (!out.contains("GamePlayDatas"))
        out["GamePlayDatas"] = {{"lScore", GamePlayDatas::lScore},
                                {"lMeter", GamePlayDatas::lMeter},
                                {"lBestMeter", GamePlayDatas::lBestMeter},
                                {"b_Sound", GamePlayDatas::b_Sound},
                                {"b_Music", GamePlayDatas::b_Music},
                                {"bCanPlayADS", GamePlayDatas::bCanPlayADS},
                                {"bGameOver", GamePlayDatas::bGameOver},
                                {"fThrowMaxPower", GamePlayDatas::fThrowMaxPower},
                                {"fDistanceThrowMaxPower", GamePlayDatas::fDistanceThrowMaxPower}};
    // Tested only after the shared sections, so a scene without the menu still reports those.
    if (!reportMenu) return;
    const MainUI* m = MainUI::_instance.get();
    if (!m) return;
    // activeSelf gives the object's own switch, so an icon under a hidden parent still counts as
    // shown; an empty reference reads as false.
    auto shown = [](const Ref<GameObject>& g) { return g && g->activeSelf(); };
    auto text = [](const Ref<Label>& l) { return l ? l->text : std::string(); };
    out["MainUI"] = {{"sprAudioOn", shown(m->sprAudioOn)},
                     {"sprAudioOff", shown(m->sprAudioOff)},
                     {"objBestScore", shown(m->objBestScore)},
                     {"txtBestScore", text(m->txtBestScore)},
                     {"objBestMeters", shown(m->objBestMeters)},
                     {"txtBestMeters", text(m->txtBestMeters)},
                     {"objBestClassic", shown(m->objBestClassic)},
                     {"txtBestClassic", text(m->txtBestClassic)},
                     {"ExitUI", shown(m->ExitUI)}};
}

}  // namespace content::frontend
