// The long-lived sign-in and leaderboard manager: asks the game services to
// sign the player in when it is first enabled, posts the two bests of the
// player record to their boards, and opens the leaderboard screen.
#pragma once

#include <string>

#include "engine/scene/Scene.h"
#include "engine/services/Services.h"
#include "game/services/GameBoards.h"

class GoogleManager : public eng::Component {
public:
    // The first manager created; a later copy does not replace it and is not
    // destroyed (it still asks for sign-in).
    static inline thread_local eng::Ref<GoogleManager> _instance;

    // The game's boards, as configured with the game services (GameBoards.h).
    static inline const std::string leaderboard_arcade_rank = GameBoards::kArcadeId;
    static inline const std::string leaderboard_distance_rank = GameBoards::kDistanceId;
    static inline const std::string leaderboard_timeattack_rank = GameBoards::kTimeAttackId;

    void Awake() override;
    void OnEnable() override;  // first enable: requests sign-in

    // Opens the leaderboard screen (every board) for a signed-in player; else nothing.
    void ShowGoogleLeaderboardUI();
    // Report lBestScore / lBestMeter to their boards when signed in; else nothing.
    // A report the service refuses marks the best pending again, so it is
    // posted at the next chance instead of being lost.
    void PostScore();
    void PostMeter();
    // Reports the classic Time Attack best (kept in the classic preferences,
    // which mark nothing pending) when it is at least 1 and not yet reported
    // in this run; a refused report is tried again at the next chance.
    void PostTimeAttack();
    // The sign-in callback: logs the outcome; on success posts the bests
    // still pending, so a best marked while signing in is not left behind.
    void ProcessAuthentication(eng::SignInStatus status);

    // Posts the bests marked pending in the player record, metres first, and
    // clears each flag as its post is made. Signed out, the flags stay set.
    // Then the Time Attack best, when it is new to this run.
    void PostPendingBests();

    // The SDK this manager talks to (the world's game services).
    eng::GamesPlatform& sdk() const;

private:
    void Post(int64_t value, const std::string& leaderboardId, bool bMeter);
    bool bSignInRequested_ = false;
    // The Time Attack best last reported (0: none yet in this run).
    int64_t lPostedTimeAttack_ = 0;
};
