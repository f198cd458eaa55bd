// The board server's API, the same suite on each store: SQLite in a
// temporary file, and PostgreSQL when the test cluster runs.
#include <atomic>
#include <fstream>
#include <future>
#include <iterator>

#include "tests/server/BoardsHarness.h"

namespace boards::test {
namespace {

using nlohmann::json;
constexpr const char* kArcade = "swish.board.arcade";
constexpr const char* kMetres = "swish.board.metres";

class BoardsApi : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        scratch_ = std::make_unique<ScratchStore>(GetParam());
        if (!scratch_->available())
            GTEST_SKIP()
                << "no PostgreSQL test cluster (scripts/pg-cluster.sh start it; SWISH_TEST_PG_URL_FILE names it)";
    }
    RunningServer& Start(ServerSettings settings = OpenSettings(), VerifyPoolSettings pool = {}) {
        server_ = std::make_unique<RunningServer>(scratch_->store(), verifier_, settings, pool);
        return *server_;
    }
    httplib::Client Client() { return server_->Client(); }
    json Board(httplib::Client& c, const std::string& query) { return Json(c.Get(("/v1/boards/" + query).c_str())); }

    FakeVerifier verifier_;
    std::unique_ptr<ScratchStore> scratch_;
    std::unique_ptr<RunningServer> server_;
};

TEST_P(BoardsApi, SignInGivesAnIdAndATokenKeptOnlyAsItsHash) {
    Start();
    auto c = Client();
    const Player p = SignUp(c, "Bank Shot Bex");
    EXPECT_EQ(p.id.size(), 32u);
    EXPECT_EQ(p.token.size(), 64u);
    EXPECT_EQ(p.name, "Bank Shot Bex");
    EXPECT_NE(SignUp(c, "Bank Shot Bex").token, p.token);

    const std::optional<PlayerRecord> stored = scratch_->store().FindPlayer(p.id);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(SameDigest(stored->tokenHash, Sha256(p.token)));
    if (GetParam() == "sqlite") {
        server_.reset();
        scratch_->Close();
        std::string bytes;
        for (const auto& f : std::filesystem::directory_iterator(scratch_->dir())) {
            std::ifstream in(f.path(), std::ios::binary);
            bytes.append(std::istreambuf_iterator<char>(in), {});
        }
        EXPECT_NE(bytes.find(p.id), std::string::npos);
        EXPECT_EQ(bytes.find(p.token), std::string::npos) << "the token itself is in the database";
    }
}

TEST_P(BoardsApi, SignInRefusesBadNames) {
    Start();
    auto c = Client();
    for (const std::string body :
         {R"({"name":"Al"})", R"({"name":"Twenty-one characters"})", R"({"name":" Sam"})", R"({"name":"Sam "})",
          R"({"name":"Sam  Two"})", R"({"name":"<script>"})", R"({"name":"Tab\tName"})", R"({"name":"Zoë Three"})",
          R"({"name":"a\u0000bcd"})", R"({"name":42})", R"({"nom":"Sam"})", R"(["Sam"])", "not json"}) {
        auto r = c.Post("/v1/players", body, "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << body;
        EXPECT_TRUE(Json(r).contains("error")) << body;
    }
    auto ok = c.Post("/v1/players", R"({"name":"Rim_Reaper.2-x"})", "application/json");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 201);
}

TEST_P(BoardsApi, AVerifiedRunIsTheBestUntilAHigherOne) {
    Start();
    auto c = Client();
    const Player p = SignUp(c, "Swishy Sam");

    auto first = PostRun(c, kArcade, p, 1200, ArcadeRun(1200, "a"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200) << first->body;
    EXPECT_EQ(Json(first)["outcome"], "new best");
    EXPECT_EQ(Json(first)["rank"], 1);

    auto lower = PostRun(c, kArcade, p, 900, ArcadeRun(900, "b"));
    EXPECT_EQ(Json(lower)["outcome"], "not better");
    EXPECT_EQ(Json(lower)["best"], 1200);
    // Sent again (an answer lost on the way): taken once, no harm.
    auto again = PostRun(c, kArcade, p, 1200, ArcadeRun(1200, "a"));
    EXPECT_EQ(again->status, 200);
    EXPECT_EQ(Json(again)["outcome"], "already posted");

    auto higher = PostRun(c, kArcade, p, 5223, ArcadeRun(5223, "c"));
    EXPECT_EQ(Json(higher)["outcome"], "new best");
    const json board = Board(c, std::string(kArcade) + "?top=5");
    ASSERT_EQ(board["top"].size(), 1u);
    EXPECT_EQ(board["top"][0]["score"], 5223);
    EXPECT_EQ(board["top"][0]["name"], "Swishy Sam");
    EXPECT_EQ(board["count"], 1);

    // The best's replay is kept with it, for anyone to watch or verify.
    auto replay = c.Get(("/v1/boards/" + std::string(kArcade) + "/replays/" + p.id).c_str());
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->status, 200);
    EXPECT_EQ(replay->body, ArcadeRun(5223, "c"));
    EXPECT_EQ(Board(c, kMetres)["count"], 0);
}

