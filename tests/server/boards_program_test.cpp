// The swish-boards program: its command line, serving, and stopping on a
// signal without losing what it accepted.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "tests/server/BoardsHarness.h"

// Runs the built binary as a child process, first for its exit codes and then for a whole life:
// spawn, poll health, sign up, SIGTERM, reap, and look in the store.
extern char** environ;

namespace boards::test {
namespace {

int ExitCodeOf(const std::string& args) {
    const int status = std::system((std::string(SWISH_BOARDS_BIN) + " " + args + " >/dev/null 2>&1").c_str());
    // A status that is not a normal exit gives -1, which matches neither expected code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BoardsProgram, BadArgumentsExit2AndAStoreThatCannotOpenExits1) {
    EXPECT_EQ(ExitCodeOf("--listen 127.0.0.1:1"), 2) << "--db is required";
    EXPECT_EQ(ExitCodeOf("--db sqlite:/tmp/x.db --listen nowhere"), 2);
    EXPECT_EQ(ExitCodeOf("--db sqlite:/tmp/x.db --listen 127.0.0.1:70000"), 2);
    // These arguments parse, so the failure comes from opening the store and exits with 1, not 2.
    EXPECT_EQ(ExitCodeOf("--db mysql://x --listen 127.0.0.1:1"), 1);
    EXPECT_EQ(ExitCodeOf("--db sqlite:/proc/no/such/dir/b.db --listen 127.0.0.1:1"), 1);
}

TEST(BoardsProgram, ServesUntilSignalledAndKeepsWhatItTook) {
    ScratchStore scratch("sqlite");
    // A free port: bound by a throwaway server, then released.
    int port = 0;
    {
        FakeVerifier v;
        RunningServer probe(scratch.store(), v);
        port = probe.port();
    }
    scratch.Close();
    const std::string listen = "127.0.0.1:" + std::to_string(port);
    const std::string db = scratch.url();
    std::vector<std::string> args = {SWISH_BOARDS_BIN, "--db", db, "--listen", listen, "--quiet"};
    std::vector<char*> argv;
    // The pointers refer into the strings of args, which must stay unchanged until the spawn; the
    // null after them ends the list.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);

    httplib::Client c("127.0.0.1", port);
    c.set_connection_timeout(0, 200000);
    nlohmann::json health;
    // Up to 100 tries with 50 ms between them, about 5 s of sleep. If none is answered, health
    // stays null and the assertion below fails.
    for (int i = 0; i < 100; ++i) {
        if (httplib::Result r = c.Get("/v1/health")) {
            health = Json(r);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(health["store"], "sqlite") << "the server did not come up";
    const Player p = SignUp(c, "Night Owl");

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    int status = 0;
    // Blocks until the child has exited, so the store is read only after its shutdown is complete.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(scratch.store().FindPlayer(p.id)) << "the player made before the stop is kept";
}

}  // namespace
}  // namespace boards::test
