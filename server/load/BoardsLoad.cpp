// swish-boards-load: a bounded load test of a board server on loopback.
// Clients sign up, then read boards and post verified runs (recorded here,
// headless, one distinct replay per post) for a fixed time; the report gives
// requests a second, p50/p99 latency per kind, the verification queue depth
// seen on /v1/health, and whether every accepted score is on the board
// afterwards. With --server-cmd the tool starts the server itself and can
// kill -9 it mid-load (--kill-after), restart it, and count what survived.
//
//   swish-boards-load --url http://127.0.0.1:8090 --clients 64 --seconds 60
//   swish-boards-load --server-cmd "exec build/release/server/swish-boards --db sqlite:/tmp/b.db
//                     --listen 127.0.0.1:8090 --quiet --rate-signup 1000 --burst-signup 1000
//                     --rate-address 100000 --burst-address 100000" --kill-after 30 ...
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <httplib.h>
#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "content/replay/GameSession.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/replay/Replay.h"

// POSIX leaves this declaration to the program. Spawn passes it on, so the server inherits this
// tool's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Two throws at the Arcade rims; the seed moves what they meet, so every
// session is its own replay and some score.
constexpr const char* kThrows = R"(
2.7010 press 0.860000 0.120000
2.7177 move 0.836326 0.208379
2.7343 move 0.812653 0.296759
2.7510 move 0.788979 0.385138
2.7677 move 0.765306 0.473518
2.8010 release 0.765306 0.473518
8.2843 press 0.860000 0.120000
8.3010 move 0.834017 0.186344
8.3177 move 0.808034 0.252687
8.3343 move 0.782051 0.319031
8.3510 move 0.756068 0.385375
8.3843 release 0.756068 0.385375
)";

// One recorded session: the encoded replay, sent as it is in a request body, and the arcade score
// its own header claims.
struct Run {
    std::string bytes;
    int64_t score = 0;
};

// Records sessions on several threads until `wanted` usable ones exist. The threads share a seed
// counter, so no seed is recorded twice, and the runs end up in the order they were finished, not
// in seed order.
std::vector<Run> RecordRuns(int wanted, int threads) {
    auto parsed = eng::ScriptedInput::Parse(kThrows);
    std::vector<Run> runs;
    std::mutex mu;
    std::atomic<uint64_t> nextSeed{1};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            const eng::Log::ThreadMute mute;
            for (;;) {
                {
                    // Held only for the check, so that the recording itself runs in parallel.
                    std::lock_guard lock(mu);
                    if (static_cast<int>(runs.size()) >= wanted) return;
                }
                const uint64_t seed = nextSeed++;
                const std::vector<uint8_t> b = content::RecordHeadlessSession("PlayArcade", seed, parsed.events,
                                                                              60 * 10);
                const eng::ReplayReadResult r = eng::DecodeReplay(b);
                // A session that does not decode, or claims no score of at least 1, is dropped and
                // the thread goes on to the next seed.
                if (!r.ok()) continue;
                const eng::ReplayNamed* claim = r.replay->header.FindClaim(content::claim::kArcadeScore);
                if (!claim || claim->value < 1) continue;
                std::lock_guard lock(mu);
                // Checked again because other threads may have filled the list while this one was
                // recording; a surplus run is thrown away.
                if (static_cast<int>(runs.size()) < wanted)
                    runs.push_back({std::string(b.begin(), b.end()), claim->value});
            }
        });
    }
    for (auto& t : pool) t.join();
    return runs;
}

// Latencies and status counts from all the clients. Add locks; main reads the maps without the
// lock, which is sound only after the workers are joined.
struct Stats {
    std::mutex mu;
    std::map<std::string, std::vector<double>> ms;  // by kind
    std::map<std::string, int> statuses;            // "post 200", "read 503", "post error"
    void Add(const std::string& kind, double millis, int status) {
        std::lock_guard lock(mu);
        ms[kind].push_back(millis);
        // A status of 0 stands for a request that got no response and is counted as "error". Its
        // time goes into the latencies all the same.
        statuses[kind + " " + (status > 0 ? std::to_string(status) : std::string("error"))]++;
    }
};

