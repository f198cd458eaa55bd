// swish-boards: the online leaderboard server.
//   swish-boards --db sqlite:PATH | postgresql://...  --listen 127.0.0.1:PORT
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <regex>
#include <thread>

#include "server/BoardsServer.h"
#include "server/GameVerifier.h"

// Reads the command line into settings for the HTTP server and the pool that verifies replays,
// then opens the board store, builds verifier, pool and server on top of it, and serves until
// SIGINT, SIGTERM or a listener failure. Run blocks the main thread, so a second thread waits for
// the signal and calls Stop. A bad command line exits 2, a store that will not open or an address
// that will not bind exits 1.
int main(int argc, char** argv) {
    CLI::App cli{"swish-boards: online leaderboards that take only scores whose replays verify."};
    std::string db, listen = "127.0.0.1:8080";
    boards::ServerSettings server;
    boards::VerifyPoolSettings pool;
    // One core is left for the other threads: 8 cores give 7 workers. hardware_concurrency may
    // return 0 when the count is unknown, and max turns the resulting -1 into 1.
    pool.workers = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
    int budgetMs = static_cast<int>(pool.budget.count());
    int connections = 8;
    bool quiet = false;
    cli.add_option("--db", db, "sqlite:PATH or postgresql://USER@HOST/DB")->required();
    cli.add_option("--listen", listen, "HOST:PORT to serve on (default 127.0.0.1:8080)");
    cli.add_option("--workers", pool.workers, "Threads that verify replays")->check(CLI::Range(1, 256));
    cli.add_option("--queue", pool.queueCapacity, "Replays that may wait for a worker")->check(CLI::Range(0, 100000));
    cli.add_option("--verify-budget-ms", budgetMs, "Time one replay may take to verify")->check(CLI::Range(10, 600000));
    cli.add_option("--max-run-seconds", pool.maxSimulatedSeconds, "Longest run a replay may hold, simulated seconds")
        ->check(CLI::Range(1.0, 36000.0));
    cli.add_option("--max-body", server.maxBodyBytes, "Largest request body (a replay), bytes")
        ->check(CLI::Range(1024, 64 << 20));
    cli.add_option("--http-threads", server.httpThreads, "Threads that serve connections")->check(CLI::Range(4, 4096));
    cli.add_option("--db-connections", connections, "Database connections")->check(CLI::Range(1, 256));
    cli.add_option("--rate-address", server.perAddress.perSecond, "Requests a second from one address");
    cli.add_option("--burst-address", server.perAddress.burst, "Requests at once from one address");
    cli.add_option("--rate-player", server.perPlayer.perSecond, "Posts a second by one player");
    cli.add_option("--burst-player", server.perPlayer.burst, "Posts at once by one player");
    cli.add_option("--rate-signup", server.signUps.perSecond, "New players a second from one address");
    cli.add_option("--burst-signup", server.signUps.burst, "New players at once from one address");
    cli.add_flag("--quiet", quiet, "Do not log each request");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so it has to be caught first, or --help would be
        // reported as an error with exit code 2.
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "swish-boards: %s\nRun 'swish-boards --help' for the options.\n", e.what());
        return 2;
    }
    std::smatch m;
    static const std::regex re(R"(^([^:]+):([0-9]{1,5})$)");
    // The pattern allows at most five digits, so stoi cannot overflow; 0 and 99999 match it and
    // are refused by the range test.
    if (!std::regex_match(listen, m, re) || std::stoi(m[2]) < 1 || std::stoi(m[2]) > 65535) {
        std::fprintf(stderr, "swish-boards: --listen: '%s' is not HOST:PORT\n", listen.c_str());
        return 2;
    }
    server.host = m[1];
    server.port = std::stoi(m[2]);
    server.logRequests = !quiet;
    pool.budget = std::chrono::milliseconds(budgetMs);

    // Signals are taken by one thread below; block them before any other starts.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit this mask, so SIGINT or SIGTERM cannot end the process through a worker.
    // A signal that arrives before the stopper waits stays pending and is not lost.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<boards::BoardStore> store;
    try {
        store = boards::OpenBoardStore(db, connections);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "swish-boards: --db: %s\n", e.what());
        return 1;
    }
    // These are destroyed in reverse order, so the server goes before the pool, verifier and store
    // it was given.
    const boards::GameVerifier verifier;
    boards::VerifyPool verify(verifier, pool);
    boards::BoardsServer http(*store, verify, server, verifier.BuildId());
    std::string why;
    if (!http.Bind(&why)) {
        std::fprintf(stderr, "swish-boards: %s\n", why.c_str());
        return 1;
    }
    // Started only after Bind succeeds: the early return above would otherwise destroy a joinable
    // std::thread, which terminates the process.
    std::thread stopper([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        http.Stop();
    });
    std::fprintf(stderr, "swish-boards: serving %s boards on %s:%d (%d verify workers)\n", store->Kind().c_str(),
                 server.host.c_str(), http.port(), verify.settings().workers);
    http.Run();
    // Stopped by a signal, or the listener failed: either way wake the stopper.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    std::fprintf(stderr, "swish-boards: stopped\n");
    return 0;
}
