/*
 * Publishes the counter, which reads a plain 0 until the first ShowBalls call writes its "x" form.
 */
#include "game/playui/ShowLeftBallNum.h"

#include <string>

void ShowLeftBallNum::Awake() {
    Instance = this;
    txt3dBallNum = GetComponent<eng::TextMesh>();
    if (txt3dBallNum) txt3dBallNum->text.assign(1, '0');  // assign: GCC 12 misreports "= \"0\"" under -Wrestrict
}

void ShowLeftBallNum::ShowBalls(int nBalls) {
    if (txt3dBallNum) txt3dBallNum->text = std::string("x").append(std::to_string(nBalls));
}