struct Forgery {
    const char* name;
    int status;
    const char* error;
};

TEST_P(BoardsApi, ForgedPostsAreRefusedWithTheirStatus) {
    Start();
    auto c = Client();
    const Player p = SignUp(c, "Court Jester");
    const Player other = SignUp(c, "Rim Reaper");
    ASSERT_EQ(PostRun(c, kArcade, other, 800, ArcadeRun(800, "theirs"))->status, 200);

    struct Case {
        Forgery f;
        std::function<httplib::Result()> post;
    };
    const std::vector<Case> cases = {
        {{"claim raised", 422, "claim_mismatch"}, [&] { return PostRun(c, kArcade, p, 9000, ArcadeRun(400, "x")); }},
        {{"replay does not verify (an event moved)", 422, "not_verified"},
         [&] { return PostRun(c, kArcade, p, 400, "fault checksum"); }},
        {{"unreadable replay", 422, "not_verified"}, [&] { return PostRun(c, kArcade, p, 400, "\x01\x02garbage"); }},
        {{"replay of another board", 422, "wrong_board"},
         [&] { return PostRun(c, kArcade, p, 12, "run distanceMetres 12 y"); }},
        {{"another player's token", 401, "unauthorized"},
         [&] { return PostRun(c, kArcade, p, 400, ArcadeRun(400, "z"), other.token); }},
        {{"no token", 401, "unauthorized"},
         [&] {
             return c.Post(("/v1/boards/" + std::string(kArcade) + "/scores?player=" + p.id + "&score=1").c_str(),
                           ArcadeRun(1, "n"), "application/octet-stream");
         }},
        {{"unknown player", 401, "unauthorized"},
         [&] {
             return PostRun(c, kArcade, Player{std::string(32, 'a'), "", p.token}, 400, ArcadeRun(400, "u"));
         }},
        {{"another player's replay", 409, "replay_taken"},
         [&] { return PostRun(c, kArcade, p, 800, ArcadeRun(800, "theirs")); }},
        {{"unknown board", 404, "unknown_board"},
         [&] { return PostRun(c, "swish.board.moon", p, 4, ArcadeRun(4, "m")); }},
        {{"negative score", 400, "bad_request"}, [&] { return PostRun(c, kArcade, p, -5, ArcadeRun(-5, "neg")); }},
        {{"zero, which any replay of another board reaches", 400, "bad_request"},
         [&] { return PostRun(c, kMetres, p, 0, ArcadeRun(400, "zero")); }},
        {{"empty replay", 400, "bad_request"}, [&] { return PostRun(c, kArcade, p, 0, ""); }},
        {{"player id with a quote", 400, "bad_request"},
         [&] {
             return PostRun(c, kArcade, Player{"x' OR '1'='1", "", p.token}, 1, ArcadeRun(1, "q"));
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.f.name);
        const httplib::Result r = k.post();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, k.f.status) << r->body;
        EXPECT_EQ(Json(r)["error"], k.f.error) << r->body;
    }
    const json board = Board(c, std::string(kArcade) + "?top=10");
    ASSERT_EQ(board["top"].size(), 1u) << board.dump();
    EXPECT_EQ(board["top"][0]["player"], other.id);
}

