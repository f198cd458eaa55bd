// The local game services: sign-in outcomes and timing, the boards in their
// SQLite file (best kept, reopened, every value bound), refusals, and the
// leaderboard screen over a suspended game.
#include "engine/services/Services.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sqlite3.h>

#include "GameProbe.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "tests/engine/store/StoreTestSupport.h"

namespace eng {
namespace {

// The ids are the keys that settings, reports and queries share. A report under an id that is not
// in the settings' boards is refused.
constexpr const char* kArcade = "swish.board.arcade";
constexpr const char* kMetres = "swish.board.metres";

// Two small boards with hand-picked rivals that stay where they are, so
// expected ranks are easy to work out by hand.
GamesPlatformSettings SmallBoards() {
    // Every test on the shared fixture starts from these figures. On the arcade board a player
    // score of 90 falls between 100 and 80 and so ranks 2.
    GamesPlatformSettings s;
    s.boards = {{kArcade, "Arcade", ScoreFormat::Number}, {kMetres, "Distance", ScoreFormat::Metres}};
    // Keeps the rivals at the scores written here. With following on, the player's first best
    // would move them and the fixed ranks below would no longer hold.
    s.rivalsFollowPlayer = false;
    s.rivals = {
        {kArcade, "r1", "Ada", 100},
        {kArcade, "r2", "Bo", 80},
        {kArcade, "r3", "Cy", 50},
        {kMetres, "r1", "Ada", 20},
    };
    s.reportLatency = 0.3f;
    return s;
}

// Keeps the order of the rows, so one comparison checks both who is listed and in what order.
std::vector<std::string> Names(const std::vector<LeaderboardRow>& rows) {
    std::vector<std::string> out;
    for (const LeaderboardRow& r : rows) out.push_back(r.name);
    return out;
}
// Ranks are read separately from the row positions because they can differ: two equal scores share
// a rank.
std::vector<int> Ranks(const std::vector<LeaderboardRow>& rows) {
    std::vector<int> out;
    for (const LeaderboardRow& r : rows) out.push_back(r.rank);
    return out;
}

class GamesPlatformTest : public ::testing::Test {
protected:
    // Declared before world so that it is destroyed after it; the platform inside world may still
    // have a database open in this directory. In the same way world must come before games, whose
    // initialiser uses it.
    test::TempDir dir;
    World world;
    LocalGamesPlatform& games = world.AddSystem<LocalGamesPlatform>(world, SmallBoards());
    std::vector<std::string> calls;

    // Advances in 10 ms steps.
    void Run(double seconds) {
        // Rounds rather than truncates, since a product such as 0.29 * 100 comes out just under 29
        // and would lose a step. Only the platform's clock moves here, not the world's frames.
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 100)); i < n; ++i) games.Tick(0.01f);
    }
    // Sign-in and report answers go into the same list, so a test can check their order and that
    // none came twice.
    std::function<void(SignInStatus)> RecordSignIn() {
        return [this](SignInStatus s) { calls.push_back(std::string("sign-in ") + ToString(s)); };
    }
    std::function<void(bool)> RecordReport(const std::string& what) {
        // The label is captured by value because the callback runs in a later Tick, when the
        // caller's string may be gone.
        return [this, what](bool ok) { calls.push_back(what + (ok ? " ok" : " refused")); };
    }
    // Signs in without spending clock time. Even a zero latency needs a Tick before the answer
    // arrives, hence Tick(0). A failed ASSERT here returns from this helper only; the calling test
    // goes on.
    void SignIn() {
        games.settings().forcedSignIns.push_back({SignInStatus::Success, 0});
        games.Authenticate(nullptr);
        games.Tick(0);
        ASSERT_TRUE(games.IsAuthenticated());
    }
    // Reports and then runs the clock for the report latency, so the answer is already in calls on
    // return. The score itself is the label: Report(70) leaves "70 ok".
    void Report(int64_t score, const std::string& board = kArcade) {
        games.ReportScore(score, board, RecordReport(std::to_string(score)));
        Run(games.settings().reportLatency);
    }
};

// ---------------------------------------------------------------- sign-in

struct SignInCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    SignInStatus status;
    bool signedIn;
};

