/*
 * Passes a tap to GoogleManager; without one it does nothing.
 */
#include "game/services/TestShare.h"

#include "game/services/GoogleManager.h"

void TestShare::OnClick() {
    GoogleManager* g = GoogleManager::_instance.get();
    if (!g) return;
    if (bIsScreen) g->PostMeter();
    else g->PostScore();
}