// Takes v by value because it sorts it. The index is p times the size, rounded down: 10 values and
// p 0.99 give 9, the largest. The cap keeps p = 1 inside the vector.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Starts cmd through the shell and returns the shell's pid, or 0 when nothing was started. A
// command that begins with exec makes the server replace the shell, so signals sent to this pid
// reach the server itself.
pid_t Spawn(const std::string& cmd) {
    pid_t pid = 0;
    // The argv array needs writable char pointers, hence this copy and the local arrays.
    std::string c = cmd;
    char sh[] = "/bin/sh", dashc[] = "-c";
    char* argv[] = {sh, dashc, c.data(), nullptr};
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0) return 0;
    return pid;
}

// Asks every 50 ms until the server answers 200 or the time is up. A refused connection is just
// another try, which a server still starting needs.
bool WaitHealthy(httplib::Client& c, double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
        if (auto r = c.Get("/v1/health"); r && r->status == 200) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"swish-boards-load: a bounded load test of a board server."};
    std::string url = "http://127.0.0.1:8090", serverCmd;
    int clients = 64, runsWanted = 0, recordThreads = 8;
    double seconds = 60, killAfter = 0, postShare = 0.25;
    cli.add_option("--url", url, "The server");
    cli.add_option("--clients", clients, "Concurrent clients")->check(CLI::Range(1, 1024));
    cli.add_option("--seconds", seconds, "How long the load lasts")->check(CLI::Range(1.0, 600.0));
    cli.add_option("--post-share", postShare, "Share of requests that post a run")->check(CLI::Range(0.0, 1.0));
    cli.add_option("--runs", runsWanted, "Distinct runs to record first (default: enough for the load)");
    cli.add_option("--record-threads", recordThreads, "Threads that record the runs")->check(CLI::Range(1, 64));
    cli.add_option("--server-cmd", serverCmd, "Start the server with this shell command (and restart it after a kill)");
    cli.add_option("--kill-after", killAfter, "kill -9 the started server this many seconds in, then restart it");
    // On a bad option or --help this macro returns from main by itself, so the code below sees
    // values within the ranges given above.
    CLI11_PARSE(cli, argc, argv);
    if (killAfter > 0 && serverCmd.empty()) {
        std::fprintf(stderr, "--kill-after needs --server-cmd\n");
        return 2;
    }
    // The default allows for 4 requests a second from each client: 64 clients, 60 s and a share of
    // 0.25 give 3840 runs. Small loads still record 200.
    if (runsWanted <= 0) runsWanted = std::max(200, static_cast<int>(clients * seconds * postShare * 4));

    const auto t0 = Clock::now();
    std::fprintf(stderr, "recording %d runs on %d threads...\n", runsWanted, recordThreads);
    const std::vector<Run> runs = RecordRuns(runsWanted, recordThreads);
    // The average is computed only when there are runs, which avoids dividing by zero.
    std::fprintf(
        stderr, "recorded %zu runs in %.1f s (%.0f bytes each on average)\n", runs.size(),
        std::chrono::duration<double>(Clock::now() - t0).count(), runs.empty() ? 0.0 : [&] {
            double s = 0;
            for (const Run& r : runs) s += r.bytes.size();
            return s / runs.size();
        }());

    // Stays 0 when the server was started by someone else; the end of main relies on that to leave
    // such a server running.
    pid_t server = 0;
    if (!serverCmd.empty()) server = Spawn(serverCmd);
    httplib::Client probe(url);
    // Seconds and microseconds, so 0.3 s: a server that is down should cost a probe little time.
    probe.set_connection_timeout(0, 300000);
    if (!WaitHealthy(probe, 10)) {
        std::fprintf(stderr, "the server at %s does not answer\n", url.c_str());
        return 1;
    }

    Stats stats;
    // Shared by all clients, so each run is handed out once. The store accepts a replay hash a
    // single time, and a repeated run would measure that refusal instead of a new post.
    std::atomic<size_t> nextRun{0};
    std::atomic<bool> stop{false}, down{false};
    // What the server said it took: player -> best accepted score.
    std::mutex acceptedMu;
    // Filled from the answers alone, and compared with the board after the load.
    std::map<std::string, int64_t> acceptedBest;
    std::atomic<int> accepted{0}, exhausted{0};

    std::vector<std::thread> workers;
    for (int i = 0; i < clients; ++i) {
        workers.emplace_back([&, i] {
            httplib::Client c(url);
            c.set_connection_timeout(2, 0);
            c.set_read_timeout(30, 0);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true);
            std::string id, token;
            // A multiple of an odd constant, different for each client and not zero. Zero would be
            // fatal to the xorshift below, which could never leave it. The same client number
            // draws the same sequence in each execution.
            uint64_t rng = 0x9e3779b97f4a7c15ULL * static_cast<uint64_t>(i + 1);
            while (!stop) {
                // A client signs up before anything else, and keeps trying until it has an id and
                // a token.
                if (id.empty()) {
                    const auto s = Clock::now();
                    auto r = c.Post("/v1/players", json{{"name", "Load " + std::to_string(i)}}.dump(),
                                    "application/json");
                    stats.Add("signup", std::chrono::duration<double, std::milli>(Clock::now() - s).count(),
                              r ? r->status : 0);
                    if (r && r->status == 201) {
                        const json j = json::parse(r->body);
                        id = j["id"];
                        token = j["token"];
                    } else {
                        // Pauses after a refused or failed signup, so that clients do not hammer a
                        // server that is limiting them or restarting.
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    }
                    continue;
                }
                rng ^= rng << 13, rng ^= rng >> 7, rng ^= rng << 17;
                // The draw lies between 0 and 0.9999, so a share of 0 never posts and 1 always
                // does; 0.25 posts for remainders 0 to 2499.
                const bool post = static_cast<double>(rng % 10000) / 10000.0 < postShare;
                const auto s = Clock::now();
                if (post) {
                    const size_t k = nextRun++;
                    // Once the recorded runs are used up, a post is counted as skipped, not sent
                    // with an old replay. It adds nothing to the latencies.
                    if (k >= runs.size()) {
                        ++exhausted;
                        continue;
                    }
                    // Read without a lock, since the vector does not change after recording.
                    const Run& run = runs[k];
                    httplib::Headers h{{"Authorization", "Bearer " + token}};
                    auto r = c.Post(
                        ("/v1/boards/swish.board.arcade/scores?player=" + id + "&score=" + std::to_string(run.score))
                            .c_str(),
                        h, run.bytes, "application/octet-stream");
                    stats.Add("post", std::chrono::duration<double, std::milli>(Clock::now() - s).count(),
                              r ? r->status : 0);
                    if (r && r->status == 200) {
                        ++accepted;
                        std::lock_guard lock(acceptedMu);
                        int64_t& best = acceptedBest[id];
                        // Runs come with differing scores, so a later, lower one must not reduce
                        // what the board is expected to show. A new entry starts at 0.
                        best = std::max(best, run.score);
                    }
                } else {
                    auto r = c.Get(("/v1/boards/swish.board.arcade?top=10&reach=2&around=" + id).c_str());
                    stats.Add("read", std::chrono::duration<double, std::milli>(Clock::now() - s).count(),
                              r ? r->status : 0);
                }
            }
        });
    }

    // The verification queue, sampled while the load runs; the kill, if asked.
    std::vector<int> waiting, busy;
    const auto start = Clock::now();
    bool killed = false;
    double downSeconds = 0;
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        // The killed flag limits this to a single kill in the whole load. The clients keep sending
        // meanwhile, so their failures show up in the status counts.
        if (killAfter > 0 && !killed && std::chrono::duration<double>(Clock::now() - start).count() >= killAfter) {
            killed = true;
            // The downtime counts from here, so it includes reaping the old process, starting the
            // new one and waiting for a healthy answer.
            const auto k = Clock::now();
            ::kill(server, SIGKILL);
            ::waitpid(server, nullptr, 0);
            std::fprintf(stderr, "server killed (-9) at %.1f s; restarting\n", killAfter);
            // Started only after waitpid has returned, when the killed process has let go of its
            // port and file locks.
            server = Spawn(serverCmd);
            WaitHealthy(probe, 10);
            downSeconds = std::chrono::duration<double>(Clock::now() - k).count();
            continue;
        }
        if (auto r = probe.Get("/v1/health"); r && r->status == 200) {
            // With exceptions turned off, a body that is not JSON gives a value that is not an
            // object, and the sample is skipped.
            const json j = json::parse(r->body, nullptr, false);
            if (j.is_object()) {
                waiting.push_back(j["verify_queue"]["waiting"]);
                busy.push_back(j["verify_queue"]["busy"]);
            }
        }
    }
    stop = true;
    // After the joins nobody else touches stats or acceptedBest, so the rest of main reads them
    // without locks.
    for (auto& t : workers) t.join();
    // Measured after the joins, because requests still under way at the stop are counted too and
    // their time belongs in the rates.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    // Every score the server answered 200 for is on the board.
    int missing = 0;
    // Asks for each player's own row, with reach 0 and no top rows. A higher score than expected
    // passes: a post can be committed just before the kill without its answer arriving. With 57
    // accepted, 61 on the board is fine and 41 counts as missing.
    for (const auto& [id, best] : acceptedBest) {
        auto r = probe.Get(("/v1/boards/swish.board.arcade?top=0&reach=0&around=" + id).c_str());
        // No response leaves a null value, which fails the object test and so counts as missing.
        const json j = r ? json::parse(r->body, nullptr, false) : json();
        const bool there = j.is_object() && j["around"].size() == 1 && j["around"][0]["score"].get<int64_t>() >= best;
        if (!there) ++missing;
    }

    size_t total = 0;
    for (const auto& [kind, v] : stats.ms) total += v.size();
    std::printf("clients %d, %.1f s, %zu requests: %.0f requests a second\n", clients, elapsed, total, total / elapsed);
    for (const auto& [kind, v] : stats.ms)
        std::printf("  %-6s %6zu  %.1f/s  p50 %.1f ms  p99 %.1f ms\n", kind.c_str(), v.size(), v.size() / elapsed,
                    Percentile(v, 0.5), Percentile(v, 0.99));
    for (const auto& [k, n] : stats.statuses) std::printf("  %-12s %d\n", k.c_str(), n);
    // Without samples both helpers give 0: max_element would return an end iterator that must not
    // be dereferenced, and the mean would divide by zero.
    const auto maxOf = [](const std::vector<int>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); };
    const auto meanOf = [](const std::vector<int>& v) {
        double s = 0;
        for (int x : v) s += x;
        return v.empty() ? 0.0 : s / v.size();
    };
    std::printf("verification queue: waiting mean %.1f max %d; busy workers mean %.1f max %d (%zu samples)\n",
                meanOf(waiting), maxOf(waiting), meanOf(busy), maxOf(busy), waiting.size());
    if (exhausted) std::printf("posts skipped for want of fresh runs: %d\n", exhausted.load());
    if (killed) std::printf("server killed with -9 at %.1f s, serving again %.2f s later\n", killAfter, downSeconds);
    std::printf("accepted posts %d by %zu players; on the board afterwards: %s (%d missing)\n", accepted.load(),
                acceptedBest.size(), missing == 0 ? "all" : "NOT ALL", missing);
    // The test matters because kill with pid 0 signals the caller's whole process group. It is 0
    // when no server was started here or the restart failed. SIGTERM asks the server to stop, and
    // waitpid then reaps it.
    if (server > 0) {
        ::kill(server, SIGTERM);
        ::waitpid(server, nullptr, 0);
    }
    // The exit code reports durability, not speed: 1 when an accepted score is missing.
    return missing == 0 ? 0 : 1;
}
