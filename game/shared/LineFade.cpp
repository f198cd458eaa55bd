/*
 * Copies another line's look onto this object's own LineRenderer and fades it out over kSeconds. A
 * positive left_ marks a running fade, and calling Play again restarts it.
 */
#include "game/shared/LineFade.h"

using namespace eng;

void LineFade::Play(const LineRenderer& from) {
    auto* line = GetComponent<LineRenderer>();
    if (!line) return;
    line->positions = from.positions;
    line->drawCount = from.drawCount;
    line->texture = from.texture;
    line->textureMode = from.textureMode;
    line->tileLength = from.tileLength;
    line->startWidth = from.startWidth;
    line->endWidth = from.endWidth;
    line->sortingOrder = from.sortingOrder;
    start0_ = line->startColor = from.startColor;
    end0_ = line->endColor = from.endColor;
    left_ = kSeconds;
    line->SetEnabled(true);
}

void LineFade::Update() {
    if (left_ <= 0) return;
    auto* line = GetComponent<LineRenderer>();
    if (!line) return;
    left_ -= world().time().deltaTime;
    // k scales the alphas stored by Play, not the current ones, so the fade is linear: at half
    // time 0.8 shows as 0.4.
    const float k = left_ > 0 ? left_ / kSeconds : 0;
    line->startColor = Color(start0_.r, start0_.g, start0_.b, start0_.a * k);
    line->endColor = Color(end0_.r, end0_.g, end0_.b, end0_.a * k);
    if (left_ <= 0) line->SetEnabled(false);
}
