// Saves forever: save n writes seven values derived from n in one commit,
// then reports n on stdout. It continues from the save it finds, so a run of
// kills exercises opening (and recovering) a store that was killed mid-write.
//
//   save_crash_child STORE_PATH
//
// Exit codes: 2 bad arguments, 3 the store did not open as a good file,
// 4 a commit failed. It never exits on its own otherwise.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "SaveCrashValues.h"
#include "engine/core/Core.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s STORE_PATH\n", argv[0]);
        return 2;
    }
    eng::Log::SetStderr(true);
    eng::SaveStore store;
    eng::StoreOpenResult r = store.Open(argv[1]);
    if (r.status != eng::StoreOpenStatus::Opened && r.status != eng::StoreOpenStatus::Created) {
        std::fprintf(stderr, "store opened as %s: %s\n", eng::ToString(r.status), r.message.c_str());
        return 3;
    }
    int64_t n = store.GetInt64("n").value_or(0);
    if (std::string bad = n ? eng::crash::CheckSave(store, n) : ""; !bad.empty()) {
        std::fprintf(stderr, "found a mixed save: %s\n", bad.c_str());
        return 3;
    }
    for (;;) {
        ++n;
        eng::SaveTransaction tx(store);
        eng::crash::StageSave(tx, n);
        if (eng::StoreResult c = tx.Commit(); !c) {
            std::fprintf(stderr, "commit %lld failed: %s\n", static_cast<long long>(n), c.message.c_str());
            return 4;
        }
        // One write(2) per line: the line is in the pipe, whole, before the
        // next save starts.
        const std::string line = std::to_string(n) + "\n";
        if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 5;
    }
}
