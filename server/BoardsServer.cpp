/*
 * Serves the leaderboards as JSON over HTTP. Routes ties paths to handlers; a request first passes
 * its address's rate limit, then a handler checks the input, asks the store and writes the reply.
 * A posted score must equal the result the verify pool gets from its replay before it reaches the
 * store. Handlers run on several threads at once and share the store, the pool, the limiters and
 * the accepted count. Bind must succeed before Run, and Stop makes Run return.
 */
#include "server/BoardsServer.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>

#include "server/Boards.h"

namespace boards {
namespace {

using nlohmann::json;

constexpr const char* kServerVersion = "swish-boards 0.1";
constexpr int kApiVersion = 1;
// Lengths in hex characters; RandomHex is called with half of each, two characters to a byte.
constexpr size_t kIdHexChars = 32;
constexpr size_t kTokenHexChars = 64;
// The highest score a board takes: far past any run, well inside int64.
constexpr int64_t kMaxScore = 1'000'000'000'000;

void Reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void Fail(httplib::Response& res, int status, const std::string& code, const std::string& message) {
    Reply(res, status, json{{"error", code}, {"message", message}});
}

// Capital letters are refused, so an id has one spelling.
bool IsHexId(const std::string& s, size_t length) {
    if (s.size() != length) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// A whole non-negative decimal; false for anything else.
bool ParseCount(const std::string& text, int64_t max, int64_t* out) {
    // The largest int64 has 19 digits; a 19-digit number that is still too big is caught by
    // from_chars.
    if (text.empty() || text.size() > 19) return false;
    int64_t v = 0;
    // from_chars stops at the first character it cannot use, so "12x" fails the end test. It
    // accepts a minus sign, which is why v < 0 is tested; "+5" and " 5" fail outright.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 0 || v > max) return false;
    *out = v;
    // The output is written on success alone, so a refused text leaves the caller's value
    // untouched.
    return true;
}

json RowsJson(const std::vector<BoardRow>& rows) {
    json a = json::array();
    for (const BoardRow& r : rows)
        a.push_back({{"rank", r.rank}, {"player", r.playerId}, {"name", r.name}, {"score", r.score}});
    return a;
}

// These texts go to clients as `outcome`, so rewording one changes the API. PostScore answers
// ReplayTaken with an error before it gets here.
const char* OutcomeName(PostOutcome o) {
    switch (o) {
        case PostOutcome::NewBest: return "new best";
        case PostOutcome::NotBetter: return "not better";
        case PostOutcome::AlreadyPosted: return "already posted";
        case PostOutcome::ReplayTaken: return "replay taken";
    }
    return "?";
}

}  // namespace

// The owner, store and verify pool are held by reference and must outlive this object.
struct BoardsServer::Impl {
    BoardsServer& owner;
    BoardStore& store;
    VerifyPool& verify;
    ServerSettings settings;
    std::string gameBuild;
    httplib::Server http;
    // Three separate allowances: all requests by address, sign-ups by address, and posts by player
    // id.
    RateLimiter perAddress, signUps, perPlayer;
    std::mutex logMu;

    // The limiters read the member `settings`, not the moved-from `st`. That works because
    // `settings` is declared before them and members are initialised in declaration order.
    Impl(BoardsServer& o, BoardStore& s, VerifyPool& v, ServerSettings st, std::string build)
        : owner(o),
          store(s),
          verify(v),
          settings(std::move(st)),
          gameBuild(std::move(build)),
          perAddress(settings.perAddress),
          signUps(settings.signUps),
          perPlayer(settings.perPlayer) {}

    // On false the 429 reply is already written, so the caller just returns.
    bool Limit(RateLimiter& limiter, const std::string& key, httplib::Response& res, const char* what) {
        if (limiter.Allow(key)) return true;
        const double wait = limiter.RetryAfter(key);
        // Whole seconds, rounded up and at least 1: a wait of 0.2 gives 1 and 2.1 gives 3, so a
        // client that obeys does not come back too early.
        res.set_header("Retry-After", std::to_string(std::max(1, static_cast<int>(std::ceil(wait)))));
        Fail(res, 429, "rate_limited", std::string("too many ") + what + "; try again later");
        return false;
    }

