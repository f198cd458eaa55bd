/*
 * Scoring helpers that hold no state of their own: counters, flags and text arrive by reference
 * and are changed in place. The work falls into basket points, throw counting for the running
 * bonuses, the stored best, and small scene effects. CountRingBonusThrow and StoreIfBest also
 * return whether something ended or was beaten, so the caller can start the follow-up. The
 * functions that take scene objects accept null.
 */
#include "game/classic/ClassicScore.h"

#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/ui/UI.h"
#include "game/audio/SoundController.h"
#include "game/classic/ClassicPrefs.h"
#include "game/classic/Transformer.h"

using namespace eng;

namespace ClassicScore {

// With comboScore 10, distance 7.8, height 9.2 and both flags set, d is 7 and the text starts
// "+17"; the height adds "\n+9" and the bounce "+14", leaving comboScore at 40.
void AddBasketPoints(int& comboScore, std::string& plusText, float distance, float height, bool floored, bool special) {
    const int d = static_cast<int>(distance);  // towards zero
    comboScore += d;
    plusText = std::string("+").append(std::to_string(comboScore));
    if (special) {
        const int h = static_cast<int>(height);
        comboScore += h;
        plusText.append("\n+").append(std::to_string(h));
    }
    if (floored) {
        const int f = 2 * d;
        comboScore += f;
        plusText.append("+").append(std::to_string(f));
    }
}

void CountAimBonusThrow(int& aimCounter, int& aimThrows, bool& aimActive, int aimThrowsLimit) {
    if (!aimActive) return;
    if (++aimThrows >= aimThrowsLimit) {
        aimCounter = 0;
        aimThrows = 0;
        aimActive = false;
    }
}

// Unlike the aim count, this leaves ringThrows and the active flag alone; they stay set until the
// caller's delayed reset clears them.
bool CountRingBonusThrow(int& ringCounter, int& ringThrows, bool ringActive, int ringThrowsLimit) {
    if (!ringActive) return false;
    if (++ringThrows < ringThrowsLimit) return false;
    ringCounter = 0;
    return true;
}

void PlaceRing(GameObject* ring, bool grown) {
    if (!ring) return;
    ring->SetActive(false);
    Transform* t = ring->transform();
    t->SetLocalPosition(grown ? Vector3(1.9f, 9.51f, 0) : Vector3(1.2f, 9.51f, 0));
    t->SetLocalScale(Vector3(grown ? 2.0f : 1.0f));
    ring->SetActive(true);
}

// With nothing stored, a score of 0 is not a best, since 0 >= 0 returns early.
bool StoreIfBest(World& world, const char* key, int score) {
    ClassicPreferences& prefs = world.System<ClassicPreferences>();
    if (prefs.GetInt(key, 0) >= score) return false;
    prefs.SetInt(key, score);
    return true;
}

std::string BestScoreText(int score) { return std::string("BEST SCORE - ").append(std::to_string(score)); }

void ShowNewRecord(Label* bestText) {
    if (bestText) bestText->color = kYellow;
    Pulse(bestText, 1);
    if (SoundController* sound = SoundController::data.get()) sound->playNewRecord();
}

void Pulse(Component* widget, int count) {
    if (!widget) return;
    if (Transformer* t = widget->GetComponent<Transformer>()) t->ScaleImpulse(kPulseScale, kPulseSeconds, count);
}

void Show(Component* widget) {
    if (widget) widget->gameObject()->SetActive(true);
}

Vector3 RandomPointIn(const BoxCollider* box) {
    if (!box) return Vector3(0);
    const Transform* t = box->transform();
    const Vector3 c = t->position();
    // World bounds of the (possibly turned and scaled) box: the extents of
    // its three half-edges along the world axes.
    const Vector3 half = box->size() * t->lossyScale() * 0.5f;
    const Quaternion q = t->rotation();
    // Taking absolute values before summing keeps turned edges from cancelling out: half-edges (2,
    // 1) turned 90 degrees about z give extents (1, 2).
    const Vector3 ax = glm::abs(q * Vector3(half.x, 0, 0)), ay = glm::abs(q * Vector3(0, half.y, 0)),
                  az = glm::abs(q * Vector3(0, 0, half.z));
    const Vector3 extent = ax + ay + az;
    const float x = c.x + Random::Range(-extent.x, extent.x);
    const float y = c.y + Random::Range(-extent.y, extent.y);
    return Vector3(x, y, c.z);
}

}  // namespace ClassicScore
