// The board server run in-process on a loopback port over a fresh store
// (a temporary SQLite file, or a fresh database in the test PostgreSQL
// cluster), with a verifier double, and a client to talk to it.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <sstream>
#include <thread>

#include "server/BoardsServer.h"

namespace boards::test {

// Replays of the double are text: "run NAME RESULT NONCE" re-simulates to
// RESULT for the result NAME ("arcadeScore", "distanceMetres"); "fault WHY"
// fails with WHY; "slow MS NAME RESULT" takes MS milliseconds first.
// Anything else is unreadable.
class FakeVerifier final : public ReplayVerifier {
public:
    ReplayCheck Verify(std::string_view replay, const VerifyLimits&) const override {
        std::istringstream in{std::string(replay)};
        std::string kind;
        in >> kind;
        ReplayCheck c;
        if (kind == "slow") {
            int ms = 0;
            in >> ms;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            kind = "run";
        }
        std::string name;
        int64_t result = 0;
        if (kind == "run" && (in >> name >> result)) {
            c.ok = true;
            c.scene = "Main";
            c.results[name] = result;
        } else if (kind == "fault") {
            in >> c.fault;
        } else {
            c.fault = "unreadable";
        }
        return c;
    }
    std::string BuildId() const override { return "fake-build"; }
};

inline std::string ArcadeRun(int64_t score, const std::string& nonce) {
    return "run arcadeScore " + std::to_string(score) + " " + nonce;
}

// The URL of the test cluster, or empty when none runs here.
inline std::string PostgresUrl() {
    if (const char* url = std::getenv("SWISH_TEST_PG_URL")) return url;
    if (const char* file = std::getenv("SWISH_TEST_PG_URL_FILE")) {
        std::ifstream in(file);
        std::string url;
        std::getline(in, url);
        return url;
    }
    return {};
}

// A store nobody else uses, removed afterwards.
class ScratchStore {
public:
    explicit ScratchStore(const std::string& kind) {
        if (kind == "sqlite") {
            dir_ = std::filesystem::temp_directory_path() /
                   ("swish-boards-" + std::to_string(::getpid()) + "-" + RandomHex(4));
            std::filesystem::create_directories(dir_);
            url_ = "sqlite:" + (dir_ / "boards.db").string();
        } else {
            admin_ = PostgresUrl();
            if (admin_.empty()) return;
            dbName_ = "swish_test_" + RandomHex(6);
            pqxx::connection c(admin_);
            pqxx::nontransaction(c).exec("CREATE DATABASE " + dbName_);  // a name we drew, not input
            url_ = WithDatabase(admin_, dbName_);
        }
    }
    ~ScratchStore() {
        store_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
        if (!dbName_.empty()) {
            try {
                pqxx::connection c(admin_);
                pqxx::nontransaction(c).exec("DROP DATABASE IF EXISTS " + dbName_ + " WITH (FORCE)");
            } catch (const std::exception&) {
            }
        }
    }
    bool available() const { return !url_.empty(); }
    const std::string& url() const { return url_; }
    const std::filesystem::path& dir() const { return dir_; }
    BoardStore& store() {
        if (!store_) store_ = OpenBoardStore(url_, 4);
        return *store_;
    }
    // Closes the store (as a server stopping would) so that it can be opened again.
    void Close() { store_.reset(); }

private:
    // postgresql://user@/postgres?host=... -> postgresql://user@/NAME?host=...
    static std::string WithDatabase(const std::string& url, const std::string& name) {
        const size_t q = url.find('?');
        const size_t slash = url.rfind('/', q);
        return url.substr(0, slash + 1) + name + (q == std::string::npos ? "" : url.substr(q));
    }
    std::filesystem::path dir_;
    std::string url_, admin_, dbName_;
    std::unique_ptr<BoardStore> store_;
};

// Rate limits out of the way unless a test sets its own.
inline ServerSettings OpenSettings() {
    ServerSettings s;
    s.perAddress = {1e6, 1e6};
    s.signUps = {1e6, 1e6};
    s.perPlayer = {1e6, 1e6};
    s.httpThreads = 16;
    s.logRequests = false;
    return s;
}

class RunningServer {
public:
    RunningServer(BoardStore& store, const ReplayVerifier& verifier, ServerSettings settings = OpenSettings(),
                  VerifyPoolSettings pool = {})
        : pool_(verifier, pool), server_(store, pool_, settings, verifier.BuildId()) {
        std::string why;
        if (!server_.Bind(&why)) throw std::runtime_error(why);
        thread_ = std::thread([this] { server_.Run(); });
        while (!server_.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RunningServer() {
        server_.Stop();
        thread_.join();
    }
    int port() const { return server_.port(); }
    httplib::Client Client() const {
        httplib::Client c("127.0.0.1", port());
        c.set_read_timeout(30, 0);
        return c;
    }
    VerifyPool& pool() { return pool_; }

private:
    VerifyPool pool_;
    BoardsServer server_;
    std::thread thread_;
};

struct Player {
    std::string id, name, token;
};

inline nlohmann::json Json(const httplib::Result& r) {
    if (!r) return nlohmann::json{{"transport_error", httplib::to_string(r.error())}};
    return nlohmann::json::parse(r->body, nullptr, false);
}

inline Player SignUp(httplib::Client& c, const std::string& name) {
    auto r = c.Post("/v1/players", nlohmann::json{{"name", name}}.dump(), "application/json");
    EXPECT_TRUE(r && r->status == 201) << (r ? r->body : "no answer");
    const nlohmann::json j = Json(r);
    return {j.value("id", ""), j.value("name", ""), j.value("token", "")};
}

inline httplib::Result PostRun(httplib::Client& c, const std::string& board, const Player& p, int64_t score,
                               const std::string& replay, const std::string& token = "") {
    httplib::Headers h{{"Authorization", "Bearer " + (token.empty() ? p.token : token)}};
    return c.Post(("/v1/boards/" + board + "/scores?player=" + p.id + "&score=" + std::to_string(score)).c_str(), h,
                  replay, "application/octet-stream");
}

}  // namespace boards::test
