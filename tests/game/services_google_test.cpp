// Sign-in, posting of pending bests and the leaderboard button, driven by
// the local game services' forced outcomes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/services/Services.h"
#include "engine/ui/UI.h"
#include "game/classic/ClassicPrefs.h"
#include "game/frontend/MainUI.h"
#include "game/services/DataManager.h"
#include "game/services/GameBoards.h"
#include "game/services/GoogleManager.h"
#include "game/services/LeaderboardManager.h"
#include "game/services/TestShare.h"

using namespace eng;

namespace {

// Each test gets one world holding the local games platform and a DataManager; managers and
// posters are added by the helpers when the test wants their clocks to start. Results are read
// from two lists filled by a log sink: the game's own lines, and the scores the service accepted.
// A forced outcome has to be queued before the call that will use it.
struct GoogleFixture : ::testing::Test {
    World w;
    LocalGamesPlatform* games = nullptr;
    DataManager* data = nullptr;
    std::vector<std::string> game;     // the game's debug lines
    std::vector<std::string> reports;  // "board score" in the order the service took them
    int sink = 0;

    void SetUp() override {
        games = &w.System<LocalGamesPlatform>();
        GameBoards::Configure(games->settings());
        // A report is answered 0.2 s after it is posted. That gap lets a test see a flag already
        // cleared while the answer is still open: posted at 0.5 s, answered at 0.7 s.
        games->settings().reportLatency = 0.2f;
        sink = Log::AddSink([this](const LogLine& l) {
            if (l.tag == "game") game.push_back(l.text);
            const std::string mark = "reported to '";
            if (l.tag == "games" && l.text.rfind("score ", 0) == 0 && l.text.find(mark) != std::string::npos) {
                // "score " is six characters, so the number runs from index 6 to the next space.
                const std::string score = l.text.substr(6, l.text.find(' ', 6) - 6);
                const size_t at = l.text.find(mark) + mark.size();
                // Takes the board id between the quotes; the final 1 drops the closing quote,
                // which must be the line's last character. A score of 700 becomes the board id, a
                // space and "700". A refused post logs no such line and so never appears in
                // reports.
                reports.push_back(l.text.substr(at, l.text.size() - at - 1) + " " + score);
            }
        });
        data = w.CreateGameObject("DataManager")->AddComponent<DataManager>();
    }
    // The sink captures this fixture, so it has to go before the two vectors it writes to.
    void TearDown() override { Log::RemoveSink(sink); }

    // A manager whose sign-in answers with `status` after `latency` seconds.
    GoogleManager* MakeGoogle(SignInStatus status = SignInStatus::Success, float latency = 0.1f) {
        // Queued before the component exists, because the manager asks for sign-in by itself and
        // no test calls it.
        games->settings().forcedSignIns.push_back({status, latency});
        return w.CreateGameObject("GoogleManager")->AddComponent<GoogleManager>();
    }
    LeaderboardManager* MakePoster() {
        return w.CreateGameObject("LeaderboardManager")->AddComponent<LeaderboardManager>();
    }
    // Sets the fields directly instead of going through PostBest, so both boards are marked
    // whatever bests were there before.
    void Pending(int64_t score, int64_t meters) {
        data->lBestScore = score;
        data->bPostScore = true;
        data->lBestMeter = meters;
        data->bPostMeter = true;
    }
    // Game frames of 10 ms; the services' clock advances with them.
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not
        // lose a tick: 0.45 s gives 45 ticks.
        for (int i = 0, n = static_cast<int>(seconds * 100 + 0.5f); i < n; ++i) w.Tick(0.01f);
    }
    int Count(const std::string& line) const { return static_cast<int>(std::count(game.begin(), game.end(), line)); }
    const std::string arcade = GoogleManager::leaderboard_arcade_rank;
    const std::string metres = GoogleManager::leaderboard_distance_rank;
    const std::string timeAttack = GoogleManager::leaderboard_timeattack_rank;
};

