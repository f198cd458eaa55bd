/*
 * Copies the shared count GamePlayDatas::lMeter into the object's own text; nothing here polls the
 * count, so ShowMeter has to be called after each change.
 */
#include "game/distance/ShowGameMeter.h"

#include <string>

#include "game/shared/GamePlayDatas.h"

void ShowGameMeter::Awake() {
    Instance = this;
    txt3dMeter = GetComponent<eng::TextMesh>();
    if (txt3dMeter) txt3dMeter->text.assign("0m");
}

void ShowGameMeter::ShowMeter() {
    if (GamePlayDatas::lMeter <= 0) GamePlayDatas::lMeter = 0;
    if (txt3dMeter) txt3dMeter->text = std::to_string(GamePlayDatas::lMeter) + "m";
}
