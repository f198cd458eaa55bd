#include "game/play/PlayRun.h"

#include "game/playui/UIManager.h"
#include "game/shared/GamePlayDatas.h"
#include "game/shared/PlayFeedback.h"

namespace PlayRun {

void End(eng::World& world, DataManager::Board board, int64_t count) {
    // A ball that ends after the run is over asks again: the panel opens once.
    if (GamePlayDatas::bGameOver) return;
    GamePlayDatas::bGameOver = true;
    if (PlayFeedback* fb = PlayFeedback::Of(world)) fb->GameOver(count);
    if (DataManager* data = DataManager::_instance.get()) {
        data->PostBest(board, count);
        data->SaveAllData();
    }
    if (UIManager::_instance) UIManager::_instance->ShowFailedUI();
}

}  // namespace PlayRun
