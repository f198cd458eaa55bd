/*
 * Writes a snapshot of the game's state as JSON, one named section for each reporter. The first
 * reads static fields and the second reads the DataManager instance. The ordered type keeps keys
 * in the order they are inserted, so the order of the assignments is the order in the output.
 */
#include "content/shared/StateReporters.h"

#include "game/services/DataManager.h"
#include "game/shared/GamePlayDatas.h"

namespace content {

void GamePlayDatasReporter::Describe(nlohmann::ordered_json& out) const {
    auto& j = out["GamePlayDatas"];
    j["lScore"] = GamePlayDatas::lScore;
    j["lMeter"] = GamePlayDatas::lMeter;
    j["lBestMeter"] = GamePlayDatas::lBestMeter;
    j["b_Sound"] = GamePlayDatas::b_Sound;
    j["b_Music"] = GamePlayDatas::b_Music;
    j["bCanPlayADS"] = GamePlayDatas::bCanPlayADS;
    j["bGameOver"] = GamePlayDatas::bGameOver;
    j["fThrowMaxPower"] = GamePlayDatas::fThrowMaxPower;
    j["fDistanceThrowMaxPower"] = GamePlayDatas::fDistanceThrowMaxPower;
}

void DataManagerReporter::Describe(nlohmann::ordered_json& out) const {
    const DataManager* d = DataManager::_instance.get();
    // Leaves before the section is touched, since indexing by a new key would insert a null entry.
    // Without a record the output has no "DataManager" key at all.
    if (!d) return;
    auto& j = out["DataManager"];
    j["bFirstGame"] = d->bFirstGame;
    j["bIsSound"] = d->bIsSound;
    j["bIsMusic"] = d->bIsMusic;
    j["bPostScore"] = d->bPostScore;
    j["bPostMeter"] = d->bPostMeter;
    j["lBestScore"] = d->lBestScore;
    j["lBestMeter"] = d->lBestMeter;
}

}  // namespace content
