#include "game/services/GoogleManager.h"

#include "game/classic/ClassicPrefs.h"
#include "game/services/DataManager.h"

using namespace eng;

GamesPlatform& GoogleManager::sdk() const { return GetGamesPlatform(world()); }

void GoogleManager::Awake() {
    if (_instance) return;
    _instance = this;
    world().DontDestroyOnLoad(gameObject());
}

void GoogleManager::OnEnable() {
    if (bSignInRequested_) return;
    bSignInRequested_ = true;
    Ref<GoogleManager> self(this);
    sdk().Authenticate([self](SignInStatus status) {
        if (GoogleManager* m = self.get()) m->ProcessAuthentication(status);
    });
}

void GoogleManager::ProcessAuthentication(SignInStatus status) {
    if (status == SignInStatus::Success) {
        DebugLog("Google is Succeeded");
        PostPendingBests();
    } else {
        DebugLog("Google is Failed");
    }
}

void GoogleManager::ShowGoogleLeaderboardUI() {
    if (sdk().IsAuthenticated()) sdk().ShowLeaderboardUI();
}

void GoogleManager::PostScore() {
    if (DataManager* data = DataManager::_instance.get()) Post(data->lBestScore, leaderboard_arcade_rank, false);
}

void GoogleManager::PostMeter() {
    if (DataManager* data = DataManager::_instance.get()) Post(data->lBestMeter, leaderboard_distance_rank, true);
}

void GoogleManager::Post(int64_t value, const std::string& leaderboardId, bool bMeter) {
    if (!sdk().IsAuthenticated()) return;
    // The run that set the best goes with it: the service proves the score by it.
    DataManager* record = DataManager::_instance.get();
    std::vector<uint8_t> replay = record ? record->BestRunReplay(bMeter) : std::vector<uint8_t>{};
    sdk().ReportScore(value, leaderboardId, std::move(replay), [bMeter](bool success) {
        if (success) return;
        // The record outlives every scene; set the flag again so that the
        // next post (the next scene start or sign-in) tries once more.
        if (DataManager* data = DataManager::_instance.get()) (bMeter ? data->bPostMeter : data->bPostScore) = true;
        DebugLog(std::string("Google post failed: ") + (bMeter ? "meter" : "score"));
    });
}

void GoogleManager::PostPendingBests() {
    DataManager* data = DataManager::_instance.get();
    if (!data || !sdk().IsAuthenticated()) return;
    if (data->bPostMeter) {
        data->bPostMeter = false;
        PostMeter();
    }
    if (data->bPostScore) {
        data->bPostScore = false;
        PostScore();
    }
    PostTimeAttack();
}

void GoogleManager::PostTimeAttack() {
    if (!sdk().IsAuthenticated()) return;
    const int64_t best = world().System<ClassicPreferences>().GetInt(ClassicPrefs::kTimeAttackBestScore,
                                                                     ClassicPrefs::kTimeAttackBestScoreDefault);
    // Reported at most once a run per best: the board keeps the best alone,
    // so a report that changes nothing is not worth a request.
    if (best < 1 || best == lPostedTimeAttack_) return;
    lPostedTimeAttack_ = best;
    Ref<GoogleManager> self(this);
    sdk().ReportScore(best, leaderboard_timeattack_rank, [self](bool success) {
        if (success) return;
        if (GoogleManager* m = self.get()) m->lPostedTimeAttack_ = 0;
        DebugLog("Google post failed: time attack");
    });
}