// Joins the fixture's helpers with GetParam(), so each status runs as a test of its own with a
// fresh world.
class SignInOutcome : public GamesPlatformTest, public ::testing::WithParamInterface<SignInCase> {};

TEST_P(SignInOutcome, AnswersAfterItsLatencyWithTheForcedStatus) {
    const SignInCase& c = GetParam();
    games.settings().forcedSignIns.push_back({c.status, 0.8f});
    games.Authenticate(RecordSignIn());
    EXPECT_TRUE(calls.empty()) << "never answered from inside the request";
    EXPECT_EQ(games.signInState(), LocalGamesPlatform::SignInState::SigningIn);
    // 79 steps of 10 ms stop one step short of the 0.8 s latency; the single step of Run(0.01)
    // below then brings the answer.
    Run(0.79);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(games.IsAuthenticated());
    Run(0.01);
    EXPECT_EQ(calls, std::vector<std::string>{std::string("sign-in ") + ToString(c.status)});
    // All three statuses end the wait with one answer, but only Success leaves the player signed
    // in.
    EXPECT_EQ(games.IsAuthenticated(), c.signedIn);
}

// The last argument names each case after its status, so a failure reads as Canceled and not as an
// index.
INSTANTIATE_TEST_SUITE_P(Statuses, SignInOutcome,
                         ::testing::Values(SignInCase{"Success", SignInStatus::Success, true},
                                           SignInCase{"InternalError", SignInStatus::InternalError, false},
                                           SignInCase{"Canceled", SignInStatus::Canceled, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GamesPlatformTest, RequestsDuringASignInShareItsAnswerAndLaterOnesSucceedAtOnce) {
    games.settings().forcedSignIns.push_back({SignInStatus::Success, 0.5f});
    games.Authenticate(RecordSignIn());
    Run(0.2);
    // Joins the attempt already under way. Both answers are due at 0.2 + 0.3 = 0.5 s, the first
    // request's latency, and only the one forced result is needed for the two of them.
    games.Authenticate(RecordSignIn());
    Run(0.3);
    EXPECT_EQ(calls, (std::vector<std::string>{"sign-in SUCCESS", "sign-in SUCCESS"}));

    calls.clear();
    games.settings().forcedSignIns.push_back({SignInStatus::InternalError, 0});  // not used: already signed in
    games.Authenticate(RecordSignIn());
    EXPECT_TRUE(calls.empty());
    // A signed-in player is answered without any latency, yet still from a Tick and not from
    // inside Authenticate.
    games.Tick(0);
    EXPECT_EQ(calls, std::vector<std::string>{"sign-in SUCCESS"});
    EXPECT_TRUE(games.IsAuthenticated());
}

TEST_F(GamesPlatformTest, DrawnSignInsFollowTheSettingsAndRepeatUnderTheSameSeed) {
    // Runs 20 sign-ins in a world of its own and returns the clock time and status of each.
    // Nothing but the seed passes between two calls, so equal results show that the draws depend
    // on it alone.
    auto attempt = [](uint64_t seed) {
        World w;
        GamesPlatformSettings s;
        s.seed = seed;
        s.signInFailureRate = 0.5f;
        s.signInLatencyMin = 0.4f;
        s.signInLatencyMax = 1.2f;
        auto& g = w.AddSystem<LocalGamesPlatform>(w, s);
        std::vector<std::pair<double, SignInStatus>> out;
        for (int i = 0; i < 20; ++i) {
            // Without signing out, a request after a success would be answered at once and would
            // draw neither a latency nor an outcome.
            g.SignOut();
            // Capturing by reference is sound because the loop below does not leave this attempt
            // until it has been answered.
            g.Authenticate([&](SignInStatus st) { out.push_back({g.now(), st}); });
            while (g.signInState() == LocalGamesPlatform::SignInState::SigningIn) g.Tick(0.01f);
        }
        return out;
    };
    const auto a = attempt(7);
    ASSERT_EQ(a.size(), 20u);
    EXPECT_EQ(a, attempt(7));
    int failures = 0;
    double last = 0;
    for (const auto& [t, st] : a) {
        failures += st != SignInStatus::Success;
        // The next request is made at the clock time of the previous answer, so the difference is
        // one latency. Answers fall on tick edges, so a draw of 0.405 s may arrive at 0.41 s;
        // 0.011 allows for one 10 ms step and some rounding.
        EXPECT_GE(t - last, 0.4 - 0.011);
        EXPECT_LE(t - last, 1.2 + 0.011);
        last = t;
    }
    // At a rate of one half, 20 attempts should give a mixture. Since the seed is fixed, the
    // outcome is the same on each run and the check cannot fail by chance.
    EXPECT_GT(failures, 0);
    EXPECT_LT(failures, 20);

    World never;
    GamesPlatformSettings s;
    s.signInAnswers = false;
    auto& hung = never.AddSystem<LocalGamesPlatform>(never, s);
    bool answered = false;
    hung.Authenticate([&](SignInStatus) { answered = true; });
    // 1000 steps of 0.1 s make 100 s of the platform's clock, far beyond the latencies used above,
    // and the request is still pending.
    for (int i = 0; i < 1000; ++i) hung.Tick(0.1f);
    EXPECT_FALSE(answered);
    EXPECT_FALSE(hung.IsAuthenticated());
}

// ---------------------------------------------------------------- boards

TEST_F(GamesPlatformTest, ReportsAreRefusedWhenSignedOutForAnUnknownBoardOrByTheService) {
    ASSERT_EQ(games.OpenStore(dir / "lb.db"), BoardStoreStatus::Opened);
    // 500 would beat every rival, so if any of these refused reports were stored, it would show at
    // the top of the board.
    games.ReportScore(500, kArcade, RecordReport("signed out"));
    EXPECT_TRUE(calls.empty()) << "answered later, not inside the call";
    games.Tick(0);
    SignIn();
    games.ReportScore(500, "no.such.board.1234", RecordReport("unknown board"));
    // Queued after the unknown-board report has been made, so it is the arcade report that takes
    // this forced failure.
    games.settings().forcedReports.push_back({false});
    games.ReportScore(500, kArcade, RecordReport("service failure"));
    Run(0.3);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"signed out refused", "unknown board refused", "service failure refused"}));
    EXPECT_FALSE(games.PlayerScore(kArcade).has_value()) << "nothing stored by a refused report";
    EXPECT_EQ(Names(games.Scores(kArcade)), (std::vector<std::string>{"Ada", "Bo", "Cy"}));
}

