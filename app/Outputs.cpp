#include "app/Outputs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace app {

bool CheckOutputWritable(const char* option, const std::string& path) {
    // O_EXCL first, to know whether the check made the file (and must remove it).
    bool made = true;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
        made = false;
        // Non-blocking: a FIFO without a reader is refused here, not waited on.
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) {
        std::fprintf(stderr, "swish: %s: cannot write %s: %s\n", option, path.c_str(), std::strerror(errno));
        return false;
    }
    ::close(fd);
    if (made) ::unlink(path.c_str());
    return true;
}

}  // namespace app
