// What the classic Arcade and Time-Attack rules share word for word: the
// points of a basket and its pop-up text, the throw counts of the running
// bonuses, the enlarged rim, the stored best, the record fanfare, the pulse
// of a text or icon and the random spawn point. The two controllers keep
// their own fields (their names differ) and call these with them, so the
// rules cannot drift apart; the steps only one mode has stay in its own
// controller.
#pragma once

#include <string>

#include "engine/scene/Scene.h"

namespace eng {
class BoxCollider;
class Label;
}  // namespace eng

namespace ClassicScore {

// The game's yellow, for a beaten record.
inline constexpr eng::Color kYellow{1, 235.0f / 255, 4.0f / 255, 1};
// Every classic pulse: up to this scale and back in kPulseSeconds each way.
inline constexpr eng::Vector3 kPulseScale{1.3f, 1.3f, 1};
inline constexpr float kPulseSeconds = 0.4f;

// The points a basket adds to the combo and the pop-up text: the distance
// truncated; for a high shot, the height truncated on a new line; for a floor
// bounce, twice the truncated distance on the same line. comboScore grows by
// all of them; the text starts "+" and the new comboScore.
void AddBasketPoints(int& comboScore, std::string& plusText, float distance, float height, bool floored, bool special);

// A throw made while the aim bonus runs: after aimThrowsLimit of them the
// bonus ends and its streak counter starts again from 0.
void CountAimBonusThrow(int& aimCounter, int& aimThrows, bool& aimActive, int aimThrowsLimit);
// A throw made while the ring bonus runs (nothing when it does not). True
// when that was its last throw: the streak counter is 0 again and the caller
// starts ResetRing.
bool CountRingBonusThrow(int& ringCounter, int& ringThrows, bool ringActive, int ringThrowsLimit);

// The rim of the ring bonus, hidden and shown again around the change so that
// its colliders are rebuilt: grown is local position (1.9, 9.51, 0) and scale
// 2, normal (1.2, 9.51, 0) and scale 1.
void PlaceRing(eng::GameObject* ring, bool grown);

// Stores score under key when it beats the stored best (read with default
// 0); true when it did. An equal score is not a new best.
bool StoreIfBest(eng::World& world, const char* key, int score);
// "BEST SCORE - " followed by the score.
std::string BestScoreText(int score);

// The record text turns yellow and pulses once, and the record jingle plays.
void ShowNewRecord(eng::Label* bestText);

// Pulses the Transformer on a widget's object `count` times (nothing when
// the object has none).
void Pulse(eng::Component* widget, int count);
void Show(eng::Component* widget);

// A point in the box's world bounds (uniform, x drawn first, then y), at the
// z of the box's object.
eng::Vector3 RandomPointIn(const eng::BoxCollider* box);

}  // namespace ClassicScore