TEST_F(GamesPlatformTest, BoardKeepsEachPlayersBestAndSurvivesAReopen) {
    const std::string file = dir / "lb.db";
    ASSERT_EQ(games.OpenStore(file), BoardStoreStatus::Opened);
    SignIn();
    // Each Report waits for its answer, so the four are stored one after another: 70 is replaced
    // by 90, and 60 leaves 90 in place.
    Report(70);
    Report(90);
    Report(60);  // lower: taken, changes nothing
    Report(9, kMetres);
    EXPECT_EQ(calls, (std::vector<std::string>{"70 ok", "90 ok", "60 ok", "9 ok"}));
    ASSERT_TRUE(games.PlayerScore(kArcade));
    EXPECT_EQ(games.PlayerScore(kArcade)->score, 90);

    // Another process opening the same file sees the same boards, rivals written once.
    World other;
    // This second platform opens the file while the first still exists and never signs in, so
    // reading the boards needs no sign-in. Rivals written a second time would appear twice in the
    // names below.
    auto& again = other.AddSystem<LocalGamesPlatform>(other, SmallBoards());
    ASSERT_EQ(again.OpenStore(file), BoardStoreStatus::Opened);
    const auto rows = again.Scores(kArcade);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Ada", "You", "Bo", "Cy"}));
    EXPECT_EQ(Ranks(rows), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(rows[1].isPlayer);
    EXPECT_FALSE(rows[0].isPlayer);
    EXPECT_EQ(again.PlayerScore(kMetres)->score, 9);
    // 9 m is below Ada's 20 m, which puts the player second of two.
    EXPECT_EQ(again.PlayerScore(kMetres)->rank, 2);
}

// The app puts the opening off to the first use: no file at start-up, and
// the first score read or written finds the boards the file already held.
TEST_F(GamesPlatformTest, StoreOpenedOnFirstUseHoldsWhatTheFileHeld) {
    const std::string file = dir / "lb.db";
    {
        // The inner scope destroys this world, and the platform in it, before games turns to the
        // same file.
        World earlier;
        auto& first = earlier.AddSystem<LocalGamesPlatform>(earlier, SmallBoards());
        first.OpenStoreOnFirstUse(file);
        EXPECT_FALSE(std::filesystem::exists(file)) << "opened before any use";
        first.settings().forcedSignIns.push_back({SignInStatus::Success, 0});
        first.Authenticate(nullptr);
        first.Tick(0);
        first.ReportScore(75, kArcade, nullptr);
        // One tick slightly longer than the latency delivers the report, and storing it is the
        // first use that creates the file.
        first.Tick(first.settings().reportLatency + 0.01f);
        EXPECT_TRUE(std::filesystem::exists(file));
    }
    games.OpenStoreOnFirstUse(file);
    // This read is the first use for games, which has not signed in; it must open the file before
    // looking for the score.
    ASSERT_TRUE(games.PlayerScore(kArcade));
    EXPECT_EQ(games.PlayerScore(kArcade)->score, 75);
    EXPECT_EQ(games.storePath(), file);
}

// Rivals that follow the player race them at any level: a best of 5223
// (eight baskets) has rivals above and below it, and so does a best of 12.
TEST_F(GamesPlatformTest, RivalsSpreadAroundThePlayersBest) {
    World w;
    GamesPlatformSettings settings = SmallBoards();
    // The one difference from the fixture's own platform, which is why this test builds its own
    // world.
    settings.rivalsFollowPlayer = true;
    auto& g = w.AddSystem<LocalGamesPlatform>(w, settings);
    g.settings().forcedSignIns.push_back({SignInStatus::Success, 0});
    g.Authenticate(nullptr);
    g.Tick(0);
    const auto scoresOf = [&](const std::string& board) {
        std::vector<int64_t> out;
        for (const LeaderboardRow& r : g.Scores(board)) out.push_back(r.score);
        return out;
    };
    EXPECT_EQ(scoresOf(kArcade), (std::vector<int64_t>{100, 80, 50})) << "no best yet: as written";
    g.ReportScore(5223, kArcade, nullptr);
    g.ReportScore(12, kMetres, nullptr);
    g.Tick(g.settings().reportLatency + 0.01f);
    // The rivals stand at 1.6, 1.25 and 0.9 times the best, rounded: 5223 gives 8356.8, 6528.75
    // and 4700.7, hence 8357, 6529 and 4701. The metres board has only Ada, at 12 * 1.6 = 19.2,
    // shown as 19.
    EXPECT_EQ(scoresOf(kArcade), (std::vector<int64_t>{8357, 6529, 5223, 4701}));
    EXPECT_EQ(Names(g.Scores(kArcade)), (std::vector<std::string>{"Ada", "Bo", "You", "Cy"}));
    EXPECT_EQ(scoresOf(kMetres), (std::vector<int64_t>{19, 12}));

    // A later, higher best moves them with it; a lower report does not.
    g.ReportScore(100, kMetres, nullptr);
    // Both reports fall due in the same tick. The best stays 100 and Ada stands at 160; had 50
    // counted, she would be at 80.
    g.ReportScore(50, kMetres, nullptr);
    g.Tick(g.settings().reportLatency + 0.01f);
    EXPECT_EQ(scoresOf(kMetres), (std::vector<int64_t>{160, 100}));
}

TEST_F(GamesPlatformTest, EqualScoresShareARankAndTheEarlierOneIsListedFirst) {
    SignIn();
    Report(80);  // equals Bo's
    const auto rows = games.Scores(kArcade);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Ada", "Bo", "You", "Cy"}));
    // The two 80s share rank 2 and the next row is 4, not 3: a rank is one more than the number of
    // better scores.
    EXPECT_EQ(Ranks(rows), (std::vector<int>{1, 2, 2, 4}));
    // The limit counts rows, not ranks, so the player is cut off although level with Bo.
    EXPECT_EQ(Names(games.Scores(kArcade, 2)), (std::vector<std::string>{"Ada", "Bo"}));
}

TEST_F(GamesPlatformTest, NamesAndIdsAreStoredAsTheyAreWhateverTheyContain) {
    const std::string file = dir / "lb.db";
    // Pasted into a statement, this name would end the string early and drop the table; bound as a
    // value, it is plain text.
    const std::string name = "Robert'); DROP TABLE board_scores; --\"x\"";
    // Pasted into a comparison, this id would hold for every row, so the rivals would be taken for
    // the player as well.
    const std::string id = "it's me' OR '1'='1";
    games.settings().playerName = name;
    games.settings().playerId = id;
    ASSERT_EQ(games.OpenStore(file), BoardStoreStatus::Opened);
    SignIn();
    Report(75);
    ASSERT_EQ(calls, std::vector<std::string>{"75 ok"});

    sqlite3* db = nullptr;
    // Reads the file through SQLite directly, so the check does not rely on the platform's own
    // reading code to undo what its writing code did.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT player, name, score FROM board_scores ORDER BY score DESC", -1, &st, nullptr),
        SQLITE_OK);
    std::vector<std::string> stored;
    // The query spans both boards, so Ada's r1 appears twice, with 100 from the arcade and 20 from
    // the metres board.
    while (sqlite3_step(st) == SQLITE_ROW)
        stored.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "|" +
                         reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + "|" +
                         std::to_string(sqlite3_column_int64(st, 2)));
    // The statement must be finalized first, as sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(stored,
              (std::vector<std::string>{"r1|Ada|100", "r2|Bo|80", id + "|" + name + "|75", "r3|Cy|50", "r1|Ada|20"}));
    // Only the row whose id is exactly the player's counts as the player's.
    const auto rows = games.Scores(kArcade);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const LeaderboardRow& r) { return r.isPlayer; }), 1);
}