    void Routes() {
        http.set_payload_max_length(settings.maxBodyBytes);
        // Small answers go out at once, not after the peer's delayed ACK (40 ms).
        http.set_tcp_nodelay(true);
        // PostScore holds its thread while a replay is verified, so too few threads would leave
        // other requests waiting behind posts. A setting of 2 still gives 4.
        const int threads = std::max(4, settings.httpThreads);
        http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
        // Runs before a route is chosen, so requests for unknown paths use up the allowance too.
        http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            if (!Limit(perAddress, req.remote_addr, res, "requests from this address"))
                return httplib::Server::HandlerResponse::Handled;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // Errors the library raises itself (no route, body too large) get our JSON too.
        http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            // Error replies written by the handlers pass through here as well; a body already
            // present is kept.
            if (!res.body.empty()) return;
            if (res.status == 413) Fail(res, 413, "too_large", "the request body is too large");
            else if (res.status == 404) Fail(res, 404, "not_found", "no such resource");
            else Fail(res, res.status, "bad_request", "the request cannot be served");
        });
        // The handlers let store faults fly and rely on this to answer. The type is known only
        // after rethrowing, and StoreError must be caught ahead of the catch-all to get its 503.
        http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
            try {
                std::rethrow_exception(ep);
            } catch (const StoreError&) {
                Fail(res, 503, "unavailable", "the boards cannot be reached; try again later");
            } catch (...) {
                Fail(res, 500, "internal", "the server failed");
            }
        });
        if (settings.logRequests) {
            // The path only: no query, no header, no body can bring a token here.
            http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
                // Several threads log at once; the lock keeps their lines whole.
                std::lock_guard lock(logMu);
                std::fprintf(stderr, "%s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
            });
        }

        http.Get("/v1/health", [this](const httplib::Request&, httplib::Response& res) { Health(res); });
        http.Get("/v1/version", [this](const httplib::Request&, httplib::Response& res) {
            Reply(res, 200, json{{"server", kServerVersion}, {"api", kApiVersion}, {"game_build", gameBuild}});
        });
        http.Get("/v1/boards", [](const httplib::Request&, httplib::Response& res) {
            json a = json::array();
            for (const BoardDef& b : KnownBoards()) a.push_back({{"id", b.id}, {"title", b.title}});
            Reply(res, 200, json{{"boards", a}});
        });
        http.Post("/v1/players", [this](const httplib::Request& req, httplib::Response& res) { SignUp(req, res); });
        http.Post(R"(/v1/boards/([^/]+)/scores)",
                  [this](const httplib::Request& req, httplib::Response& res) { PostScore(req, res); });
        // The id part admits no slash, so a replay path does not match here although this route is
        // registered first.
        http.Get(R"(/v1/boards/([^/]+))",
                 [this](const httplib::Request& req, httplib::Response& res) { Read(req, res); });
        http.Get(R"(/v1/boards/([^/]+)/replays/([^/]+))",
                 [this](const httplib::Request& req, httplib::Response& res) { ReadReplay(req, res); });
    }

    void Health(httplib::Response& res) {
        // A failed check changes the status to 503, but the queue figures are still sent.
        const bool ok = store.Healthy();
        // The figures are read one after another while workers run, so they may not belong to the
        // same instant.
        json q{{"waiting", verify.queued()},
               {"busy", verify.busy()},
               {"workers", verify.settings().workers},
               {"capacity", verify.settings().queueCapacity},
               {"peak_waiting", verify.peakQueued()}};
        Reply(res, ok ? 200 : 503,
              json{{"status", ok ? "ok" : "database unreachable"},
                   {"store", store.Kind()},
                   {"verify_queue", q},
                   {"accepted", owner.accepted_.load()}});
    }

    void SignUp(const httplib::Request& req, httplib::Response& res) {
        // Charged before the body is read, so a malformed sign-up counts as well.
        if (!Limit(signUps, req.remote_addr, res, "new players from this address")) return;
        // With false as the last argument, bad JSON gives a discarded value instead of an
        // exception.
        const json body = json::parse(req.body, nullptr, false);
        // The order matters: indexing a const json object by a missing key is undefined, so
        // contains comes before the lookup.
        if (body.is_discarded() || !body.is_object() || !body.contains("name") || !body["name"].is_string())
            return Fail(res, 400, "bad_request", "send {\"name\": \"...\"}");
        const std::string name = body["name"].get<std::string>();
        if (const std::string why = CheckDisplayName(name); !why.empty()) return Fail(res, 400, "bad_name", why);
        // The hash is taken over the hex text, not the bytes behind it; Authenticate hashes the
        // header's text the same way, and the two must stay alike.
        const std::string token = RandomHex(kTokenHexChars / 2);
        PlayerRecord p{"", name, Sha256(token)};
        // A false from CreatePlayer means the id is taken, so another is drawn with the same name
        // and token, four draws at most.
        for (int attempt = 0; attempt < 4; ++attempt) {
            p.id = RandomHex(kIdHexChars / 2);
            if (store.CreatePlayer(p)) {
                // The only time the token leaves the server; it keeps the hash.
                return Reply(res, 201, json{{"id", p.id}, {"name", name}, {"token", token}});
            }
        }
        Fail(res, 503, "unavailable", "no free player id");
    }

    // The player named by `player`, when the request's bearer token is theirs.
    std::optional<PlayerRecord> Authenticate(const httplib::Request& req, const std::string& playerId) {
        const std::string header = req.get_header_value("Authorization");
        constexpr std::string_view kBearer = "Bearer ";
        // The header must be exactly 7 + 64 = 71 characters, with the scheme spelled as here, so
        // the substr below yields just the token.
        if (header.size() != kBearer.size() + kTokenHexChars || header.compare(0, kBearer.size(), kBearer) != 0)
            return std::nullopt;
        const std::optional<PlayerRecord> p = store.FindPlayer(playerId);
        // Hash even for an unknown player, so both failures take one time.
        const Digest given = Sha256(std::string_view(header).substr(kBearer.size()));
        if (!p || !SameDigest(given, p->tokenHash)) return std::nullopt;
        return p;
    }

    // The checks run from cheap to costly: board, parameters, token, the player's allowance, then
    // the replay itself. Each failure answers and returns, so the store is written to only after
    // all have passed.
    void PostScore(const httplib::Request& req, httplib::Response& res) {
        const BoardDef* board = FindBoard(req.matches[1]);
        if (!board) return Fail(res, 404, "unknown_board", "no such board");
        const std::string playerId = req.get_param_value("player");
        int64_t score = 0;
        if (!IsHexId(playerId, kIdHexChars)) return Fail(res, 400, "bad_request", "player= names the player's id");
        // A board ranks results: a run that reached nothing has nothing to post.
        if (!ParseCount(req.get_param_value("score"), kMaxScore, &score) || score < 1)
            return Fail(res, 400, "bad_request", "score= is a whole number from 1");
        if (!Authenticate(req, playerId)) return Fail(res, 401, "unauthorized", "the token is not this player's");
        // Comes after the token check, so posts with a wrong token do not spend this player's
        // allowance.
        if (!Limit(perPlayer, playerId, res, "posts by this player")) return;
        if (req.body.empty()) return Fail(res, 400, "bad_request", "the body is the run's replay");

        std::optional<std::future<ReplayCheck>> pending = verify.Submit(req.body);
        // No future means the pool did not take the replay; the client is told to retry rather
        // than kept waiting.
        if (!pending) {
            res.set_header("Retry-After", "1");
            return Fail(res, 503, "busy", "too many replays waiting for verification; try again shortly");
        }
        // Blocks this HTTP thread until the check is done. An exception stored in the future is
        // rethrown here and ends in the exception handler.
        const ReplayCheck check = pending->get();
        if (!check.ok) return Fail(res, 422, "not_verified", "the replay does not verify: " + check.fault);
        // The board's claim selects which of the replay's results counts. The posted score must
        // match it exactly: 50 posted against 48 replayed is refused.
        const int64_t result = check.Result(board->claim);
        if (result != score) {
            for (const BoardDef& other : KnownBoards()) {
                // A run from another mode is named as such: an arcade post whose replay gives
                // arcadeScore 0 but distanceMetres 120 gets wrong_board, not claim_mismatch.
                if (result == 0 && other.id != board->id && check.Result(other.claim) > 0)
                    return Fail(res, 422, "wrong_board", "the replay is a run for " + other.id + ", not this board");
            }
            return Fail(res, 422, "claim_mismatch",
                        "the replay scores " + std::to_string(result) + ", not " + std::to_string(score));
        }

        // NotBetter and AlreadyPosted also lead to a 200, so a client that lost the first answer
        // can send the same post again.
        const PostResult r = store.Post(PostRequest{board->id, playerId, score, req.body, Sha256(req.body)});
        if (r.outcome == PostOutcome::ReplayTaken)
            return Fail(res, 409, "replay_taken", "this replay was posted by another player");
        // Counts new bests, not all posts that were answered with 200.
        if (r.outcome == PostOutcome::NewBest) ++owner.accepted_;
        // A reach of 0 asks for the player's own row, which carries the rank. This is a separate
        // call after Post, so another player's score may already have moved it.
        const std::vector<BoardRow> mine = store.Around(board->id, playerId, 0);
        Reply(
            res, 200,
            json{
                {"outcome", OutcomeName(r.outcome)}, {"best", r.best}, {"rank", mine.empty() ? 0 : mine.front().rank}});
    }

    void Read(const httplib::Request& req, httplib::Response& res) {
        const BoardDef* board = FindBoard(req.matches[1]);
        if (!board) return Fail(res, 404, "unknown_board", "no such board");
        // Used when the parameter is absent; one that is present but invalid is refused, not
        // replaced by these.
        int64_t top = 10, reach = 3;
        if (req.has_param("top") && !ParseCount(req.get_param_value("top"), settings.maxTop, &top))
            return Fail(res, 400, "bad_request", "top= is from 0 to " + std::to_string(settings.maxTop));
        if (req.has_param("reach") && !ParseCount(req.get_param_value("reach"), settings.maxReach, &reach))
            return Fail(res, 400, "bad_request", "reach= is from 0 to " + std::to_string(settings.maxReach));
        // Count, top and around come from separate store calls, so a post landing between them may
        // show in one and not in another.
        json out{{"board", board->id},
                 {"title", board->title},
                 {"count", store.Count(board->id)},
                 {"top", RowsJson(store.Top(board->id, static_cast<int>(top)))}};
        if (req.has_param("around")) {
            const std::string around = req.get_param_value("around");
            if (!IsHexId(around, kIdHexChars)) return Fail(res, 400, "bad_request", "around= names a player's id");
            // A player without a score gets an empty array; the key is missing only when `around`
            // was not asked for.
            out["around"] = RowsJson(store.Around(board->id, around, static_cast<int>(reach)));
        }
        Reply(res, 200, out);
    }

    void ReadReplay(const httplib::Request& req, httplib::Response& res) {
        const BoardDef* board = FindBoard(req.matches[1]);
        const std::string playerId = req.matches[2];
        if (!board) return Fail(res, 404, "unknown_board", "no such board");
        if (!IsHexId(playerId, kIdHexChars)) return Fail(res, 400, "bad_request", "not a player's id");
        // The replay behind the player's best on this board.
        const std::optional<std::string> replay = store.Replay(board->id, playerId);
        if (!replay) return Fail(res, 404, "no_score", "this player has no score on this board");
        res.status = 200;
        // Sent as stored, in raw bytes; the other replies are JSON.
        res.set_content(*replay, "application/octet-stream");
    }
};

