/*
 * Writes the count, then lifts the moving part for half a second; the tween's completion hides
 * that part and returns the whole object to the pool.
 */
#include "game/playui/AddBallShow.h"

#include "engine/pool/Pool.h"
#include "engine/tween/Tween.h"
#include "game/pools/PoolsManager.h"

using namespace eng;

void AddBallShow::SetShowBalls(int nBalls) {
    if (txtBall) txtBall->text = std::string("+").append(std::to_string(nBalls));
    if (!tranMove) return;
    // A reused pop-up may still carry a tween, whose completion would cut this showing short.
    Tweens::Kill(tranMove);
    tranMove->gameObject()->SetActive(true);
    tranMove->SetLocalPosition(Vector3(0));
    Tweens::LocalMoveYTo(tranMove, 1.2f, 0.5f).OnComplete([this] { MoveEnd(); });
}

void AddBallShow::MoveEnd() {
    if (tranMove) {
        tranMove->gameObject()->SetActive(false);
        tranMove->SetLocalPosition(Vector3(0));
    }
    ObjectPool* pool = PoolsManager::ScenePool(world());
    if (pool && pool->IsSpawned(transform())) pool->Despawn(transform());
}