TEST_F(GamesPlatformTest, UnreadableFileIsKeptAsideAndUnwritablePlaceFallsBackToMemory) {
    const std::string file = dir / "lb.db";
    {
        // The scope closes the stream, so the bytes are on disk before the store looks at them.
        std::ofstream out(file, std::ios::binary);
        out << "not a database, just some bytes that fill more than a header would need........"
               "................................................................................";
    }
    // Must exist before OpenStore to catch the line that call logs.
    test::LogRecorder log;
    ASSERT_EQ(games.OpenStore(file), BoardStoreStatus::RecoveredCorrupt);
    int kept = 0;
    // The kept file's name has a suffix the test does not know, so it is found by prefix; rfind
    // from position 0 serves as a starts-with test.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("lb.db.corrupt-", 0) == 0) {
            ++kept;
            std::ifstream in(e.path(), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(text.rfind("not a database", 0), 0u) << "the bad file is kept as it was";
        }
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(log.WithTag("games").size(), 1u) << "one line says where the file went";
    EXPECT_EQ(Names(games.Scores(kArcade)), (std::vector<std::string>{"Ada", "Bo", "Cy"})) << "a fresh board";

    // A directory where a file is expected: nothing can be written there.
    {
        // blocker is an ordinary file, so the path blocker/lb.db has no folder to be created in.
        std::ofstream blocker(dir / "blocker");
        blocker << "x";
    }
    EXPECT_EQ(games.OpenStore(dir / "blocker/lb.db"), BoardStoreStatus::MemoryOnly);
    SignIn();
    Report(120);
    EXPECT_EQ(calls, std::vector<std::string>{"120 ok"}) << "the boards still work in memory";
    // 120 is above Ada's 100, so the board held in memory ranks the player first.
    EXPECT_EQ(games.PlayerScore(kArcade)->rank, 1);
}