TEST_P(BoardsApi, ReadsGiveTheTopAndTheWindowAroundAPlayer) {
    Start();
    auto c = Client();
    std::vector<Player> players;
    // Scores 100..1000, with a tie at 500 (the earlier post ranks first).
    const std::vector<int> scores = {100, 200, 300, 400, 500, 500, 700, 800, 900, 1000};
    for (size_t i = 0; i < scores.size(); ++i) {
        players.push_back(SignUp(c, "Player " + std::to_string(i)));
        ASSERT_EQ(PostRun(c, kArcade, players.back(), scores[i], ArcadeRun(scores[i], "r" + std::to_string(i)))->status,
                  200);
    }
    const json top = Board(c, std::string(kArcade) + "?top=3");
    ASSERT_EQ(top["top"].size(), 3u);
    EXPECT_EQ(top["top"][0]["score"], 1000);
    EXPECT_EQ(top["top"][2]["rank"], 3);
    EXPECT_EQ(top["count"], 10);
    EXPECT_FALSE(top.contains("around"));

    // players[5] holds the second 500 (sixth row): 1000..700 rank 1..4, both 500s rank 5, 400 ranks 7.
    const json around = Board(c, std::string(kArcade) + "?top=0&around=" + players[5].id + "&reach=2");
    ASSERT_EQ(around["around"].size(), 5u) << around.dump();
    std::vector<int> ranks, values;
    for (const json& r : around["around"]) {
        ranks.push_back(r["rank"]);
        values.push_back(r["score"]);
    }
    EXPECT_EQ(values, (std::vector<int>{700, 500, 500, 400, 300}));
    EXPECT_EQ(ranks, (std::vector<int>{4, 5, 5, 7, 8}));
    EXPECT_EQ(around["around"][1]["player"], players[4].id) << "the earlier of a tie comes first";
    EXPECT_EQ(around["around"][2]["player"], players[5].id);

    // At the top edge the window starts at the first row.
    const json first = Board(c, std::string(kArcade) + "?around=" + players[9].id + "&reach=2");
    EXPECT_EQ(first["around"].size(), 3u);
    EXPECT_EQ(first["around"][0]["rank"], 1);
    // Someone with no score has no window.
    EXPECT_TRUE(Board(c, std::string(kArcade) + "?around=" + std::string(32, 'b'))["around"].empty());

    for (const std::string bad : {"?top=101", "?top=-1", "?top=abc", "?reach=26", "?around=nobody"}) {
        auto r = c.Get(("/v1/boards/" + std::string(kArcade) + bad).c_str());
        EXPECT_EQ(r->status, 400) << bad;
    }
    EXPECT_EQ(c.Get("/v1/boards/swish.board.moon")->status, 404);
    EXPECT_EQ(Json(c.Get("/v1/nowhere"))["error"], "not_found");
}

TEST_P(BoardsApi, RateLimitsAnswer429WithRetryAfter) {
    ServerSettings s = OpenSettings();
    s.perPlayer = {0.01, 3};
    s.signUps = {0.01, 2};
    Start(s);
    auto c = Client();
    const Player p = SignUp(c, "Quick Draw");
    SignUp(c, "Quick Draw 2");
    auto third = c.Post("/v1/players", R"({"name":"Quick Draw 3"})", "application/json");
    EXPECT_EQ(third->status, 429);
    EXPECT_EQ(Json(third)["error"], "rate_limited");
    EXPECT_TRUE(third->has_header("Retry-After"));

    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(PostRun(c, kArcade, p, i, ArcadeRun(i, "q" + std::to_string(i)))->status, 200);
    auto over = PostRun(c, kArcade, p, 99, ArcadeRun(99, "q99"));
    EXPECT_EQ(over->status, 429);
    EXPECT_GE(std::stoi(over->get_header_value("Retry-After")), 1);
    // Reads are not a player's posts.
    EXPECT_EQ(c.Get("/v1/boards/swish.board.arcade")->status, 200);
}

TEST_P(BoardsApi, EveryRequestOfAnAddressCountsTowardsItsLimit) {
    ServerSettings s = OpenSettings();
    s.perAddress = {0.01, 5};
    Start(s);
    auto c = Client();
    int ok = 0, limited = 0;
    for (int i = 0; i < 8; ++i) {
        const int status = c.Get("/v1/health")->status;
        ok += status == 200;
        limited += status == 429;
    }
    EXPECT_EQ(ok, 5);
    EXPECT_EQ(limited, 3);
}

TEST_P(BoardsApi, OversizedBodiesAre413) {
    ServerSettings s = OpenSettings();
    s.maxBodyBytes = 4096;
    Start(s);
    auto c = Client();
    const Player p = SignUp(c, "Big Lobber");
    auto r = PostRun(c, kArcade, p, 10, ArcadeRun(10, std::string(5000, 'x')));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 413);
    EXPECT_EQ(Json(r)["error"], "too_large");
    EXPECT_EQ(Board(c, kArcade)["count"], 0);
    EXPECT_EQ(PostRun(c, kArcade, p, 10, ArcadeRun(10, std::string(3000, 'x')))->status, 200);
}

