/*
 * Builds the whole JSON report in memory, then writes it with C stdio, keeping the errno of the
 * first step that fails for the message.
 */
#include "app/StateOut.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "content/replay/GameSession.h"

namespace app {

bool WriteStateOut(eng::World& world, const std::string& path) {
    const nlohmann::ordered_json j = content::StateReport(world);
    const std::string text = j.dump(2) + "\n";
    // Every step checked: a full disk shows at write, flush or close.
    int err = 0;
    // Cleared so that a leftover value is not reported; a failure that sets no errno is shown as
    // EIO.
    errno = 0;
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out) {
        err = errno ? errno : EIO;
    } else {
        if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0)
            err = errno ? errno : EIO;
        // Closes after a failed write too, and keeps the earlier error.
        if (std::fclose(out) != 0 && !err) err = errno ? errno : EIO;
    }
    if (err) {
        std::fprintf(stderr, "swish: --state-out: cannot write %s: %s\n", path.c_str(), std::strerror(err));
        return false;
    }
    return true;
}

}  // namespace app