// Another program's SQLite file where the boards' file should be is kept
// aside byte for byte, as the save store does, not taken over.
TEST_F(GamesPlatformTest, AnotherProgramsDatabaseIsKeptAsideUntouched) {
    struct Case {
        const char* name;
        const char* sql;
    };
    // The third case has a table with the boards' own name beside a foreign one, so finding that
    // table is not enough to accept the file.
    const Case cases[] = {
        {"foreign id", "PRAGMA application_id=1234; CREATE TABLE notes(x);"},
        {"foreign tables, no id", "CREATE TABLE notes(x); INSERT INTO notes VALUES(1);"},
        {"foreign tables beside ours",
         "CREATE TABLE notes(x); CREATE TABLE board_scores(board, player, name, score, seq);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps the count of set-aside files from including those of
        // earlier cases.
        const std::filesystem::path folder = dir / c.name;
        std::filesystem::create_directories(folder);
        const std::string file = folder / "lb.db";
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        // Read after the connection is closed, so this is the finished file that the kept copy
        // must match byte for byte.
        const std::string before = test::ReadFile(file);
        test::LogRecorder log;
        ASSERT_EQ(games.OpenStore(file), BoardStoreStatus::RecoveredCorrupt);
        std::vector<std::string> kept;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().filename().string().rfind("lb.db.corrupt-", 0) == 0) kept.push_back(e.path());
        // An ASSERT, because kept[0] is read next.
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(test::ReadFile(kept[0]), before) << "kept as it was";
        EXPECT_EQ(log.WithTag("games").size(), 1u) << "one line says where the file went";
        EXPECT_EQ(Names(games.Scores(kArcade)), (std::vector<std::string>{"Ada", "Bo", "Cy"})) << "a fresh board";
    }
}

