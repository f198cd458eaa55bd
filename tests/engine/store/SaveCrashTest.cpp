// Kills a process that saves in a loop at random moments and checks that the
// store always holds one whole save, never older than the last one the
// process reported complete.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "StoreTestSupport.h"
#include "engine/store/Store.h"
#include "tests/tools/SaveCrashValues.h"

#ifndef SWISH_SAVE_CRASH_CHILD
#error "SWISH_SAVE_CRASH_CHILD must name the save_crash_child program"
#endif

namespace eng {
namespace {

struct ChildRun {
    int64_t lastReported = 0;  // last n the child said was saved; 0 if none
    bool killed = false;       // died of our SIGKILL (not by exiting on its own)
    int exitCode = -1;
    std::string stderrText;
};

// Starts the child on the store, lets it run for `runFor` (counted from its
// start, or from its first completed save when fromFirstSave), then SIGKILLs it.
ChildRun RunAndKill(const std::string& store, std::chrono::microseconds runFor, bool fromFirstSave) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[0]), close(out[1]), close(err[0]), close(err[1]);
        execl(SWISH_SAVE_CRASH_CHILD, SWISH_SAVE_CRASH_CHILD, store.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]), close(err[1]);
    fcntl(out[0], F_SETFL, O_NONBLOCK);

    ChildRun run;
    std::string pending;
    auto drain = [&] {
        char buf[4096];
        ssize_t got;
        while ((got = read(out[0], buf, sizeof buf)) > 0) {
            pending.append(buf, static_cast<size_t>(got));
            const size_t end = pending.rfind('\n');
            if (end == std::string::npos) continue;
            const size_t prev = end == 0 ? std::string::npos : pending.rfind('\n', end - 1);
            const size_t start = prev == std::string::npos ? 0 : prev + 1;
            run.lastReported = std::stoll(pending.substr(start, end - start));
            pending.erase(0, end + 1);
        }
        return got;
    };
    // Keep reading while it runs, so a full pipe never stalls the child.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto giveUp = start + std::chrono::seconds(10);  // a child that never saves
    auto deadline = fromFirstSave ? giveUp : start + runFor;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0) break;
        pollfd p{out[0], POLLIN, 0};
        poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), fromFirstSave ? 1 : left.count())));
        const bool hadSaved = run.lastReported > 0;
        drain();
        if (fromFirstSave && !hadSaved && run.lastReported > 0) deadline = std::min(giveUp, Clock::now() + runFor);
        if (Clock::now() >= deadline) break;
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    // Everything the child wrote before it died is in the pipe now.
    fcntl(out[0], F_SETFL, 0);
    drain();
    char buf[4096];
    ssize_t got;
    while ((got = read(err[0], buf, sizeof buf)) > 0) run.stderrText.append(buf, static_cast<size_t>(got));
    close(out[0]), close(err[0]);
    return run;
}

TEST(SaveCrash, EveryKillLeavesOneCompletedSaveNoOlderThanTheLastReported) {
    constexpr int kKills = 220;
    test::TempDir dir;
    const std::string file = dir / "swish.db";
    const unsigned seed = 20261222;
    std::mt19937 rng(seed);
    // A quarter of the kills land at a random moment from the start, so
    // during start-up and recovery of the last kill; the others at a random
    // moment after the first save of that life, mostly inside commits (with
    // a load-independent count of lives that saved).
    std::uniform_int_distribution<int> fromStart(0, 15000), afterSave(0, 20000);
    std::uniform_int_distribution<int> pick(0, 3);

    int64_t lastOnDisk = 0;
    int runsThatSaved = 0;
    for (int i = 0; i < kKills; ++i) {
        const bool early = pick(rng) == 0;
        const int us = early ? fromStart(rng) : afterSave(rng);
        ChildRun run = RunAndKill(file, std::chrono::microseconds(us), !early);
        ASSERT_TRUE(run.killed) << "kill " << i << ": the child exited with " << run.exitCode << ": " << run.stderrText;
        if (run.lastReported > 0) ++runsThatSaved;

        SaveStore s;
        StoreOpenResult r = s.Open(file);
        ASSERT_TRUE(r.status == StoreOpenStatus::Opened || r.status == StoreOpenStatus::Created)
            << "kill " << i << " (seed " << seed << "): " << ToString(r.status) << ": " << r.message;
        const int64_t n = s.GetInt64("n").value_or(0);
        if (n == 0) {
            ASSERT_EQ(lastOnDisk, 0) << "kill " << i << ": saves vanished";
            ASSERT_TRUE(s.Keys().empty()) << "kill " << i << ": keys without a save number";
            continue;
        }
        ASSERT_EQ(s.Keys().size(), 7u) << "kill " << i;
        ASSERT_EQ(crash::CheckSave(s, n), "") << "kill " << i;
        ASSERT_GE(n, run.lastReported) << "kill " << i << ": a reported save was lost";
        ASSERT_GE(n, lastOnDisk) << "kill " << i << ": the store went back in time";
        // At most one save can have completed after the last report.
        ASSERT_LE(n, std::max(run.lastReported, lastOnDisk) + 1) << "kill " << i;
        lastOnDisk = n;
    }
    // The kills must have hit a child that was really saving.
    EXPECT_GT(runsThatSaved, kKills / 2);
    EXPECT_GT(lastOnDisk, kKills);
}

}  // namespace
}  // namespace eng
