// The classic modes' preferences: integers by string key in the engine's
// preference store (kept in the save store's file). This header is the one
// list of every key the classic modes store, with what it holds and the
// default a read names when the key is absent.
//
// Reads always name their own default, because one key ("distanceBestScore")
// is read with two different defaults by the Distance rules.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "engine/scene/Scene.h"

namespace eng {
class PreferenceStore;
}

namespace ClassicPrefs {

// 1 sound on, 0 off. Default 1. Written by the menu's sound switch; sets the
// master volume (as a number: 1 full, 0 silence) in the menu and at the start
// of every play scene.
inline constexpr const char* kSound = "sound";
inline constexpr int kSoundDefault = 1;
// 1 the ball flies against the drag (pull back to shoot), 0 with it. Default 0.
inline constexpr const char* kInverseAim = "inverseAim";
inline constexpr int kInverseAimDefault = 0;
// Best Arcade score. Default 0.
inline constexpr const char* kArcadeBestScore = "arcadeBestScore";
inline constexpr int kArcadeBestScoreDefault = 0;
// 1 skip the Arcade help panel, 0 show it. Default 0.
inline constexpr const char* kArcadeHideHelp = "arcadeHideHelp";
inline constexpr int kArcadeHideHelpDefault = 0;
// Best Time-Attack score. Default 0. (Time Attack always shows its help panel.)
inline constexpr const char* kTimeAttackBestScore = "timeAttackBestScore";
inline constexpr int kTimeAttackBestScoreDefault = 0;
// Best Distance reached. Read with default 1 at the start of a run (the record
// text), with default 0 when compared after a goal or a miss.
inline constexpr const char* kDistanceBestScore = "distanceBestScore";
inline constexpr int kDistanceBestScoreStartDefault = 1;
inline constexpr int kDistanceBestScoreCompareDefault = 0;
// 1 skip the Distance help panel, 0 show it. Default 0.
inline constexpr const char* kDistanceHideHelp = "distanceHideHelp";
inline constexpr int kDistanceHideHelpDefault = 0;

inline constexpr std::array<const char*, 7> kAllKeys{kSound,           kInverseAim,          kArcadeBestScore,
                                                     kArcadeHideHelp,  kTimeAttackBestScore, kDistanceBestScore,
                                                     kDistanceHideHelp};

}  // namespace ClassicPrefs

// Applies a "sound" value at a classic scene's start and at the menu's
// switch: the master volume (1 full, 0 silence; a stray stored value outside
// that range is clamped) and the play state's sound and music switches, which
// the shared jingle, wind and effect players read. Without the latter the
// classic modes played no jingle at all: only the main flow's set-ups set them.
// Music stays off, whatever the value, while the player record's music switch is.
void ApplyClassicSound(eng::World& world, int sound);

// The world's preference store: world.System<ClassicPreferences>(). Made on
// first use over the world's save store (the one the app opened from
// --data-dir; a world without one gets a memory-only store). Every write is
// saved at once: the classic modes write rarely (a switch, a new best) and a
// best score must survive the app being killed mid-run.
class ClassicPreferences : public eng::WorldSystem {
public:
    explicit ClassicPreferences(eng::World& world);
    ~ClassicPreferences() override;

    // The stored value, or defaultValue when the key is absent.
    int GetInt(std::string_view key, int defaultValue) const;
    void SetInt(std::string_view key, int value);
    bool HasKey(std::string_view key) const;
    // Deletes every classic key (the preference store holds nothing else).
    void DeleteAll();

    eng::PreferenceStore& store() { return *store_; }

private:
    eng::World& world_;
    std::unique_ptr<eng::PreferenceStore> store_;
};