// ---------------------------------------------------------------- sign-in

struct SignInCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    SignInStatus status;
    const char* line;
};

class SignInLog : public GoogleFixture, public ::testing::WithParamInterface<SignInCase> {};

TEST_P(SignInLog, EveryOutcomeIsLoggedOnceAndNothingElseHappens) {
    GoogleManager* g = MakeGoogle(GetParam().status, 0.6f);
    EXPECT_EQ(GoogleManager::_instance.get(), g);
    // The answer is due at 0.6 s, so 0.5 s of frames must leave the log empty.
    Run(0.5f);
    EXPECT_TRUE(game.empty());
    Run(2);
    // Comparing the whole list also catches a second line or an unexpected one during the two
    // further seconds.
    EXPECT_EQ(game, std::vector<std::string>{GetParam().line});
    EXPECT_TRUE(reports.empty());
}

INSTANTIATE_TEST_SUITE_P(Statuses, SignInLog,
                         ::testing::Values(SignInCase{"Success", SignInStatus::Success, "Google is Succeeded"},
                                           SignInCase{"InternalError", SignInStatus::InternalError, "Google is Failed"},
                                           SignInCase{"Canceled", SignInStatus::Canceled, "Google is Failed"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoogleFixture, SecondManagerLeavesTheFirstInItsSlotAndSignsInAgain) {
    GoogleManager* first = MakeGoogle();
    Run(0.3f);
    GoogleManager* second = MakeGoogle();
    Run(0.3f);
    // Unlike a second DataManager, a second GoogleManager stays alive. It only fails to take the
    // slot, and it remains in the ordinary scene while the first one persists across scene loads.
    EXPECT_EQ(GoogleManager::_instance.get(), first);
    EXPECT_EQ(Count("Google is Succeeded"), 2) << "each copy asks and logs its own answer";
    EXPECT_FALSE(second->gameObject()->isDestroyPending());
    EXPECT_EQ(first->gameObject()->sceneName(), "DontDestroyOnLoad");
    EXPECT_NE(second->gameObject()->sceneName(), "DontDestroyOnLoad");
}

// ---------------------------------------------------------------- posting pending bests

TEST_F(GoogleFixture, BothPendingBestsArePostedAtHalfASecondMetresFirst) {
    MakeGoogle();
    Run(0.2f);  // signed in, nothing pending yet
    // Marked after the sign-in has answered, so the poster's timed call is what posts them.
    Pending(700, 12);
    MakePoster();
    // The poster's time counts from its creation: 0.45 s is before its first call and the next 0.1
    // s passes it.
    Run(0.45f);
    EXPECT_TRUE(data->bPostScore && data->bPostMeter) << "nothing before 0.5 s";
    Run(0.1f);
    EXPECT_FALSE(data->bPostScore);
    EXPECT_FALSE(data->bPostMeter);
    // Reaches 0.85 s, beyond the answers due at about 0.7 s.
    Run(0.3f);
    EXPECT_EQ(reports, (std::vector<std::string>{metres + " 12", arcade + " 700"}));
    ASSERT_TRUE(games->PlayerScore(arcade));
    EXPECT_EQ(games->PlayerScore(arcade)->score, 700);
    EXPECT_EQ(games->PlayerScore(metres)->score, 12);
}

TEST_F(GoogleFixture, SecondCallPostsOnlyWhatWasMarkedBetweenTheTwo) {
    MakeGoogle();
    Run(0.2f);
    MakePoster();
    Run(0.6f);
    EXPECT_TRUE(reports.empty()) << "nothing pending at 0.5 s";
    // Set at 0.6 s, between the calls at 0.5 s and 1 s. The run then ends at 1.3 s, after the
    // second call's answer at about 1.2 s.
    data->lBestScore = 300;  // a best equal to the stored one is marked too
    data->bPostScore = true;
    Run(0.7f);
    EXPECT_EQ(reports, std::vector<std::string>{arcade + " 300"});
    EXPECT_FALSE(data->bPostScore);
}

TEST_F(GoogleFixture, BestsMarkedWhileSignInIsUnderWayArePostedWhenItSucceeds) {
    Pending(450, 7);
    MakeGoogle(SignInStatus::Success, 2.0f);
    MakePoster();
    Run(1.2f);  // both scheduled posts ran while signing in
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(data->bPostScore && data->bPostMeter) << "kept for when the player is signed in";
    // Now at 2.3 s: sign-in succeeds at 2 s and posts the bests itself, since both of the poster's
    // calls are over, and the answers arrive at about 2.2 s.
    Run(1.1f);
    EXPECT_EQ(Count("Google is Succeeded"), 1);
    EXPECT_FALSE(data->bPostScore || data->bPostMeter);
    EXPECT_EQ(reports, (std::vector<std::string>{metres + " 7", arcade + " 450"}));
}

TEST_F(GoogleFixture, FailedSignInKeepsTheBestsPendingForALaterSignIn) {
    Pending(210, 4);
    MakeGoogle(SignInStatus::InternalError, 0.3f);
    MakePoster();
    Run(3);
    EXPECT_EQ(game, std::vector<std::string>{"Google is Failed"});
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(data->bPostScore && data->bPostMeter);
    EXPECT_FALSE(games->PlayerScore(arcade));

    // The menu again, with its own copy of the manager: this time sign-in works.
    MakeGoogle();
    MakePoster();
    Run(1.5f);
    // Two entries and not four: the flags are cleared on posting, so the sign-in and the poster's
    // calls cannot both send the same best.
    EXPECT_EQ(reports, (std::vector<std::string>{metres + " 4", arcade + " 210"}));
    EXPECT_FALSE(data->bPostScore || data->bPostMeter);
}

TEST_F(GoogleFixture, RefusedPostMarksTheBestPendingAgainAndTheNextCallPostsIt) {
    MakeGoogle();
    Run(0.2f);
    data->lBestScore = 980;
    data->bPostScore = true;
    // Refuses one report only; the retry gets the normal answer.
    games->settings().forcedReports.push_back({false});
    MakePoster();
    Run(0.55f);
    EXPECT_FALSE(data->bPostScore) << "cleared when posted";
    // From 0.55 s to 0.75 s, which takes in the refusal due at about 0.7 s.
    Run(0.2f);
    EXPECT_TRUE(data->bPostScore) << "the refusal puts it back";
    EXPECT_EQ(Count("Google post failed: score"), 1);
    EXPECT_TRUE(reports.empty());
    Run(0.5f);  // the call at 1 s
    EXPECT_EQ(reports, std::vector<std::string>{arcade + " 980"});
    EXPECT_FALSE(data->bPostScore);
}

// The classic Time Attack best lives in the classic preferences, which mark
// nothing pending: it is reported when new to the run, after the record's.
TEST_F(GoogleFixture, TimeAttackBestIsReportedOnceARunAgainAfterARefusalOrANewBest) {
    auto& prefs = w.System<ClassicPreferences>();
    prefs.SetInt(ClassicPrefs::kTimeAttackBestScore, 37);
    Pending(210, 4);
    GoogleManager* g = MakeGoogle();
    MakePoster();
    Run(1.5f);  // the sign-in, then the poster's two calls
    EXPECT_EQ(reports, (std::vector<std::string>{metres + " 4", arcade + " 210", timeAttack + " 37"}));

    reports.clear();
    games->settings().forcedReports.push_back({false});
    prefs.SetInt(ClassicPrefs::kTimeAttackBestScore, 52);
    // The new best of 52 differs from the reported 37, so it is sent, and this attempt uses up the
    // forced refusal.
    g->PostPendingBests();
    Run(0.3f);
    EXPECT_EQ(Count("Google post failed: time attack"), 1);
    g->PostPendingBests();
    // Called while the retry is still unanswered: a score on its way counts as reported, so it is
    // not sent twice.
    g->PostPendingBests();
    Run(0.3f);
    EXPECT_EQ(reports, std::vector<std::string>{timeAttack + " 52"}) << "retried once after the refusal";
    ASSERT_TRUE(games->PlayerScore(timeAttack));
    EXPECT_EQ(games->PlayerScore(timeAttack)->score, 52);
}

TEST_F(GoogleFixture, PostingWithoutAManagerOrARecordIsHarmless) {
    Pending(50, 2);
    MakePoster();
    Run(1.5f);
    EXPECT_TRUE(data->bPostScore && data->bPostMeter) << "no manager in this run: kept";

    EXPECT_TRUE(reports.empty());

    GoogleManager* g = MakeGoogle();
    // The poster's calls are long past, so the successful sign-in at 0.1 s does the posting.
    Run(0.5f);
    EXPECT_EQ(reports.size(), 2u) << "posted once signed in";
    // Destroyed at once and not at the end of a frame, so the static slot is already empty for the
    // calls below.
    w.DestroyImmediate(data->gameObject());
    ASSERT_EQ(DataManager::_instance.get(), nullptr);
    g->PostScore();
    g->PostMeter();
    g->PostPendingBests();
    Run(0.5f);
    EXPECT_EQ(reports.size(), 2u) << "no record: nothing to post";
}

TEST_F(GoogleFixture, TestButtonPostsTheChosenBestAndLeavesTheFlags) {
    MakeGoogle();
    Run(0.2f);
    Pending(640, 9);
    auto* meters = w.CreateGameObject("ShareMeters")->AddComponent<TestShare>();
    // bIsScreen chooses the metres; left at its default, the button posts the score.
    meters->bIsScreen = true;
    auto* score = w.CreateGameObject("ShareScore")->AddComponent<TestShare>();
    meters->OnClick();
    // Lets the first report finish before the second click, which fixes the order in the list.
    Run(0.3f);
    score->OnClick();
    Run(0.3f);
    EXPECT_EQ(reports, (std::vector<std::string>{metres + " 9", arcade + " 640"}));
    // The button posts the current best without using up its pending mark, so the regular posting
    // would still send it.
    EXPECT_TRUE(data->bPostScore && data->bPostMeter);
}

// ---------------------------------------------------------------- the menu's button

TEST_F(GoogleFixture, LeaderboardButtonOpensTheScreenOnlyForASignedInPlayer) {
    MakeGoogle(SignInStatus::Success, 1.0f);
    GameObject* b = w.CreateGameObject("btnGoogle");
    b->AddComponent<RectTransform>();
    Button* btn = b->AddComponent<Button>();
    GameObject* panel = w.CreateGameObject("MainUI");
    // Kept inactive until btnGoogle is assigned, so that MainUI first runs with its button in
    // place.
    panel->SetActive(false);
    panel->AddComponent<MainUI>()->btnGoogle = btn;
    panel->SetActive(true);

    btn->onClick.Invoke();  // still signing in
    Run(0.1f);
    EXPECT_FALSE(games->IsLeaderboardShowing());
    // Brings the total to 1.1 s, just past the sign-in's answer at 1 s.
    Run(1);
    btn->onClick.Invoke();
    EXPECT_TRUE(games->IsLeaderboardShowing());
    const LeaderboardViewState v = games->viewState();
    // Must stop the test on a mismatch, as the lines below index three boards.
    ASSERT_EQ(v.boards.size(), 3u) << "no board named: every board";
    EXPECT_EQ(v.boards[0].board.id, arcade);
    EXPECT_EQ(v.boards[1].board.id, metres);
    EXPECT_EQ(v.boards[2].board.id, timeAttack);
    EXPECT_EQ(v.boards[2].board.title, "Time Attack");
}

}  // namespace