// ---------------------------------------------------------------- leaderboard screen

using test::GameProbe;

// Adds a game under the leaderboard screen and drives both as an application would. The probe's
// update count and event list show whether the game ran and what it was told.
class LeaderboardScreenTest : public GamesPlatformTest {
protected:
    LeaderboardOverlay* overlay = nullptr;
    GameProbe* game = nullptr;
    // Lives across frames because the game's focus and pause events come at the change from
    // running to suspended and back.
    LeaderboardSuspension suspension;
    void SetUp() override {
        overlay = LeaderboardOverlay::Create(world);
        // A game button under the screen, as the menu's are.
        Canvas* c = world.CreateGameObject("GameCanvas")->AddComponent<Canvas>();
        GameObject* b = world.CreateGameObject("btnGame", c->transform());
        b->AddComponent<RectTransform>()->Apply(RectDef::At({0.5f, 0.5f}, {0, 0}, {400, 300}));
        b->AddComponent<Image>();
        b->AddComponent<Button>();
        game = world.CreateGameObject("Game")->AddComponent<GameProbe>();
    }
    // The app's frame.
    void Frame(float dt = 0.02f) {
        // While the screen suspends the game, the world is not ticked, which is what holds the
        // probe's update count still. Update must be asked in every frame, so that it sees the
        // screen open and close.
        if (suspension.Update(world, games)) {
            RunSuspendedFrame(world, dt);
            games.BeginFrame();
        } else {
            world.Tick(dt);
        }
    }
    void Frames(double seconds) {
        // Frames of 20 ms, so Frames(0.1) is 5 of them. Unlike Run, this moves the whole world and
        // not just the platform's clock.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.02)); i < n; ++i) Frame();
    }
    UiSystem& ui() { return world.System<UiSystem>(); }
    std::vector<std::string> Buttons() {
        std::vector<std::string> out;
        for (const ButtonInfo& b : ui().ActiveButtons()) out.push_back(b.name);
        return out;
    }
    // "rank name score" of each row of a column, top to bottom.
    std::vector<std::string> Rows(int column) {
        std::vector<std::string> out;
        GameObject* col = overlay->column(column);
        // A column that does not exist gives an empty list, so a test comparing rows fails cleanly
        // instead of following a null pointer.
        if (!col) return out;
        for (Transform* t : col->transform()->children()) {
            Transform* rank = t->Find("Rank");
            // Children without a Rank label are not score rows and are skipped.
            if (!rank) continue;
            std::string line = rank->gameObject()->GetComponent<Label>()->text + " " +
                               t->Find("Name")->gameObject()->GetComponent<Label>()->text + " " +
                               t->Find("Score")->gameObject()->GetComponent<Label>()->text;
            // The player's row is recognised by its object name; the star makes the highlight
            // visible in the expected text.
            if (t->gameObject()->name() == "PlayerRow") line += " *";
            out.push_back(line);
        }
        return out;
    }
    void Tap(const std::string& button) {
        auto& script = world.System<ScriptedInput>();
        script.SetTapResolver(ui().MakeTapResolver());
        // The tap is set 0.05 s ahead of the unscaled time, so it happens only once the caller
        // runs frames: with 20 ms steps, about the third. Unscaled time is used since the script
        // must work while the game is suspended.
        auto parsed = ScriptedInput::Parse(std::to_string(world.time().unscaledTime + 0.05) + " tap " + button + "\n");
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        script.SetEvents(parsed.events);
    }
};