BoardsServer::BoardsServer(BoardStore& store, VerifyPool& verify, ServerSettings settings, std::string gameBuild)
    : impl_(std::make_unique<Impl>(*this, store, verify, std::move(settings), std::move(gameBuild))) {
    // Routes captures the Impl's address, so it runs once that object exists, and the handlers are
    // in place before Bind can open the port.
    impl_->Routes();
}

BoardsServer::~BoardsServer() { Stop(); }

// A port of 0 or less lets the system choose one, and port_ then holds the number it gave. On
// failure the reason goes to `why`, which may be null.
bool BoardsServer::Bind(std::string* why) {
    const ServerSettings& s = impl_->settings;
    if (s.port > 0) {
        if (!impl_->http.bind_to_port(s.host.c_str(), s.port)) {
            if (why) *why = "cannot listen on " + s.host + ":" + std::to_string(s.port);
            return false;
        }
        port_ = s.port;
    } else {
        port_ = impl_->http.bind_to_any_port(s.host.c_str());
        if (port_ <= 0) {
            if (why) *why = "cannot listen on " + s.host;
            return false;
        }
    }
    return true;
}

// Blocks the calling thread until the server stops, so Stop has to come from another thread.
void BoardsServer::Run() { impl_->http.listen_after_bind(); }

bool BoardsServer::running() const { return impl_->http.is_running(); }

void BoardsServer::Stop() {
    if (impl_) impl_->http.stop();
}

}  // namespace boards
