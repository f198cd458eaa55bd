/*
 * Queues two timed calls by name, each passing on to GoogleManager if one exists.
 */
#include "game/services/LeaderboardManager.h"

#include "game/services/GoogleManager.h"

using namespace eng;

LeaderboardManager::LeaderboardManager() { RegisterInvoke("PostData", &LeaderboardManager::PostData); }

void LeaderboardManager::OnEnable() {
    // Enabling again must not queue two more posts.
    if (bScheduled_) return;
    bScheduled_ = true;
    Invoke("PostData", 0.5f);
    Invoke("PostData", 1.0f);
}

void LeaderboardManager::PostData() {
    if (GoogleManager* g = GoogleManager::_instance.get()) g->PostPendingBests();
}