TEST_F(LeaderboardScreenTest, ListsEveryBoardWithThePlayerHighlightedAndClosesByItsButton) {
    SignIn();
    Report(90);
    Report(25, kMetres);
    Frames(0.1);
    EXPECT_EQ(Buttons(), std::vector<std::string>{"btnGame"});
    // Taken after some ordinary frames, so the game has demonstrably been running before the
    // screen opens.
    const int before = game->updates;

    games.ShowLeaderboardUI();
    Frames(1);
    EXPECT_EQ(game->updates, before) << "no game frame under the screen";
    EXPECT_EQ(game->events, (std::vector<std::string>{"focus lost", "pause"}));
    EXPECT_EQ(ui().ActivePanels(), std::vector<std::string>{"LeaderboardScreen"});
    EXPECT_EQ(Buttons(), std::vector<std::string>{"btnLeaderboardClose"}) << "the game's button is covered";
    EXPECT_EQ(Rows(0), (std::vector<std::string>{"1 Ada 100", "2 You 90 *", "3 Bo 80", "4 Cy 50"}));
    EXPECT_EQ(Rows(1), (std::vector<std::string>{"1 You 25m *", "2 Ada 20m"}));
    // There are two boards, so column indices 0 and 1 exist and 2 gives null.
    EXPECT_EQ(overlay->column(2), nullptr);

    Tap("btnLeaderboardClose");
    // Ten frames: the tap lands in the first few and the rest let the screen close.
    Frames(0.2);
    EXPECT_FALSE(games.IsLeaderboardShowing());
    EXPECT_FALSE(overlay->screen()->activeSelf());
    EXPECT_EQ(overlay->column(0), nullptr);
    Frames(0.1);
    EXPECT_EQ(game->events, (std::vector<std::string>{"focus lost", "pause", "focus", "resume"}));
    EXPECT_GT(game->updates, before);
    EXPECT_EQ(Buttons(), std::vector<std::string>{"btnGame"});
    EXPECT_TRUE(ui().ActivePanels().empty());
}

TEST_F(LeaderboardScreenTest, PlayerBelowTheListedRowsIsAddedUnderThemWithTheirRank) {
    games.settings().screenRows = 2;
    SignIn();
    // 10 is below all three rivals, so the true rank is 4. With two rows listed, the player's row
    // follows rank 2 directly and must show 4, not 3.
    Report(10);
    games.ShowLeaderboardUI(kArcade);
    Frames(0.1);
    EXPECT_EQ(Rows(0), (std::vector<std::string>{"1 Ada 100", "2 Bo 80", "4 You 10 *"}));
    EXPECT_EQ(overlay->column(1), nullptr) << "only the named board";
}

TEST_F(LeaderboardScreenTest, DoesNotOpenForAPlayerWhoIsNotSignedIn) {
    games.ShowLeaderboardUI();
    Frames(0.1);
    EXPECT_FALSE(games.IsLeaderboardShowing());
    EXPECT_FALSE(overlay->screen()->activeSelf());
    EXPECT_EQ(Buttons(), std::vector<std::string>{"btnGame"});
    // A refused opening must not suspend the game even for a moment, so no focus or pause edge may
    // appear.
    EXPECT_TRUE(game->events.empty());
}

