/*
 * Publishes the counter and starts it at 0; the text follows the shared score only when ShowScore
 * is called.
 */
#include "game/playui/ShowGameScore.h"

#include <string>

#include "game/shared/GamePlayDatas.h"

void ShowGameScore::Awake() {
    Instance = this;
    txt3dScore = GetComponent<eng::TextMesh>();
    if (txt3dScore) txt3dScore->text.assign(1, '0');  // assign: GCC 12 misreports "= \"0\"" under -Wrestrict
}

void ShowGameScore::ShowScore() {
    if (txt3dScore) txt3dScore->text = std::to_string(GamePlayDatas::lScore);
}