TEST_P(BoardsApi, AFullVerificationQueueTurnsPostsAway) {
    VerifyPoolSettings pool;
    pool.workers = 1;
    pool.queueCapacity = 0;
    Start(OpenSettings(), pool);
    auto c = Client();
    const Player a = SignUp(c, "Slow Poke");
    const Player b = SignUp(c, "Fast Hand");
    std::thread slow([&] {
        auto c2 = Client();
        EXPECT_EQ(PostRun(c2, kArcade, a, 50, "slow 800 arcadeScore 50")->status, 200);
    });
    while (server_->pool().busy() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto turned = PostRun(c, kArcade, b, 60, ArcadeRun(60, "f"));
    EXPECT_EQ(turned->status, 503);
    EXPECT_EQ(Json(turned)["error"], "busy");
    slow.join();
    EXPECT_EQ(PostRun(c, kArcade, b, 60, ArcadeRun(60, "f"))->status, 200);
}

TEST_P(BoardsApi, RacingPostsKeepEachPlayersHighest) {
    Start();
    constexpr int kPlayers = 6, kPosts = 8;
    std::vector<Player> players;
    {
        auto c = Client();
        for (int i = 0; i < kPlayers; ++i) players.push_back(SignUp(c, "Racer " + std::to_string(i)));
    }
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kPlayers * 2; ++t) {
        threads.emplace_back([&, t] {
            auto c = Client();
            const Player& p = players[t % kPlayers];
            for (int k = 0; k < kPosts; ++k) {
                const int score = (k * 7 + t * 3) % 50 + 10 * (t % kPlayers) + 1;
                const auto r = PostRun(c, kArcade, p, score,
                                       ArcadeRun(score, std::to_string(t) + "-" + std::to_string(k)));
                if (!r || r->status != 200) ++failures;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    auto c = Client();
    const json board = Board(c, std::string(kArcade) + "?top=100");
    ASSERT_EQ(board["top"].size(), static_cast<size_t>(kPlayers));
    for (int i = 0; i < kPlayers; ++i) {
        int expected = 0;
        for (int t = i; t < kPlayers * 2; t += kPlayers)
            for (int k = 0; k < kPosts; ++k) expected = std::max(expected, (k * 7 + t * 3) % 50 + 10 * i + 1);
        const json around = Board(c, std::string(kArcade) + "?top=0&reach=0&around=" + players[i].id);
        ASSERT_EQ(around["around"].size(), 1u);
        EXPECT_EQ(around["around"][0]["score"], expected) << "player " << i;
    }
}

// Every call holds at most one connection at a time: with one connection a
// call that borrowed a second would wait for itself forever.
TEST_P(BoardsApi, EveryStoreCallWorksOnASingleConnection) {
    std::shared_ptr<BoardStore> store = OpenBoardStore(scratch_->url(), 1);
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> done = finished->get_future();
    // Detached with its own hold on the store, so a call that hangs fails
    // the test instead of hanging it.
    std::thread([store, finished] {
        PlayerRecord p{std::string(32, 'c'), "Solo Player", Sha256("t")};
        EXPECT_TRUE(store->CreatePlayer(p));
        EXPECT_TRUE(store->FindPlayer(p.id));
        EXPECT_EQ(store->Post({"swish.board.arcade", p.id, 40, "r", Sha256("r")}).outcome, PostOutcome::NewBest);
        EXPECT_EQ(store->Top("swish.board.arcade", 5).size(), 1u);
        EXPECT_EQ(store->Around("swish.board.arcade", p.id, 2).size(), 1u);
        EXPECT_EQ(store->Count("swish.board.arcade"), 1);
        EXPECT_TRUE(store->Replay("swish.board.arcade", p.id));
        EXPECT_TRUE(store->Healthy());
        finished->set_value();
    }).detach();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "a store call waits on itself";
}

TEST_P(BoardsApi, HealthAndVersion) {
    Start();
    auto c = Client();
    const json health = Json(c.Get("/v1/health"));
    EXPECT_EQ(health["status"], "ok");
    EXPECT_EQ(health["store"], GetParam());
    EXPECT_TRUE(health["verify_queue"].contains("waiting"));
    const json version = Json(c.Get("/v1/version"));
    EXPECT_EQ(version["game_build"], "fake-build");
    EXPECT_EQ(version["api"], 1);
    EXPECT_EQ(Json(c.Get("/v1/boards"))["boards"].size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Stores, BoardsApi, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace boards::test