// ---------------------------------------------------------------- proven scores
// A board that needs a proof takes a score only when the prover accepts its
// replay. The prover runs on a worker while frames go on; its verdict arrives
// after proofLatency of the provider's clock, the same however long it took,
// and is remembered in order for a replay of the session.
TEST_F(GamesPlatformTest, ProvenBoardsTakeAScoreOnlyWhenItsReplayIsAccepted) {
    SignIn();
    // Atomic because the prover changes it on a worker thread while the test runs on the main one.
    std::atomic<int> proved{0};
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> onMainThread{false};
    // The prover answers with a reason for refusal, and an empty string means accepted. This one
    // accepts only a score of 500 on the arcade board with a replay whose first byte is 1.
    games.RequireProof({kArcade}, [&](const std::string& board, int64_t score, const std::vector<uint8_t>& replay) {
        if (std::this_thread::get_id() == mainThread) onMainThread = true;
        // Takes real time, so that the checks below show verdicts keeping to the platform's clock
        // and not to the prover's speed.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ++proved;
        if (replay.empty()) return std::string("no replay");
        return replay[0] == 1 && board == kArcade && score == 500 ? std::string() : std::string("does not reach it");
    });
    std::vector<LogLine> log;
    const int sink = Log::AddSink([&](const LogLine& l) { log.push_back(l); });

    games.ReportScore(500, kArcade, std::vector<uint8_t>{1}, RecordReport("proven"));
    games.ReportScore(900, kArcade, std::vector<uint8_t>{1}, RecordReport("raised"));
    // The overload without a replay still goes to the prover, with an empty one, and is refused
    // for it.
    games.ReportScore(700, kArcade, RecordReport("bare"));
    games.ReportScore(50, kMetres, RecordReport("unproven board"));
    Run(games.settings().reportLatency);
    EXPECT_EQ(calls, std::vector<std::string>{"unproven board ok"});
    // Stops 50 ms before the verdicts are due; only the unproven board's answer may have arrived.
    Run(games.settings().proofLatency - games.settings().reportLatency - 0.05);
    EXPECT_EQ(calls.size(), 1u) << "no verdict before its time";
    // The 0.1 s passes the verdict's time. An accepted score then takes the usual report latency
    // as well, so "proven ok" comes after both refusals although it was reported first.
    Run(0.1 + games.settings().reportLatency);
    // The sink writes into the local log vector, so it has to be removed before that vector goes
    // out of scope.
    Log::RemoveSink(sink);

    EXPECT_EQ(proved.load(), 3);
    EXPECT_FALSE(onMainThread.load()) << "the prover runs on a worker";
    EXPECT_EQ(calls, (std::vector<std::string>{"unproven board ok", "raised refused", "bare refused", "proven ok"}));
    ASSERT_TRUE(games.PlayerScore(kArcade).has_value());
    EXPECT_EQ(games.PlayerScore(kArcade)->score, 500);
    bool named = false;
    for (const LogLine& l : log)
        named = named ||
                l.text.find("900 for '" + std::string(kArcade) + "' rejected: does not reach it") != std::string::npos;
    EXPECT_TRUE(named);
    // Verdicts are kept in the order of the reports, not of the callbacks: entry 0 is the accepted
    // 500, whose callback came last.
    ASSERT_EQ(games.proofAnswers().size(), 3u);
    EXPECT_TRUE(games.proofAnswers()[0].taken);
    EXPECT_FALSE(games.proofAnswers()[1].taken);
    EXPECT_FALSE(games.proofAnswers()[2].taken);
}

TEST_F(GamesPlatformTest, AReplayedSessionGetsTheRecordedVerdictsAtTheSameTime) {
    SignIn();
    games.RequireProof({kArcade}, [](const std::string&, int64_t, const std::vector<uint8_t>&) {
        ADD_FAILURE() << "a replayed session proves nothing";
        return std::string();
    });
    // Two verdicts for three reports. They are handed out in report order, and the third report,
    // finding none left, is refused.
    games.ReplayProofAnswers({{kArcade, false}, {kArcade, true}});
    games.ReportScore(300, kArcade, RecordReport("first"));
    games.ReportScore(400, kArcade, RecordReport("second"));
    games.ReportScore(450, kArcade, RecordReport("beyond the list"));
    Run(games.settings().proofLatency - 0.05);
    EXPECT_TRUE(calls.empty());
    Run(0.1 + games.settings().reportLatency);
    // The refusals arrive with the verdicts, while the accepted second report waits for the report
    // latency too and so comes last.
    EXPECT_EQ(calls, (std::vector<std::string>{"first refused", "beyond the list refused", "second ok"}));
}

}  // namespace
}  // namespace eng
